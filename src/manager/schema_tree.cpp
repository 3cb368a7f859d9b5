/*
 * Builds and queries the manager's schema tree. build reads the catalog once, groups each table's
 * triggers and indexes by table name, then gives every catalog entry an object node under one of
 * four roots; tables and views also get column nodes and their own Triggers (and, for tables,
 * Indexes) folders. Each object node owns a copy of its catalog item plus one lazily made column
 * item, parented to it, that all its column nodes point at. Lookups reach the roots by their
 * top-level position, so the roots must stay in the order of the Root enum.
 */
#include "schema_tree.h"

#include "sql_text.h"
#include "data/module_core.h"
#include "manager_icons.h"

#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace tessaly {
namespace {

const QColor kTreeColour(218, 234, 253);
const QColor kSelectedColour(136, 174, 228);

struct RootLook {
    const char *text;
    int icon;
    QColor colour;
};

// LookOf indexes this array with a Root value, so its entries must follow the order kTables,
// kViews, kTriggers, kIndexes.
const RootLook kRoots[4] = {
    {"Tables", 2, Qt::black},
    {"Views", 9, Qt::blue},
    {"Triggers", 5, Qt::red},
    {"Indexes", 12, Qt::darkGreen},
};

// build files kind 2 under Views, 3 under Triggers and 4 under Indexes, so each object takes its
// root's colour; tables (1) and anything else stay black.
QColor KindColour(int kind)
{
    switch (kind) {
    case 2: return Qt::blue;
    case 3: return Qt::red;
    case 4: return Qt::darkGreen;
    default: return Qt::black;
    }
}

// Selected or focused nodes get the highlight behind their own text colour.
class SchemaDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The option is copied so the caller's state is untouched; clearing the flags keeps the
        // base delegate from painting its own highlight and highlighted text colour over the
        // node's foreground.
        QStyleOptionViewItem look(option);
        if (look.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
            painter->fillRect(look.rect, kSelectedColour);
            look.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        }
        QStyledItemDelegate::paint(painter, look, index);
    }
};

// For example kTriggers (2) gives the red "Triggers" look.
const RootLook &LookOf(SchemaTree::Root root)
{
    return kRoots[root];
}

// A node without an item: the roots and the "Triggers" and "Indexes" folders
// of a table or view, all bold in their branch's colour.
QTreeWidgetItem *Folder(const RootLook &look, int icon, const QFont &font)
{
    // The folder has no parent; whoever adds it to a node or the tree owns it from then on.
    auto *folder = new QTreeWidgetItem;
    folder->setText(0, QString::fromLatin1(look.text));
    folder->setIcon(0, ObjectIcon(icon));
    QFont bold = font;
    bold.setBold(true);
    folder->setFont(0, bold);
    folder->setForeground(0, look.colour);
    return folder;
}

SchemaNode *ObjectNode(const TMetaItem &item, int icon)
{
    // The node takes its own copy of the item, so it outlives the catalog vector that build
    // discards on return.
    auto *node = new SchemaNode(item.Name, icon, std::make_unique<TMetaItem>(item));
    node->setForeground(0, KindColour(item.Kind));
    return node;
}

// The columns of a table or view as child nodes whose items stand for it.
void AddColumns(SchemaNode *objectNode, SqliteQuery &columns, bool keyIcons)
{
    // A negative pk index means the result has no pk column, and then no column gets the key icon.
    const int name = columns.fieldIndex(QStringLiteral("name"));
    const int pk = columns.fieldIndex(QStringLiteral("pk"));
    // Every column node shares this one item, which is created on the first call.
    TMetaItem *item = objectNode->columnItem();
    QList<QTreeWidgetItem *> nodes;
    for (; !columns.eof(); columns.next()) {
        // keyIcons is false for views, so only table columns with a nonzero pk get icon 11.
        const bool key = keyIcons && pk >= 0 && columns.value(pk).integer != 0;
        nodes << new SchemaNode(columns.text(name), key ? 11 : 4, item);
    }
    objectNode->addChildren(nodes);
}

void SortChildren(QTreeWidgetItem *root)
{
    // The children are detached, sorted, and added back. Ties in the case-blind order fall back to
    // a case-sensitive compare, so "apple", "banana", "Banana" come out as "apple", "Banana",
    // "banana".
    QList<QTreeWidgetItem *> children = root->takeChildren();
    std::stable_sort(children.begin(), children.end(), [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        const int order = QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a->text(0) < b->text(0);
    });
    root->addChildren(children);
}

