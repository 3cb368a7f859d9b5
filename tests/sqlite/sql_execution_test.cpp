/*
 * Exercises the statement runners of the fixture's `dm` object against its open `conn`: `ExecSQL`,
 * `ExecPair`, `RunScript`, `RunSelect`, `InsertBlob` and `LastInsertRowId`, plus the static editor
 * helpers of `TdmCore`. Each test runs SQL text, then checks the pane lines the runner wrote, the
 * error prompts collected by the fixture (`errors()`), the error offset, the messages sent to a
 * window and the database state read back through `scalar` and `textOf`. Parameterized suites pair
 * each SQL text with the exact pane lines it must produce. `Row` and `FormatCell` build expected
 * result lines cell by cell, so the tests pin column widths, the separator line and the cut-off
 * notices.
 */
#include "db_fixture.h"

#include "data/script_results.h"
#include "sql_text.h"
#include "sqlite/sqlite_engine.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Adds the two output lists that `RunScript` and `RunSelect` fill. Each test gets a fresh fixture,
// so both start empty.
class DmExecTest : public DbTest {
protected:
    // Pane lines written by the runners. Each `RunScript` call leaves only its own output here:
    // the second call in `run_script_runs_changes_and_tells_the_window` shows no leftover "OK"
    // from the first.
    QStringList lines;
    // Names taken from result column headers. A dotted header such as "t.num" gives its two parts,
    // "t" and "num".
    QStringList keywords;
};

// The second statement fails, so the first stays done and the third never runs. `failingPosition`
// counts from 1 and points one past the last completed statement: "create table a(x);" is 18
// characters, so the next character is 19.
TEST_F(DmExecTest, exec_sql_stops_at_the_first_failure_and_keeps_what_ran)
{
    EXPECT_FALSE(dm.ExecSQL(&conn, QStringLiteral("create table a(x); create table a(y); create table b(z)"), false));
    EXPECT_EQ(errors(), QStringList{QStringLiteral("SQL command error:|table a already exists")});
    EXPECT_EQ(dm.ObjectKind(&conn, QStringLiteral("a")), 1);
    EXPECT_EQ(dm.ObjectKind(&conn, QStringLiteral("b")), 0);
    EXPECT_EQ(dm.runner().failingPosition(), 19);
    // Clears the collected prompts so the quiet call below is checked only for prompts of its own.
    prompts.clear();
    // With the quiet flag set, no prompt is shown, yet the error heading is still kept and the
    // connection's failed mark is set.
    EXPECT_FALSE(dm.ExecSQL(&conn, QStringLiteral("bogus"), true));
    EXPECT_TRUE(errors().isEmpty()) << "quiet";
    EXPECT_EQ(dm.errorInstruction(), QStringLiteral("SQL command error:"));
    EXPECT_EQ(conn.failedMark(), 1);
}

// The first pair succeeds and drops `t` again, so the third pair can create `t` anew. That way
// only its second statement, the drop of a missing table, fails.
TEST_F(DmExecTest, exec_pair_runs_the_second_quietly_only_after_the_first)
{
    EXPECT_TRUE(dm.ExecPair(&conn, QStringLiteral("create table t(a)"), QStringLiteral("drop table t")));
    // The first statement's syntax error stops the pair before its second statement, so the table
    // "never" is not created.
    EXPECT_FALSE(dm.ExecPair(&conn, QStringLiteral("create table (a)"), QStringLiteral("create table never(a)")));
    EXPECT_EQ(dm.ObjectKind(&conn, QStringLiteral("never")), 0);
    EXPECT_FALSE(dm.ExecPair(&conn, QStringLiteral("create table t(a)"), QStringLiteral("drop table missing")));
    // The single prompt comes from the failing first statement two calls above. The quiet second
    // statement adds none.
    EXPECT_EQ(errors().size(), 1) << "the second fails quietly";
}

// A single statement is trimmed, shows no label line and gives just "OK". The schema change sends
// one message to window 0x77 and records "T1" as the pending selection.
TEST_F(DmExecTest, run_script_runs_changes_and_tells_the_window)
{
    EXPECT_TRUE(dm.RunScript(0x77, &conn, lines, &keywords, QStringLiteral("  CREATE TABLE t1(a)  "), QStringLiteral("T1")));
    EXPECT_EQ(lines, QStringList{QStringLiteral("OK")});
    ASSERT_EQ(dm.messages.size(), 1u);
    EXPECT_EQ(dm.messages[0].window, 0x77);
    EXPECT_EQ(dm.messages[0].operation, 0);
    EXPECT_EQ(dm.messages[0].argument, 1);
    EXPECT_EQ(PendingSelectionName(), QStringLiteral("T1"));
    dm.messages.clear();
    EXPECT_FALSE(dm.RunScript(0x77, &conn, lines, &keywords,
                              QStringLiteral("CREATE TABLE t2(a);\r\nCREATE TABLE t2(b)"), QStringLiteral("T2")));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("CREATE TABLE t2(a)"), QStringLiteral("OK"), QString(),
                                  QStringLiteral("CREATE TABLE t2(b)"), QStringLiteral("SQL command error:"),
                                  QStringLiteral("table t2 already exists"),
                                  QStringLiteral("The script stopped at line 2, column 14; the statement before it "
                                                 "stays done.")}));
    EXPECT_EQ(dm.messages.size(), 1u) << "a failed script of several statements still refreshes the tree";
    EXPECT_EQ(dm.ObjectKind(&conn, QStringLiteral("t2")), 1);
}

