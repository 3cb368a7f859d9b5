/*
 * Reads one column value of one row as bytes, trying SQLite's incremental BLOB API first and
 * falling back to a SELECT. The fallback is used when the engine refuses to open the value that
 * way, or when the row is found by a key other than its rowid. RowIdName supplies the rowid alias
 * the fallback query filters on, choosing one that no declared column shadows. Every entry point
 * checks that the connection is open before touching the handle.
 */
#include "sqlite/sqlite_blob.h"

#include "sql_names.h"
#include "sqlite/row_key.h"
#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_engine.h"

#include <optional>

namespace tessaly {
namespace {

// Reads through an open BLOB handle; nullopt when the engine will not open
// the value that way (a number or NULL, a view, a table without rowid).
std::optional<QByteArray> ReadIncrementally(const SqliteConnection &conn, const QString &table,
                                            const QString &column, int64_t rowid)
{
    const SqliteEngine *engine = conn.engine();
    sqlite3_blob *blob = nullptr;
    // Flag 0 opens the handle read-only, and the table is looked up in the "main" schema only.
    if (engine->sqlite3_blob_open(conn.handle(), "main", table.toUtf8().constData(), column.toUtf8().constData(),
                                  rowid, 0, &blob) != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails, so it is closed before nullopt is
        // returned.
        if (blob)
            engine->sqlite3_blob_close(blob);
        return std::nullopt;
    }
    const int size = engine->sqlite3_blob_bytes(blob);
    QByteArray bytes(size, Qt::Uninitialized);
    // A zero-length value skips the read call, and the empty array is returned as it is.
    const int rc = size > 0 ? engine->sqlite3_blob_read(blob, bytes.data(), size, 0) : SQLITE_OK;
    // The handle is closed before any throw, so a failed read never leaves it open.
    engine->sqlite3_blob_close(blob);
    if (rc != SQLITE_OK)
        throw SqliteError(QString::fromUtf8(engine->sqlite3_errstr(rc)), rc);
    return bytes;
}

QByteArray ReadBySelect(const SqliteConnection &conn, const QString &table, const QString &column, const RowKey &key)
{
    SqliteStatement statement = conn.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                 .arg(QuoteIdentifier(column), QuoteIdentifier(table), key.condition(1)));
    key.bind(statement, 1);
    // No row means the key matched nothing; the message names the row by its rowid or by the key's
    // label.
    if (!statement.step()) {
        if (key.isRowId())
            throw SqliteError(QStringLiteral("The record (row ID %1) is no longer in the table.").arg(key.rowid()));
        throw SqliteError(QStringLiteral("The record (%1) is no longer in the table.").arg(key.label()));
    }
    return statement.columnValue(0).textBytes();
}

} // namespace

QString RowIdName(const SqliteConnection &conn, const QString &table)
{
    // LIMIT 0 fetches no rows; the statement is prepared only to learn the table's column names.
    SqliteStatement statement = conn.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(QuoteIdentifier(table)));
    for (const char *alias : {"rowid", "_rowid_", "oid"}) {
        const QString name = QString::fromLatin1(alias);
        bool hidden = false;
        for (int i = 0; i < statement.columnCount() && !hidden; ++i)
            hidden = statement.columnName(i).compare(name, Qt::CaseInsensitive) == 0;
        // Example: a table with a real column named "rowid" gets "_rowid_". If all three names are
        // columns, "rowid" is returned anyway.
        if (!hidden)
            return name;
    }
    return QStringLiteral("rowid");
}

QByteArray ReadBlob(const SqliteConnection &conn, const QString &table, const QString &column, int64_t rowid)
{
    if (!conn.connected())
        throw SqliteError(QStringLiteral("The database is not open."));
    if (auto bytes = ReadIncrementally(conn, table, column, rowid))
        return *std::move(bytes);
    // The fallback filters on the alias RowIdName picks, so a real column named "rowid" does not
    // capture the lookup.
    return ReadBySelect(conn, table, column, RowKey::byRowId(RowIdName(conn, table), rowid));
}

QByteArray ReadBlob(const SqliteConnection &conn, const QString &table, const QString &column, const RowKey &key)
{
    if (!conn.connected())
        throw SqliteError(QStringLiteral("The database is not open."));
    if (!key.isValid())
        throw SqliteError(QStringLiteral("The record has no key to read its value by."));
    // Only a rowid key can use the BLOB API; a primary-key lookup goes straight to the SELECT.
    if (key.isRowId()) {
        if (auto bytes = ReadIncrementally(conn, table, column, key.rowid()))
            return *std::move(bytes);
    }
    return ReadBySelect(conn, table, column, key);
}

} // namespace tessaly
