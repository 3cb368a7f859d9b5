#include "new_record_dialog.h"

namespace tessaly {

std::optional<int64_t> NewRecord(QWidget *manager, SqliteConnection *conn, const SqliteTable *dataset,
                                 const QString &table)
{
    Q_UNUSED(manager);
    Q_UNUSED(conn);
    Q_UNUSED(dataset);
    Q_UNUSED(table);
    return std::nullopt;
}

} // namespace tessaly
