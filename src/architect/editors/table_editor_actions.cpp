// What the table editor's actions do to the table and the model.
#include "data_module.h"
#include "field_dialog.h"
#include "index_editor.h"
#include "model.h"
#include "model_editors.h"
#include "platform/prompt_service.h"
#include "table_editor_dialog.h"
#include "table_editor_rows.h"

#include <QTreeWidget>

#include <algorithm>

namespace tessaly {
namespace {

bool Confirm(const QString &question)
{
    Tdm *dm = DataModule();
    // Asks through the data module when one exists, and otherwise through the prompt service with
    // a Warning title.
    return dm ? dm->Confirm(question) : Prompts().confirm(question, QStringLiteral("Warning"));
}

// A table whose columns share a name cannot be created.
bool NameTakenByOtherField(const Ttable &table, const QString &name, int32_t ownId)
{
    return std::any_of(table.fields.begin(), table.fields.end(), [&](const Tfield_def &field) {
        // Names are compared trimmed and case-insensitively, skipping the field whose id is ownId.
        // ' ID ' clashes with 'id', but an edited field may keep its own name. addField passes 0.
        return field.id != ownId && field.item.Name.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    });
}

// Runs the field dialog until it is cancelled or gives a name no other
// field of the table has.
bool RunFieldDialog(QWidget *parent, const Ttable &table, int32_t ownId, Tfield_item &item)
{
    // Repeats until the dialog is cancelled, which returns false, or gives a name no other field
    // uses; each clash shows a message first.
    for (;;) {
        if (!EditField(parent, false, item))
            return false;
        if (!NameTakenByOtherField(table, item.Name, ownId))
            return true;
        Prompts().info(QStringLiteral("Field \"%1\" already exists!").arg(item.Name),
                       QStringLiteral("Enter another name."), QStringLiteral("Info"));
    }
}

QTreeWidgetItem *SelectedItem(const QTreeWidget *list)
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    // The lists allow single selection only, so the first selected item is the one selected item;
    // nullptr means none.
    return selected.isEmpty() ? nullptr : selected.front();
}

void SelectOnly(QTreeWidget *list, QTreeWidgetItem *item)
{
    // Clears any other selection first, then makes the item both current and selected.
    list->clearSelection();
    list->setCurrentItem(item);
    item->setSelected(true);
}

} // namespace

void Tfmodtable::addField()
{
    Tfield_item item;
    item.FieldType = QString::fromLatin1(kNewFieldType);
    // The flags are set only for the dialog run and are cleared before the field is stored.
    item.Flags = Tfield_item::kNewField | (m_table.hasPrimaryKey() ? Tfield_item::kHasPrimaryKey : 0);
    if (!RunFieldDialog(this, m_table, 0, item))
        return;
    item.Flags = 0;
    // The field gets a fresh id from the model, and its row goes at the end of the list.
    m_table.fields.push_back({m_model.newId(), item});
    auto *row = new QTreeWidgetItem(m_fields);
    setFieldRow(row, m_table.fields.back());
    SelectOnly(m_fields, row);
    updateStates();
}

void Tfmodtable::editField()
{
    Tfield_def *field = selectedField();
    if (!field)
        return;
    // True when some other field is a primary key. The flag below is set only when the edited
    // field is not itself one.
    const bool otherKey = std::any_of(m_table.fields.begin(), m_table.fields.end(), [field](const Tfield_def &other) {
        return other.id != field->id && other.item.PrimaryKey;
    });
    Tfield_item item = field->item;
    item.Flags = Tfield_item::kNewField | (!item.PrimaryKey && otherKey ? Tfield_item::kHasPrimaryKey : 0);
    if (!RunFieldDialog(this, m_table, field->id, item))
        return;
    item.Flags = 0;
    field->item = item;
    setFieldRow(SelectedItem(m_fields), *field);
    updateStates();
}

void Tfmodtable::deleteField()
{
    QTreeWidgetItem *row = SelectedItem(m_fields);
    if (!row)
        return;
    const int32_t id = row->data(0, Qt::UserRole).toInt();
    // Removes the field by the id stored in the row's first column.
    std::erase_if(m_table.fields, [id](const Tfield_def &field) { return field.id == id; });
    delete row;
    // Nothing is selected after a deletion, so a repeated Delete removes no more.
    m_fields->clearSelection();
    updateStates();
}

