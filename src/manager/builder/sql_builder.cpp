#include "sql_builder.h"

namespace tessaly {

QWidget *OpenSqlBuilder(QWidget *manager, SqliteConnection *conn, Handle host)
{
    Q_UNUSED(manager);
    Q_UNUSED(conn);
    Q_UNUSED(host);
    return nullptr;
}

} // namespace tessaly