// What the classifier does not know goes to the engine; only a text without
// any statement is unknown.
struct CommandCase {
    // The expected return value of `RunScript`.
    const char *sql;
    // The exact pane lines expected.
    bool ok;
    QStringList lines;
    // The expected 0-based offset into `sql` that `RunScript` reports.
    int errorAt; // -1: none
};

class RunCommandTest : public DmExecTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(RunCommandTest, runs_what_the_engine_takes_and_points_at_what_it_refuses)
{
    const CommandCase &c = GetParam();
    exec(QStringLiteral("create table t(a); create table u(a not null)"));
    // Starts away from -1, so a case expecting -1 proves that `RunScript` writes -1 when nothing
    // failed.
    int errorAt = 99;
    EXPECT_EQ(dm.RunScript(0, &conn, lines, nullptr, QString::fromUtf8(c.sql), {}, &errorAt), c.ok);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(errorAt, c.errorAt);
    // A text with no statement in it yields only the unknown-command line and raises no prompt.
    const bool unknown = c.lines == QStringList{QStringLiteral("Unknown SQL command(s).")};
    // Any other failure raises exactly one prompt.
    EXPECT_EQ(errors().size(), c.ok || unknown ? 0 : 1);
}

const QString kCommandError = QStringLiteral("SQL command error:");
const QString kUnknown = QStringLiteral("Unknown SQL command(s).");
const QString kOk = QStringLiteral("OK");

INSTANTIATE_TEST_SUITE_P(
    Texts, RunCommandTest,
    ::testing::Values(
        CommandCase{"VACUUM", true, {kOk}, -1}, CommandCase{"ANALYZE", true, {kOk}, -1},
        CommandCase{"REINDEX", true, {kOk}, -1},
        CommandCase{"BEGIN; COMMIT", true, {QStringLiteral("BEGIN"), kOk, {}, QStringLiteral("COMMIT"), kOk}, -1},
        CommandCase{"SELEC * FROM t", false, {kCommandError, QStringLiteral("near \"SELEC\": syntax error")}, 0},
        CommandCase{"\r\n  VACUUM;\r\n  vacum", false,
                    {QStringLiteral("VACUUM"), kOk, {}, QStringLiteral("vacum"), kCommandError,
                     QStringLiteral("near \"vacum\": syntax error"),
                     QStringLiteral("The script stopped at line 3, column 3; the statement before it stays done.")},
                    15},
        // The engine's own position, not the statement's start.
        CommandCase{"UPDATE t SET a = = 1", false, {kCommandError, QStringLiteral("near \"=\": syntax error")}, 17},
        // An error without a position: where the failing statement starts.
        CommandCase{"INSERT INTO t VALUES(1);\r\n  INSERT INTO u VALUES(NULL)", false,
                    {QStringLiteral("INSERT INTO t VALUES(1)"), QStringLiteral("1 row changed."), {},
                     QStringLiteral("INSERT INTO u VALUES(NULL)"), kCommandError,
                     QStringLiteral("NOT NULL constraint failed: u.a"),
                     QStringLiteral("The script stopped at line 2, column 3; the statement before it stays done.")},
                    28},
        CommandCase{"  ", false, {kUnknown}, -1}, CommandCase{"-- nothing\r\n/* at all */", false, {kUnknown}, -1},
        CommandCase{";", false, {kUnknown}, -1}));

// An ATTACH is run as it stands and creates the file. It shows only "OK", with no row count, and
// sends no window message.
TEST_F(DmExecTest, run_script_runs_an_unclassified_attach_and_counts_no_rows)
{
    const QString file = path(QStringLiteral("x.db"));
    EXPECT_TRUE(dm.RunScript(0, &conn, lines, nullptr, QStringLiteral("ATTACH '%1' AS x").arg(file), {}));
    EXPECT_EQ(lines, QStringList{kOk});
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(dm.messages.empty());
}

// A data change says how many rows it changed: each statement's own count,
// not the rows its triggers changed, and nothing more for other statements.
struct ChangeCase {
    // The change script run against the fixture tables.
    const char *sql;
    // The exact pane lines expected.
    QStringList lines;
};

