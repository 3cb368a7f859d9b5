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

int TfSQL3Window::gridField() const
{
    const int column = m_grid->currentIndex().column();
    return m_dataset && m_dataset->isOpen() && column >= 0 && column < m_dataset->fieldCount() ? column : -1;
}

void TfSQL3Window::reloadGrid(int mode, int64_t rowid)
{
    Tdm *dm = DataModule();
    if (!dm || !m_dataset || !m_dataset->isOpen())
        return;
    const int column = std::max(0, m_grid->currentIndex().column());
    const int64_t shown = dm->RefreshTable(m_dataset.get(), mode, rowid >= 0 ? std::optional(rowid) : std::nullopt);
    m_grid->setDataset(m_dataset.get());
    if (shown >= 0 && m_dataset->isOpen()) {
        m_grid->showRow(shown);
        const QModelIndex current = m_grid->currentIndex();
        if (current.isValid())
            m_grid->setCurrentIndex(m_grid->rows()->index(current.row(), column));
    }
}

void TfSQL3Window::onNewRec()
{
    if (!m_dataset || !m_dataset->isOpen())
        return;
    if (NewRecord(this, m_conn.get(), m_dataset.get(), m_gridHint))
        reloadGrid(2, -1);
    updateActions();
}

void TfSQL3Window::onEditRec()
{
    const int field = gridField();
    if (field < 0)
        return;
    const QModelIndex cell = m_grid->currentIndex();
    const SqlValue *value = m_grid->rows()->valueAt(cell.row(), field);
    const int64_t rowid = EditField(this, m_conn.get(), m_dataset.get(), m_gridHint, field, m_grid->currentRowId(),
                                    value ? *value : SqlValue());
    if (rowid >= 0)
        reloadGrid(1, rowid);
    updateActions();
    m_grid->fitColumns(field);
}

void TfSQL3Window::onBlob()
{
    const int field = gridField();
    if (field < 0 || !TdmCore::IsBlobField(m_dataset->fields().at(size_t(field))))
        return;
    const int64_t rowid = m_grid->currentRowId();
    if (ShowBlobManager(this, m_conn.get(), m_gridHint, m_dataset->fields().at(size_t(field)).name, rowid))
        reloadGrid(1, rowid);
    m_grid->fitColumns(field);
}

void TfSQL3Window::onSqlBuilder()
{
    OpenSqlBuilder(this, m_conn.get(), host());
}

} // namespace tessaly