// Indexes and triggers of one table (or view), as the catalog lists them.
struct Dependents {
    std::vector<const TMetaItem *> indexes;
    std::vector<const TMetaItem *> triggers;
};

// Sorts a copy, leaving the lists in catalog order for the SQL memo. The compare is
// case-sensitive, so "Zeta" sorts before "alpha".
std::vector<const TMetaItem *> ByName(std::vector<const TMetaItem *> items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const TMetaItem *a, const TMetaItem *b) { return a->Name < b->Name; });
    return items;
}

} // namespace

// m_item is declared before m_owned, so item.get() is read before the move; reordering those
// members would leave m_item null.
SchemaNode::SchemaNode(const QString &text, int icon, std::unique_ptr<TMetaItem> item)
    : QTreeWidgetItem(kType), m_item(item.get()), m_owned(std::move(item))
{
    setText(0, text);
    setIcon(0, ObjectIcon(icon));
}

// The column item is not owned here; the object node holds it in m_columnItem.
SchemaNode::SchemaNode(const QString &text, int icon, TMetaItem *columnItem)
    : QTreeWidgetItem(kType), m_item(columnItem)
{
    setText(0, text);
    setIcon(0, ObjectIcon(icon));
}

TMetaItem *SchemaNode::columnItem()
{
    // Its parent is the object's item, which lets selectionA report a column as its table's or
    // view's kind.
    if (!m_columnItem) {
        m_columnItem = std::make_unique<TMetaItem>();
        m_columnItem->SetParent(m_item);
    }
    return m_columnItem.get();
}

SchemaTree::SchemaTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tree"));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setItemDelegate(new SchemaDelegate(this));
    QPalette look = palette();
    look.setColor(QPalette::Base, kTreeColour);
    setPalette(look);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The four roots exist from the start, before any build.
    clearToRoots();
}

void SchemaTree::clearToRoots()
{
    clear();
    QList<QTreeWidgetItem *> roots;
    for (const RootLook &look : kRoots)
        roots << Folder(look, look.icon, font());
    addTopLevelItems(roots);
}

void SchemaTree::build(TdmCore &dm, SqliteConnection *conn, QStringList *tableNames)
{
    // The roots are rebuilt and taken out of the widget in order, so roots[i] is Root i; children
    // are added while the roots are detached, and the roots go back only at the end.
    clearToRoots();
    QList<QTreeWidgetItem *> roots;
    for (int i = 0; i < 4; ++i)
        roots << takeTopLevelItem(0);

    // One pass over the catalog; the indexes and triggers of each table are
    // grouped here rather than read again per table.
    std::vector<std::unique_ptr<TMetaItem>> catalog;
    QHash<QString, Dependents> dependents;
    // When the master query does not open, the catalog stays empty and only the four empty roots
    // are shown.
    if (auto master = dm.ReadMaster(conn); master->isOpen()) {
        for (; !master->eof(); master->next()) {
            catalog.push_back(std::make_unique<TMetaItem>(master.get()));
            const TMetaItem *item = catalog.back().get();
            if (item->Kind == 3)
                dependents[item->TableName].triggers.push_back(item);
            else if (item->Kind == 4)
                dependents[item->TableName].indexes.push_back(item);
        }
    }

    for (const auto &entry : catalog) {
        const TMetaItem &item = *entry;
        // A name without indexes or triggers gets an empty Dependents from value().
        const Dependents &own = dependents.value(item.TableName);
        switch (item.Kind) {
        case 1:
        case 2: {
            SchemaNode *node = ObjectNode(item, 1);
            // The memo of a table (or a view) carries its indexes and triggers.
            for (const auto *list : {&own.indexes, &own.triggers}) {
                for (const TMetaItem *dependent : *list)
                    node->item()->SQL += QStringLiteral("\r\n\r\n") + dependent->SQL;
            }
            const bool table = item.Kind == 1;
            if (table && tableNames)
                tableNames->append(item.Name);
            if (auto columns = dm.ReadTableInfo(conn, item.Name, !table); columns->isOpen())
                AddColumns(node, *columns, table);
            // Views get a Triggers folder but no Indexes folder. Each trigger and index also
            // appears again under its own root through cases 3 and 4.
            QTreeWidgetItem *triggers = Folder(LookOf(kTriggers), 5, font());
            for (const TMetaItem *trigger : ByName(own.triggers))
                triggers->addChild(ObjectNode(*trigger, 1));
            node->addChild(triggers);
            if (table) {
                QTreeWidgetItem *indexes = Folder(LookOf(kIndexes), 10, font());
                for (const TMetaItem *index : ByName(own.indexes))
                    indexes->addChild(ObjectNode(*index, 1));
                node->addChild(indexes);
            }
            roots[table ? kTables : kViews]->addChild(node);
            break;
        }
        case 3: roots[kTriggers]->addChild(ObjectNode(item, 13)); break;
        case 4: roots[kIndexes]->addChild(ObjectNode(item, 10)); break;
        default: break;
        }
    }
    // Only the roots' direct children are sorted here; the folders were ordered by ByName, and
    // columns keep the order the table info gives.
    for (QTreeWidgetItem *root : roots)
        SortChildren(root);
    addTopLevelItems(roots);
}

