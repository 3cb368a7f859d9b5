/*
 * Runs a 100000-row table rebuild in a separate child program and kills it at a chosen point, then
 * reopens the database to check that it is exactly as before the rebuild started. The suite builds
 * the big table once into a shared temporary directory, and each case's SetUp copies it to test.db
 * and records its checksum. Each parameterised case starts the child, reads its standard output
 * through WaitForMark until the chosen line appears, kills it, and runs expectOriginal on a fresh
 * connection. A second test lets both children run to the end and checks that the table gained its
 * new column on every row.
 */
#include "db_fixture.h"

#include <QFile>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Filled into kMakeBig's %1 placeholders; it is also the count the "rows 100000" marks and
// expectCommitted look for.
constexpr int kRows = 100000;

// Where the child dies: when its output shows mark (the test kills it), or
// where its own argument tells it to kill itself. The child rebuilds through
// the data module, or through the table designer's "Execute!".
struct KillCase {
    // The exact output line to wait for, or, for a "rows N" mark, any "rows" line whose count is
    // at least N.
    const char *mark;
    // Passed to the child as its third argument when not null; the cases use "at:" or "in:"
    // followed by the start of a statement.
    const char *childArgument;
    // Chooses REBUILD_DESIGNER_CHILD instead of REBUILD_CHILD.
    bool designer = false;
};

// Names a case in googletest output by its argument, or by its mark when it has none; for example
// {"killed", "at:COMMIT", true} prints "designer at:COMMIT".
void PrintTo(const KillCase &c, std::ostream *out)
{
    *out << (c.designer ? "designer " : "") << (c.childArgument ? c.childArgument : c.mark);
}

// A large rebuild in a child process, killed with SIGKILL at each of its
// steps: after it started, early and late in the copy, once the rows are in,
// and before or inside each statement it runs. Each time the original table
// is back whole, with its indexes, its trigger and the rows that refer to it.
class RebuildKillTest : public DbTest, public ::testing::WithParamInterface<KillCase> {
protected:
    // The big table is made once and copied for each case.
    static void SetUpTestSuite()
    {
        // Kept until TearDownTestSuite so every case can copy big.db out of it.
        s_template = new QTemporaryDir;
        SqliteConnection maker;
        maker.setDriver(EngineLibrary());
        maker.setDatabase(s_template->filePath(QStringLiteral("big.db")));
        maker.open();
        // The statements run between their own begin and commit; arg(kRows) sets the row limit of
        // the recursive insert and the bound on owner rows.
        for (const QString &statement : kMakeBig)
            maker.execute(statement.arg(kRows));
    }
    static void TearDownTestSuite()
    {
        delete s_template;
        s_template = nullptr;
    }

    // conn is closed before test.db is replaced by a copy of the template. It is reopened only
    // long enough to take the checksum and closed again, so no connection of the test holds the
    // file while the child runs.
    void SetUp() override
    {
        DbTest::SetUp();
        conn.close();
        QFile::remove(path(QStringLiteral("test.db")));
        ASSERT_TRUE(QFile::copy(s_template->filePath(QStringLiteral("big.db")), path(QStringLiteral("test.db"))));
        ASSERT_TRUE(dm.OpenDatabase(&conn, {}));
        m_checksum = textOf(kChecksum);
        conn.close();
    }

    void expectCommitted(const QString &program);

    // Returns the first column of the first row as UTF-8 text, or an empty string when the query
    // yields no row.
    QString text(SqliteConnection &again, const QString &sql)
    {
        SqliteStatement statement = again.prepare(sql);
        return statement.step() ? QString::fromUtf8(statement.columnBytes(0)) : QString();
    }

