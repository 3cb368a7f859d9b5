// ExportCSV of the 1,000,000-row table against the shell's .mode csv export
// of it; the export keeps its memory flat whatever the row count.
#include "bench_support.h"

#include <QCoreApplication>
#include <algorithm>

using namespace tessaly;
using namespace tessaly::bench;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString fixture = WideTable(1000000);
    const QString shellOut = DataPath(QStringLiteral("shell.csv"));
    const QString ourOut = DataPath(QStringLiteral("ours.csv"));
    SqliteConnection conn;
    conn.setDriver(EngineLibrary());
    conn.setDatabase(fixture);
    conn.open();
    TdmCore dm;
    bool ok = true;
    double growth = 0;
    // The best of three runs of each, taken in turn.
    double shell = 1e9, ours = 1e9;
    for (int round = 0; round < 3; ++round) {
        shell = std::min(shell, ShellSeconds({QStringLiteral("-csv"), QStringLiteral("-header"), fixture},
                                             QStringLiteral("select * from t;\n"), shellOut));
        const long long start = ResetPeak();
        ours = std::min(ours, Seconds([&] { ok = dm.ExportCSV(&conn, u',', ourOut, QStringLiteral("t")) && ok; }));
        growth = std::max(growth, PeakGrowthMb(start));
    }
    std::fprintf(stderr, "  export_csv: ours %.2f s, shell %.2f s, %lld vs %lld bytes\n", ours, shell,
                 QFile(ourOut).size(), QFile(shellOut).size());
    QFile::remove(shellOut);
    QFile::remove(ourOut);
    const bool timeOk = Report("export_csv", ok ? ours / shell : 99, 1.3);
    const bool memoryOk = Report("export_csv_memory_mb", growth, 32);
    return timeOk && memoryOk ? 0 : 1;
}
