#pragma once

#include "data/meta_item.h"

#include <QStringList>
#include <QTreeWidget>
#include <memory>

namespace tessaly {

class SqliteConnection;
class TdmCore;

// A node of the schema tree that stands for a catalog object or a column.
// An object node owns its item and the one column item that all its column
// nodes carry (a column item holds nothing but its parent).
class SchemaNode final : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;

    SchemaNode(const QString &text, int icon, std::unique_ptr<TMetaItem> item);
    // A column node carrying its object node's column item.
    SchemaNode(const QString &text, int icon, TMetaItem *columnItem);
    TMetaItem *item() const { return m_item; }
    TMetaItem *columnItem();

private:
    TMetaItem *m_item;
    std::unique_ptr<TMetaItem> m_owned;
    std::unique_ptr<TMetaItem> m_columnItem;
};

// The manager's schema tree: four roots "Tables", "Views", "Triggers",
// "Indexes"; tables with their columns and "Triggers" / "Indexes" folders,
// views with their columns and triggers. Every node that stands for an object
// or a column carries a TMetaItem.
class SchemaTree final : public QTreeWidget {
    Q_OBJECT

public:
    enum Root { kTables = 0, kViews = 1, kTriggers = 2, kIndexes = 3 };

    explicit SchemaTree(QWidget *parent);

    // Only the four roots.
    void clearToRoots();
    // Reads the catalog on conn and builds the whole tree; the names of the
    // tables go to *tableNames.
    void build(TdmCore &dm, SqliteConnection *conn, QStringList *tableNames);

    QTreeWidgetItem *root(Root root) const { return topLevelItem(int(root)); }
    // The first direct child of the branch whose text equals name, ASCII case ignored.
    QTreeWidgetItem *childNamed(Root branch, const QString &name) const;
    int childIndexNamed(Root branch, const QString &name) const;

    static TMetaItem *itemOf(const QTreeWidgetItem *node);
    // The selected node, or nullptr.
    QTreeWidgetItem *selectedNode() const;
    void selectNode(QTreeWidgetItem *node);
    // The selection values of the enabling rules: a (0 none, 1-4 object kind,
    // a column standing for its table or view) and b (0 for a column).
    int selectionA() const;
    int selectionB() const;

    // Position of a node counting every node of the tree in order, and back.
    int absoluteIndex(const QTreeWidgetItem *node) const;
    QTreeWidgetItem *nodeAt(int absoluteIndex) const;

    // Names for the completion and the dialogs.
    QStringList childTexts(Root branch) const;
    // Columns of the table (or also the view) whose node text equals name exactly;
    // nullptr for the node when there is none.
    QTreeWidgetItem *objectNode(const QString &name, bool viewsToo) const;
    static QStringList columnsOf(const QTreeWidgetItem *objectNode);

Q_SIGNALS:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tessaly
