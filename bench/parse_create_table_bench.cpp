// The CREATE TABLE reader against SQLite reading and creating the very same
// table in memory: a 2,000-column table (SQLite's column limit) and a 1 MB
// CHECK. A 10,000-column table, more than SQLite takes, is held against five
// times SQLite's time for 2,000 columns: the reader must stay linear.
#include "table_sql_parser.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

using namespace tessaly;

namespace {

// The best of several runs, in seconds.
double BestSeconds(int runs, const std::function<void()> &work)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

QString WideTable(int columns)
{
    QString sql = QStringLiteral("CREATE TABLE wide (");
    for (int i = 0; i < columns; ++i)
        sql += QStringLiteral("\"c %1\" VARCHAR(32) NOT NULL DEFAULT 'v, %1' CHECK (length(\"c %1\") < 33), ").arg(i);
    return sql + QStringLiteral("PRIMARY KEY (\"c 0\", \"c 1\"))");
}

QString LongCheck()
{
    QString values;
    for (int i = 0; values.size() < 1000000; ++i)
        values += QStringLiteral("'value (%1), /* not a comment */', ").arg(i);
    return QStringLiteral("CREATE TABLE t (x TEXT CHECK (x IN (") + values + QStringLiteral("'last')))");
}

// SQLite preparing and running the statement on a fresh in-memory database.
double EngineSeconds(const QString &sql, int runs)
{
    const QByteArray utf8 = sql.toUtf8();
    return BestSeconds(runs, [&] {
        sqlite3 *db = nullptr;
        sqlite3_open(":memory:", &db);
        if (sqlite3_exec(db, utf8.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "  engine: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
    });
}

double ReaderSeconds(const QString &sql, int runs, bool &ok)
{
    return BestSeconds(runs, [&] { ok = ParseCreateTable(sql).valid && ok; });
}

bool Report(const char *name, double ratio, double limit)
{
    const bool ok = ratio <= limit;
    std::printf("%s: ratio %.2f (limit %g) %s\n", name, ratio, limit, ok ? "ok" : "FAIL");
    std::fflush(stdout);
    return ok;
}

} // namespace

int main()
{
    bool ok = true;
    const QString wide = WideTable(2000);
    const double wideOurs = ReaderSeconds(wide, 20, ok);
    const double wideEngine = EngineSeconds(wide, 20);
    const QString check = LongCheck();
    const double checkOurs = ReaderSeconds(check, 10, ok);
    const double checkEngine = EngineSeconds(check, 10);
    const double widest = ReaderSeconds(WideTable(10000), 10, ok);
    std::fprintf(stderr, "  2,000 columns: ours %.2f ms, engine %.2f ms; 1 MB CHECK: ours %.2f ms, engine %.2f ms; "
                 "10,000 columns: ours %.2f ms\n", wideOurs * 1e3, wideEngine * 1e3, checkOurs * 1e3,
                 checkEngine * 1e3, widest * 1e3);
    const bool wideOk = Report("parse_create_table_wide", ok ? wideOurs / wideEngine : 99, 1.0);
    const bool checkOk = Report("parse_create_table_check", ok ? checkOurs / checkEngine : 99, 1.0);
    const bool linearOk = Report("parse_create_table_10000_columns", ok ? widest / (5 * wideEngine) : 99, 1.0);
    return wideOk && checkOk && linearOk ? 0 : 1;
}
