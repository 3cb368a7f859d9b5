// The table editor's lists: rows from the model, the selection.
#include "model.h"
#include "table_editor_dialog.h"
#include "table_editor_rows.h"

#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

namespace tessaly {
namespace {

// The id goes into the first column's UserRole, where selectedId reads it back; texts fill columns
// in order, caption first.
void SetRow(QTreeWidgetItem *item, const EditorRow &row, int32_t id)
{
    item->setIcon(0, EditorGlyph(row.glyph));
    for (int column = 0; column < row.texts.size(); ++column)
        item->setText(column, row.texts[column]);
    item->setData(0, Qt::UserRole, id);
}

} // namespace

void Tfmodtable::setFieldRow(QTreeWidgetItem *item, const Tfield_def &field) const
{
    SetRow(item, FieldRow(field.item), field.id);
}

void Tfmodtable::setIndexRow(QTreeWidgetItem *item, const Tindex_def &index) const
{
    SetRow(item, IndexRow(index, m_table), index.id);
}

void Tfmodtable::fillFields()
{
    // clear() deletes the old items, so any selection in the field list is lost.
    m_fields->clear();
    for (const Tfield_def &field : m_table.fields)
        setFieldRow(new QTreeWidgetItem(m_fields), field);
}

void Tfmodtable::fillIndexes()
{
    m_indexes->clear();
    for (const Tindex_def &index : m_table.indexes)
        setIndexRow(new QTreeWidgetItem(m_indexes), index);
}

void Tfmodtable::fillLinks()
{
    // The selected id is taken before clearing so that the item with the same id is selected
    // again, keeping the detail panel on the same link after a refresh.
    const int32_t selected = selectedId(m_links);
    m_links->clear();
    for (const auto &link : m_model.links().items()) {
        // Only links where this table is master or slave are listed; a link from the table to
        // itself appears once.
        if (link->masterTableId != m_table.id && link->slaveTableId != m_table.id)
            continue;
        auto *item = new QTreeWidgetItem(m_links);
        SetRow(item, LinkRow(*link, m_model, m_table.id), link->id);
        if (link->id == selected)
            item->setSelected(true);
    }
    // Called after refilling because the selection may now be empty, for example when the selected
    // link has just been deleted.
    showLinkDetails();
}

void Tfmodtable::showLinkDetails()
{
    const Trel_def *link = selectedLink();
    m_linkComment->setText(link ? link->comment : QString());
    m_pairs->clear();
    if (link)
        m_pairs->addItems(PairLines(*link, m_model));
}

void Tfmodtable::rebuildDataGrid()
{
    m_data->clear();
    // m_dataColumns records which field each grid column shows; storeDataRows relies on it to map
    // cells back to field ids.
    m_dataColumns.clear();
    for (const Tfield_def &field : m_table.fields) {
        if (!IsBlob(field.item))
            m_dataColumns.append({field.item.Name.toLower(), field.id, field.item});
    }
    QStringList captions;
    QList<int32_t> ids;
    for (const DataColumn &column : std::as_const(m_dataColumns)) {
        captions.append(column.caption);
        ids.append(column.fieldId);
    }
    // The grid keeps at least one column, so a table with no fields, or only blob fields, still
    // has one, with no header text.
    m_data->setColumnCount(std::max(1, static_cast<int>(captions.size())));
    m_data->setHeaderLabels(captions);
    for (int column = 0; column < m_dataColumns.size(); ++column)
        m_data->setColumnWidth(column, DataColumnWidth(m_dataColumns[column].field, m_dataColumns[column].caption));
    // showRows gives each row's cell texts in the order of ids, matching the columns set above.
    for (const QStringList &cells : m_table.data.showRows(ids)) {
        auto *item = new QTreeWidgetItem(m_data, cells);
        item->setIcon(0, EditorGlyph(kGlyphDataRow));
    }
}

// The texts are read back in the field order of m_dataColumns as rebuildDataGrid left it, so the
// nth cell of each row is stored under the nth id.
void Tfmodtable::storeDataRows()
{
    QList<int32_t> ids;
    for (const DataColumn &column : std::as_const(m_dataColumns))
        ids.append(column.fieldId);
    QList<QStringList> rows;
    for (int row = 0; row < m_data->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = m_data->topLevelItem(row);
        QStringList cells;
        for (int column = 0; column < ids.size(); ++column)
            cells.append(item->text(column));
        rows.append(cells);
    }
    m_table.data.storeRows(ids, rows);
}

int32_t Tfmodtable::selectedId(const QTreeWidget *list) const
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    // Only the first selected item counts; with nothing selected the id is 0.
    return selected.isEmpty() ? 0 : selected.front()->data(0, Qt::UserRole).toInt();
}

Tfield_def *Tfmodtable::selectedField()
{
    return m_table.findField(selectedId(m_fields));
}

Tindex_def *Tfmodtable::selectedIndex()
{
    const int32_t id = selectedId(m_indexes);
    for (Tindex_def &index : m_table.indexes) {
        // A zero id never matches, so no selection returns nullptr.
        if (id != 0 && index.id == id)
            return &index;
    }
    return nullptr;
}

Trel_def *Tfmodtable::selectedLink() const
{
    const int32_t id = selectedId(m_links);
    // With no selection the model's link list is not searched at all.
    return id == 0 ? nullptr : m_model.links().findById(id);
}

} // namespace tessaly
