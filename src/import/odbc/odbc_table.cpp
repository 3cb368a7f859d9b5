#include "odbc_table.h"

#include "odbc_connection.h"

#include <QRegularExpression>
#include <sql.h>
#include <sqlext.h>

namespace tessaly::import::odbc {

ColumnMapping MapSqlType(int sqlType, int columnSize, int /*decimalDigits*/)
{
    switch (sqlType) {
    case SQL_CHAR: return {SourceKind::FixedChar, FetchAs::Narrow};
    case SQL_VARCHAR: return {SourceKind::String, FetchAs::Narrow};
    case SQL_WCHAR:
    case SQL_WVARCHAR: return {SourceKind::WideString, FetchAs::Wide};
    case SQL_LONGVARCHAR: return {SourceKind::Memo, FetchAs::Narrow};
    case SQL_WLONGVARCHAR: return {SourceKind::Memo, FetchAs::Wide};
    case SQL_BIT: return {SourceKind::Boolean, FetchAs::Integer};
    case SQL_TINYINT:
    case SQL_SMALLINT: return {SourceKind::SmallInt, FetchAs::Integer};
    case SQL_INTEGER: return {SourceKind::Integer, FetchAs::Integer};
    case SQL_BIGINT: return {SourceKind::LargeInt, FetchAs::Integer};
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: return {SourceKind::Float, FetchAs::Real};
    case SQL_DECIMAL:
    case SQL_NUMERIC: return {columnSize <= 15 ? SourceKind::Bcd : SourceKind::FmtBcd, FetchAs::Exact};
    case SQL_TYPE_DATE:
    case SQL_DATE: return {SourceKind::Date, FetchAs::Date};
    case SQL_TYPE_TIME:
    case SQL_TIME: return {SourceKind::Time, FetchAs::Narrow}; // as text: the C struct drops fractions
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return {SourceKind::DateTime, FetchAs::Timestamp};
    case SQL_BINARY: return {SourceKind::Bytes, FetchAs::Binary};
    case SQL_VARBINARY: return {SourceKind::VarBytes, FetchAs::Binary};
    case SQL_LONGVARBINARY: return {SourceKind::Blob, FetchAs::Binary};
    case SQL_GUID: return {SourceKind::Guid, FetchAs::Narrow};
    default: return {SourceKind::Unknown, FetchAs::Narrow};
    }
}

namespace {

// Pieces start small, since some drivers pad the whole buffer on every read,
// and grow for long values.
constexpr qsizetype kFirstPiece = 4 * 1024;
constexpr qsizetype kLargestPiece = 1024 * 1024;

QByteArray TwoDigits(int value) { return QByteArray::number(value).rightJustified(2, '0'); }

QByteArray DateText(const SQL_DATE_STRUCT &d)
{
    return QByteArray::number(d.year).rightJustified(4, '0') + '-' + TwoDigits(d.month) + '-' + TwoDigits(d.day);
}

QByteArray TimeText(int hour, int minute, int second, SQLUINTEGER nanoseconds)
{
    QByteArray text = TwoDigits(hour) + ':' + TwoDigits(minute) + ':' + TwoDigits(second);
    if (nanoseconds != 0) {
        QByteArray fraction = QByteArray::number(nanoseconds).rightJustified(9, '0');
        while (fraction.endsWith('0'))
            fraction.chop(1);
        text += '.' + fraction;
    }
    return text;
}

// Decimal text a SQL literal can carry unquoted; anything else (NaN, ...) goes as text.
bool IsDecimalText(const QByteArray &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    return pattern.match(QLatin1String(text)).hasMatch();
}

} // namespace

OdbcTable::OdbcTable(void *dbc, QString statement) : m_statement(std::move(statement)), m_buffer(kLargestPiece, '\0')
{
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmt))) {
        m_stmt = nullptr;
        throw ImportError(Diagnostics(SQL_HANDLE_DBC, dbc));
    }
    try {
        execute();
        describe();
        fetch();
    } catch (...) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        m_stmt = nullptr;
        throw;
    }
}

OdbcTable::~OdbcTable()
{
    if (m_stmt)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

void OdbcTable::fail(const QString &what)
{
    throw ImportError(what + QStringLiteral(":\n") + Diagnostics(SQL_HANDLE_STMT, m_stmt));
}

void OdbcTable::execute()
{
    const QString &sql = m_statement;
    if (!SQL_SUCCEEDED(SQLExecDirectW(m_stmt, const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(sql.utf16())),
                                      SQLINTEGER(sql.size()))))
        fail(QStringLiteral("Cannot read the table"));
    m_fresh = true;
}

