#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tessaly {

class SqliteConnection;

// The name under which the rows of table answer their rowid: "rowid",
// "_rowid_" or "oid", the first that no real column hides.
QString RowIdName(const SqliteConnection &conn, const QString &table);

// The value of column in the row rowid of table as bytes: a BLOB or text as
// stored, a number as its text, NULL as no bytes. BLOBs and texts are read
// straight into the answer with the incremental BLOB API, so reading one
// holds no second copy. Throws SqliteError when the database is not open or
// the row is not in the table.
QByteArray ReadBlob(const SqliteConnection &conn, const QString &table, const QString &column, int64_t rowid);

} // namespace tessaly
