// A table dataset on a 10,000,000-row table: opening it and reading its
// first 100 rows against the C API reading SELECT rowid,* ... LIMIT 100;
// reading the last 100 rows against a keyset read of them; and the peak
// memory after walking the whole table.
#include "bench_support.h"

#include "sqlite/sqlite_engine.h"

#include <QCoreApplication>
#include <algorithm>

using namespace tessaly;
using namespace tessaly::bench;

namespace {

constexpr int kRounds = 401;

QString NarrowTable()
{
    return CachedFixture(
        QStringLiteral("narrow_10m.db"),
        {QStringLiteral("create table t(id integer primary key, name text, amount real)"),
         QStringLiteral("with recursive s(i) as (select 1 union all select i + 1 from s where i < 10000000) "
                        "insert into t select i, 'name ' || i, i * 0.5 from s")});
}

// What any reader does with a value: look at its type and take it.
int64_t Touch(const SqliteStatement &statement, int column)
{
    switch (statement.columnType(column)) {
    case SQLITE_INTEGER: return statement.columnInteger(column);
    case SQLITE_FLOAT: return int64_t(statement.columnReal(column));
    default: return statement.columnBytes(column).size();
    }
}

// One read of the C API baseline.
int64_t CApiRead(const SqliteConnection &conn, const QString &sql)
{
    int64_t sum = 0;
    SqliteStatement statement = conn.prepare(sql);
    while (statement.step()) {
        for (int c = 0; c < statement.columnCount(); ++c)
            sum += Touch(statement, c) + 1;
    }
    return sum;
}

// One open of the dataset and a read of 100 rows from either end.
int64_t DatasetRead(SqliteConnection &conn, bool fromEnd)
{
    int64_t sum = 0;
    SqliteTable table;
    table.setConnection(&conn);
    table.setTableName(QStringLiteral("t"));
    table.setPageSize(100);
    table.open();
    if (fromEnd)
        table.last();
    for (int row = 0; row < 100; ++row) {
        for (int c = 0; c < table.fieldCount(); ++c)
            sum += table.valueRef(c).bytes.size() + 1;
        if (row < 99) // moving past the 100th row would read the next page
            fromEnd ? table.prior() : table.next();
    }
    return sum;
}

// Median time of each side over rounds taken in turn, so that load from
// elsewhere on the machine hits both alike.
std::pair<double, double> MedianSeconds(const std::function<int64_t()> &ours, const std::function<int64_t()> &base)
{
    std::vector<double> a, b;
    int64_t sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        a.push_back(Seconds([&] { sink += ours(); }));
        b.push_back(Seconds([&] { sink += base(); }));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {sink ? a[a.size() / 2] : 0, b[b.size() / 2]};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SqliteConnection conn;
    conn.setDriver(EngineLibrary());
    conn.setDatabase(NarrowTable());
    conn.open();
    conn.scalar(QStringLiteral("select max(rowid) from t")); // warm the schema and the tree's ends

    const auto [firstOurs, firstApi] = MedianSeconds([&] { return DatasetRead(conn, false); },
                                                     [&] { return CApiRead(conn, QStringLiteral("SELECT rowid,* FROM t LIMIT 100")); });
    const auto [lastOurs, lastApi] = MedianSeconds(
        [&] { return DatasetRead(conn, true); },
        [&] { return CApiRead(conn, QStringLiteral("SELECT rowid,* FROM t ORDER BY rowid DESC LIMIT 100")); });

    const long long start = ResetPeak();
    int64_t rows = 0;
    const double walk = Seconds([&] {
        SqliteTable table;
        table.setConnection(&conn);
        table.setTableName(QStringLiteral("t"));
        table.open();
        for (; !table.eof(); table.next())
            ++rows;
    });
    const double growth = PeakGrowthMb(start);
    std::fprintf(stderr, "  first 100: ours %.1f us, C API %.1f us; last 100: ours %.1f us, keyset %.1f us; "
                 "walk of %lld rows %.1f s\n",
                 firstOurs * 1e6, firstApi * 1e6, lastOurs * 1e6, lastApi * 1e6, static_cast<long long>(rows), walk);
    bool ok = Report("table_first_rows", firstOurs / firstApi, 2.0);
    ok = Report("table_last_rows", lastOurs / lastApi, 2.0) && ok;
    ok = Report("table_walk_memory_mb", rows == 10000000 ? growth : 999, 64) && ok;
    return ok ? 0 : 1;
}
