/*
 * Wraps one sqlite3_stmt and calls the library only through the SqliteEngine's function pointers.
 * The constructor prepares, the bind methods set parameters, step() walks the rows and the column
 * readers read the current one. Every failing call goes through fail(), which builds a SqliteError
 * from the connection's message and throws it. Moves hand the handle over, so one object finalizes
 * it. SqlValue::RealText writes doubles as text that reads back to the same value.
 */
#include "sqlite/sqlite_statement.h"

#include "sqlite/sqlite_engine.h"

#include <cstdlib>
#include <limits>
#include <charconv>
#include <cmath>
#include <utility>

namespace tessaly {

SqliteStatement::SqliteStatement(const SqliteEngine *engine, sqlite3 *db, const QByteArray &sql, int *tail)
    : m_engine(engine), m_db(db)
{
    if (!engine || !db)
        throw SqliteError(QStringLiteral("Database is not open"));
    const char *rest = nullptr;
    const int rc = engine->sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, &rest);
    // The tail is rest's distance from the start of sql; with no rest pointer, the whole text
    // counts as read.
    if (tail)
        *tail = rest ? int(rest - sql.constData()) : int(sql.size());
    // On failure the library leaves m_stmt null, so the throw leaves nothing to finalize.
    if (rc != SQLITE_OK)
        fail(rc);
}

SqliteStatement::~SqliteStatement()
{
    finalize();
}

// Nulling the source's handle makes this object the only one that finalizes it.
SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_engine(other.m_engine), m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        // The statement held so far is finalized before the other's is taken, so it is not left
        // open.
        finalize();
        m_engine = other.m_engine;
        m_db = other.m_db;
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

void SqliteStatement::fail(int rc) const
{
    QString message = QString::fromUtf8(m_engine->sqlite3_errmsg(m_db));
    // When the connection holds no message for this failure (empty or "not an error"), the
    // library's text for the code is used.
    if (message.isEmpty() || message == QLatin1String("not an error"))
        message = QString::fromUtf8(m_engine->sqlite3_errstr(rc));
    SqliteError error(message, rc);
    // The offset function is optional; without it the error keeps its own default offset.
    if (m_engine->sqlite3_error_offset)
        error.setOffset(m_engine->sqlite3_error_offset(m_db));
    throw error;
}

