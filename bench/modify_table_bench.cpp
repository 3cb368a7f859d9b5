// ModifyTable of a 1,000,000-row table against the sqlite3 shell creating the
// new table and copying the rows with INSERT ... SELECT in one transaction.
#include "bench_support.h"

#include <QCoreApplication>

using namespace tessaly;
using namespace tessaly::bench;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString fixture = WideTable(1000000);
    const QString shellCopy = DataPath(QStringLiteral("modify_shell.db"));
    const QString ourCopy = DataPath(QStringLiteral("modify_ours.db"));
    CopyFile(fixture, shellCopy);
    CopyFile(fixture, ourCopy);

    const double shell = ShellSeconds(
        {shellCopy},
        QStringLiteral("BEGIN;\nCREATE TABLE n(id integer primary key, name text, amount real, note text, data blob, "
                       "extra text default 'x');\nINSERT INTO n(id, name, amount, note, data) SELECT id, name, amount, "
                       "note, data FROM t;\nCOMMIT;\n"),
        QStringLiteral("/dev/null"));

    SqliteConnection conn;
    conn.setDriver(EngineLibrary());
    conn.setDatabase(ourCopy);
    conn.open();
    TdmCore dm;
    QStringList log;
    bool ok = false;
    const double ours = Seconds([&] {
        ok = dm.ModifyTable(&conn, log, nullptr, QStringLiteral("t"),
                            QStringLiteral("CREATE TABLE t(id integer primary key, name text, amount real, note text, "
                                           "data blob, extra text default 'x')"),
                            QStringLiteral("CREATE INDEX t_name ON t(name);\r\nCREATE INDEX t_amount ON t(amount);\r\n"
                                           "CREATE TRIGGER t_del AFTER DELETE ON t BEGIN SELECT 1; END;"),
                            {QStringLiteral("id=id"), QStringLiteral("name=name"), QStringLiteral("amount=amount"),
                             QStringLiteral("note=note"), QStringLiteral("data=data")});
    });
    conn.close();
    QFile::remove(shellCopy);
    QFile::remove(ourCopy);
    std::fprintf(stderr, "  modify_table: ours %.2f s, shell %.2f s%s\n", ours, shell, ok ? "" : " (rebuild failed)");
    return Report("modify_table", ok ? ours / shell : 99, 2.0) ? 0 : 1;
}
