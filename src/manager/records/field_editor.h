#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace tessaly {

class SqliteConnection;
class SqliteTable;
struct SqlValue;

// The field editor for the value current of field (an index into the
// dataset's fields) in the row rowid of table: OK writes the edited value,
// bound, and answers rowid; -1 when the user cancelled. A refused update keeps
// the dialog open with what was typed.
int64_t EditField(QWidget *manager, SqliteConnection *conn, const SqliteTable *dataset, const QString &table,
                  int field, int64_t rowid, const SqlValue &current);

} // namespace tessaly
