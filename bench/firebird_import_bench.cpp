// A 1,000,000-row Firebird table imported into a fresh SQLite file: our path
// (the feed_fb layer's table and RunImport, its statements and row batches
// run by the data module as the manager runs the import callback) against a minimal program
// reading the same rows through the same client library into one prepared
// INSERT in one transaction.
#include "bench_support.h"
#include "import_bench_support.h"
#include "fb_client.h"
#include "fb_connection.h"
#include "fb_test_database.h"
#include "fb_values.h"
#include "import_run.h"
#include "source_table.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

using namespace tessaly;
using namespace tessaly::bench;
using namespace tessaly::import;

namespace {

// Both imports must deliver exactly this many rows, or the timing ratio becomes 99.
constexpr int kRows = 1000000;

// Made once per row count and kept in the temporary folder.
QString FirebirdFixture(int rows)
{
    // The fixture gets one folder per row count, so fixtures of different sizes never share a
    // file.
    const QString folder = QDir::tempPath() + QStringLiteral("/tessaly-fb-bench-%1").arg(rows);
    const QString path = folder + QStringLiteral("/source.fdb");
    if (QFile::exists(path))
        return path;
    QDir().mkpath(folder);
    // The database is built under a .tmp name and renamed only after the script has run. A stale
    // .tmp is removed first.
    const QString building = path + QStringLiteral(".tmp");
    QFile::remove(building);
    // The block inserts IDs 0 to rows − 1, amounts of i × 0.25 − 1000, timestamps i seconds after
    // a fixed start and a GEN_UUID() value as the BLOB.
    test::RunFbScript(building, {
        "CREATE TABLE T (ID INTEGER, NAME VARCHAR(40), AMOUNT NUMERIC(15,2), CREATED TIMESTAMP,"
        " DATA BLOB SUB_TYPE BINARY)",
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN"
                       " INSERT INTO T VALUES (:I, 'name ' || :I || ' ' || (:I * 7919), :I * 0.25 - 1000,"
                       " DATEADD(:I SECOND TO TIMESTAMP '2020-01-01 00:00:00.1234'), GEN_UUID());"
                       " I = I + 1; END END").arg(rows),
    }, true);
    QFile::rename(building, path);
    return path;
}

// Both sides use these same parameters, so they load the same client library with the UTF8 charset
// and dialect 3.
FbConnectParams Params(const QString &path)
{
    FbConnectParams params;
    params.database = path;
    params.library = test::kFbLibrary;
    params.charset = QStringLiteral("UTF8");
    params.user = QStringLiteral("SYSDBA");
    params.password = QStringLiteral("x");
    params.dialect = 3;
    return params;
}

// Answers a path in the temporary folder with any earlier file removed, so each round creates a
// new database.
QString FreshTarget(const QTemporaryDir &folder, const char *name)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile::remove(path);
    return path;
}

// Answers the imported row count, or -1 when RunImport reports a failure.
int64_t OurImport(const QString &source, const QString &target)
{
    FbConnection connection(Params(source));
    auto table = connection.openTable(QStringLiteral("T"));
    SqliteConnection conn;
    conn.setDriver(EngineLibrary());
    conn.setDatabase(target);
    conn.open();
    TdmCore dm;
    ImportRequest request;
    request.target = QStringLiteral("T");
    request.table = table.get();
    request.withData = true;
    tessaly::bench::ManagerSide manager{dm, conn};
    manager.connect(request);
    const ImportOutcome outcome = RunImport(request);
    if (!outcome.ok)
        std::fprintf(stderr, "  our import failed: %s\n", qPrintable(outcome.message));
    return outcome.ok ? outcome.rows : -1;
}

// The minimal program: the ISC API straight into one prepared INSERT.
class MinimalCopy {
public:
    // m_client binds to the connection's client. This works because m_connection is declared first
    // and is therefore built first.
    explicit MinimalCopy(const QString &source) : m_connection(Params(source)), m_client(m_connection.client()) {}

