/*
 * Wraps one SQLite database handle opened through a dynamically loaded engine. open loads the
 * engine, opens the file, sets the busy timeout and probes the file, closing again on any failure.
 * close first invalidates every attached dataset and then releases the handle. The engine pointer
 * survives close, so the accessors check the handle rather than the engine. Attached datasets are
 * tracked in a set so that closing can drop their statements before the handle goes away.
 */
#include "sqlite/sqlite_connection.h"

#include "sqlite/sqlite_dataset.h"
#include "sqlite/sqlite_engine.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>
#include <utility>
#include <vector>

namespace tessaly {
namespace {

// The user's locale at the moment the collation was defined; equal texts by
// the locale are ordered by their bytes, so the order is total and never
// changes while the connection lives (indexes stay valid).
int LocaleCompare(void *context, int leftSize, const void *left, int rightSize, const void *right)
{
    // context is the QCollator that defineCollation passed to sqlite3_create_collation_v2.
    const auto *collator = static_cast<QCollator *>(context);
    const QString a = QString::fromUtf8(static_cast<const char *>(left), leftSize);
    const QString b = QString::fromUtf8(static_cast<const char *>(right), rightSize);
    const int order = collator->compare(a, b);
    if (order != 0)
        return order;
    // Example: for texts "ab" and "abc" that the collator ranks equal, the first two bytes are
    // compared and found equal, so the result is 2 - 3 = -1.
    const int common = std::min(leftSize, rightSize);
    const int bytes = common > 0 ? std::memcmp(left, right, size_t(common)) : 0;
    return bytes != 0 ? bytes : leftSize - rightSize;
}

void DestroyCollator(void *context)
{
    delete static_cast<QCollator *>(context);
}

// A file shorter than the page count its header gives has lost data; SQLite
// would only notice when it reads a missing page.
void CheckNotTruncated(const QString &path)
{
    QFile file(path);
    // A file under 100 bytes has no complete header; such files, and unreadable ones, are left for
    // SQLite to judge.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 100)
        return;
    const QByteArray header = file.read(100);
    if (!header.startsWith("SQLite format 3"))
        return;
    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    const uint32_t pageSizeField = qFromBigEndian<quint16>(bytes + 16);
    // In the SQLite file format, the two-byte page size at offset 16 stores 65536 as 1.
    const uint64_t pageSize = pageSizeField == 1 ? 65536 : pageSizeField;
    const uint32_t pages = qFromBigEndian<quint32>(bytes + 28);
    // The page count at offset 28 is valid only when the change counter at offset 24 matches the
    // version-valid-for number at offset 92; otherwise no size check is made.
    const bool countValid = qFromBigEndian<quint32>(bytes + 24) == qFromBigEndian<quint32>(bytes + 92);
    // Example: 4096-byte pages and a count of 10 require a file of at least 40960 bytes.
    if (countValid && pages > 0 && uint64_t(file.size()) < pageSize * pages)
        throw SqliteError(QStringLiteral("database disk image is malformed (the file is truncated)"), SQLITE_CORRUPT);
}

} // namespace

SqliteConnection::SqliteConnection() = default;

SqliteConnection::~SqliteConnection()
{
    close();
}

void SqliteConnection::open()
{
    // Closing first lets open be called again on an open connection, which invalidates its
    // datasets.
    close();
    QString error;
    // The engine is loaded before the path is checked, so a bad library is reported ahead of a bad
    // file name.
    auto engine = SqliteEngine::Load(m_driver, &error);
    if (!engine)
        throw SqliteError(error);
    if (m_database.isEmpty())
        throw SqliteError(QStringLiteral("No database file given"));
    if (QFileInfo(m_database).isDir())
        throw SqliteError(QStringLiteral("unable to open database file: %1 is a folder").arg(m_database));
    // One thread uses a connection: no per-call locking.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (m_mustExist ? 0 : SQLITE_OPEN_CREATE);
    sqlite3 *db = nullptr;
    const int rc = engine->sqlite3_open_v2(QFile::encodeName(m_database).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // When the failed open still returns a handle, that handle's own message is more specific
        // than the generic text for the code. sqlite3_close_v2 then frees the handle, and passing
        // it null does nothing.
        const QString message = db ? QString::fromUtf8(engine->sqlite3_errmsg(db))
                                   : QString::fromUtf8(engine->sqlite3_errstr(rc));
        engine->sqlite3_close_v2(db);
        throw SqliteError(message, rc);
    }
    // The engine and handle are stored only after a successful open, so a failed open leaves the
    // connection closed.
    m_engine = std::move(engine);
    m_db = db;
    m_engine->sqlite3_busy_timeout(m_db, m_busyTimeout);
    try {
        probe();
    } catch (...) {
        // A failed probe closes the handle, so after the rethrow connected() is false.
        close();
        throw;
    }
}

void SqliteConnection::probe()
{
    CheckNotTruncated(m_database);
    // Reading the catalog finds a file that is no database, a damaged one,
    // and one another process holds locked (after the busy timeout).
    scalar(QStringLiteral("select count(*) from sqlite_master"));
}

void SqliteConnection::close()
{
    // The datasets are copied out first so the loop does not rely on the set while each dataset
    // closes.
    const std::vector<SqliteDataset *> bound(m_datasets.begin(), m_datasets.end());
    for (SqliteDataset *dataset : bound)
        dataset->invalidate();
    if (m_db)
        m_engine->sqlite3_close_v2(m_db);
    // m_engine is kept after closing; only the handle is dropped.
    m_db = nullptr;
}

void SqliteConnection::adopt(SqliteConnection &other)
{
    if (&other == this)
        return;
    close();
    m_database = other.m_database;
    m_driver = other.m_driver;
    m_mustExist = other.m_mustExist;
    m_engine = other.m_engine;
    // Exchanging leaves other with no handle, so other's close or destructor cannot close the
    // adopted database.
    m_db = std::exchange(other.m_db, nullptr);
    // The busy timeout and owner stay this connection's own, and the adopted handle starts with no
    // failure recorded.
    m_failedMark = 0;
}

QString SqliteConnection::version() const
{
    return m_engine ? m_engine->version() : QString();
}

void SqliteConnection::defineCollation(const QString &name)
{
    if (!m_db)
        throw SqliteError(QStringLiteral("Database is not open"));
    // The collator captures the locale current at this call; SQLite owns it afterwards and frees
    // it through DestroyCollator.
    auto *collator = new QCollator(QLocale());
    const int rc = m_engine->sqlite3_create_collation_v2(m_db, name.toUtf8().constData(), SQLITE_UTF8, collator,
                                                         &LocaleCompare, &DestroyCollator);
    if (rc != SQLITE_OK) {
        // On failure SQLite does not take ownership, so the collator is deleted here.
        delete collator;
        throw SqliteError(errorMessage(), rc);
    }
}

bool SqliteConnection::inTransaction() const
{
    // SQLite reports autocommit as 0 while an explicit transaction is open.
    return m_db && m_engine->sqlite3_get_autocommit(m_db) == 0;
}

int64_t SqliteConnection::lastInsertRowId() const
{
    return m_db ? m_engine->sqlite3_last_insert_rowid(m_db) : 0;
}

int SqliteConnection::changes() const
{
    return m_db ? m_engine->sqlite3_changes(m_db) : 0;
}

int64_t SqliteConnection::totalChanges() const
{
    return m_db ? m_engine->sqlite3_total_changes(m_db) : 0;
}

QString SqliteConnection::errorMessage() const
{
    return m_db ? QString::fromUtf8(m_engine->sqlite3_errmsg(m_db)) : QString();
}

SqliteStatement SqliteConnection::prepare(const QString &sql) const
{
    return prepare(sql.toUtf8());
}

SqliteStatement SqliteConnection::prepare(const QByteArray &utf8, int *tail) const
{
    if (!m_db)
        throw SqliteError(QStringLiteral("Database is not open"));
    return SqliteStatement(m_engine.get(), m_db, utf8, tail);
}

void SqliteConnection::execute(const QString &sql) const
{
    SqliteStatement statement = prepare(sql);
    // Every row is stepped through and discarded until the statement is done.
    while (statement.step()) {
    }
}

int64_t SqliteConnection::scalar(const QString &sql) const
{
    SqliteStatement statement = prepare(sql);
    // Only the first row is read, and a statement that returns no rows gives 0.
    return statement.step() ? statement.columnInteger(0) : 0;
}

} // namespace tessaly