QTreeWidgetItem *SchemaTree::childNamed(Root branch, const QString &name) const
{
    const int index = childIndexNamed(branch, name);
    return index < 0 ? nullptr : root(branch)->child(index);
}

int SchemaTree::childIndexNamed(Root branch, const QString &name) const
{
    // Both sides are uppercased with AsciiUpper, so only ASCII letters match case-blind, and the
    // first match wins.
    const QString wanted = AsciiUpper(name);
    const QTreeWidgetItem *parent = root(branch);
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (AsciiUpper(parent->child(i)->text(0)) == wanted)
            return i;
    }
    return -1;
}

TMetaItem *SchemaTree::itemOf(const QTreeWidgetItem *node)
{
    // Roots and folders are plain items of the default type, so they yield nullptr; only
    // SchemaNode carries kType.
    return node && node->type() == SchemaNode::kType ? static_cast<const SchemaNode *>(node)->item() : nullptr;
}

QTreeWidgetItem *SchemaTree::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void SchemaTree::selectNode(QTreeWidgetItem *node)
{
    if (!node) {
        clearSelection();
        return;
    }
    setCurrentItem(node);
    node->setSelected(true);
    scrollToItem(node);
}

// A column item (kind 0) reports its parent's kind, so a view's column gives 2; roots and folders
// give 0.
int SchemaTree::selectionA() const
{
    const TMetaItem *item = itemOf(selectedNode());
    if (!item)
        return 0;
    if (item->Kind == 0)
        return item->Parent ? item->Parent->Kind : 0;
    return item->Kind;
}

int SchemaTree::selectionB() const
{
    const TMetaItem *item = itemOf(selectedNode());
    return item && item->Kind != 0 ? item->Kind : 0;
}

int SchemaTree::absoluteIndex(const QTreeWidgetItem *node) const
{
    if (!node)
        return -1;
    int index = 0;
    // The iterator walks every node depth-first, collapsed ones included: the Tables root is 0,
    // its first table 1, and that table's first column 2.
    for (QTreeWidgetItemIterator it(const_cast<SchemaTree *>(this)); *it; ++it, ++index) {
        if (*it == node)
            return index;
    }
    return -1;
}

QTreeWidgetItem *SchemaTree::nodeAt(int absoluteIndex) const
{
    if (absoluteIndex < 0)
        return nullptr;
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<SchemaTree *>(this)); *it; ++it, ++index) {
        // This is the inverse of absoluteIndex; an index past the last node gives nullptr.
        if (index == absoluteIndex)
            return *it;
    }
    return nullptr;
}

QStringList SchemaTree::childTexts(Root branch) const
{
    QStringList texts;
    const QTreeWidgetItem *parent = root(branch);
    for (int i = 0; parent && i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0);
    return texts;
}

QTreeWidgetItem *SchemaTree::objectNode(const QString &name, bool viewsToo) const
{
    // Tables are searched before views, and names must match exactly, case included, unlike
    // childNamed.
    for (Root branch : {kTables, kViews}) {
        if (branch == kViews && !viewsToo)
            break;
        const QTreeWidgetItem *parent = root(branch);
        for (int i = 0; parent && i < parent->childCount(); ++i) {
            if (parent->child(i)->text(0) == name)
                return parent->child(i);
        }
    }
    return nullptr;
}

QStringList SchemaTree::columnsOf(const QTreeWidgetItem *objectNode)
{
    QStringList columns;
    for (int i = 0; objectNode && i < objectNode->childCount(); ++i) {
        const TMetaItem *item = itemOf(objectNode->child(i));
        // Folders carry no item and object nodes have nonzero kinds, so only column nodes are
        // listed.
        if (item && item->Kind == 0)
            columns << objectNode->child(i)->text(0);
    }
    return columns;
}

void SchemaTree::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are consumed here and never reach the base tree's key handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT enterPressed();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace tessaly
