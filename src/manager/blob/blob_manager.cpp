#include "blob_manager.h"

namespace tessaly {

bool ShowBlobManager(QWidget *manager, SqliteConnection *conn, const QString &table, const QString &field,
                     int64_t rowid)
{
    Q_UNUSED(manager);
    Q_UNUSED(conn);
    Q_UNUSED(table);
    Q_UNUSED(field);
    Q_UNUSED(rowid);
    return false;
}

} // namespace tessaly