class RowsChangedTest : public DmExecTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RowsChangedTest, says_how_many_rows_a_data_change_changed)
{
    // The trigger copies every insert into `t` into `log`. The insert of three rows still reports
    // 3 rows changed, not 6, so only the statement's own rows count. `full` holds two rows to
    // drop.
    exec(QStringLiteral("create table t(a primary key); insert into t values(1), (2); create table log(a);"
                        "create table full(a); insert into full values(1), (2);"
                        "create trigger t_log after insert on t begin insert into log values(new.a); end"));
    EXPECT_TRUE(dm.RunScript(0, &conn, lines, nullptr, QString::fromUtf8(GetParam().sql), {}));
    EXPECT_EQ(lines, GetParam().lines);
}

// The ";;" case shows that an empty statement between two semicolons gets no entry of its own.
// Schema statements report only "OK", with no count.
INSTANTIATE_TEST_SUITE_P(
    Texts, RowsChangedTest,
    ::testing::Values(ChangeCase{"INSERT INTO t VALUES(3), (4), (5)", {kOk, QStringLiteral("3 rows changed.")}},
                      ChangeCase{"UPDATE t SET a = a WHERE a = 99", {kOk, QStringLiteral("0 rows changed.")}},
                      ChangeCase{"DELETE FROM t WHERE a = 1", {kOk, QStringLiteral("1 row changed.")}},
                      ChangeCase{"REPLACE INTO t VALUES(1)", {kOk, QStringLiteral("1 row changed.")}},
                      ChangeCase{"WITH o(a) AS (SELECT 99) DELETE FROM t WHERE a IN o",
                                 {kOk, QStringLiteral("0 rows changed.")}},
                      // In a script each statement says what it did.
                      ChangeCase{"DELETE FROM t; INSERT INTO t VALUES(9)",
                                 {QStringLiteral("DELETE FROM t"), QStringLiteral("2 rows changed."), {},
                                  QStringLiteral("INSERT INTO t VALUES(9)"), QStringLiteral("1 row changed.")}},
                      ChangeCase{"INSERT INTO t VALUES(3);; INSERT INTO t VALUES(4)",
                                 {QStringLiteral("INSERT INTO t VALUES(3)"), QStringLiteral("1 row changed."), {},
                                  QStringLiteral("INSERT INTO t VALUES(4)"), QStringLiteral("1 row changed.")}},
                      ChangeCase{"INSERT INTO t VALUES(7); CREATE TABLE z(a); DROP TABLE full",
                                 {QStringLiteral("INSERT INTO t VALUES(7)"), QStringLiteral("1 row changed."), {},
                                  QStringLiteral("CREATE TABLE z(a)"), kOk, {}, QStringLiteral("DROP TABLE full"),
                                  kOk}},
                      ChangeCase{"UPDATE t SET a = a WHERE a = 99; /* none */ UPDATE t SET a = a",
                                 {QStringLiteral("UPDATE t SET a = a WHERE a = 99"), QStringLiteral("0 rows changed."),
                                  {}, QStringLiteral("UPDATE t SET a = a"), QStringLiteral("2 rows changed.")}},
                      ChangeCase{"CREATE TABLE y(a)", {kOk}}, ChangeCase{"DROP TABLE full", {kOk}}));

// Every statement that returns rows shows them, whatever its first word:
// the engine says whether it has result columns, not the classifier.
struct RowsCase {
    // The query text.
    const char *sql;
    // The exact pane lines expected, including the header, separator and row lines.
    QStringList lines;
};

class StatementRowsTest : public DmExecTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(StatementRowsTest, shows_the_rows_of_every_statement_that_returns_them)
{
    exec(QStringLiteral("create table t(a integer not null, b text)"));
    // Preset to 99 so the test proves that a run without error writes -1.
    int errorAt = 99;
    EXPECT_TRUE(dm.RunScript(0, &conn, lines, &keywords, QString::fromUtf8(GetParam().sql), {}, &errorAt));
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(errorAt, -1);
    EXPECT_TRUE(errors().isEmpty());
}

// Builds one expected result line by formatting each text at its column's width and joining the
// cells.
QString Row(std::initializer_list<std::pair<const char *, int>> cells)
{
    QString line;
    for (const auto &[text, width] : cells)
        line += FormatCell(QString::fromUtf8(text), width, true);
    return line;
}

