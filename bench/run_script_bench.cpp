// A script of 100 SELECTs of 10 rows each run as the SQL window runs it
// (every statement's result table, a progress observer asked as it runs)
// against the sqlite3 shell running the same script into /dev/null.
#include "bench_support.h"

#include "data/script_results.h"

#include <QCoreApplication>
#include <algorithm>

using namespace tessaly;
using namespace tessaly::bench;

namespace {

// Asked as the window's progress is, never stopping.
class Onlooker final : public ScriptObserver {
public:
    void starting(const QString &) override { ++statements; }
    bool carryOn() override { return true; }
    int statements = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString fixture = WideTable(100000);
    QString script;
    for (int i = 0; i < 100; ++i)
        script += QStringLiteral("select id, name, amount, note from t where id between %1 and %2;\n")
                      .arg(i * 997 + 1)
                      .arg(i * 997 + 10);
    SqliteConnection conn;
    conn.setDriver(EngineLibrary());
    conn.setDatabase(fixture);
    conn.open();
    TdmCore dm;
    QStringList lines;
    QStringList keywords;
    Onlooker onlooker;
    bool ok = true;
    // The best of nine runs of each, taken in turn: one run takes milliseconds.
    double shell = 1e9, ours = 1e9;
    for (int round = 0; round < 9; ++round) {
        shell = std::min(shell, ShellSeconds({fixture}, script, QStringLiteral("/dev/null")));
        ours = std::min(ours, Seconds([&] {
                            ok = dm.RunScript(0, &conn, lines, &keywords, script, {}, nullptr, &onlooker) && ok;
                        }));
    }
    // Every statement's result is there, under its own line.
    ok = ok && lines.filter(QStringLiteral(" \u2014 10 rows")).size() == 100;
    std::fprintf(stderr, "  run_script_selects: ours %.4f s, shell %.4f s, %lld lines, %d statements seen\n", ours,
                 shell, static_cast<long long>(lines.size()), onlooker.statements);
    return Report("run_script_selects", ok ? ours / shell : 99, 1.5) ? 0 : 1;
}