    void expectOriginal()
    {
        SqliteConnection again;
        again.setDriver(EngineLibrary());
        again.setDatabase(path(QStringLiteral("test.db")));
        again.open(); // rolls the hot journal back
        EXPECT_EQ(text(again, QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        EXPECT_EQ(text(again, QStringLiteral("select count(*) from pragma_foreign_key_check")), QStringLiteral("0"));
        EXPECT_EQ(text(again, kChecksum), m_checksum);
        // The schema rows for big must be exactly the table, its trigger and its two indexes,
        // sorted by name, so an extra or missing object changes the list.
        EXPECT_EQ(text(again, QStringLiteral("select group_concat(name, ',') from (select name from sqlite_master "
                                             "where tbl_name = 'big' order by name)")),
                  QStringLiteral("big,big_d,big_r,big_t"));
        // No TMP-prefixed table left over from the rebuild may remain.
        EXPECT_EQ(text(again, QStringLiteral("select count(*) from sqlite_master where name like 'TMP%'")),
                  QStringLiteral("0"));
        // The table's create statement must not contain the column the child adds.
        EXPECT_FALSE(text(again, QStringLiteral("select sql from sqlite_master where name = 'big'"))
                         .contains(QStringLiteral("extra")));
    }

    static inline QTemporaryDir *s_template = nullptr;
    // Every third row has a null n, so count(n) in the checksum notices nulls that are lost or
    // filled in. Owner points at every seventh id up to kRows (14285 rows for 100000) and cascades
    // on delete.
    static inline const QStringList kMakeBig{
        QStringLiteral("begin"),
        QStringLiteral("create table big(id integer primary key, t text, r real, n text, b blob)"),
        QStringLiteral("create index big_t on big(t)"), QStringLiteral("create index big_r on big(r)"),
        QStringLiteral("create trigger big_d after delete on big begin select 1; end"),
        QStringLiteral("with recursive s(i) as (select 1 union all select i + 1 from s where i < %1) "
                       "insert into big select i, 'text ' || i, i * 0.5, case when i % 3 = 0 then null else 'n' end, "
                       "randomblob(200) from s"),
        QStringLiteral("create table owner(id integer primary key, big_id integer references big(id) on delete cascade)"),
        QStringLiteral("insert into owner select id, id * 7 from big where id * 7 <= %1"), QStringLiteral("commit")};
    // Joins the sum of ids, the total text length, the count of non-null n and the owner row count
    // with slashes; a lost row, a changed text or a cascaded delete changes the result.
    static inline const QString kChecksum = QStringLiteral(
        "select sum(id) || '/' || sum(length(t)) || '/' || count(n) || '/' || (select count(*) from owner) from big");
    QString m_checksum;
};

// Reads the child's lines until one matches mark; answers whether it came.
bool WaitForMark(QProcess &child, const QByteArray &mark, QByteArray &seen)
{
    // Keeps reading while the child runs, and after it exits until the buffered lines are used up;
    // the 50 ms wait lets the state be checked again.
    while (child.state() == QProcess::Running || child.canReadLine()) {
        child.waitForReadyRead(50);
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            // The last line read is kept for the failure message.
            seen = line;
            // A "rows" mark need not be printed exactly: "rows 4096" is also met by "rows 5000".
            if (line == mark || (mark.startsWith("rows ") && line.startsWith("rows ") &&
                                 line.mid(5).toLongLong() >= mark.mid(5).toLongLong()))
                return true;
        }
    }
    return false;
}

TEST_P(RebuildKillTest, a_killed_rebuild_leaves_the_original_table)
{
    const KillCase &c = GetParam();
    QProcess child;
    // Standard error is kept apart, so only standard output lines are matched against the mark.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments{EngineLibrary(), path(QStringLiteral("test.db"))};
    if (c.childArgument)
        arguments << QString::fromLatin1(c.childArgument);
    child.start(c.designer ? QStringLiteral(REBUILD_DESIGNER_CHILD) : QStringLiteral(REBUILD_CHILD), arguments);
    ASSERT_TRUE(child.waitForStarted());
    QByteArray seen;
    ASSERT_TRUE(WaitForMark(child, c.mark, seen)) << "the child ended before " << c.mark << ", last: " << seen.constData();
    // The kill follows as soon as the mark is read, so the child stops close to the named point.
    child.kill();
    child.waitForFinished();
    // CrashExit shows that the child was killed and did not finish first.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    expectOriginal();
}

TEST_F(RebuildKillTest, an_uninterrupted_rebuild_commits_the_new_table)
{
    for (const char *program : {REBUILD_CHILD, REBUILD_DESIGNER_CHILD}) {
        // SetUp has already made test.db, so the remove must succeed before each fresh copy.
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("test.db"))));
        ASSERT_TRUE(QFile::copy(s_template->filePath(QStringLiteral("big.db")), path(QStringLiteral("test.db"))));
        expectCommitted(QString::fromLatin1(program));
    }
}

void RebuildKillTest::expectCommitted(const QString &program)
{
    QProcess child;
    child.start(program, {EngineLibrary(), path(QStringLiteral("test.db"))});
    // An uninterrupted rebuild of all rows must end within 120 seconds.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAllStandardOutput();
    EXPECT_TRUE(output.contains("rows 100000\n")) << program.toStdString();
    EXPECT_TRUE(output.endsWith("done 1\n")) << program.toStdString() << output.right(200).constData();
    SqliteConnection again;
    again.setDriver(EngineLibrary());
    again.setDatabase(path(QStringLiteral("test.db")));
    again.open();
    EXPECT_EQ(text(again, QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(text(again, QStringLiteral("select count(*) from pragma_foreign_key_check")), QStringLiteral("0"));
    // The checksum must be unchanged, so every value and every owner row survived the rebuild.
    EXPECT_EQ(text(again, kChecksum), m_checksum);
    // Every row must hold 'x' in the new extra column.
    EXPECT_EQ(text(again, QStringLiteral("select count(*) from big where extra = 'x'")), QString::number(kRows));
    EXPECT_EQ(text(again, QStringLiteral("select group_concat(name, ',') from (select name from sqlite_master "
                                         "where tbl_name = 'big' order by name)")),
              QStringLiteral("big,big_d,big_r,big_t"));
}

// The data-module child killed after it starts, at the max line, at three row counts, and at or
// inside each statement of the rebuild.
INSTANTIATE_TEST_SUITE_P(
    Points, RebuildKillTest,
    ::testing::Values(KillCase{"started", nullptr}, KillCase{"max 100000", nullptr}, KillCase{"rows 4096", nullptr},
                      KillCase{"rows 50000", nullptr}, KillCase{"rows 100000", nullptr},
                      KillCase{"killed", "at:ALTER TABLE"}, KillCase{"killed", "at:CREATE TABLE"},
                      KillCase{"killed", "at:INSERT INTO"}, KillCase{"inside", "in:DROP TABLE"},
                      KillCase{"killed", "at:CREATE INDEX big_t"}, KillCase{"inside", "in:CREATE INDEX big_r"},
                      KillCase{"killed", "at:CREATE TRIGGER"}, KillCase{"killed", "at:COMMIT"}));

// The same kinds of points for the designer child, on a smaller set.
INSTANTIATE_TEST_SUITE_P(
    Designer, RebuildKillTest,
    ::testing::Values(KillCase{"started", nullptr, true}, KillCase{"rows 4096", nullptr, true},
                      KillCase{"rows 100000", nullptr, true}, KillCase{"killed", "at:ALTER TABLE", true},
                      KillCase{"inside", "in:CREATE INDEX big_r", true}, KillCase{"killed", "at:CREATE INDEX big_t", true},
                      KillCase{"killed", "at:COMMIT", true}));

} // namespace
