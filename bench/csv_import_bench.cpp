// The CSV import of a 1,000,000-row, 6-column file (the scan for types and
// the run answered by the data module as the manager answers the import
// callback) against the sqlite3 shell's .import --csv of the same file into
// the same empty table; the file streams, so memory stays flat.
#include "bench_support.h"
#include "import_bench_support.h"
#include "csv_source.h"
#include "import_run.h"

#include <QCoreApplication>
#include <algorithm>

using namespace tessaly;
using namespace tessaly::bench;
using namespace tessaly::import;

namespace {

constexpr int kRows = 1000000;
constexpr double kRatioLimit = 1.5;
constexpr double kMemoryLimitMb = 64;

// About 80 bytes a row: integer, quoted text with quotes and commas, real,
// date, text, integer.
QString MakeFile()
{
    const QString path = DataPath(QStringLiteral("import_1m.csv"));
    if (QFile::exists(path))
        return path;
    QFile file(path + QStringLiteral(".tmp"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray chunk = "id,name,amount,day,note,qty\n";
    char line[256];
    for (int i = 1; i <= kRows; ++i) {
        const int n = std::snprintf(line, sizeof line,
                                    "%d,\"Name \"\"%d\"\", row, %x\",%d.%02d,2024-%02d-%02d,note text for row %d,%d\n",
                                    i, i % 997, i * 7919u, i / 4, (i % 4) * 25, 1 + i % 12, 1 + i % 28, i, i % 1000);
        chunk.append(line, n);
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    file.close();
    QFile::rename(file.fileName(), path);
    return path;
}

double ShellImport(const QString &csv, const QString &database)
{
    QFile::remove(database);
    const QString script = QStringLiteral(
        "CREATE TABLE t(id INTEGER, name TEXT, amount REAL, day TEXT, note TEXT, qty INTEGER);\n"
        ".import --csv --skip 1 '%1' t\n").arg(csv);
    return ShellSeconds({database}, script, DataPath(QStringLiteral("shell_import.out")));
}

double g_scanSeconds = 0;

// How the run's SQL reaches the database: through ExecSQL as the manager
// runs it, or (for the breakdown) dropped, or run straight by the connection.
enum class Route { ExecSql, Dropped, Connection };

double OurImport(const QString &csv, const QString &database, long long *rows, QString *error,
                 Route route = Route::ExecSql)
{
    QFile::remove(database);
    SqliteConnection conn;
    conn.setDriver(EngineLibrary());
    conn.setDatabase(database);
    TdmCore dm;
    dm.OpenDatabase(&conn, {});
    return Seconds([&] {
        try {
            CsvFormat format;
            CsvScan scan;
            g_scanSeconds = Seconds([&] { scan = ScanCsv(csv, format); });
            CsvSourceTable table(csv, format, scan);
            const SqlSender send = [&](const QByteArray &sql) {
                if (route == Route::Dropped)
                    return true;
                if (route == Route::Connection) {
                    conn.execute(QString::fromUtf8(sql));
                    return true;
                }
                return dm.ExecSQL(&conn, QString::fromUtf8(sql), false);
            };
            ImportRequest request{QStringLiteral("t"), &table, true, send, {}};
            tessaly::bench::ManagerSide manager{dm, conn};
            if (route == Route::ExecSql)
                manager.connect(request);
            const ImportOutcome outcome = RunImport(request);
            *rows = outcome.ok ? outcome.rows : -1;
            *error = outcome.message;
        } catch (const ImportError &failure) {
            *rows = -1;
            *error = failure.message();
        }
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString csv = MakeFile();
    const QString shellDb = DataPath(QStringLiteral("shell_import.db"));
    const QString ourDb = DataPath(QStringLiteral("our_import.db"));
    double shell = 1e9, ours = 1e9, growth = 0;
    long long rows = 0;
    QString error;
    // The best of three runs of each, taken in turn.
    for (int round = 0; round < 3; ++round) {
        shell = std::min(shell, ShellImport(csv, shellDb));
        const long long start = ResetPeak();
        ours = std::min(ours, OurImport(csv, ourDb, &rows, &error));
        growth = std::max(growth, PeakGrowthMb(start));
    }
    std::fprintf(stderr, "  csv_import: ours %.2f s (last scan %.2f s), shell %.2f s, %lld rows, file %lld bytes %s\n",
                 ours, g_scanSeconds, shell, rows, QFile(csv).size(), qPrintable(error));
    // Where the time goes: the same run with the SQL dropped, and run
    // straight by the connection without ExecSQL.
    long long ignored = 0;
    const double dropped = OurImport(csv, ourDb, &ignored, &error, Route::Dropped);
    const double direct = OurImport(csv, ourDb, &ignored, &error, Route::Connection);
    std::fprintf(stderr, "  csv_import: scan + SQL text without running it %.2f s, run by the connection %.2f s\n",
                 dropped, direct);
    QFile::remove(shellDb);
    QFile::remove(ourDb);
    const bool memoryOk = growth <= kMemoryLimitMb;
    std::printf("csv_import_memory: %.1f MB (limit %g) %s\n", growth, kMemoryLimitMb, memoryOk ? "ok" : "FAIL");
    const bool timeOk = Report("csv_import", rows == kRows ? ours / shell : 99, kRatioLimit);
    return timeOk && memoryOk ? 0 : 1;
}
