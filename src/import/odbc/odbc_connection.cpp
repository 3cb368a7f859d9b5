/*
 * Owns one ODBC environment and connection pair and builds on it the table listing and table
 * readers the importer uses. open allocates the environment, sets ODBC 3, allocates the connection
 * and connects through the narrow SQLDriverConnect. On each failure it releases what it allocated
 * through close and throws ImportError prefixed with the target's description. tables lists tables
 * and views through a temporary statement, and openTable hands the raw connection handle to an
 * OdbcTable that runs SELECT * on the quoted name. Diagnostics gathers driver messages for errors,
 * and TextFromDriver repairs text from drivers without wide entry points.
 */
#include "odbc_connection.h"

#include "odbc_table.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <sql.h>
#include <sqlext.h>

namespace tessaly::import::odbc {

namespace {

const SQLWCHAR *Wide(const QString &text)
{
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is UTF-16");
    // The pointer is into the QString's own storage, so it is valid only while that string lives
    // and is unchanged.
    return reinterpret_cast<const SQLWCHAR *>(text.utf16());
}

QString FromWide(const SQLWCHAR *text, qsizetype length)
{
    return TextFromDriver(reinterpret_cast<const char16_t *>(text), length);
}

// A text column of a catalog result, NULL as empty.
QString CatalogText(SQLHSTMT stmt, SQLUSMALLINT column)
{
    // The buffer holds 1024 wide characters (2048 bytes), and length comes back in bytes. A cut
    // value (SQL_NO_TOTAL, or 2048 bytes or more) keeps 1023 characters and drops the terminator.
    // Otherwise bytes are halved, e.g. 10 bytes give 5 characters.
    SQLWCHAR buffer[1024];
    SQLLEN length = 0;
    const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_WCHAR, buffer, sizeof buffer, &length);
    if (!SQL_SUCCEEDED(rc) || length == SQL_NULL_DATA)
        return {};
    const qsizetype chars = length == SQL_NO_TOTAL || length >= SQLLEN(sizeof buffer)
                                ? qsizetype(sizeof buffer / sizeof(SQLWCHAR) - 1)
                                : qsizetype(length / SQLLEN(sizeof(SQLWCHAR)));
    return FromWide(buffer, chars);
}

// SQLite keeps its own tables under this prefix, and its ODBC driver lists them as plain tables.
bool IsSqliteInternal(const OdbcTableName &table)
{
    return table.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

} // namespace

QString TextFromDriver(const char16_t *text, qsizetype length)
{
    const QString wide = QString::fromUtf16(text, length);
    bool high = false;
    // Any character above 0xFF means the text was really wide, and it is returned unchanged. If
    // every character is below 0x80 it is plain ASCII and also unchanged.
    for (const QChar c : wide) {
        if (c.unicode() > 0xFF)
            return wide;
        high = high || c.unicode() >= 0x80;
    }
    if (!high)
        return wide;
    // Here every character fits in one byte, so toLatin1 restores the original bytes and they are
    // decoded as UTF-8. For example, the pair 0xC3 0xA9 becomes "é". If the bytes are not valid
    // UTF-8, the widened text is kept as it came.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(wide.toLatin1());
    return utf8.hasError() ? wide : decoded;
}

QString Diagnostics(short handleType, void *handle)
{
    const QStringList lines = DiagnosticRecords(handleType, handle);
    return lines.isEmpty() ? QStringLiteral("The ODBC driver reported an error without a message.")
                           : lines.join(QLatin1Char('\n'));
}

QStringList DiagnosticRecords(short handleType, void *handle)
{
    QStringList lines;
    // Records are numbered from 1. At most 19 are read, and the loop stops at the first call that
    // does not succeed, normally SQL_NO_DATA after the last record.
    for (SQLSMALLINT record = 1; record < 20; ++record) {
        SQLWCHAR state[6] = {};
        SQLWCHAR message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message,
                                            SQLSMALLINT(std::size(message)), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        // The state is always five characters. The message length is clamped to 1023 because a
        // longer message was cut to fit the buffer.
        lines << QStringLiteral("[%1] %2").arg(FromWide(state, 5), FromWide(message, qMin<qsizetype>(length, 1023)));
    }
    return lines;
}

OdbcConnection::OdbcConnection() = default;

OdbcConnection::~OdbcConnection() { close(); }

void OdbcConnection::open(const OdbcTarget &target)
{
    // Closing first lets open be called again on the same object without leaking the previous
    // handles.
    close();
    m_description = target.describe();
    const QString failure = QStringLiteral("Cannot connect through %1:\n").arg(m_description);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env))) {
        // The handle is nulled so that close does not free a handle that was never allocated.
        m_env = nullptr;
        throw ImportError(failure + QStringLiteral("the ODBC driver manager could not start."));
    }
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc))) {
        // Diagnostics are read while the environment still exists; close frees it on the next
        // lines.
        const QString why = Diagnostics(SQL_HANDLE_ENV, m_env);
        m_dbc = nullptr;
        close();
        throw ImportError(failure + why);
    }
    // Only a positive timeout is set; zero or less leaves the driver's default.
    if (target.loginTimeout > 0)
        SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(target.loginTimeout)), 0);
    // The narrow entry with UTF-8 bytes: every driver installed here has it
    // and takes a file path byte for byte, while the driver manager's wide
    // conversion drops letters outside ASCII for a driver without wide entry
    // points (MDBTools).
    QByteArray utf8 = target.connectionString.toUtf8();
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR *>(utf8.data()),
                                          SQL_NTS, nullptr, 0, &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // The returned text is read from the connection handle before it is freed below.
        QString why = Diagnostics(SQL_HANDLE_DBC, m_dbc);
        // Some file drivers only print their reason; say the likely one.
        if (target.placeIsFile && DiagnosticRecords(SQL_HANDLE_DBC, m_dbc).isEmpty() && !QFileInfo::exists(target.place))
            why = QStringLiteral("The file does not exist.");
        // The connection never connected, so it is freed without SQLDisconnect. Nulling it stops
        // close from disconnecting it, and close then frees only the environment.
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = nullptr;
        close();
        throw ImportError(failure + why);
    }
}