void OdbcTable::describe()
{
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(m_stmt, &count)))
        fail(QStringLiteral("Cannot read the columns"));
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLWCHAR name[512] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(m_stmt, SQLUSMALLINT(i), name, SQLSMALLINT(std::size(name)), &nameLength,
                                           &type, &size, &digits, &nullable)))
            fail(QStringLiteral("Cannot read the columns"));
        const int columnSize = size > SQLULEN(INT32_MAX) ? INT32_MAX : int(size);
        const ColumnMapping mapping = MapSqlType(type, columnSize, digits);
        const auto length = qMin<qsizetype>(nameLength, qsizetype(std::size(name)) - 1);
        m_columns.push_back({TextFromDriver(reinterpret_cast<const char16_t *>(name), length), mapping.kind,
                             columnSize});
        m_fetch.push_back(mapping.fetch);
    }
}

void OdbcTable::fetch()
{
    m_row.clear();
    const SQLRETURN rc = SQLFetch(m_stmt);
    if (rc == SQL_NO_DATA) {
        m_eof = true;
        return;
    }
    if (!SQL_SUCCEEDED(rc))
        fail(QStringLiteral("Cannot read the next row"));
    m_eof = false;
    m_row.reserve(m_columns.size());
    for (int i = 0; i < int(m_columns.size()); ++i)
        m_row.push_back(read(i));
}

void OdbcTable::first()
{
    if (m_fresh)
        return;
    SQLFreeStmt(m_stmt, SQL_CLOSE);
    execute();
    fetch();
}

void OdbcTable::next()
{
    if (m_eof)
        return;
    m_fresh = false;
    fetch();
}

SourceCell OdbcTable::cell(int column)
{
    if (m_eof || column < 0 || column >= int(m_row.size()))
        throw ImportError(QStringLiteral("There is no current row."));
    return m_row[size_t(column)];
}

bool OdbcTable::readPieces(int column, short cType, int terminator, QByteArray *out)
{
    out->clear();
    qsizetype piece = kFirstPiece;
    for (bool firstPiece = true;; firstPiece = false, piece = qMin(piece * 4, kLargestPiece)) {
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            SQLGetData(m_stmt, SQLUSMALLINT(column + 1), cType, m_buffer.data(), SQLLEN(piece), &indicator);
        if (rc == SQL_NO_DATA && !firstPiece)
            return true;
        if (!SQL_SUCCEEDED(rc))
            fail(QStringLiteral("Cannot read the value of %1").arg(m_columns[size_t(column)].name));
        if (indicator == SQL_NULL_DATA)
            return false;
        const qsizetype room = piece - terminator;
        if (rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > room)) {
            out->append(m_buffer.constData(), room);
            continue;
        }
        out->append(m_buffer.constData(), qsizetype(indicator));
        return true;
    }
}

SourceCell OdbcTable::read(int column)
{
    const auto col = SQLUSMALLINT(column + 1);
    SQLLEN indicator = 0;
    auto get = [&](short cType, void *target, SQLLEN size) {
        if (!SQL_SUCCEEDED(SQLGetData(m_stmt, col, cType, target, size, &indicator)))
            fail(QStringLiteral("Cannot read the value of %1").arg(m_columns[size_t(column)].name));
        return indicator != SQL_NULL_DATA;
    };
    QByteArray bytes;
    switch (m_fetch[size_t(column)]) {
    case FetchAs::Integer: {
        SQLBIGINT value = 0;
        return get(SQL_C_SBIGINT, &value, sizeof value) ? SourceCell::fromInteger(value) : SourceCell::null();
    }
    case FetchAs::Real: {
        double value = 0;
        return get(SQL_C_DOUBLE, &value, sizeof value) ? SourceCell::fromReal(value) : SourceCell::null();
    }
    case FetchAs::Date: {
        SQL_DATE_STRUCT d{};
        return get(SQL_C_TYPE_DATE, &d, sizeof d) ? SourceCell::fromText(DateText(d)) : SourceCell::null();
    }
    case FetchAs::Timestamp: {
        SQL_TIMESTAMP_STRUCT ts{};
        if (!get(SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts))
            return SourceCell::null();
        const SQL_DATE_STRUCT d{ts.year, ts.month, ts.day};
        return SourceCell::fromText(DateText(d) + ' ' + TimeText(ts.hour, ts.minute, ts.second, ts.fraction));
    }
    case FetchAs::Exact:
        if (!readPieces(column, SQL_C_CHAR, 1, &bytes))
            return SourceCell::null();
        return IsDecimalText(bytes) ? SourceCell::fromExact(bytes) : SourceCell::fromText(bytes);
    case FetchAs::Narrow:
        return readPieces(column, SQL_C_CHAR, 1, &bytes) ? SourceCell::fromText(bytes) : SourceCell::null();
    case FetchAs::Wide:
        if (!readPieces(column, SQL_C_WCHAR, int(sizeof(SQLWCHAR)), &bytes))
            return SourceCell::null();
        return SourceCell::fromText(
            QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2).toUtf8());
    case FetchAs::Binary:
        return readPieces(column, SQL_C_BINARY, 0, &bytes) ? SourceCell::fromBlob(bytes) : SourceCell::null();
    }
    return SourceCell::null();
}

} // namespace tessaly::import::odbc
