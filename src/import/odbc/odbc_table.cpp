/*
 * Reads the result of one statement row by row for the import engine. MapSqlType turns each
 * column's SQL type into a source kind and a fetch style, and ReadTypes turns that into an ordered
 * list of C types to try. The constructor executes the statement, describes the columns and
 * fetches the first row, freeing the statement if any step throws. Each fetch reads every column
 * into m_row through read. read tries the column's C types in order and drops a refused one for
 * good, so later rows start from the type that worked.
 */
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
    // Up to 15 digits map to Bcd and more to FmtBcd, e.g. NUMERIC(18,2) is FmtBcd. The digits
    // argument is not used.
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
    // Any SQL type not listed is read as narrow text with an Unknown kind.
    default: return {SourceKind::Unknown, FetchAs::Narrow};
    }
}

namespace {

// Pieces start small, since some drivers pad the whole buffer on every read,
// and grow for long values.
constexpr qsizetype kFirstPiece = 4 * 1024;
// The statement buffer is allocated at this size once, so no piece ever needs a larger buffer.
constexpr qsizetype kLargestPiece = 1024 * 1024;

QByteArray TwoDigits(int value) { return QByteArray::number(value).rightJustified(2, '0'); }

QByteArray DateText(const SQL_DATE_STRUCT &d)
{
    // The year is padded to four digits and month and day to two, e.g. year 7, month 3, day 9 give
    // "0007-03-09".
    return QByteArray::number(d.year).rightJustified(4, '0') + '-' + TwoDigits(d.month) + '-' + TwoDigits(d.day);
}

QByteArray TimeText(int hour, int minute, int second, SQLUINTEGER nanoseconds)
{
    QByteArray text = TwoDigits(hour) + ':' + TwoDigits(minute) + ':' + TwoDigits(second);
    if (nanoseconds != 0) {
        // The nanoseconds are padded to nine digits and trailing zeros are cut: 500000000 gives
        // ".5", and 1500 gives "000001500", then ".0000015". A zero fraction adds nothing.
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
    // The pattern accepts "12", "-3", "12.", "12.50" and ".5". It rejects "1e5", "NaN", "1,5" and
    // empty text.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    return pattern.match(QLatin1String(text)).hasMatch();
}

} // namespace

// One buffer, sized for the largest piece, is reused by every readPieces call of every column and
// row.
OdbcTable::OdbcTable(void *dbc, QString statement) : m_statement(std::move(statement)), m_buffer(kLargestPiece, '\0')
{
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmt))) {
        m_stmt = nullptr;
        throw ImportError(Diagnostics(SQL_HANDLE_DBC, dbc));
    }
    // A constructor that throws runs no destructor, so the statement handle is freed here before
    // the exception goes on.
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
    // The length is given in UTF-16 units; the pointer stays valid because m_statement is not
    // changed.
    if (!SQL_SUCCEEDED(SQLExecDirectW(m_stmt, const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(sql.utf16())),
                                      SQLINTEGER(sql.size()))))
        fail(QStringLiteral("Cannot read the table"));
    // Marks that the first row has not been passed yet, which lets first() skip executing again.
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
        // Sizes above INT32_MAX, such as those some drivers report for long values, are clamped to
        // INT32_MAX.
        const int columnSize = size > SQLULEN(INT32_MAX) ? INT32_MAX : int(size);
        const ColumnMapping mapping = MapSqlType(type, columnSize, digits);
        // A name longer than the buffer reports its full length, so the length is clamped to 511
        // characters.
        const auto length = qMin<qsizetype>(nameLength, qsizetype(std::size(name)) - 1);
        m_columns.push_back({TextFromDriver(reinterpret_cast<const char16_t *>(name), length), mapping.kind,
                             columnSize});
        m_fetch.push_back(mapping.fetch);
        // The candidate C types depend on both the fetch style and the raw SQL type, e.g. SQL_REAL
        // adds SQL_C_FLOAT.
        m_readTypes.push_back(ReadTypes(mapping.fetch, type));
    }
}

void OdbcTable::fetch()
{
    // The row is emptied first, so at the end of data m_row is empty and cell() has nothing to
    // return.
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
    // Every column is read right after the fetch and in ascending order, which is the order
    // SQLGetData allows on drivers that do not read columns in any order.
    for (int i = 0; i < int(m_columns.size()); ++i)
        m_row.push_back(read(i));
}

void OdbcTable::first()
{
    // Right after execute, or while still on the first row, the cursor already stands there.
    // Otherwise the open cursor is closed with SQL_CLOSE so the statement can run again.
    if (m_fresh)
        return;
    SQLFreeStmt(m_stmt, SQL_CLOSE);
    execute();
    fetch();
}

void OdbcTable::next()
{
    // At the end of data, next does nothing; otherwise it clears m_fresh, so a later first() will
    // run the statement again.
    if (m_eof)
        return;
    m_fresh = false;
    fetch();
}