    // The table uses SQLite's declared types, and all rows go through one prepared INSERT. A
    // failed COMMIT turns the count into -1.
    int64_t run(const QString &target)
    {
        sqlite3 *db = nullptr;
        sqlite3_open(target.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE T (ID INTEGER, NAME VARCHAR(40), AMOUNT REAL, CREATED DATETIME, DATA BLOB);"
                         "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr);
        int64_t rows = copy(insert);
        sqlite3_finalize(insert);
        if (sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
            rows = -1;
        sqlite3_close(db);
        return rows;
    }

private:
    int64_t copy(sqlite3_stmt *insert)
    {
        ISC_STATUS_ARRAY status;
        isc_stmt_handle statement = 0;
        // XSQLDA_LENGTH(5) sizes the descriptor for five columns, and sqln tells the prepare call
        // how many slots it may fill.
        alignas(8) char area[XSQLDA_LENGTH(5)] = {};
        auto *row = reinterpret_cast<XSQLDA *>(area);
        row->version = SQLDA_VERSION1;
        row->sqln = 5;
        m_client.dsql_allocate_statement(status, m_connection.database(), &statement);
        m_client.dsql_prepare(status, m_connection.transaction(), &statement, 0, "SELECT * FROM T", 3, row);
        m_client.check(status);
        // Each column gets its own buffer. Setting bit 1 of sqltype asks the client for a null
        // indicator, which lands in nulls[i].
        alignas(8) char buffers[5][64];
        short nulls[5];
        for (int i = 0; i < 5; ++i) {
            row->sqlvar[i].sqldata = buffers[i];
            row->sqlvar[i].sqlind = &nulls[i];
            row->sqlvar[i].sqltype |= 1;
        }
        m_client.dsql_execute(status, m_connection.transaction(), &statement, 3, nullptr);
        m_client.check(status);
        int64_t rows = 0;
        // dsql_fetch answers 0 for each row, and anything else (end of the rows or an error) ends
        // the loop. The count is of fetched rows.
        while (m_client.dsql_fetch(status, &statement, SQLDA_VERSION1, row) == 0) {
            bindRow(insert, row, nulls);
            sqlite3_step(insert);
            // The reset lets the same prepared statement take the next row's bindings.
            sqlite3_reset(insert);
            ++rows;
        }
        m_client.dsql_free_statement(status, &statement, DSQL_drop);
        return rows;
    }

    // Decodes each column by its layout: ID is a 4-byte integer, NAME is a 2-byte length followed
    // by its bytes, and AMOUNT is an 8-byte scaled integer. For example, i = 5 stores −99875 with
    // scale −2. SQLITE_TRANSIENT makes SQLite copy the bytes, which matters because the buffers
    // and the temporary texts change before the next step.
    void bindRow(sqlite3_stmt *insert, XSQLDA *row, const short *nulls)
    {
        int32_t id;
        std::memcpy(&id, row->sqlvar[0].sqldata, 4);
        sqlite3_bind_int64(insert, 1, id);
        short length;
        std::memcpy(&length, row->sqlvar[1].sqldata, 2);
        sqlite3_bind_text(insert, 2, row->sqlvar[1].sqldata + 2, length, SQLITE_TRANSIENT);
        int64_t amount;
        std::memcpy(&amount, row->sqlvar[2].sqldata, 8);
        sqlite3_bind_text(insert, 3, ScaledDecimal(amount, row->sqlvar[2].sqlscale).constData(), -1,
                          SQLITE_TRANSIENT);
        ISC_TIMESTAMP stamp;
        std::memcpy(&stamp, row->sqlvar[3].sqldata, sizeof stamp);
        sqlite3_bind_text(insert, 4, FbTimestampText(stamp.timestamp_date, stamp.timestamp_time).constData(), -1,
                          SQLITE_TRANSIENT);
        // Only the BLOB column's null indicator is checked. A negative value means NULL.
        if (nulls[4] < 0) {
            sqlite3_bind_null(insert, 5);
            return;
        }
        // The column holds only the BLOB's id, and the content is read separately.
        const QByteArray blob = readBlob(*reinterpret_cast<ISC_QUAD *>(row->sqlvar[4].sqldata));
        sqlite3_bind_blob(insert, 5, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    }

    // get_segment answers 0 for a full segment or isc_segment for a partial one, and both carry
    // length bytes to append. Any other result ends the read.
    QByteArray readBlob(ISC_QUAD id)
    {
        ISC_STATUS_ARRAY status;
        isc_blob_handle blob = 0;
        m_client.open_blob2(status, m_connection.database(), m_connection.transaction(), &blob, &id, 0, nullptr);
        QByteArray bytes;
        char segment[4096];
        unsigned short length = 0;
        ISC_STATUS result;
        while ((result = m_client.get_segment(status, &blob, &length, sizeof segment, segment)) == 0 ||
               result == isc_segment)
            bytes.append(segment, length);
        m_client.close_blob(status, &blob);
        return bytes;
    }

    FbConnection m_connection;
    const FbClient &m_client;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString source = FirebirdFixture(kRows);
    QTemporaryDir folder(DataPath(QStringLiteral("fb-import-XXXXXX")));
    double minimal = 1e9, ours = 1e9, growth = 0;
    int64_t minimalRows = 0, ourRows = 0;
    // The best of two runs of each, taken in turn.
    for (int round = 0; round < 2; ++round) {
        const QString minimalTarget = FreshTarget(folder, "minimal.db");
        // Each MinimalCopy is built inside the timed work, so its connect time counts, just as
        // OurImport's connect time does.
        minimal = std::min(minimal, Seconds([&] { minimalRows = MinimalCopy(source).run(minimalTarget); }));
        const QString ourTarget = FreshTarget(folder, "ours.db");
        // Peak memory is measured only for our import.
        const long long start = ResetPeak();
        ours = std::min(ours, Seconds([&] { ourRows = OurImport(source, ourTarget); }));
        growth = std::max(growth, PeakGrowthMb(start));
    }
    std::fprintf(stderr, "  firebird_import: ours %.2f s (%lld rows), minimal %.2f s (%lld rows)\n", ours,
                 static_cast<long long>(ourRows), minimal, static_cast<long long>(minimalRows));
    // If either side misses the row count, the ratio becomes 99, which fails the 1.3 limit.
    const bool rowsOk = ourRows == kRows && minimalRows == kRows;
    const bool memoryOk = growth <= 64;
    std::printf("firebird_import_memory: %.1f MB (limit 64) %s\n", growth, memoryOk ? "ok" : "FAIL");
    const bool timeOk = Report("firebird_import", rowsOk ? ours / minimal : 99, 1.3);
    return timeOk && memoryOk ? 0 : 1;
}