void Tfmodtable::moveField(int step)
{
    QTreeWidgetItem *row = SelectedItem(m_fields);
    if (!row)
        return;
    const int from = m_fields->indexOfTopLevelItem(row);
    const int to = from + step;
    // For example, row 2 with step -1 goes to row 1, while row 0 moved up does nothing.
    if (to < 0 || to >= m_fields->topLevelItemCount())
        return;
    // takeTopLevelItem detaches the row without deleting it, so the same item is inserted at the
    // new place. The table's field order is updated only in accept.
    m_fields->takeTopLevelItem(from);
    m_fields->insertTopLevelItem(to, row);
    SelectOnly(m_fields, row);
}

void Tfmodtable::addIndex()
{
    Tindex_def index;
    index.id = m_model.newId();
    index.tableId = m_table.id;
    index.name = m_table.proposedIndexName();
    if (!EditIndex(this, m_table, index))
        return;
    // Unlike field changes, index changes notify the model and owner at once.
    m_table.indexes.push_back(index);
    auto *row = new QTreeWidgetItem(m_indexes);
    setIndexRow(row, m_table.indexes.back());
    SelectOnly(m_indexes, row);
    m_model.notifyTableChanged(&m_table);
    notifyWindow();
    updateStates();
}

void Tfmodtable::editIndex()
{
    Tindex_def *index = selectedIndex();
    if (!index || !EditIndex(this, m_table, *index))
        return;
    setIndexRow(SelectedItem(m_indexes), *index);
    m_model.notifyTableChanged(&m_table);
    notifyWindow();
}

void Tfmodtable::deleteIndex()
{
    QTreeWidgetItem *row = SelectedItem(m_indexes);
    if (!row || !Confirm(QStringLiteral("Delete index?")))
        return;
    const int32_t id = row->data(0, Qt::UserRole).toInt();
    std::erase_if(m_table.indexes, [id](const Tindex_def &index) { return index.id == id; });
    delete row;
    m_indexes->clearSelection();
    m_model.notifyTableChanged(&m_table);
    notifyWindow();
    updateStates();
}

void Tfmodtable::linksChanged()
{
    fillLinks();
    notifyWindow();
    updateStates();
}

void Tfmodtable::addLink()
{
    auto link = std::make_unique<Trel_def>();
    link->id = m_model.newId();
    link->masterTableId = m_table.id;
    // The link editor runs on a fresh link whose master is this table; if it is cancelled, the
    // unique_ptr frees the link.
    if (!Editors().editLink(this, m_model, *link))
        return;
    // A false result means a reference between these tables already exists.
    if (!m_model.addLink(link)) {
        Prompts().info(QStringLiteral("A reference between these tables already exists!"),
                       QStringLiteral("Edit the existing reference instead."), QStringLiteral("Info"));
        return;
    }
    linksChanged();
}

void Tfmodtable::editLink()
{
    Trel_def *link = selectedLink();
    if (!link || !Editors().editLink(this, m_model, *link))
        return;
    // The edit changed the link in place, so the model is told before the list is refilled.
    m_model.notifyLinkChanged(link);
    linksChanged();
}

void Tfmodtable::deleteLink()
{
    Trel_def *link = selectedLink();
    if (!link || !Confirm(QStringLiteral("Delete reference between tables?")))
        return;
    // Held, not destroyed, until the editor closes: Cancel puts it back.
    m_snapshot.removeLink(link);
    linksChanged();
}

void Tfmodtable::addRecord()
{
    // The grid's columns follow the fields only once the page shows them.
    if (m_tabs->currentIndex() != 3)
        showPage(3);
    // No data columns, for example when every field is a BLOB, leaves nothing to enter.
    if (m_dataColumns.isEmpty())
        return;
    // The row is created first so the dialog can fill it, and it is deleted again on Cancel.
    auto *row = new QTreeWidgetItem(m_data);
    row->setIcon(0, EditorGlyph(kGlyphDataRow));
    if (!EditDataRow(this, m_dataColumns, *row)) {
        delete row;
        return;
    }
    SelectOnly(m_data, row);
    // Each record change is written back with storeDataRows before the owner is notified.
    storeDataRows();
    notifyWindow();
    updateStates();
}

void Tfmodtable::editRecord()
{
    QTreeWidgetItem *row = SelectedItem(m_data);
    if (!row || !EditDataRow(this, m_dataColumns, *row))
        return;
    storeDataRows();
    notifyWindow();
}

void Tfmodtable::deleteRecord()
{
    QTreeWidgetItem *row = SelectedItem(m_data);
    if (!row)
        return;
    delete row;
    m_data->clearSelection();
    storeDataRows();
    notifyWindow();
    updateStates();
}

} // namespace tessaly
