/*
 * Implements the shared dataset binding and field lookup, plus a forward-only query cursor. A
 * dataset registers with its connection so the connection can close it before releasing the
 * handle. SqliteQuery prepares its SQL, binds the stored parameters and keeps the statement
 * positioned on the current row, so eof is known as soon as it opens. Moving back to the first row
 * re-runs the statement rather than buffering results.
 */
#include "sqlite/sqlite_dataset.h"

#include "sqlite/sqlite_connection.h"

#include <sqlite3.h>
#include <utility>

namespace tessaly {

SqliteDataset::~SqliteDataset()
{
    // Detaching on destruction keeps the connection from invalidating a dataset that no longer
    // exists.
    if (m_connection)
        m_connection->detach(this);
}

void SqliteDataset::setConnection(SqliteConnection *conn)
{
    // The dataset is closed while still bound to the old connection, before it is detached and the
    // new one attached.
    if (m_open)
        close();
    if (m_connection)
        m_connection->detach(this);
    m_connection = conn;
    if (m_connection)
        m_connection->attach(this);
}

int SqliteDataset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fieldCount(); ++i) {
        // The lookup is linear, and with duplicate names the first matching field wins.
        if (m_fields[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString SqliteDataset::text(const QString &name) const
{
    const int index = fieldIndex(name);
    return index < 0 ? QString() : text(index);
}

SqliteQuery::~SqliteQuery()
{
    close();
}

void SqliteQuery::open()
{
    close();
    if (!m_connection || !m_connection->connected())
        throw SqliteError(QStringLiteral("Database is not open"));
    // The parameters are then bound by position starting at 1, in the order they were given.
    m_statement = m_connection->prepare(m_sql);
    if (!m_statement.isValid())
        throw SqliteError(QStringLiteral("No SQL statement to run"));
    for (size_t i = 0; i < m_parameters.size(); ++i)
        m_statement.bindValue(int(i) + 1, m_parameters[i]);
    start();
}

void SqliteQuery::openPrepared(SqliteStatement &&statement)
{
    close();
    m_statement = std::move(statement);
    if (!m_statement.isValid())
        throw SqliteError(QStringLiteral("No SQL statement to run"));
    start();
}

void SqliteQuery::start()
{
    const int columns = m_statement.columnCount();
    m_fields.clear();
    m_fields.reserve(size_t(columns));
    // Each field is built from its column's declared type, which is mapped only when typed is set.
    for (int i = 0; i < columns; ++i)
        m_fields.push_back(FieldFromDeclType(m_statement.columnName(i), m_statement.columnDeclType(i), m_typed));
    m_open = true;
    m_bof = true;
    // Stepping once here means an empty result shows eof and bof together right after open.
    m_eof = !m_statement.step();
    // m_atFirst lets first() skip re-running a statement that has not moved yet.
    m_atFirst = true;
}

void SqliteQuery::close()
{
    m_statement.finalize();
    m_open = false;
    m_eof = m_bof = true;
    m_atFirst = false;
}

void SqliteQuery::first()
{
    if (!m_open || m_atFirst)
        return;
    // Resetting re-executes the statement from the start with the same bindings.
    m_statement.reset();
    m_bof = true;
    m_eof = !m_statement.step();
    m_atFirst = true;
}

void SqliteQuery::next()
{
    if (!m_open || m_eof)
        return;
    m_atFirst = false;
    m_bof = false;
    m_eof = !m_statement.step();
}

SqlValue SqliteQuery::value(int field) const
{
    // Outside an open row or the field range, every accessor returns a null or zero value instead
    // of reading the statement.
    if (!m_open || m_eof || field < 0 || field >= fieldCount())
        return {};
    return m_statement.columnValue(field);
}

QByteArray SqliteQuery::rawText(int field) const
{
    if (!m_open || m_eof || field < 0 || field >= fieldCount())
        return {};
    return m_statement.columnBytes(field);
}

SqlValue::Type SqliteQuery::rawType(int field) const
{
    if (!m_open || m_eof || field < 0 || field >= fieldCount())
        return SqlValue::Null;
    // Any code other than the four storage classes, SQLITE_NULL included, maps to Null.
    switch (m_statement.columnType(field)) {
    case SQLITE_INTEGER: return SqlValue::Integer;
    case SQLITE_FLOAT: return SqlValue::Float;
    case SQLITE_TEXT: return SqlValue::Text;
    case SQLITE_BLOB: return SqlValue::Blob;
    default: return SqlValue::Null;
    }
}

int64_t SqliteQuery::rawInteger(int field) const
{
    if (!m_open || m_eof || field < 0 || field >= fieldCount())
        return 0;
    return m_statement.columnInteger(field);
}

double SqliteQuery::rawReal(int field) const
{
    if (!m_open || m_eof || field < 0 || field >= fieldCount())
        return 0;
    return m_statement.columnReal(field);
}

int SqliteQuery::rawSize(int field) const
{
    if (!m_open || m_eof || field < 0 || field >= fieldCount())
        return 0;
    return m_statement.columnSize(field);
}

} // namespace tessaly
