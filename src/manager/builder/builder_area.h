#pragma once

#include "builder_layout.h"
#include "table_panel.h"

#include <QWidget>
#include <vector>

namespace tessaly {

class JoinEditor;
class TJoinItem;
class TableChooser;

// The builder's drawing area: a 2048 by 2048 grey sheet holding the table
// panels, the join buttons, the table chooser and the join editor, with the
// join lines painted under them. It keeps the panels in creation order (the
// first is the master) and the joins in the order they were made.
class BuilderArea final : public QWidget, public ColumnDropHandler {
    Q_OBJECT

public:
    static constexpr int kSide = 2048;

    explicit BuilderArea(QWidget *parent);
    ~BuilderArea() override;

    const std::vector<TTablePanel *> &panels() const { return m_panels; }
    const std::vector<TJoinItem *> &joins() const { return m_joins; }
    TTablePanel *master() const;
    TTablePanel *panel(const QString &id) const;
    // The live join item at this address, or nullptr.
    TJoinItem *joinAt(intptr_t address) const;
    TableChooser *chooser() const { return m_chooser; }
    JoinEditor *joinEditor() const { return m_editor; }

    // A panel for table with these columns, all ticked: the master when it
    // is the first; placed near the top-left corner; its list takes the focus.
    TTablePanel *addPanel(const QString &table, const QStringList &columns);
    // Gives panel the id a builder file names; false when it is empty or
    // another panel has it (the panel then keeps its own).
    bool assignId(TTablePanel *panel, const QString &id);
    // Closes a panel with every join that touches it; the master takes all
    // other panels with it.
    void closePanel(TTablePanel *panel);
    void closeAll();
    // A join made by dropping sourceColumn of source onto targetColumn of
    // target, oriented as the master and the existing joins require.
    TJoinItem *makeJoin(int type, TTablePanel *source, const QString &sourceColumn, TTablePanel *target,
                        const QString &targetColumn);
    // The joins of a builder file over the panels placed from it.
    void loadJoins(const std::vector<builder::BuilderFile::JoinRecord> &records);
    void destroyJoin(TJoinItem *item);
    void openJoinEditor(TJoinItem *item);
    // Places the join buttons and repaints the lines.
    void redrawJoins();
    // The panel that has the focus itself or in its column list.
    TTablePanel *focusedPanel() const;
    // The layout as the statement builder and the builder file see it.
    builder::Layout snapshot() const;

    bool canDropColumn(const QMimeData *data, const TTablePanel *target) const override;
    void dropColumn(const QMimeData *data, TTablePanel *target) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onJoinAccepted();
    void onJoinDeleted();
    void onJoinExchanged();
    TTablePanel *draggedPanel(const QMimeData *data) const;
    TJoinItem *addJoin(const builder::Join &join);

    std::vector<TTablePanel *> m_panels;
    std::vector<TJoinItem *> m_joins;
    uint32_t m_lastId = 0;
    TableChooser *m_chooser = nullptr;
    JoinEditor *m_editor = nullptr;
};

} // namespace tessaly