// Column width is the longest of header and values: "n" is 1 wide but "22" is 2. The separator
// gives the first column width+1 dashes and each later column width+2, ending in "|-". So widths 5
// and 4 give "------|------|-". RETURNING rows come before the change count, and a leading comment
// does not hide the rows.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StatementRowsTest,
    ::testing::Values(
        RowsCase{"WITH x(n) AS (VALUES (1), (22)) SELECT n FROM x",
                 {Row({{"n", 2}}), QStringLiteral("---|-"), Row({{"1", 2}}), Row({{"22", 2}})}},
        RowsCase{"VALUES (1), (2)",
                 {Row({{"column1", 7}}), QStringLiteral("--------|-"), Row({{"1", 7}}), Row({{"2", 7}})}},
        RowsCase{"PRAGMA table_info(t)",
                 {Row({{"cid", 3}, {"name", 4}, {"type", 7}, {"notnull", 7}, {"dflt_value", 10}, {"pk", 2}}),
                  QStringLiteral("----|------|---------|---------|------------|----|-"),
                  Row({{"0", 3}, {"a", 4}, {"INTEGER", 7}, {"1", 7}, {"", 10}, {"0", 2}}),
                  Row({{"1", 3}, {"b", 4}, {"TEXT", 7}, {"0", 7}, {"", 10}, {"0", 2}})}},
        RowsCase{"INSERT INTO t VALUES (5, 'five') RETURNING a * 2 AS twice, b",
                 {Row({{"twice", 5}, {"b", 4}}), QStringLiteral("------|------|-"), Row({{"10", 5}, {"five", 4}}),
                  QStringLiteral("1 row changed.")}},
        RowsCase{"-- a comment first\r\n  select 'x' as \"with\"",
                 {Row({{"with", 4}}), QStringLiteral("-----|-"), Row({{"x", 4}})}}));

// The first header cell of the EXPLAIN output is "addr". The program holds exactly one Init and
// one Halt opcode row.
TEST_F(DmExecTest, explain_shows_the_program_of_a_statement)
{
    ASSERT_TRUE(dm.RunScript(0, &conn, lines, nullptr, QStringLiteral("EXPLAIN SELECT 1"), {}));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0].split(u'|').first().trimmed(), QStringLiteral("addr"));
    EXPECT_EQ(lines.filter(QStringLiteral(" Init ")).size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral(" Halt ")).size(), 1);
}

// A plan is drawn as the sqlite3 shell draws it: each step under its parent.
TEST_F(DmExecTest, explain_query_plan_shows_the_plan_as_its_tree)
{
    exec(QStringLiteral("create table t(a, b); create table u(c); create index u_c on u(c)"));
    const QString query =
        QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM t WHERE a IN (SELECT c FROM u) OR b = (SELECT max(c) FROM u) "
                       "ORDER BY a");
    // Runs the same query through the sqlite3 shell. Its trimmed output lines are the expected
    // text.
    const QStringList shell = Shell(path(QStringLiteral("test.db")), query + u';').trimmed().split(u'\n');
    ASSERT_GE(shell.size(), 4) << shell.join(u'\n').toStdString();
    ASSERT_TRUE(shell.filter(QStringLiteral("|  `--")).size() + shell.filter(QStringLiteral("   `--")).size() > 0)
        << "the fixture has nested steps";
    ASSERT_TRUE(dm.RunScript(0, &conn, lines, &keywords, query, {}));
    EXPECT_EQ(lines, shell);

    // Inside a script, the plan sits under a label ending in " — query plan". The plan is expected
    // after the SELECT's output, so `plan` is above 0, and the lines after the label must equal
    // the shell's output exactly.
    ASSERT_TRUE(dm.RunScript(0, &conn, lines, &keywords, QStringLiteral("SELECT 1 AS one;\n") + query, {}));
    const qsizetype plan = lines.indexOf(StatementLabel(query) + QStringLiteral(" \u2014 query plan"));
    ASSERT_GT(plan, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.mid(plan + 1), shell);
}

