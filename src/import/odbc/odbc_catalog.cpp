/*
 * Lists what the ODBC driver manager has installed: each driver with its attribute pairs, and each
 * data source name. Both listings open a short-lived ODBC 3 environment through the Environment
 * guard and walk the manager's list with SQL_FETCH_FIRST and then SQL_FETCH_NEXT until a call
 * stops succeeding. The guard frees the environment on return. Names come through the wide entry
 * points and pass through TextFromDriver. If no environment can be allocated, both return an empty
 * list instead of throwing.
 */
#include "odbc_catalog.h"

#include "odbc_connection.h"

#include <sql.h>
#include <sqlext.h>

namespace tessaly::import::odbc {

namespace {

// An ODBC 3 environment for the listing calls.
class Environment {
public:
    // When allocation fails the handle is put back to null, so handle() reports the failure and
    // the destructor frees nothing.
    Environment()
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)))
            m_env = nullptr;
        else
            SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~Environment()
    {
        if (m_env)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;
    SQLHENV handle() const { return m_env; }

private:
    SQLHENV m_env = nullptr;
};

QString Text(const SQLWCHAR *text, SQLSMALLINT length)
{
    return TextFromDriver(reinterpret_cast<const char16_t *>(text), length);
}

} // namespace

bool OdbcDriverInfo::usesFile() const
{
    // QStringList::contains compares whole entries (here without case), so "fileusage=2" counts,
    // but "FileUsage=10" or "FileUsage = 1" does not.
    return attributes.contains(QStringLiteral("FileUsage=1"), Qt::CaseInsensitive)
           || attributes.contains(QStringLiteral("FileUsage=2"), Qt::CaseInsensitive);
}

std::vector<OdbcDriverInfo> InstalledDrivers()
{
    std::vector<OdbcDriverInfo> drivers;
    Environment env;
    if (!env.handle())
        return drivers;
    // Returned lengths are in characters and can exceed the buffer when the text was cut short, so
    // each is clamped to one less than the buffer size (255 or 4095), which leaves out the
    // terminator.
    SQLWCHAR name[256], attributes[4096];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // The loop ends at SQL_NO_DATA and at any error alike, so an error partway through yields the
    // drivers listed before it.
    while (SQL_SUCCEEDED(SQLDriversW(env.handle(), direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                                     attributes, SQLSMALLINT(std::size(attributes)), &attributesLength))) {
        direction = SQL_FETCH_NEXT;
        OdbcDriverInfo driver;
        driver.name = Text(name, qMin<SQLSMALLINT>(nameLength, 255));
        // Attributes come as Key=Value pairs, each ended by a NUL.
        const QString all = Text(attributes, qMin<SQLSMALLINT>(attributesLength, 4095));
        // Splitting on NUL and skipping empty parts drops the empty piece before the closing NUL,
        // e.g. "Driver=x\0FileUsage=1\0\0" gives two entries.
        driver.attributes = all.split(QChar(u'\0'), Qt::SkipEmptyParts);
        drivers.push_back(driver);
    }
    return drivers;
}

QStringList DataSourceNames()
{
    QStringList names;
    Environment env;
    if (!env.handle())
        return names;
    SQLWCHAR name[256], description[512];
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSourcesW(env.handle(), direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                                         description, SQLSMALLINT(std::size(description)), &descriptionLength))) {
        direction = SQL_FETCH_NEXT;
        // The description buffer is filled by the call but never used; only the name is kept.
        names << Text(name, qMin<SQLSMALLINT>(nameLength, 255));
    }
    return names;
}

} // namespace tessaly::import::odbc
