#include "field_editor.h"

#include "sqlite/sqlite_value.h"

namespace tessaly {

int64_t EditField(QWidget *manager, SqliteConnection *conn, const SqliteTable *dataset, const QString &table,
                  int field, int64_t rowid, const SqlValue &current)
{
    Q_UNUSED(manager);
    Q_UNUSED(conn);
    Q_UNUSED(dataset);
    Q_UNUSED(table);
    Q_UNUSED(field);
    Q_UNUSED(rowid);
    Q_UNUSED(current);
    return -1;
}

} // namespace tessaly