// A script shows each statement's outcome in order, each under a line naming
// it; the first failure stops it and says where, and what ran stays done.
TEST_F(DmExecTest, a_script_shows_every_outcome_in_order_and_stops_at_the_first_error)
{
    const QString script = QStringLiteral("create table m(a);\n"
                                          "insert into m values (1), (2), (3);\n"
                                          "select a from m order by a;\n"
                                          "update m set a = a * 10 where a > 1;\n"
                                          "with s(total) as (select sum(a) from m) select total from s;\n"
                                          "select a, bogus from m;\n"
                                          "insert into m values (99);");
    // Starts at -1, and the failing query's offset must replace it.
    int errorAt = -1;
    EXPECT_FALSE(dm.RunScript(0x77, &conn, lines, &keywords, script, {}, &errorAt));
    const QStringList expected{
        QStringLiteral("create table m(a)"), kOk, {},
        QStringLiteral("insert into m values (1), (2), (3)"), QStringLiteral("3 rows changed."), {},
        QStringLiteral("select a from m order by a \u2014 3 rows"), Row({{"a", 1}}), QStringLiteral("--|-"),
        Row({{"1", 1}}), Row({{"2", 1}}), Row({{"3", 1}}), {},
        QStringLiteral("update m set a = a * 10 where a > 1"), QStringLiteral("2 rows changed."), {},
        QStringLiteral("with s(total) as (select sum(a) from m) select total from s \u2014 1 row"),
        Row({{"total", 5}}), QStringLiteral("------|-"), Row({{"51", 5}}), {},
        QStringLiteral("select a, bogus from m"), QStringLiteral("Query error:"),
        QStringLiteral("no such column: bogus"),
        QStringLiteral("The script stopped at line 6, column 11; the 5 statements before it stay done.")};
    EXPECT_EQ(lines, expected);
    // The offset is where the engine found the unknown column, not where the statement starts.
    EXPECT_EQ(errorAt, script.indexOf(QStringLiteral("bogus")));
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Query error:|no such column: bogus")});
    // Only the two SELECTs that produced rows add their header names.
    EXPECT_EQ(keywords, (QStringList{QStringLiteral("a"), QStringLiteral("total")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from m")), 3) << "the statements before it stay done";
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from m where a = 99")), 0) << "none after it ran";
    ASSERT_EQ(dm.messages.size(), 1u) << "the script created a table";
}

// A long dump keeps the pane readable: after the first 1000 outcomes the
// quiet ones are summed up, while every later result still shows.
TEST_F(DmExecTest, a_long_script_sums_up_its_later_changes_but_shows_every_result)
{
    exec(QStringLiteral("create table d(a)"));
    QString script;
    for (int i = 0; i < 1005; ++i)
        script += QStringLiteral("insert into d values (%1);\n").arg(i);
    script += QStringLiteral("select count(*) as n from d;\ninsert into d values (1), (2);\ncreate table e(a);\n"
                             "select 1 as one;");
    ASSERT_TRUE(dm.RunScript(0, &conn, lines, nullptr, script, {}));
    ASSERT_EQ(lines.count(QStringLiteral("1 row changed.")), 1000);
    const QStringList tail{QStringLiteral("5 more statements"), QStringLiteral("5 rows changed."), {},
                           QStringLiteral("select count(*) as n from d \u2014 1 row"), Row({{"n", 4}}),
                           QStringLiteral("-----|-"), Row({{"1005", 4}}), {},
                           QStringLiteral("2 more statements"), QStringLiteral("2 rows changed."), {},
                           QStringLiteral("select 1 as one \u2014 1 row"), Row({{"one", 3}}), QStringLiteral("----|-"),
                           Row({{"1", 3}})};
    EXPECT_EQ(lines.mid(lines.size() - tail.size()), tail);
    // Insert 999 is the 1000th statement. It sits three lines above the tail: its label, its "1
    // row changed." and the blank line.
    EXPECT_EQ(lines[lines.size() - tail.size() - 3], QStringLiteral("insert into d values (999)"));
}

TEST_F(DmExecTest, a_statement_label_is_its_first_sixty_characters_on_one_line)
{
    // Line breaks and runs of spaces become single spaces, and the trailing " ;" is dropped. A
    // longer text is cut at 60 characters and given "...".
    EXPECT_EQ(StatementLabel(QStringLiteral("select\r\n   1 ;")), QStringLiteral("select 1"));
    const QString longer = QStringLiteral("select ") + QString(80, u'x');
    EXPECT_EQ(StatementLabel(longer), longer.left(60) + QStringLiteral("..."));
}

// Row counts are grouped as the grid groups them, by the user's locale.
TEST_F(DmExecTest, a_cut_result_says_how_many_rows_it_left_out_in_grouped_numbers)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString query = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n "
                                         "where i < 1000000) select i from n");
    ASSERT_TRUE(dm.RunScript(0, &conn, lines, nullptr, query, {}));
    // Only 256 rows are shown, but the notice gives the full count of 1,000,000.
    EXPECT_EQ(lines.last(), QStringLiteral("Only the first 256 of 1,000,000 rows are shown."));
    ASSERT_TRUE(dm.RunScript(0, &conn, lines, nullptr, QStringLiteral("select 1;\n") + query, {}));
    // In a script, the label's row count is the full count, not the 256 rows shown.
    EXPECT_TRUE(lines.contains(StatementLabel(query) + QStringLiteral(" \u2014 1,000,000 rows")))
        << lines.mid(0, 8).join(u'\n').toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("Only the first 256 of 1,000,000 rows are shown."));
    QLocale::setDefault(before);
}

// Stops the script once it has been asked so many times.
class StopAfter final : public ScriptObserver {
public:
    explicit StopAfter(int questions) : m_left(questions) {}
    void starting(const QString &statement) override { started << statement; }
    bool carryOn() override { return --m_left > 0; }
    QStringList started;

private:
    int m_left;
};

// Runs long enough that the observer's fiftieth question comes before the statement ends.
const QString kCountToABillion =
    QStringLiteral("with recursive c(i) as (select 1 union all select i + 1 from c where i < 1000000000) "
                   "select count(*) from c");

// A writing counterpart of the count above, so the tests can check what an interrupted change
// leaves behind.
const QString kInsertABillion =
    QStringLiteral("insert into s with recursive c(i) as (select 1 union all select i + 1 from c where i < 1000000000) "
                   "select i from c");

