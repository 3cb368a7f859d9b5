// An import killed midway leaves the database as it was: the only
// transaction was never committed.
#include "db_fixture.h"

#include <QProcess>

namespace tessaly::import {
namespace {

class ImportKillTest : public tessaly::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE keep(a); INSERT INTO keep VALUES (1), ('two');"));
        conn.close(); // the child has the file to itself
    }
    // Starts the child on the database; rows is the size of its source table.
    void start(QProcess &child, int64_t rows)
    {
        child.start(QStringLiteral(IMPORT_CHILD),
                    {tessaly::test::EngineLibrary(), path(QStringLiteral("test.db")), QString::number(rows)});
        ASSERT_TRUE(child.waitForStarted());
    }
    // Waits for a "rows N" line with N at least rows; false when the child ended first.
    static bool waitForRows(QProcess &child, int64_t rows)
    {
        while (child.waitForReadyRead(60000) || child.canReadLine()) {
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("rows ") && line.mid(5).toLongLong() >= rows)
                    return true;
            }
        }
        return false;
    }
    void reopen() { ASSERT_TRUE(dm.OpenDatabase(&conn, {})); }
};

TEST_F(ImportKillTest, a_killed_import_leaves_no_table_and_a_sound_file)
{
    for (const int64_t killAt : {500, 100000}) {
        QProcess child;
        start(child, 5000000);
        ASSERT_TRUE(waitForRows(child, killAt)) << child.readAllStandardError().toStdString();
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished());
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

        reopen();
        EXPECT_EQ(textOf(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'imported'")), 0) << killAt;
        EXPECT_EQ(textOf(QStringLiteral("SELECT group_concat(a, ',') FROM keep")), QStringLiteral("1,two"));
        conn.close();
    }
}

TEST_F(ImportKillTest, an_import_left_to_finish_commits_its_table)
{
    QProcess child;
    start(child, 1200);
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    reopen();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM imported")), 1200);
    EXPECT_EQ(textOf(QStringLiteral("SELECT NAME FROM imported WHERE ID = 1199")), QStringLiteral("name 1199"));
}

} // namespace
} // namespace tessaly::import
