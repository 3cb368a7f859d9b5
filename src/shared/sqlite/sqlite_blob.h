#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tessaly {

class RowKey;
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
// The same for the row a key finds: by rowid as above, or, in a table
// without rowid, by its primary key with a SELECT (the BLOB API needs a rowid).
QByteArray ReadBlob(const SqliteConnection &conn, const QString &table, const QString &column, const RowKey &key);

} // namespace tessaly