void OdbcConnection::close()
{
    // The connection is freed before the environment it was allocated from.
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = nullptr;
    }
    if (m_env) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_env = nullptr;
    }
}

std::vector<OdbcTableName> OdbcConnection::tables()
{
    if (!m_dbc)
        throw ImportError(QStringLiteral("Not connected."));
    SQLHSTMT stmt = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt)))
        throw ImportError(Diagnostics(SQL_HANDLE_DBC, m_dbc));
    std::vector<OdbcTableName> found;
    // SQLite's internal tables are dropped only when the driver names its system SQLite.
    const bool sqlite = dbmsName().compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
    const QString types = QStringLiteral("TABLE,VIEW");
    // Null catalog, schema and table arguments ask for every table. The type list length is given
    // in UTF-16 characters.
    SQLRETURN rc = SQLTablesW(stmt, nullptr, 0, nullptr, 0, nullptr, 0,
                              const_cast<SQLWCHAR *>(Wide(types)), SQLSMALLINT(types.size()));
    // rc keeps the last result, so the loop ends normally only at SQL_NO_DATA. If SQLTablesW
    // itself fails, the loop never runs and rc holds its error.
    while (SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(rc = SQLFetch(stmt))) {
        // Some drivers ignore the type filter: check it again.
        const QString type = CatalogText(stmt, 4).toUpper();
        // In the SQLTables result set, column 2 is the schema, 3 the name and 4 the type.
        OdbcTableName table{CatalogText(stmt, 2), CatalogText(stmt, 3)};
        if ((type == QLatin1String("TABLE") || type == QLatin1String("VIEW")) && !(sqlite && IsSqliteInternal(table)))
            found.push_back(std::move(table));
    }
    const bool failed = rc != SQL_NO_DATA;
    const QString why = failed ? Diagnostics(SQL_HANDLE_STMT, stmt) : QString();
    // The statement is freed on both paths; on failure its diagnostics were read first.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (failed)
        throw ImportError(QStringLiteral("Cannot list the tables: ") + why);
    return found;
}

QString OdbcConnection::dbmsName()
{
    SQLWCHAR name[256] = {};
    SQLSMALLINT length = 0;
    if (!m_dbc || !SQL_SUCCEEDED(SQLGetInfoW(m_dbc, SQL_DBMS_NAME, name, sizeof name, &length)))
        return {};
    // SQLGetInfoW reports bytes, so the length is halved and clamped to the 255 characters the
    // buffer can end with a terminator.
    return FromWide(name, qMin<qsizetype>(length / SQLSMALLINT(sizeof(SQLWCHAR)), 255));
}

QString OdbcConnection::quotedName(const OdbcTableName &table)
{
    // The narrow call: the driver manager's wide one runs strlen over the
    // driver's answer, which some drivers (MDBTools) leave unterminated; our
    // zeroed buffer ends it either way. A quote character is ASCII.
    SQLCHAR quote[256] = {};
    SQLSMALLINT length = 0;
    // If the call fails, a double quote is used. If the driver answers with a blank, trimming
    // leaves q empty and names go unquoted.
    QString q = QStringLiteral("\"");
    if (SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote - 1, &length)))
        q = QString::fromLatin1(reinterpret_cast<const char *>(quote)).trimmed();
    auto quoted = [&q](const QString &name) {
        if (q.isEmpty())
            return name; // the driver quotes nothing
        QString inner = name;
        // A quote inside the name is doubled. For example, with quote " the schema s and the name
        // a"b give "s"."a""b".
        inner.replace(q, q + q);
        return q + inner + q;
    };
    return table.schema.isEmpty() ? quoted(table.name) : quoted(table.schema) + QLatin1Char('.') + quoted(table.name);
}

std::unique_ptr<OdbcTable> OdbcConnection::openTable(const OdbcTableName &table)
{
    if (!m_dbc)
        throw ImportError(QStringLiteral("Not connected."));
    // The table keeps only the raw connection handle, which is why the connection must outlive it.
    return std::make_unique<OdbcTable>(m_dbc, QStringLiteral("SELECT * FROM ") + quotedName(table));
}

} // namespace tessaly::import::odbc