TEST_F(DmExecTest, a_stopped_statement_is_interrupted_and_says_what_the_engine_left)
{
    exec(QStringLiteral("create table s(a)"));
    StopAfter observer(50);
    int errorAt = -1;
    // The first insert completes. The count is stopped, so the final insert never starts:
    // `started` holds only two labels, and `s` holds only the value 1.
    const QString script = QStringLiteral("insert into s values (1);\n") + kCountToABillion + QStringLiteral(";\n"
                                                                                                         "insert into s values (2)");
    EXPECT_FALSE(dm.RunScript(0, &conn, lines, nullptr, script, {}, &errorAt, &observer));
    EXPECT_EQ(observer.started, (QStringList{QStringLiteral("insert into s values (1)"), StatementLabel(kCountToABillion)}));
    // Skips the first three lines, which are the first insert's label, outcome and blank line.
    EXPECT_EQ(lines.mid(3), (QStringList{StatementLabel(kCountToABillion),
                                        QStringLiteral("Stopped by the user: the engine interrupted this statement."),
                                        QStringLiteral("This statement left the database unchanged; the statement "
                                                       "before it stays done.")}));
    // For a stop, the offset is where the stopped statement starts.
    EXPECT_EQ(errorAt, script.indexOf(QStringLiteral("with")));
    EXPECT_TRUE(errors().isEmpty()) << "a stop is no error";
    // A stop raises no prompt and leaves the connection's failed mark at 0.
    EXPECT_EQ(conn.failedMark(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(a) from s")), 1);

    // An interrupted change outside a transaction keeps none of its rows.
    StopAfter writing(50);
    // Run alone, the stopped insert shows no label line. None of its rows stay, so `s` still holds
    // its one row.
    EXPECT_FALSE(dm.RunScript(0, &conn, lines, nullptr, kInsertABillion, {}, nullptr, &writing));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Stopped by the user: the engine interrupted this statement."),
                                  QStringLiteral("This statement left the database unchanged.")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from s")), 1);
}

// The stopped read leaves the explicit transaction open, and the insert made in it is still
// visible on this connection, so the count is 1.
TEST_F(DmExecTest, a_stop_inside_a_transaction_says_whether_it_is_still_open)
{
    exec(QStringLiteral("create table s(a)"));
    StopAfter reading(50);
    EXPECT_FALSE(dm.RunScript(0, &conn, lines, nullptr,
                              QStringLiteral("begin; insert into s values (1);\n") + kCountToABillion, {}, nullptr,
                              &reading));
    EXPECT_TRUE(conn.inTransaction());
    EXPECT_EQ(lines.last(), QStringLiteral("A transaction is still open: COMMIT or ROLLBACK ends it."));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from s")), 1);

    // An interrupted change inside a transaction makes the engine roll it back.
    StopAfter writing(50);
    // Interrupting a write inside the transaction ends it entirely. The earlier uncommitted insert
    // is gone too, so the count drops from 1 to 0.
    EXPECT_FALSE(dm.RunScript(0, &conn, lines, nullptr, kInsertABillion, {}, nullptr, &writing));
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(lines.last(), QStringLiteral("The engine rolled back the open transaction and every change made in it."));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from s")), 0);
}

// With a loaded library, the keyword list has as many entries as the engine's keyword count and
// includes newer words such as RETURNING and WINDOW.
TEST(DmEditorSupportTest, keywords_come_from_the_loaded_library)
{
    SqliteConnection conn;
    conn.setDriver(test::EngineLibrary());
    QTemporaryDir dir;
    conn.setDatabase(dir.filePath(QStringLiteral("k.db")));
    conn.open();
    const QStringList words = TdmCore::SqlKeywords(conn.engine());
    ASSERT_NE(conn.engine()->sqlite3_keyword_count, nullptr);
    EXPECT_EQ(words.size(), conn.engine()->sqlite3_keyword_count());
    for (const char *word : {"WITH", "DESC", "RETURNING", "RECURSIVE", "WINDOW", "SELECT"})
        EXPECT_TRUE(words.contains(QLatin1String(word))) << word;
    QStringList fixed;
    TdmCore::FillKeywords(fixed);
    // Without an engine, the list is the first 55 entries of the fixed list. Those are its
    // keywords, since entry 55 is the first function name.
    EXPECT_EQ(TdmCore::SqlKeywords(nullptr), fixed.mid(0, 55)) << "no library: the fixed list";
}

TEST_F(DmExecTest, run_select_of_a_constant_shows_header_separator_and_row)
{
    // The header, the separator and the row are each formatted at width 1, the width of "1".
    EXPECT_TRUE(dm.RunSelect(&conn, lines, QStringLiteral("select 1"), &keywords));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("1 | "), QStringLiteral("--|-"), QStringLiteral("1 | ")}));
    EXPECT_EQ(keywords, QStringList{QStringLiteral("1")});
}

