#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace tessaly {

class SqliteConnection;

// The BLOB manager, modal over the manager window, on the value of field in
// the row rowid of table. True when "Load from file" replaced the value, so
// the caller reloads its grid.
bool ShowBlobManager(QWidget *manager, SqliteConnection *conn, const QString &table, const QString &field,
                     int64_t rowid);

} // namespace tessaly
