// A million-row table read through the SQLite3 ODBC driver (StepAPI=1, so the
// driver steps through the result instead of loading it whole) and imported
// with data into a fresh SQLite file, as the manager runs it (its statements
// through the data module's ExecSQL, its row batches through ExecImportRows). Baseline: a minimal ODBC program on the
// same driver and rows, SQLFetch + SQLGetData into one prepared INSERT in one
// transaction.
#include "bench_support.h"
#include "import_bench_support.h"
#include "data_module.h"
#include "import_run.h"
#include "odbc_connection.h"
#include "odbc_table.h"
#include "platform/prompt_service.h"

#include <QApplication>
#include <algorithm>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

using namespace tessaly;
using namespace tessaly::bench;

namespace {

// Both copies must end with exactly this many rows, and the count is part of the source file's
// name.
constexpr int kRows = 1000000;

// QString::arg replaces only %1 here; the strftime markers %Y, %m, %d, %H, %M and %S carry no
// number and pass through untouched.
QString SourceDatabase()
{
    return CachedFixture(
        QStringLiteral("odbc_source_%1.db").arg(kRows),
        {QStringLiteral("begin"),
         QStringLiteral("create table t(i integer, s text, r real, ts text, b blob)"),
         QStringLiteral("with recursive n(k) as (select 1 union all select k + 1 from n where k < %1) "
                        "insert into t select k, 'row ' || k || ' ' || hex(randomblob(6)), k * 0.125, "
                        "strftime('%Y-%m-%d %H:%M:%S', 1600000000 + k, 'unixepoch'), randomblob(16) from n")
             .arg(kRows),
         QStringLiteral("commit")});
}

QString OdbcString(const QString &database)
{
    return QStringLiteral("DRIVER={SQLite3};Database=%1;StepAPI=1").arg(database);
}

// Removes the file and its rollback journal from the round before, so each copy creates its table
// in an empty file.
QString FreshTarget(const char *name)
{
    const QString path = DataPath(QLatin1String(name));
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    return path;
}

// Our path: the layer's table and RunImport, answered as the manager answers.
bool OurImport(const QString &source, const QString &target)
{
    import::odbc::OdbcConnection odbc;
    odbc.open(import::odbc::TranslateToOdbc(OdbcString(source)));
    auto table = odbc.openTable({{}, QStringLiteral("t")});
    SqliteConnection conn;
    conn.setDriver(EngineLibrary());
    conn.setDatabase(target);
    conn.open();
    import::ImportRequest request;
    request.target = QStringLiteral("t");
    request.table = table.get();
    // Rows are copied too, not only the table's structure.
    request.withData = true;
    // The manager side is built from the data module and the target connection and is connected to
    // the request before RunImport starts.
    bench::ManagerSide manager{*DataModule(), conn};
    manager.connect(request);
    const import::ImportOutcome outcome = import::RunImport(request);
    if (!outcome.ok)
        std::fprintf(stderr, "import failed: %s\n", outcome.message.toUtf8().constData());
    // Success needs both the outcome's ok and the full row count; the message is printed only on
    // failure.
    return outcome.ok && outcome.rows == kRows;
}

// The baseline: SQLFetch + SQLGetData straight into one prepared INSERT.
bool MinimalCopy(const QString &source, const QString &target)
{
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // ODBC requires the version attribute on the environment before a connection handle is
    // allocated from it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const QByteArray connect = OdbcString(source).toUtf8();
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR *)connect.constData(), SQL_NTS, nullptr, 0, nullptr,
                                        SQL_DRIVER_NOPROMPT)))
        return false;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    SQLExecDirect(stmt, (SQLCHAR *)"SELECT * FROM t", SQL_NTS);

    sqlite3 *db = nullptr;
    sqlite3_open(target.toUtf8().constData(), &db);
    // BEGIN here and COMMIT after the loop put every insert into one transaction.
    sqlite3_exec(db, "BEGIN; CREATE TABLE t(i INTEGER, s TEXT, r REAL, ts TEXT, b BLOB);", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr);
    // Far larger than the source values: the text is about two dozen characters, the timestamp 19
    // and the blob 16 bytes.
    char s[4096], ts[64], b[4096];
    SQLBIGINT i = 0;
    double r = 0;
    SQLLEN ni = 0, ns = 0, nr = 0, nts = 0, nb = 0;
    long rows = 0;
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        // Columns are read in ascending order, 1 to 5, as SQLGetData generally requires.
        SQLGetData(stmt, 1, SQL_C_SBIGINT, &i, 0, &ni);
        SQLGetData(stmt, 2, SQL_C_CHAR, s, sizeof s, &ns);
        SQLGetData(stmt, 3, SQL_C_DOUBLE, &r, 0, &nr);
        SQLGetData(stmt, 4, SQL_C_CHAR, ts, sizeof ts, &nts);
        SQLGetData(stmt, 5, SQL_C_BINARY, b, sizeof b, &nb);
        ni == SQL_NULL_DATA ? sqlite3_bind_null(insert, 1) : sqlite3_bind_int64(insert, 1, i);
        // SQLITE_STATIC is enough here because the buffers stay unchanged until the step below has
        // used them; the length comes from the indicator, without a terminator.
        ns == SQL_NULL_DATA ? sqlite3_bind_null(insert, 2) : sqlite3_bind_text(insert, 2, s, int(ns), SQLITE_STATIC);
        nr == SQL_NULL_DATA ? sqlite3_bind_null(insert, 3) : sqlite3_bind_double(insert, 3, r);
        nts == SQL_NULL_DATA ? sqlite3_bind_null(insert, 4) : sqlite3_bind_text(insert, 4, ts, int(nts), SQLITE_STATIC);
        nb == SQL_NULL_DATA ? sqlite3_bind_null(insert, 5) : sqlite3_bind_blob(insert, 5, b, int(nb), SQLITE_STATIC);
        sqlite3_step(insert);
        // Resetting lets the one prepared statement run again with the next row's bindings.
        sqlite3_reset(insert);
        ++rows;
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return rows == kRows;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    DataModuleLifetime dataModule;
    ScriptedPromptService prompts;
    InstallPromptService(&prompts);
    // Rounds come from the first argument, at least 1, default 2; a non-numeric argument gives
    // atoi 0 and so one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 2;
    const QString source = SourceDatabase();

    // Each time keeps the best of the rounds and the growth keeps the worst; 1e9 is only a
    // starting point for the minimum.
    double ours = 1e9, baseline = 1e9, growth = 0;
    bool done = true;
    for (int round = 0; round < rounds; ++round) {
        const QString minimalTarget = FreshTarget("odbc_minimal_copy.db");
        // The copy is placed before done in the &&, so it still runs after an earlier round has
        // failed.
        baseline = std::min(baseline, Seconds([&] { done = MinimalCopy(source, minimalTarget) && done; }));
        const QString ourTarget = FreshTarget("odbc_import_copy.db");
        // Peak memory is reset just before our import, so only its growth is measured; the
        // baseline's is not.
        const long long start = ResetPeak();
        ours = std::min(ours, Seconds([&] { done = OurImport(source, ourTarget) && done; }));
        growth = std::max(growth, PeakGrowthMb(start));
    }
    std::fprintf(stderr, "  ours %.2f s, minimal ODBC program %.2f s, %d rows%s\n", ours, baseline, kRows,
                 done ? "" : " (a copy FAILED)");
    const bool memoryOk = growth <= 64;
    std::printf("odbc_import_memory: %.1f MB (limit 64) %s\n", growth, memoryOk ? "ok" : "FAIL");
    // The best times' ratio must stay within 1.3, every copy must succeed, and the peak growth
    // must stay within 64 MB.
    const bool ok = Report("odbc_import", ours / baseline, 1.3) && done && memoryOk;
    return ok ? 0 : 1;
}
