// RunSelect over a 1,000,000-row result against the shell writing the same
// rows to /dev/null: one pass over the result, only the shown rows kept.
#include "bench_support.h"

#include "data/script_results.h"

#include <QCoreApplication>
#include <algorithm>

using namespace tessaly;
using namespace tessaly::bench;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString fixture = WideTable(1000000);
    const QString query = QStringLiteral("select id, name, amount, note from t");
    SqliteConnection conn;
    conn.setDriver(EngineLibrary());
    conn.setDatabase(fixture);
    conn.open();
    TdmCore dm;
    QStringList lines;
    QStringList keywords;
    bool ok = true;
    double growth = 0;
    // The best of three runs of each, taken in turn.
    double shell = 1e9, ours = 1e9;
    for (int round = 0; round < 3; ++round) {
        shell = std::min(shell, ShellSeconds({fixture}, query + QStringLiteral(";\n"), QStringLiteral("/dev/null")));
        const long long start = ResetPeak();
        ours = std::min(ours, Seconds([&] { ok = dm.RunSelect(&conn, lines, query, &keywords) && ok; }));
        growth = std::max(growth, PeakGrowthMb(start));
    }
    // The SQL window's way to the same table: the script runner, asked by a
    // progress observer as it runs.
    struct : ScriptObserver {
        void starting(const QString &) override {}
        bool carryOn() override { return true; }
    } onlooker;
    const double window = Seconds([&] {
        ok = dm.RunScript(0, &conn, lines, &keywords, query, {}, nullptr, &onlooker) && ok;
    });
    std::fprintf(stderr, "  run_select: ours %.2f s, shell %.2f s, %lld lines; through RunScript %.2f s\n", ours, shell,
                 static_cast<long long>(lines.size()), window);
    const bool timeOk = Report("run_select", ok ? ours / shell : 99, 0.8);
    const bool memoryOk = Report("run_select_memory_mb", growth, 16);
    return timeOk && memoryOk ? 0 : 1;
}