void SqliteStatement::bindNull(int index)
{
    if (const int rc = m_engine->sqlite3_bind_null(m_stmt, index); rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindInteger(int index, int64_t value)
{
    if (const int rc = m_engine->sqlite3_bind_int64(m_stmt, index, value); rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindReal(int index, double value)
{
    if (const int rc = m_engine->sqlite3_bind_double(m_stmt, index, value); rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindText(int index, const QByteArray &utf8)
{
    // SQLITE_TRANSIENT has the library copy the text at once, so utf8 may change afterwards.
    const int rc = m_engine->sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindBlob(int index, const QByteArray &bytes)
{
    bindBlobBytes(index, bytes, SQLITE_TRANSIENT);
}

void SqliteStatement::bindBlobInPlace(int index, const QByteArray &bytes)
{
    bindBlobBytes(index, bytes, SQLITE_STATIC);
}

void SqliteStatement::bindBlobBytes(int index, const QByteArray &bytes, void (*destructor)(void *))
{
    // The size is passed on as an int, so larger buffers fail as too big before the cast.
    if (bytes.size() > std::numeric_limits<int>::max())
        fail(SQLITE_TOOBIG);
    // A null pointer would bind NULL: an empty BLOB stays an empty BLOB.
    const int rc = bytes.isEmpty() ? m_engine->sqlite3_bind_zeroblob(m_stmt, index, 0)
                                   : m_engine->sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()),
                                                                 destructor);
    if (rc != SQLITE_OK)
        fail(rc);
}

void SqliteStatement::bindValue(int index, const SqlValue &value)
{
    switch (value.type) {
    case SqlValue::Null: bindNull(index); break;
    case SqlValue::Integer: bindInteger(index, value.integer); break;
    case SqlValue::Float: bindReal(index, value.real); break;
    case SqlValue::Text: bindText(index, value.bytes); break;
    case SqlValue::Blob: bindBlob(index, value.bytes); break;
    }
}

void SqliteStatement::bindColumn(int index, const SqliteStatement &source, int column)
{
    sqlite3_stmt *from = source.m_stmt;
    int rc = SQLITE_OK;
    switch (m_engine->sqlite3_column_type(from, column)) {
    case SQLITE_INTEGER: rc = m_engine->sqlite3_bind_int64(m_stmt, index, m_engine->sqlite3_column_int64(from, column)); break;
    case SQLITE_FLOAT: rc = m_engine->sqlite3_bind_double(m_stmt, index, m_engine->sqlite3_column_double(from, column)); break;
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(m_engine->sqlite3_column_text(from, column));
        rc = m_engine->sqlite3_bind_text(m_stmt, index, text, m_engine->sqlite3_column_bytes(from, column), SQLITE_STATIC);
        break;
    }
    case SQLITE_BLOB: {
        const void *data = m_engine->sqlite3_column_blob(from, column);
        const int size = m_engine->sqlite3_column_bytes(from, column);
        // The column pointer of an empty BLOB may be null, which would bind NULL, so an empty
        // zeroblob is bound instead.
        rc = size == 0 ? m_engine->sqlite3_bind_zeroblob(m_stmt, index, 0)
                       : m_engine->sqlite3_bind_blob(m_stmt, index, data, size, SQLITE_STATIC);
        break;
    }
    default: rc = m_engine->sqlite3_bind_null(m_stmt, index); break;
    }
    if (rc != SQLITE_OK)
        fail(rc);
}

bool SqliteStatement::step()
{
    // A statement holding nothing to run, such as blank text, yields no rows.
    if (!m_stmt)
        return false;
    const int rc = m_engine->sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Reset before throwing, so the caller can bind and step the statement again.
    m_engine->sqlite3_reset(m_stmt);
    fail(rc);
}

void SqliteStatement::reset()
{
    if (m_stmt)
        m_engine->sqlite3_reset(m_stmt);
}

void SqliteStatement::finalize()
{
    // The handle is nulled first, so a later finalize or the destructor does nothing.
    if (m_stmt)
        m_engine->sqlite3_finalize(std::exchange(m_stmt, nullptr));
}

int SqliteStatement::columnCount() const
{
    return m_stmt ? m_engine->sqlite3_column_count(m_stmt) : 0;
}

int SqliteStatement::explainKind() const
{
    // The check function is optional; without it the kind is unknown.
    if (!m_stmt || !m_engine->sqlite3_stmt_isexplain)
        return -1;
    return m_engine->sqlite3_stmt_isexplain(m_stmt);
}

bool SqliteStatement::readOnly() const
{
    // With no statement there is nothing to write, so it counts as read-only.
    return !m_stmt || m_engine->sqlite3_stmt_readonly(m_stmt) != 0;
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(m_engine->sqlite3_column_name(m_stmt, column));
}

QString SqliteStatement::columnDeclType(int column) const
{
    return QString::fromUtf8(m_engine->sqlite3_column_decltype(m_stmt, column));
}

int SqliteStatement::columnType(int column) const
{
    return m_engine->sqlite3_column_type(m_stmt, column);
}

int64_t SqliteStatement::columnInteger(int column) const
{
    return m_engine->sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::columnReal(int column) const
{
    return m_engine->sqlite3_column_double(m_stmt, column);
}

QByteArray SqliteStatement::columnBytes(int column) const
{
    const auto *text = reinterpret_cast<const char *>(m_engine->sqlite3_column_text(m_stmt, column));
    const int size = m_engine->sqlite3_column_bytes(m_stmt, column);
    // The bytes stay in SQLite's buffer, valid until the statement steps, resets or converts the
    // column; NULL text becomes an empty array, never a null pointer.
    return QByteArray::fromRawData(text ? text : "", text ? size : 0);
}

int SqliteStatement::columnSize(int column) const
{
    return m_engine->sqlite3_column_bytes(m_stmt, column);
}

SqlValue SqliteStatement::columnValue(int column) const
{
    SqlValue value;
    readValue(column, value);
    return value;
}

void SqliteStatement::readValue(int column, SqlValue &value) const
{
    switch (columnType(column)) {
    case SQLITE_INTEGER:
        value.type = SqlValue::Integer;
        value.integer = columnInteger(column);
        // An integer also fills real, so readers of either member get the number.
        value.real = double(value.integer);
        break;
    case SQLITE_FLOAT:
        value.type = SqlValue::Float;
        value.real = columnReal(column);
        break;
    case SQLITE_TEXT: {
        value.type = SqlValue::Text;
        const auto *text = reinterpret_cast<const char *>(m_engine->sqlite3_column_text(m_stmt, column));
        // Copied, unlike columnBytes(), so the value outlives the row.
        value.bytes = QByteArray(text, text ? m_engine->sqlite3_column_bytes(m_stmt, column) : 0);
        break;
    }
    case SQLITE_BLOB: {
        value.type = SqlValue::Blob;
        const auto *data = static_cast<const char *>(m_engine->sqlite3_column_blob(m_stmt, column));
        const int size = m_engine->sqlite3_column_bytes(m_stmt, column);
        // An empty BLOB becomes an empty array.
        value.bytes = size > 0 ? QByteArray(data, size) : QByteArray();
        break;
    }
    default: value.type = SqlValue::Null; break;
    }
}

QByteArray SqlValue::RealText(double value)
{
    // Infinities get their own text, since to_chars would write "inf".
    if (std::isinf(value))
        return value > 0 ? QByteArrayLiteral("Inf") : QByteArrayLiteral("-Inf");
    char buffer[64];
    // 15 significant digits are tried first and kept when they read back as the same double;
    // otherwise the shortest text that does is used. 0.1 stays "0.1", while 0.1 + 0.2 prints as
    // "0.3" at 15 digits, reads back different, and becomes "0.30000000000000004".
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    double back = 0;
    std::from_chars(buffer, written, back);
    if (back != value)
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general).ptr;
    QByteArray text(buffer, written - buffer);
    // A point keeps the text a real number: 3 becomes "3.0", and 1e+20 becomes "1.0e+20".
    if (!text.contains('.')) {
        const qsizetype exponent = text.indexOf('e');
        text.insert(exponent < 0 ? text.size() : exponent, ".0");
    }
    return text;
}

} // namespace tessaly
