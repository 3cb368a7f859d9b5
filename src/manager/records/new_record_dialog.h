#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace tessaly {

class SqliteConnection;
class SqliteTable;

// The new-record dialog over the fields of dataset: OK inserts the row into
// table, its values bound, and answers the new row's rowid; nullopt when the
// user cancelled. A refused insert keeps the dialog open with what was typed.
std::optional<int64_t> NewRecord(QWidget *manager, SqliteConnection *conn, const SqliteTable *dataset,
                                 const QString &table);

} // namespace tessaly
