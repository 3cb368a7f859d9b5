// Rebuilds a table and reports how far it got on standard output, so that a
// test can kill it at chosen moments. A third argument names one statement
// of the rebuild by its beginning: "at:PREFIX" makes the child kill itself
// just before that statement runs, "in:PREFIX" makes it say "inside" when the
// statement starts, for the test to kill it while it runs.
#include "data/module_core.h"

#include <QCoreApplication>
#include <QLibrary>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>

namespace {

class PrintingProgress final : public tessaly::ProgressSink {
public:
    void setMaximum(int64_t maximum) override { std::printf("max %lld\n", static_cast<long long>(maximum)), std::fflush(stdout); }
    void setPosition(int64_t position) override
    {
        std::printf("rows %lld\n", static_cast<long long>(position));
        std::fflush(stdout);
    }
};

struct KillPoint {
    QByteArray prefix;
    bool inside = false;
};

int OnStatement(unsigned, void *context, void *, void *text)
{
    const auto *point = static_cast<const KillPoint *>(context);
    const char *sql = static_cast<const char *>(text);
    while (*sql == ' ' || *sql == '\r' || *sql == '\n' || *sql == '\t')
        ++sql; // a script's later statements start after the line break
    if (qstrnicmp(sql, point->prefix.constData(), size_t(point->prefix.size())) != 0)
        return 0;
    std::printf("%s\n", point->inside ? "inside" : "killed");
    std::fflush(stdout);
    if (!point->inside)
        std::raise(SIGKILL);
    return 0;
}

// The statement hook comes from the very library the connection runs on.
bool ArmKillPoint(const QString &library, tessaly::SqliteConnection &conn, KillPoint &point, const QByteArray &spec)
{
    QLibrary engine(library);
    auto trace = reinterpret_cast<decltype(&sqlite3_trace_v2)>(engine.resolve("sqlite3_trace_v2"));
    if (!trace || !(spec.startsWith("at:") || spec.startsWith("in:")))
        return false;
    point.inside = spec.startsWith("in:");
    point.prefix = spec.mid(3);
    return trace(conn.handle(), SQLITE_TRACE_STMT, &OnStatement, &point) == SQLITE_OK;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString library = QString::fromLocal8Bit(argv[1]);
    tessaly::SqliteConnection conn;
    conn.setDriver(library);
    conn.setDatabase(QString::fromLocal8Bit(argv[2]));
    tessaly::TdmCore dm;
    if (!dm.OpenDatabase(&conn, {}))
        return 3;
    KillPoint point;
    if (argc > 3 && !ArmKillPoint(library, conn, point, QByteArray(argv[3])))
        return 4;
    conn.execute(QStringLiteral("pragma foreign_keys = on"));
    std::printf("started\n");
    std::fflush(stdout);
    PrintingProgress progress;
    QStringList log;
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