// 300 rows: 256 are shown. The header is repeated after rows 8, 16, … 248, which is 31 repeats,
// each adding a blank line, the header and the separator. That makes 2 + 256 + 93 lines, plus one
// notice line.
TEST_F(DmExecTest, run_select_repeats_the_header_every_eight_rows_and_stops_at_256)
{
    ASSERT_TRUE(dm.RunSelect(&conn, lines,
                             QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
                                            "select i as \"t.num\" from n"),
                             &keywords));
    const QString header = FormatCell(QStringLiteral("t.num"), 5, true);
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines.count(header), 32) << "the first header and one after rows 8 .. 248";
    EXPECT_EQ(lines.count(QString()), 31);
    EXPECT_EQ(lines[lines.size() - 2], FormatCell(QStringLiteral("256"), 5, true));
    EXPECT_EQ(lines.last(), QStringLiteral("Only the first 256 of 300 rows are shown."));
    EXPECT_EQ(lines.size(), 2 + 256 + 31 * 3 + 1);
    EXPECT_EQ(keywords, (QStringList{QStringLiteral("t"), QStringLiteral("num")}));
}

// Exactly 256 rows give the same layout without the notice. The width of 3 comes from "256".
TEST_F(DmExecTest, run_select_of_exactly_256_rows_shows_them_all_without_a_notice)
{
    ASSERT_TRUE(dm.RunSelect(&conn, lines,
                             QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 256) "
                                            "select i from n"),
                             nullptr));
    EXPECT_EQ(lines.last(), FormatCell(QStringLiteral("256"), 3, true));
    EXPECT_EQ(lines.size(), 2 + 256 + 31 * 3);
}

// Row 300 is never shown, yet its 12-character text sets the column width for all shown rows.
TEST_F(DmExecTest, run_select_widths_come_from_the_rows_left_out_too)
{
    ASSERT_TRUE(dm.RunSelect(&conn, lines,
                             QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
                                            "select case when i = 300 then 'twelve chars' else 'x' end as v from n"),
                             nullptr));
    EXPECT_EQ(lines[0], FormatCell(QStringLiteral("v"), 12, true));
    EXPECT_EQ(lines[2], FormatCell(QStringLiteral("x"), 12, true));
}

// Rows past the shown ones count for the widths with the length of the
// engine's own text of their value.
class HiddenWidthTest : public DmExecTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(HiddenWidthTest, a_value_after_the_shown_rows_widens_its_column_by_its_text)
{
    // The parameter is SQL literal text, spliced into the query as it stands.
    const QString value = QString::fromLatin1(GetParam());
    const QString text = textOf(QStringLiteral("select ") + value);
    ASSERT_TRUE(dm.RunSelect(&conn, lines,
                             QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
                                            "select case when i = 300 then %1 else 1 end as v from n")
                                 .arg(value),
                             nullptr));
    EXPECT_EQ(lines[0], FormatCell(QStringLiteral("v"), std::max(int(text.size()), 1), true)) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Values, HiddenWidthTest,
                         ::testing::Values("12345678901", "-9223372036854775808", "0.25", "250000.0", "-0.0", "1e15",
                                           "1e-5", "1.0/3", "0.1 + 0.2", "123456789.123", "-1e300", "5e-324",
                                           "9e999", "-9e999", "'text of some length'", "x'00ff'", "x'80c3'",
                                           "null"));

// The blob cell holds its raw bytes, zero byte included, read as UTF-8. The row after it still
// shows. The width of 5 comes from "after".
TEST_F(DmExecTest, run_select_shows_a_blob_as_its_bytes_and_the_rows_after_it)
{
    exec(QStringLiteral("create table t(b); insert into t values(X'0001FF'), ('after')"));
    ASSERT_TRUE(dm.RunSelect(&conn, lines, QStringLiteral("select b from t"), nullptr));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], FormatCell(QString::fromUtf8(QByteArray("\x00\x01\xff", 3)), 5, true));
    EXPECT_EQ(lines[3], FormatCell(QStringLiteral("after"), 5, true));
}

// A SELECT failure is headed "Query error:". "FORM" is taken as an alias, so the engine reports
// "x", which is at offset 14.
TEST_F(DmExecTest, run_script_points_at_the_error_of_a_query)
{
    int errorAt = -1;
    EXPECT_FALSE(dm.RunScript(0, &conn, lines, nullptr, QStringLiteral("SELECT 1 FORM x"), {}, &errorAt));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Query error:"), QStringLiteral("near \"x\": syntax error")}));
    EXPECT_EQ(errorAt, 14);
}

// 70 columns give a header with 64 bars, one per shown cell. A 100-character cell is cut to width
// 64, and a newline inside a cell shows as "~".
TEST_F(DmExecTest, run_select_cuts_cells_columns_and_breaks)
{
    QStringList columns;
    for (int i = 0; i < 70; ++i)
        columns << QStringLiteral("%1 as c%1").arg(i);
    ASSERT_TRUE(dm.RunSelect(&conn, lines, QStringLiteral("select ") + columns.join(u','), nullptr));
    EXPECT_EQ(lines[0].count(u'|'), 64);
    ASSERT_TRUE(dm.RunSelect(&conn, lines, QStringLiteral("select printf('%.100c', 'x') as v, 'a' || char(10) || 'b' as w"),
                             nullptr));
    EXPECT_EQ(lines[2], FormatCell(QString(100, u'x'), 64, true) + FormatCell(QStringLiteral("a\nb"), 3, true));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("a~b")));
}

