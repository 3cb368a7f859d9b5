// Rebuilds a table and reports how far it got on standard output, so that a
// test can kill it at chosen moments; a third argument is a kill point
// (kill_point.h).
#include "data/module_core.h"
#include "kill_point.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Each progress call is printed and flushed at once, so the parent reading the pipe sees the last
// "max" or "rows" line even if the child is killed right after.
class PrintingProgress final : public tessaly::ProgressSink {
public:
    void setMaximum(int64_t maximum) override { std::printf("max %lld\n", static_cast<long long>(maximum)), std::fflush(stdout); }
    void setPosition(int64_t position) override
    {
        std::printf("rows %lld\n", static_cast<long long>(position));
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Distinct exit codes tell the parent why the child stopped: 2 for missing arguments, 3 if the
    // database did not open, 4 if the kill point could not be armed.
    if (argc < 3)
        return 2;
    const QString library = QString::fromLocal8Bit(argv[1]);
    tessaly::SqliteConnection conn;
    conn.setDriver(library);
    conn.setDatabase(QString::fromLocal8Bit(argv[2]));
    tessaly::TdmCore dm;
    if (!dm.OpenDatabase(&conn, {}))
        return 3;
    tessaly::test::KillPoint point;
    if (argc > 3 && !tessaly::test::ArmKillPoint(library, conn, point, QByteArray(argv[3])))
        return 4;
    conn.execute(QStringLiteral("pragma foreign_keys = on"));
    std::printf("started\n");
    std::fflush(stdout);
    PrintingProgress progress;
    QStringList log;
    // Rebuilds big with a new column extra defaulting to 'x'. The mapping copies the five old
    // columns by name, and the script recreates both indexes and the trigger.
    const bool ok = dm.ModifyTable(
        &conn, log, &progress, QStringLiteral("big"),
        QStringLiteral("CREATE TABLE big(id integer primary key, t text, r real, n text, b blob, extra default 'x')"),
        QStringLiteral("CREATE INDEX big_t ON big(t);\r\nCREATE INDEX big_r ON big(r, n);\r\n"
                       "CREATE TRIGGER big_d AFTER DELETE ON big BEGIN SELECT 1; END;"),
        {QStringLiteral("id=id"), QStringLiteral("t=t"), QStringLiteral("r=r"), QStringLiteral("n=n"), QStringLiteral("b=b")});
    std::printf("done %d\n", ok ? 1 : 0);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