SourceCell OdbcTable::cell(int column)
{
    // Reading past the end, or outside the row's columns, throws instead of returning a value.
    if (m_eof || column < 0 || column >= int(m_row.size()))
        throw ImportError(QStringLiteral("There is no current row."));
    return m_row[size_t(column)];
}

OdbcTable::Pieces OdbcTable::readPieces(int column, short cType, int terminator, QByteArray *out)
{
    out->clear();
    qsizetype piece = kFirstPiece;
    // Pieces grow fourfold from 4 KiB (4, 16, 64, 256 KiB) and stay at 1 MiB, the size of
    // m_buffer.
    for (bool firstPiece = true;; firstPiece = false, piece = qMin(piece * 4, kLargestPiece)) {
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            SQLGetData(m_stmt, SQLUSMALLINT(column + 1), cType, m_buffer.data(), SQLLEN(piece), &indicator);
        // SQL_NO_DATA after an earlier piece means that piece ended exactly at the value's end. On
        // the first call it is not a success, so it counts as a refusal.
        if (rc == SQL_NO_DATA && !firstPiece)
            return Pieces::Read;
        if (!SQL_SUCCEEDED(rc)) {
            // A failure on the first piece is taken as the driver refusing this C type, so read
            // can try the next one. A failure after that is a real read error.
            if (firstPiece)
                return Pieces::Refused;
            fail(QStringLiteral("Cannot read the value of %1").arg(m_columns[size_t(column)].name));
        }
        if (indicator == SQL_NULL_DATA)
            return Pieces::Null;
        // The driver ends each character piece with a terminator (1 byte narrow, 2 wide, none for
        // binary), so only piece minus terminator bytes hold data.
        const qsizetype room = piece - terminator;
        // A cut piece is appended whole and reading goes on. For example, 10000 narrow bytes give
        // 4095 from the first piece, then an indicator of 5905 fits the 16383 of room and ends the
        // value.
        if (rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > room)) {
            out->append(m_buffer.constData(), room);
            continue;
        }
        out->append(m_buffer.constData(), qsizetype(indicator));
        return Pieces::Read;
    }
}

std::vector<short> ReadTypes(FetchAs fetch, int sqlType)
{
    switch (fetch) {
    case FetchAs::Integer: {
        // The driver's own width is SQL_C_SLONG unless the SQL type is bit, tiny or small.
        short own = SQL_C_SLONG;
        switch (sqlType) {
        case SQL_BIT: own = SQL_C_BIT; break;
        case SQL_TINYINT: own = SQL_C_STINYINT; break;
        case SQL_SMALLINT: own = SQL_C_SSHORT; break;
        default: break;
        }
        if (sqlType == SQL_BIGINT)
            return {SQL_C_SBIGINT, SQL_C_CHAR};
        // For example, SQL_INTEGER gives SQL_C_SBIGINT, then SQL_C_SLONG, then SQL_C_CHAR.
        return {SQL_C_SBIGINT, own, SQL_C_CHAR};
    }
    case FetchAs::Real:
        if (sqlType == SQL_REAL)
            return {SQL_C_DOUBLE, SQL_C_FLOAT, SQL_C_CHAR};
        return {SQL_C_DOUBLE, SQL_C_CHAR};
    case FetchAs::Date: return {SQL_C_TYPE_DATE, SQL_C_CHAR};
    case FetchAs::Timestamp: return {SQL_C_TYPE_TIMESTAMP, SQL_C_CHAR};
    case FetchAs::Exact:
    case FetchAs::Narrow: return {SQL_C_CHAR};
    case FetchAs::Wide: return {SQL_C_WCHAR, SQL_C_CHAR};
    case FetchAs::Binary: return {SQL_C_BINARY}; // as text it would be hex digits, not the bytes
    }
    return {SQL_C_CHAR};
}

namespace {

// A number the driver gave as text: an integer where it is one, decimal
// digits kept as they are, anything else as text.
SourceCell NumberFromText(const QByteArray &text)
{
    bool whole = false;
    // Surrounding blanks are trimmed, so " 42 " is the integer 42. A value too large for 64 bits
    // fails toLongLong and, if its digits are plain, is kept exact, as is "3.50". "1e5" stays
    // text.
    const qlonglong value = text.trimmed().toLongLong(&whole);
    if (whole)
        return SourceCell::fromInteger(value);
    return IsDecimalText(text.trimmed()) ? SourceCell::fromExact(text.trimmed()) : SourceCell::fromText(text);
}

} // namespace

