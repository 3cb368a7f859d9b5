// The grid's record actions and the SQL builder.
#include "blob_manager.h"
#include "data_module.h"
#include "field_editor.h"
#include "manager_actions.h"
#include "manager_window.h"
#include "new_record_dialog.h"
#include "sql_builder.h"
#include "sqlite/sqlite_connection.h"
#include "table_grid.h"

namespace tessaly {

// The current column as a field index. It is -1 when no dataset is open or the column is outside
// its fields, for example with no current cell, where the column is -1.
int TfSQL3Window::gridField() const
{
    const int column = m_grid->currentIndex().column();
    return m_dataset && m_dataset->isOpen() && column >= 0 && column < m_dataset->fieldCount() ? column : -1;
}

// mode goes to RefreshTable: callers pass 2 after an insert and 1 after an edit. The current
// column is kept across the reload.
void TfSQL3Window::reloadGrid(int mode, const RowKey &key)
{
    Tdm *dm = DataModule();
    if (!dm || !m_dataset || !m_dataset->isOpen())
        return;
    const int column = std::max(0, m_grid->currentIndex().column());
    if (!m_dataset->byRowId()) {
        reopenGridAt(key, true);
    } else {
        // Only a rowid key is passed on. A negative shown row, or a dataset that closed during the
        // refresh, ends the reload without moving the current row.
        const std::optional<int64_t> rowid = key.isRowId() ? std::optional(key.rowid()) : std::nullopt;
        const int64_t shown = dm->RefreshTable(m_dataset.get(), mode, rowid);
        m_grid->setDataset(m_dataset.get());
        if (shown < 0 || !m_dataset->isOpen())
            return;
        m_grid->showRow(shown);
    }
    // The reload can move the current cell, so the earlier column is put back on the current row.
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid())
        m_grid->setCurrentIndex(m_grid->rows()->index(current.row(), column));
}

// A table without rowid: reopened, then the row found by its key; when the
// key is not known, the first row or (after an insert) the last one.
void TfSQL3Window::reopenGridAt(const RowKey &key, bool lastWhenUnknown)
{
    // Without a data module the grid is only reattached to the dataset.
    if (Tdm *dm = DataModule())
        dm->RefreshTable(m_dataset.get(), 0);
    m_grid->setDataset(m_dataset.get());
    if (!m_dataset->isOpen())
        return;
    if (key.isValid())
        m_grid->showRow(key);
    else if (lastWhenUnknown)
        m_grid->last();
}

void TfSQL3Window::onNewRec()
{
    if (!m_dataset || !m_dataset->isOpen())
        return;
    // A new record reloads with mode 2 and goes to the added row's key.
    if (const std::optional<RowKey> added = NewRecord(this, m_conn.get(), m_dataset.get(), m_gridHint))
        reloadGrid(2, *added);
    updateActions();
}

void TfSQL3Window::onEditRec()
{
    const int field = gridField();
    if (field < 0)
        return;
    const QModelIndex cell = m_grid->currentIndex();
    const SqlValue *value = m_grid->rows()->valueAt(cell.row(), field);
    const std::optional<RowKey> edited = EditField(this, m_conn.get(), m_dataset.get(), m_gridHint, field,
                                                   m_grid->currentKey(), value ? *value : SqlValue());
    // A cancelled edit skips the reload, but the actions and the column width are still updated.
    if (edited)
        reloadGrid(1, *edited);
    updateActions();
    m_grid->fitColumns(field);
}

void TfSQL3Window::onBlob()
{
    const int field = gridField();
    // Only blob fields open the blob manager.
    if (field < 0 || !TdmCore::IsBlobField(m_dataset->fields().at(size_t(field))))
        return;
    const RowKey key = m_grid->currentKey();
    // The key is read before the dialog so that the same row is shown again after a change.
    if (ShowBlobManager(this, m_conn.get(), m_gridHint, m_dataset->fields().at(size_t(field)).name, key))
        reloadGrid(1, key);
    m_grid->fitColumns(field);
}

void TfSQL3Window::onSqlBuilder()
{
    OpenSqlBuilder(this, m_conn.get(), host());
}

} // namespace tessaly