// The failure goes both to the pane and to a single prompt.
TEST_F(DmExecTest, run_select_of_a_bad_query_shows_the_error_in_the_pane)
{
    EXPECT_FALSE(dm.RunSelect(&conn, lines, QStringLiteral("select * from missing"), nullptr));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Query error:"), QStringLiteral("no such table: missing")}));
    EXPECT_EQ(errors().size(), 1);
}

// The file's four bytes are bound whole to the "?" parameter. Hex 27 is the quote byte, so it
// reaches the blob unchanged. A missing file returns -1 with a prompt and sets the failed mark.
TEST_F(DmExecTest, insert_blob_binds_the_whole_file)
{
    exec(QStringLiteral("create table t(b blob); insert into t values(null)"));
    const QString file = path(QStringLiteral("data.bin"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const QByteArray bytes("\x00\x01'\xff", 4);
    out.write(bytes);
    out.close();
    EXPECT_EQ(dm.InsertBlob(&conn, QStringLiteral("UPDATE t SET b = ? WHERE rowid=1"), file, QStringLiteral("b")), 4);
    EXPECT_EQ(textOf(QStringLiteral("select hex(b) from t")), QStringLiteral("000127FF"));
    EXPECT_EQ(dm.InsertBlob(&conn, QStringLiteral("UPDATE t SET b = ?"), path(QStringLiteral("none")), {}), -1);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("BLOB insert error:|")));
    EXPECT_EQ(conn.failedMark(), 1);
}

// The rowid comes from the connection behind the table dataset: 41, from the explicit rowid. A
// null dataset gives 0.
TEST_F(DmExecTest, last_insert_rowid_answers_the_connections)
{
    exec(QStringLiteral("create table t(a); insert into t(rowid, a) values(41, 1)"));
    auto table = dm.OpenTable(&conn, QStringLiteral("t"));
    EXPECT_EQ(dm.LastInsertRowId(table.get()), 41);
    EXPECT_EQ(dm.LastInsertRowId(nullptr), 0);
}

TEST(DmEditorSupportTest, keyword_and_function_lists)
{
    QStringList list;
    EXPECT_EQ(TdmCore::FillKeywords(list), 75);
    EXPECT_EQ(list.first(), QStringLiteral("PRAGMA"));
    EXPECT_EQ(list[54], QStringLiteral("WHERE"));
    EXPECT_EQ(list[55], QStringLiteral("abs"));
    EXPECT_EQ(list.last(), QStringLiteral("sum"));
    QStringList functions{QStringLiteral("x")};
    EXPECT_EQ(TdmCore::FillFunctions(functions), 21);
}

// ASCII letters, digits, underscore, backspace (8) and tab (9) pass unchanged. Any other key,
// including a non-ASCII letter, is turned into a null character.
TEST(DmEditorSupportTest, name_key_filter_keeps_name_characters_only)
{
    for (const char16_t c : {u'a', u'Z', u'0', u'9', u'_', char16_t(8), char16_t(9)}) {
        QChar key(c);
        TdmCore::NameKeyFilter(key);
        EXPECT_EQ(key, QChar(c));
    }
    for (const char16_t c : {u'-', u' ', u'.', u'\u00e4', u'"'}) {
        QChar key(c);
        TdmCore::NameKeyFilter(key);
        EXPECT_TRUE(key.isNull()) << int(c);
    }
}

struct CompletionCase {
    // The editor text.
    const char *text;
    // The caret offset; -1 places the caret at the end of the text.
    int caret; // -1: end
    // The expected request code: 1 when the word at the caret follows "name.", 2 otherwise.
    int code;
    // The expected table name, upper-cased; empty for code 2.
    const char *name;
};

class CompletionRequestTest : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(CompletionRequestTest, asks_for_columns_after_a_table_name_and_a_dot)
{
    const CompletionCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const CompletionQuery query = TdmCore::CompletionRequest(text, c.caret < 0 ? int(text.size()) : c.caret);
    EXPECT_EQ(query.code, c.code);
    EXPECT_EQ(query.name, QString::fromUtf8(c.name));
}

// With the caret at 10 in "select a.b from t", the word before it is "a.b", so the request names
// "A". Only the text before the caret counts.
INSTANTIATE_TEST_SUITE_P(Texts, CompletionRequestTest,
                         ::testing::Values(CompletionCase{"select * from Orders.", -1, 1, "ORDERS"},
                                           CompletionCase{"select orders.cu", -1, 1, "ORDERS"},
                                           CompletionCase{"select cu", -1, 2, ""}, CompletionCase{"   ", -1, 2, ""},
                                           CompletionCase{"select a.b from t", 10, 1, "A"},
                                           CompletionCase{"x.", 2, 1, "X"}, CompletionCase{"name", 4, 2, ""}));

} // namespace
