#include "db_fixture.h"

#include <QThread>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// A large rebuild in a child process, killed with SIGKILL at several points:
// after it started, early and late in the copy, and once the rows are in.
// Each time the original table is back whole.
class RebuildKillTest : public DbTest, public ::testing::WithParamInterface<const char *> {
protected:
    static constexpr int kRows = 200000;

    void makeBigTable()
    {
        exec(QStringLiteral("create table big(id integer primary key, t text, r real, n text, b blob);"
                            "create index big_t on big(t); create index big_r on big(r);"
                            "create trigger big_d after delete on big begin select 1; end;"
                            "with recursive s(i) as (select 1 union all select i + 1 from s where i < %1) "
                            "insert into big select i, 'text ' || i, i * 0.5, case when i % 3 = 0 then null else 'n' end, "
                            "randomblob(200) from s")
                 .arg(kRows));
        m_checksum = textOf(QStringLiteral("select sum(id) || '/' || sum(length(t)) || '/' || count(n) from big"));
    }

    void expectOriginal()
    {
        SqliteConnection again;
        again.setDriver(EngineLibrary());
        again.setDatabase(conn.database());
        again.open(); // rolls the hot journal back
        auto text = [&](const QString &sql) {
            SqliteStatement statement = again.prepare(sql);
            return statement.step() ? QString::fromUtf8(statement.columnBytes(0)) : QString();
        };
        EXPECT_EQ(text(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(text(QStringLiteral("select sum(id) || '/' || sum(length(t)) || '/' || count(n) from big")), m_checksum);
        EXPECT_EQ(text(QStringLiteral("select group_concat(name, ',') from (select name from sqlite_master "
                                      "where tbl_name = 'big' order by name)")),
                  QStringLiteral("big,big_d,big_r,big_t"));
        EXPECT_EQ(text(QStringLiteral("select count(*) from sqlite_master where name like 'TMP%'")), QStringLiteral("0"));
        EXPECT_FALSE(text(QStringLiteral("select sql from sqlite_master where name = 'big'")).contains(QStringLiteral("extra")));
    }

    QString m_checksum;
};

TEST_P(RebuildKillTest, a_killed_rebuild_leaves_the_original_table)
{
    makeBigTable();
    conn.close();
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QStringLiteral(REBUILD_CHILD), {EngineLibrary(), conn.database()});
    ASSERT_TRUE(child.waitForStarted());
    const QByteArray mark = GetParam();
    QByteArray seen;
    bool reached = false;
    while (!reached && child.state() == QProcess::Running) {
        child.waitForReadyRead(50);
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            seen = line;
            if (line == mark || (mark.startsWith("rows ") && line.startsWith("rows ") &&
                                 line.mid(5).toLongLong() >= mark.mid(5).toLongLong()))
                reached = true;
        }
    }
    ASSERT_TRUE(reached) << "the child ended before " << mark.constData() << ", last: " << seen.constData();
    child.kill();
    child.waitForFinished();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    expectOriginal();
}

INSTANTIATE_TEST_SUITE_P(Points, RebuildKillTest,
                         ::testing::Values("started", "max 200000", "rows 4096", "rows 100000", "rows 200000"));

} // namespace
