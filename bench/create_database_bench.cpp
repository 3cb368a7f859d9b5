// "Create database" of the architect on the large model's script: the steps
// the dialog runs (a fresh temporary database, the script, the safe copy to
// the target), against the sqlite3 shell running the same script wrapped in
// BEGIN/COMMIT on a fresh file, plus a copy of its result.
#include "bench_support.h"
#include "database_creation.h"
#include "large_model.h"
#include "model.h"
#include "script_gen.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

using namespace tessaly;

namespace {

// Each side is run five times, and the goal compares the medians of those runs.
constexpr int kRuns = 5;

// Sorts a copy and takes the element at size / 2, so five runs give the third-smallest. With an
// even count it takes the upper of the two middle values.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Removes the database together with its journal, WAL and shared-memory files, so that no leftover
// from an earlier run is reused.
void RemoveDatabase(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Measures the shell's run plus a plain file copy, which stands opposite the creation's own copy
// to the target. Both files are removed first because QFile::copy does not overwrite an existing
// file.
double ShellRun(const QString &script, const QString &database, const QString &copy)
{
    RemoveDatabase(database);
    RemoveDatabase(copy);
    // BEGIN and COMMIT make the shell run the whole script as one transaction rather than
    // committing each statement on its own.
    const QString wrapped = QStringLiteral("BEGIN;\n") + script + QStringLiteral("\nCOMMIT;\n");
    const double run = bench::ShellSeconds({database}, wrapped, bench::DataPath(QStringLiteral("shell_out.txt")));
    return run + bench::Seconds([&] { QFile::copy(database, copy); });
}

// Answers the seconds, or a negative number when the creation failed.
double CreationRun(TdmCore &dm, const QString &script, const QString &target)
{
    RemoveDatabase(target);
    DatabaseCreation creation(dm);
    bool ok = false;
    // The && chain stops at the first step that fails, so ok is true only when the temporary
    // database opened, the script ran and the copy succeeded.
    const double seconds = bench::Seconds([&] {
        ok = creation.openTemporary(bench::EngineLibrary(), QString()) && creation.runScript(script) &&
             creation.copyTo(target);
    });
    return ok ? seconds : -1;
}

// setMustExist makes a missing file fail to open instead of creating an empty database, which
// would count zero tables.
int TableCount(const QString &database)
{
    SqliteConnection conn;
    conn.setDriver(bench::EngineLibrary());
    conn.setDatabase(database);
    conn.setMustExist(true);
    conn.open();
    return int(conn.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table'")));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Tmodel model;
    bench::MakeLargeModel(model, 300, 20);
    QStringList lines;
    // The script is made once and joined with newlines, and both sides run the same text.
    CreateScript(model, QStringLiteral("bench"), lines);
    const QString script = lines.join(u'\n');

    TdmCore dm;
    const QString target = bench::DataPath(QStringLiteral("created.db3"));
    const QString shellDb = bench::DataPath(QStringLiteral("shell_created.db3"));
    const QString shellCopy = bench::DataPath(QStringLiteral("shell_copy.db3"));
    std::vector<double> ours;
    std::vector<double> shell;
    for (int run = 0; run < kRuns; ++run) {
        shell.push_back(ShellRun(script, shellDb, shellCopy));
        const double seconds = CreationRun(dm, script, target);
        // A failed creation reports ratio 999, far above the 1.3 limit, so the line reads FAIL and
        // the exit status is 1.
        if (seconds < 0) {
            bench::Detail(qPrintable(QStringLiteral("creation failed: %1 %2").arg(dm.errorInstruction(),
                                                                                    dm.errorContent())));
            return bench::Report("create_database", 999, 1.3) ? 0 : 1;
        }
        ours.push_back(seconds);
    }
    const int tables = TableCount(target);
    // The timing counts only when both results have the same number of tables and hold at least
    // the model's 300.
    if (tables != TableCount(shellCopy) || tables < 300) {
        bench::Detail(qPrintable(QStringLiteral("tables: created %1, shell %2").arg(tables).arg(TableCount(shellCopy))));
        return bench::Report("create_database", 999, 1.3) ? 0 : 1;
    }
    bench::Detail(qPrintable(QStringLiteral("%1 script lines, %2 tables; create %3 s, shell + copy %4 s (medians of %5)")
                                 .arg(lines.size())
                                 .arg(tables)
                                 .arg(Median(ours), 0, 'f', 3)
                                 .arg(Median(shell), 0, 'f', 3)
                                 .arg(kRuns)));
    // The ratio uses the two medians. For example, 0.65 s against 0.50 s gives 1.30, which still
    // meets the 1.3 limit.
    return bench::Report("create_database", Median(ours) / Median(shell), 1.3) ? 0 : 1;
}