std::optional<SourceCell> OdbcTable::readAs(int column, short cType)
{
    const auto col = SQLUSMALLINT(column + 1);
    SQLLEN indicator = 0;
    bool refused = false;
    // A failed SQLGetData counts as a refusal. The result is true only when a non-NULL value
    // arrived.
    auto get = [&](void *target, SQLLEN size) {
        refused = !SQL_SUCCEEDED(SQLGetData(m_stmt, col, cType, target, size, &indicator));
        return !refused && indicator != SQL_NULL_DATA;
    };
    // The value is read into a local of the given C type; its size is the buffer size passed. A
    // refusal gives nothing, so read tries the next type, and NULL gives a null cell.
    auto fixed = [&](auto value, auto make) -> std::optional<SourceCell> {
        const bool present = get(&value, sizeof value);
        if (refused)
            return std::nullopt;
        return present ? make(value) : SourceCell::null();
    };
    // Every integer width, the bit included, is widened to 64 bits.
    auto integer = [](auto v) { return SourceCell::fromInteger(int64_t(v)); };
    QByteArray bytes;
    switch (cType) {
    case SQL_C_SBIGINT: return fixed(SQLBIGINT(0), integer);
    case SQL_C_SLONG: return fixed(SQLINTEGER(0), integer);
    case SQL_C_SSHORT: return fixed(SQLSMALLINT(0), integer);
    case SQL_C_STINYINT: return fixed(SQLSCHAR(0), integer);
    case SQL_C_BIT: return fixed(SQLCHAR(0), integer);
    case SQL_C_DOUBLE: return fixed(SQLDOUBLE(0), [](double v) { return SourceCell::fromReal(v); });
    case SQL_C_FLOAT: return fixed(SQLREAL(0), [](float v) { return SourceCell::fromReal(double(v)); });
    case SQL_C_TYPE_DATE:
        // Dates are handed on as "YYYY-MM-DD" text rather than as a date value.
        return fixed(SQL_DATE_STRUCT{}, [](const SQL_DATE_STRUCT &d) { return SourceCell::fromText(DateText(d)); });
    case SQL_C_TYPE_TIMESTAMP:
        return fixed(SQL_TIMESTAMP_STRUCT{}, [](const SQL_TIMESTAMP_STRUCT &ts) {
            const SQL_DATE_STRUCT d{ts.year, ts.month, ts.day};
            // The timestamp is the date text, a space and the time text, with the fraction only
            // when it is nonzero.
            return SourceCell::fromText(DateText(d) + ' ' + TimeText(ts.hour, ts.minute, ts.second, ts.fraction));
        });
    case SQL_C_WCHAR:
        // Wide text is read with a two-byte terminator. Its bytes are taken as UTF-16 units (size
        // divided by 2) and passed on as UTF-8.
        switch (readPieces(column, SQL_C_WCHAR, int(sizeof(SQLWCHAR)), &bytes)) {
        case Pieces::Refused: return std::nullopt;
        case Pieces::Null: return SourceCell::null();
        case Pieces::Read: break;
        }
        return SourceCell::fromText(
            QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2).toUtf8());
    case SQL_C_BINARY:
        switch (readPieces(column, SQL_C_BINARY, 0, &bytes)) {
        case Pieces::Refused: return std::nullopt;
        case Pieces::Null: return SourceCell::null();
        case Pieces::Read: break;
        }
        return SourceCell::fromBlob(bytes);
    default:
        break;
    }
    // Every other C type, SQL_C_CHAR included, is read as narrow text with a one-byte terminator.
    switch (readPieces(column, SQL_C_CHAR, 1, &bytes)) {
    case Pieces::Refused: return std::nullopt;
    case Pieces::Null: return SourceCell::null();
    case Pieces::Read: break;
    }
    // How the text is taken depends on the column's fetch style: numbers are parsed, Exact stays
    // exact only if it is plain decimal, and everything else stays text.
    switch (m_fetch[size_t(column)]) {
    case FetchAs::Integer:
    case FetchAs::Real: return NumberFromText(bytes);
    case FetchAs::Exact: return IsDecimalText(bytes) ? SourceCell::fromExact(bytes) : SourceCell::fromText(bytes);
    default: return SourceCell::fromText(bytes);
    }
}

SourceCell OdbcTable::read(int column)
{
    // A reference, so types dropped here stay dropped for all later rows.
    std::vector<short> &types = m_readTypes[size_t(column)];
    while (!types.empty()) {
        // For example, if a driver refuses SQL_C_SBIGINT on an INTEGER column, that type is erased
        // and SQL_C_SLONG is tried; from then on it is tried first.
        if (std::optional<SourceCell> cell = readAs(column, types.front()))
            return *std::move(cell);
        // The last type is kept even when refused, so that fail below reports the driver's
        // diagnostics for it.
        if (types.size() == 1)
            break; // the last way: its diagnostics are the reason
        types.erase(types.begin());
    }
    fail(QStringLiteral("Cannot read the value of %1").arg(m_columns[size_t(column)].name));
}

} // namespace tessaly::import::odbc
