#include "db_fixture.h"

#include "sql_names.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>

using namespace tessaly;
using namespace tessaly::test;

namespace {

class DmRebuildTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Row 2 holds nulls and row 3 an apostrophe and a zero-length blob, so the copy is checked
        // on nulls, quoting and empty blobs against null.
        exec(QStringLiteral("create table t(id integer primary key, a text, b integer, c blob);"
                            "insert into t values(1, 'one', 10, x'00ff'), (2, null, 20, null), (3, 'it''s', 30, x'');"
                            "create index tb on t(b); create trigger tt after delete on t begin select 1; end;"));
    }
    // Clears prompts and passes no progress sink; each map entry reads "old=new", and the table
    // defaults to t.
    bool modify(const QString &create, const QString &deps, const QStringList &map, const QString &table = QStringLiteral("t"))
    {
        prompts.clear();
        return dm.ModifyTable(&conn, log, nullptr, table, create, deps, map);
    }
    // Joins column x of the given query's rows with semicolons.
    QString dump(const QString &sql) { return textOf(QStringLiteral("select group_concat(x, ';') from (%1)").arg(sql)); }
    // Writes each row as id, a (N when null), b, hex of c and the storage class of c, for example
    // "1,one,10,00FF,blob", then a slash and every schema object name.
    QString original()
    {
        return dump(QStringLiteral("select id || ',' || ifnull(a, 'N') || ',' || b || ',' || ifnull(hex(c), 'N') || ',' "
                                   "|| typeof(c) as x from t order by id")) +
               u'/' + dump(QStringLiteral("select name as x from sqlite_master order by name"));
    }

    QStringList log;
    // The index and trigger to recreate, separated by CRLF.
    const QString kDeps = QStringLiteral("CREATE INDEX tb ON t(b);\r\nCREATE TRIGGER tt AFTER DELETE ON t BEGIN SELECT 1; END;");
};

// The log of a rebuild that has dependents: each step line is followed by OK.
const QStringList kFourSteps{QStringLiteral("Rename original table..."),  QStringLiteral("OK"),
                             QStringLiteral("Create table..."),           QStringLiteral("OK"),
                             QStringLiteral("Drop temporary table..."),   QStringLiteral("OK"),
                             QStringLiteral("Create indexes and triggers..."), QStringLiteral("OK")};

// Every call a sink gets, in order: the maximum, then the positions.
class RecordingProgress : public ProgressSink {
public:
    void setMaximum(int64_t maximum) override { maxima.push_back(maximum); }
    void setPosition(int64_t position) override
    {
        // A position must come after exactly one setMaximum call.
        EXPECT_EQ(maxima.size(), 1u) << "a position before the maximum";
        positions.push_back(position);
    }
    std::vector<int64_t> maxima;
    std::vector<int64_t> positions;
};

TEST_F(DmRebuildTest, renamed_deleted_added_and_retyped_fields)
{
    // b changes from integer to text, so its copied 10 is stored as text; added is not in the map
    // and takes its default 7.
    ASSERT_TRUE(modify(QStringLiteral("CREATE TABLE t(id integer primary key, renamed text, b text, c blob, "
                                      "added integer default 7)"),
                       kDeps, {QStringLiteral("id=id"), QStringLiteral("a=renamed"), QStringLiteral("b=b"), QStringLiteral("c=c")}));
    EXPECT_EQ(log, kFourSteps);
    EXPECT_EQ(dump(QStringLiteral("select id || ',' || ifnull(renamed, 'N') || ',' || b || ',' || typeof(b) || ',' || "
                                  "ifnull(hex(c), 'N') || ',' || typeof(c) || ',' || added as x from t order by id")),
              QStringLiteral("1,one,10,text,00FF,blob,7;2,N,20,text,,null,7;3,it's,30,text,,blob,7"));
    // The index tb must report kind 3 and the trigger tt kind 4 after they are replayed.
    EXPECT_EQ(dm.ObjectKind(&conn, QStringLiteral("tb")), 3);
    EXPECT_EQ(dm.ObjectKind(&conn, QStringLiteral("tt")), 4);
    // No TMP-prefixed table may remain.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from sqlite_master where name like 'TMP%'")), 0);
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(DmRebuildTest, a_deleted_field_loses_its_values_and_an_empty_table_copies_nothing)
{
    // a and c are not in the new table, so their values are dropped.
    ASSERT_TRUE(modify(QStringLiteral("CREATE TABLE t(id integer primary key, b integer)"), QStringLiteral("CREATE INDEX tb ON t(b)"),
                       {QStringLiteral("id=id"), QStringLiteral("b=b")}));
    EXPECT_EQ(dump(QStringLiteral("select id || ',' || b as x from t")), QStringLiteral("1,10;2,20;3,30"));
    exec(QStringLiteral("create table e(x)"));
    // The empty table e keeps x and gains y, with no dependents and no rows to copy.
    ASSERT_TRUE(modify(QStringLiteral("CREATE TABLE e(x, y)"), {}, {QStringLiteral("x=x")}, QStringLiteral("e")));
    // With no dependents, the test expects only the first three steps and their OKs.
    EXPECT_EQ(log, kFourSteps.mid(0, 6));
}

TEST_F(DmRebuildTest, a_new_field_under_the_name_a_renamed_field_had_starts_empty)
{
    // Old a is sent to renamed, so the new column a gets nothing and is null on every row.
    ASSERT_TRUE(modify(QStringLiteral("CREATE TABLE t(id integer primary key, renamed text, a text, b integer, c blob)"),
                       kDeps, {QStringLiteral("id=id"), QStringLiteral("a=renamed"), QStringLiteral("b=b"), QStringLiteral("c=c")}));
    EXPECT_EQ(dump(QStringLiteral("select id || ',' || ifnull(renamed, 'N') || ',' || ifnull(a, 'N') as x from t order by id")),
              QStringLiteral("1,one,N;2,N,N;3,it's,N"));
}

TEST_F(DmRebuildTest, a_target_without_any_source_field_takes_defaults)
{
    // With an empty map every row keeps only its existence: three rows give three defaults of 5.
    ASSERT_TRUE(modify(QStringLiteral("CREATE TABLE t(z integer default 5)"), {}, {}));
    EXPECT_EQ(dump(QStringLiteral("select z as x from t")), QStringLiteral("5;5;5"));
}

struct FailureCase {
    const char *create;
    const char *deps;
    // The expected start of the first error: a heading, a '|' and then the engine's message.
    const char *instruction;
    // The expected log entries: 4 when creation or copying fails, 8 when replaying the dependents
    // fails.
    int logLines;
};

class RebuildFailureTest : public DmRebuildTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RebuildFailureTest, any_failure_leaves_the_database_as_it_was)
{
    const QString before = original();
    const FailureCase &c = GetParam();
    EXPECT_FALSE(modify(QString::fromLatin1(c.create), QString::fromLatin1(c.deps),
                        {QStringLiteral("id=id"), QStringLiteral("a=a"), QStringLiteral("b=b"), QStringLiteral("c=c")}));
    EXPECT_EQ(original(), before);
    ASSERT_FALSE(errors().isEmpty());
    EXPECT_TRUE(errors()[0].startsWith(QString::fromLatin1(c.instruction))) << errors()[0].toStdString();
    EXPECT_EQ(log.size(), c.logLines);
    EXPECT_EQ(scalar(QStringLiteral("pragma foreign_keys")), 0);
    EXPECT_EQ(scalar(QStringLiteral("pragma legacy_alter_table")), 0);
    EXPECT_FALSE(conn.inTransaction());
}

// The cases make a not-null column with no source, add trailing junk to the create statement,
// index a missing column, and create the same index twice.
INSTANTIATE_TEST_SUITE_P(
    Steps, RebuildFailureTest,
    ::testing::Values(FailureCase{"CREATE TABLE t(id integer primary key, a text, b, c, d not null)", "",
                                  "Data copy error:|NOT NULL constraint failed: t.d", 4},
                      FailureCase{"CREATE TABLE t(id, a, b, c) bogus", "", "SQL command error:|", 4},
                      FailureCase{"CREATE TABLE t(id integer primary key, a, b, c)",
                                  "CREATE INDEX tb ON t(b); CREATE INDEX gone ON t(missing)", "SQL command error:|", 8},
                      FailureCase{"CREATE TABLE t(id integer primary key, a, b, c)",
                                  "CREATE INDEX tb ON t(b); CREATE INDEX tb ON t(b)", "SQL command error:|", 8}));

TEST_F(DmRebuildTest, a_table_script_of_comments_only_changes_nothing)
{
    const QString before = original();
    // A script of comments only fails before any step, so nothing is logged.
    EXPECT_FALSE(modify(QStringLiteral("/* nothing */\r\n-- at all"), kDeps, {}));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(original(), before);
}

TEST_F(DmRebuildTest, foreign_keys_and_views_of_other_tables_survive)
{
    // child cascades on delete from t, so dropping the old t while foreign keys were on would
    // empty child.
    exec(QStringLiteral("pragma foreign_keys = on; create table child(p integer references t(id) on delete cascade);"
                        "insert into child values(1), (2); create view v as select a from t"));
    ASSERT_TRUE(modify(QStringLiteral("CREATE TABLE t(id integer primary key, a text, b integer, c blob)"), kDeps,
                       {QStringLiteral("id=id"), QStringLiteral("a=a"), QStringLiteral("b=b"), QStringLiteral("c=c")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from child")), 2) << "dropping the old table cascaded nothing";
    EXPECT_TRUE(dm.ObjectSQL(&conn, QStringLiteral("child")).contains(QStringLiteral("references t(id)")));
    // The view over t still reads the copied values.
    EXPECT_EQ(dump(QStringLiteral("select ifnull(a, 'N') as x from v")), QStringLiteral("one;N;it's"));
    // foreign_keys must be back on after the rebuild.
    EXPECT_EQ(scalar(QStringLiteral("pragma foreign_keys")), 1) << "restored";
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from pragma_foreign_key_check")), 0);
}

TEST_F(DmRebuildTest, inside_a_transaction_with_foreign_keys_on_nothing_is_rebuilt)
{
    exec(QStringLiteral("pragma foreign_keys = on; create table child(p integer references t(id) on delete cascade);"
                        "insert into child values(1), (2); begin"));
    const QString before = original();
    // foreign_keys cannot be changed inside an open transaction, so the rebuild refuses at once.
    EXPECT_FALSE(modify(QStringLiteral("CREATE TABLE t(id integer primary key, a text, b integer, c blob, d)"), kDeps,
                        {QStringLiteral("id=id"), QStringLiteral("a=a"), QStringLiteral("b=b"), QStringLiteral("c=c")}));
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("Modify table error:|Foreign keys cannot"))) << errors()[0].toStdString();
    EXPECT_TRUE(log.isEmpty());
    // The caller's transaction is left open for the caller to commit.
    EXPECT_TRUE(conn.inTransaction());
    exec(QStringLiteral("commit"));
    EXPECT_EQ(original(), before);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from child")), 2);
    EXPECT_TRUE(dm.ObjectSQL(&conn, QStringLiteral("child")).contains(QStringLiteral("references t(id)")));
    EXPECT_EQ(scalar(QStringLiteral("pragma foreign_keys")), 1);
}

TEST_F(DmRebuildTest, awkward_names_rebuild)
{
    exec(kOddCreate);
    const QString table = QuoteIdentifier(kOddTable);
    // QuoteIdentifier is needed because the table name cannot be written bare.
    exec(QStringLiteral("insert into %1 values(1, 'x', 2.5, 'q\"', x'01')").arg(table));
    const QString create = kOddCreate;
    RecordingProgress progress;
    // The column "sp ace" is renamed to "new name" by text replacement; the map also names columns
    // holding a quote and non-ASCII letters.
    ASSERT_TRUE(dm.ModifyTable(&conn, log, &progress, kOddTable, QString(create).replace(QStringLiteral("\"sp ace\" REAL"), QStringLiteral("\"new name\" REAL")),
                               QStringLiteral("CREATE INDEX \"ix [1]\" ON %1(\"select\")").arg(table),
                               {QStringLiteral("select=select"), QStringLiteral("sp ace=new name"), QStringLiteral("quo\"te=quo\"te"),
                                QStringLiteral("\u00fcn\u00ef=\u00fcn\u00ef"), QStringLiteral("id=id")}))
        << errors().join(u'\n').toStdString();
    // 2.5, q" and hex 01 must come through the renamed, quoted and non-ASCII columns.
    EXPECT_EQ(textOf(QStringLiteral("select \"new name\" || \"quo\"\"te\" || hex(\"\u00fcn\u00ef\") from %1").arg(table)),
              QStringLiteral("2.5q\"01"));
    // One row gives exactly one position, equal to the maximum.
    EXPECT_EQ(progress.positions, std::vector<int64_t>{1});
}

TEST_F(DmRebuildTest, an_old_name_holding_an_equals_sign_keeps_its_values)
{
    exec(QStringLiteral("create table eq(\"x=y\" text, \"p\" text); insert into eq values('kept', 'too');"));
    // "x=y=q" needs a split at the last '=' and "p=p=" a split at the first, so neither fixed
    // choice alone would keep both values.
    ASSERT_TRUE(modify(QStringLiteral("CREATE TABLE eq(q text, \"p=\" text)"), {},
                       {QStringLiteral("x=y=q"), QStringLiteral("p=p=")}, QStringLiteral("eq")))
        << errors().join(u'\n').toStdString();
    EXPECT_EQ(textOf(QStringLiteral("select q || '/' || \"p=\" from eq")), QStringLiteral("kept/too"));
}

TEST_F(DmRebuildTest, temporary_names_are_new_each_time)
{
    const QString first = dm.TempTableName(&conn);
    // Names are TMP_ followed by digits only.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^TMP_[0-9]+$")).match(first).hasMatch());
    exec(QStringLiteral("create table %1(a)").arg(first));
    // The first name now exists as a table, so the next one must differ.
    const QString second = dm.TempTableName(&conn);
    EXPECT_NE(second, first);
    // A second call differs from the previous name even though that name was never created.
    EXPECT_NE(dm.TempTableName(&conn), second);
}

TEST_F(DmRebuildTest, progress_reaches_the_row_count)
{
    RecordingProgress progress;
    ASSERT_TRUE(dm.ModifyTable(&conn, log, &progress, QStringLiteral("t"), QStringLiteral("CREATE TABLE t(id, a, b, c)"), {},
                               {QStringLiteral("id=id")}));
    EXPECT_EQ(progress.maxima, std::vector<int64_t>{3});
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.back(), 3);
}

TEST_F(DmRebuildTest, progress_rises_through_a_large_copy_and_ends_at_the_row_count)
{
    exec(QStringLiteral("create table big(id integer primary key, t text, r real, b blob);"
                        "with recursive s(i) as (select 1 union all select i + 1 from s where i < 5000) "
                        "insert into big select i, 'text ' || i, i * 0.5, randomblob(20) from s"));
    // The second pass rebuilds the already rebuilt table into one that keeps none of the mapped
    // columns; the row count must still be copied and reported.
    for (const bool sameColumns : {true, false}) {
        RecordingProgress progress;
        const QString create = sameColumns ? QStringLiteral("CREATE TABLE big(id integer primary key, t text, r real, b blob)")
                                           : QStringLiteral("CREATE TABLE big(n integer default 1)");
        ASSERT_TRUE(dm.ModifyTable(&conn, log, &progress, QStringLiteral("big"), create, {},
                                   {QStringLiteral("id=id"), QStringLiteral("t=t"), QStringLiteral("r=r"), QStringLiteral("b=b")}));
        // The maximum is the row count, 5000, in both passes.
        EXPECT_EQ(progress.maxima, std::vector<int64_t>{5000});
        ASSERT_GE(progress.positions.size(), 5u) << "the copy reports while it runs";
        EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end(), std::less_equal<int64_t>()))
            << "positions only rise";
        EXPECT_GT(progress.positions.front(), 0);
        // Every position before the last is below 5000, so the full count is reported only when
        // the copy ends.
        EXPECT_LT(progress.positions[progress.positions.size() - 2], 5000) << "the maximum comes when the copy ends";
        EXPECT_EQ(progress.positions.back(), 5000);
        // Even with no column copied, all 5000 rows remain, each with n at its default.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from big")), 5000);
    }
}

// Each stored value against each column affinity: the copy gives every
// value exactly what binding it to an INSERT would give.
TEST_F(DmRebuildTest, copied_values_keep_their_storage_class_as_bound_values_would)
{
    // Covers integers, a large integer, negative zero, whole and huge reals, numeric-looking text,
    // empty and non-empty blobs, and null.
    exec(QStringLiteral("create table s(v);"
                        "insert into s values(1), (4611686018427387904), (-0.0), (2.5), (3.0), (1e300), ('12'), (' 12 '),"
                        "('abc'), ('1e3'), ('0x10'), (''), (x''), (x'00ff'), (x'3132'), (null)"));
    const QString columns = QStringLiteral("v, i INTEGER, t TEXT, r REAL, n NUMERIC, b BLOB, d VARCHAR(2)");
    exec(QStringLiteral("create table expected(%1)").arg(columns));
    {
        // The expected table is filled by binding the same value into all seven columns, so each
        // column's affinity converts it as it would for a bound value.
        SqliteStatement insert = conn.prepare(QStringLiteral("insert into expected values(?1, ?1, ?1, ?1, ?1, ?1, ?1)"));
        SqliteStatement select = conn.prepare(QStringLiteral("select v from s order by rowid"));
        while (select.step()) {
            insert.bindColumn(1, select, 0);
            insert.step();
            insert.reset();
        }
    }
    // All seven new columns are filled from the single old column v.
    ASSERT_TRUE(modify(QStringLiteral("CREATE TABLE s(%1)").arg(columns), {},
                       {QStringLiteral("v=v"), QStringLiteral("v=i"), QStringLiteral("v=t"), QStringLiteral("v=r"),
                        QStringLiteral("v=n"), QStringLiteral("v=b"), QStringLiteral("v=d")},
                       QStringLiteral("s")))
        << errors().join(u'\n').toStdString();
    const QString values = QStringLiteral(
        "select group_concat(x, ';') from (select typeof(v) || quote(v) || typeof(i) || quote(i) || typeof(t) || quote(t) "
        "|| typeof(r) || quote(r) || typeof(n) || quote(n) || typeof(b) || quote(b) || typeof(d) || quote(d) as x "
        "from %1 order by rowid)");
    const QString copied = textOf(values.arg(QStringLiteral("s")));
    EXPECT_EQ(copied, textOf(values.arg(QStringLiteral("expected"))));
    // An empty blob must stay a blob in both the untyped and the INTEGER column.
    EXPECT_TRUE(copied.contains(QStringLiteral("blobX''blobX''"))) << copied.toStdString();
    // A null must stay null rather than become an empty value.
    EXPECT_TRUE(copied.contains(QStringLiteral("nullNULLnullNULL"))) << copied.toStdString();
}

TEST_F(DmRebuildTest, temporary_tables_survive_a_rebuild_also_inside_an_open_transaction)
{
    // The temporary table keep must survive both rebuilds.
    exec(QStringLiteral("create temp table keep(a); insert into keep values(1)"));
    const QStringList map{QStringLiteral("id=id"), QStringLiteral("a=a"), QStringLiteral("b=b"), QStringLiteral("c=c")};
    ASSERT_TRUE(modify(QStringLiteral("CREATE TABLE t(id integer primary key, a, b, c)"), kDeps, map))
        << errors().join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from temp.keep")), 1);
    exec(QStringLiteral("begin; insert into keep values(2)"));
    ASSERT_TRUE(modify(QStringLiteral("CREATE TABLE t(id integer primary key, a, b, c, d default 4)"), kDeps, map))
        << errors().join(u'\n').toStdString();
    EXPECT_TRUE(conn.inTransaction()) << "the caller's transaction stays the caller's";
    exec(QStringLiteral("commit"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from temp.keep")), 2);
    // The new column d takes its default 4 on each row: ids 1, 2, 3 give 14, 24, 34.
    EXPECT_EQ(dump(QStringLiteral("select id || d as x from t order by id")), QStringLiteral("14;24;34"));
}

TEST_F(DmRebuildTest, an_autoincrement_counter_above_the_largest_key_survives_the_rebuild)
{
    // seq's counter stands at 3 with only id 1 left; empty's counter stands at 1 with no rows.
    exec(QStringLiteral("create table seq(id integer primary key autoincrement, v text);"
                        "insert into seq(v) values('a'), ('b'), ('c'); delete from seq where id > 1;"
                        "create table empty(id integer primary key autoincrement);"
                        "insert into empty default values; delete from empty;"));
    ASSERT_TRUE(modify(QStringLiteral("CREATE TABLE seq(id integer primary key autoincrement, v text, w)"), {},
                       {QStringLiteral("id=id"), QStringLiteral("v=v")}, QStringLiteral("seq")))
        << errors().join(u'\n').toStdString();
    ASSERT_TRUE(modify(QStringLiteral("CREATE TABLE empty(id integer primary key autoincrement, w)"), {},
                       {QStringLiteral("id=id")}, QStringLiteral("empty")))
        << errors().join(u'\n').toStdString();
    // Both counters must survive the rebuild, even where they are above the largest key or the
    // table is empty.
    EXPECT_EQ(dump(QStringLiteral("select name || '=' || seq as x from sqlite_sequence order by name")),
              QStringLiteral("empty=1;seq=3"));
    exec(QStringLiteral("insert into seq(v) values('d')"));
    // The next insert continues from 3 to 4 rather than reusing 2.
    EXPECT_EQ(scalar(QStringLiteral("select max(id) from seq")), 4);
}

TEST_F(DmRebuildTest, generated_columns_are_computed_not_copied)
{
    exec(QStringLiteral("create table g(a integer, v as (a * 2), s as (a + 1) stored, b text);"
                        "insert into g(a, b) values(1, 'x'), (2, 'y');"));
    // v and s are in the map, yet the expected 122x and 243y show them recomputed from a.
    ASSERT_TRUE(modify(QStringLiteral("CREATE TABLE g(a integer, v as (a * 2), s as (a + 1) stored, b text, c)"), {},
                       {QStringLiteral("a=a"), QStringLiteral("v=v"), QStringLiteral("s=s"), QStringLiteral("b=b")},
                       QStringLiteral("g")))
        << errors().join(u'\n').toStdString();
    EXPECT_EQ(dump(QStringLiteral("select a || v || s || b as x from g order by a")), QStringLiteral("122x;243y"));
}

TEST_F(DmRebuildTest, changes_in_place_run_as_one_transaction)
{
    const QStringList statements{QStringLiteral("ALTER TABLE t RENAME COLUMN a TO name"),
                                 QStringLiteral("ALTER TABLE t DROP COLUMN c"),
                                 QStringLiteral("ALTER TABLE t ADD COLUMN d INTEGER NOT NULL DEFAULT(5)")};
    prompts.clear();
    // The arguments are the ALTER statements, then an empty create, deps and map, so no rebuild is
    // offered.
    ASSERT_TRUE(dm.AlterTable(&conn, log, nullptr, QStringLiteral("t"), statements, {}, {}, {}))
        << errors().join(u'\n').toStdString();
    // Each statement is logged and followed by OK.
    EXPECT_EQ(log, QStringList({statements[0], "OK", statements[1], "OK", statements[2], "OK"}));
    EXPECT_EQ(dump(QStringLiteral("select id || ',' || ifnull(name, 'N') || ',' || b || ',' || d as x from t order by id")),
              QStringLiteral("1,one,10,5;2,N,20,5;3,it's,30,5"));
    EXPECT_EQ(dm.ObjectKind(&conn, QStringLiteral("tb")), 3);
    EXPECT_EQ(scalar(QStringLiteral("pragma legacy_alter_table")), 0);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(DmRebuildTest, a_refused_change_in_place_rolls_back_all_of_it_and_says_so)
{
    const QString before = original();
    // The index on b makes the engine refuse to drop it, after the rename went through.
    EXPECT_FALSE(dm.AlterTable(&conn, log, nullptr, QStringLiteral("t"),
                               {QStringLiteral("ALTER TABLE t RENAME COLUMN a TO name"), QStringLiteral("ALTER TABLE t DROP COLUMN b")},
                               {}, {}, {}));
    EXPECT_EQ(original(), before);
    // The rename that ran before the refused drop has been undone as well.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from pragma_table_info('t') where name = 'a'")), 1);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("SQL command error:|"))) << errors()[0].toStdString();
    // The error must say that the earlier changes were rolled back.
    EXPECT_TRUE(errors()[0].contains(QStringLiteral("rolled back"))) << errors()[0].toStdString();
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(DmRebuildTest, a_change_the_engine_refuses_in_place_is_rebuilt_in_the_same_transaction)
{
    // t_c reads new.c, so the engine refuses to drop c in place.
    exec(QStringLiteral("create trigger t_c after update on t begin select new.c; end"));
    // The replayed t_c no longer refers to c, so it can be recreated on the new table.
    const QString deps = kDeps + QStringLiteral("\r\nCREATE TRIGGER t_c AFTER UPDATE ON t BEGIN SELECT 1; END;");
    ASSERT_TRUE(dm.AlterTable(&conn, log, nullptr, QStringLiteral("t"),
                              {QStringLiteral("ALTER TABLE t RENAME COLUMN a TO name"), QStringLiteral("ALTER TABLE t DROP COLUMN c")},
                              QStringLiteral("CREATE TABLE t(id integer primary key, name text, b integer)"), deps,
                              {QStringLiteral("id=id"), QStringLiteral("a=name"), QStringLiteral("b=b")}))
        << errors().join(u'\n').toStdString();
    // The refusal must be logged before the rebuild runs.
    EXPECT_TRUE(log.contains(QStringLiteral("Refused in place: rebuilding the table..."))) << log.join(u'\n').toStdString();
    EXPECT_EQ(dump(QStringLiteral("select id || ',' || ifnull(name, 'N') || ',' || b as x from t order by id")),
              QStringLiteral("1,one,10;2,N,20;3,it's,30"));
    // The schema must hold the table and all three dependents, with no temporary table left.
    EXPECT_EQ(dump(QStringLiteral("select name as x from sqlite_master order by name")), QStringLiteral("t;t_c;tb;tt"));
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
}

} // namespace

// Another connection on the same file, holding it in one of SQLite's lock states.
class RebuildLockedTest : public DmRebuildTest {
protected:
    // other opens the same test.db; foreign keys are turned on and the cache size is noted so both
    // can be checked after a failure.
    void SetUp() override
    {
        DmRebuildTest::SetUp();
        other.setDriver(EngineLibrary());
        other.setDatabase(path(QStringLiteral("test.db")));
        other.open();
        exec(QStringLiteral("pragma foreign_keys = on"));
        cacheSize = scalar(QStringLiteral("pragma cache_size"));
    }
    void TearDown() override
    {
        other.close();
        DmRebuildTest::TearDown();
    }
    // Checks that the rebuild put back foreign_keys, legacy_alter_table and cache_size, and left
    // no transaction open.
    void expectSettingsRestored()
    {
        EXPECT_EQ(scalar(QStringLiteral("pragma foreign_keys")), 1);
        EXPECT_EQ(scalar(QStringLiteral("pragma legacy_alter_table")), 0);
        EXPECT_EQ(scalar(QStringLiteral("pragma cache_size")), cacheSize);
        EXPECT_FALSE(conn.inTransaction());
    }

    SqliteConnection other;
    int64_t cacheSize = 0;
    const QStringList map{QStringLiteral("id=id"), QStringLiteral("a=a"), QStringLiteral("b=b"), QStringLiteral("c=c")};
};

TEST_F(RebuildLockedTest, a_begin_refused_by_a_writer_restores_the_connection_settings)
{
    // other's immediate transaction holds the write lock, so the rebuild cannot begin its own.
    other.execute(QStringLiteral("begin immediate"));
    const QString before = original();
    EXPECT_FALSE(modify(QStringLiteral("CREATE TABLE t(id integer primary key, a, b, c)"), kDeps, map));
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("Modify table error:|"))) << errors()[0].toStdString();
    expectSettingsRestored();
    other.execute(QStringLiteral("rollback"));
    EXPECT_EQ(original(), before);
}

TEST_F(RebuildLockedTest, a_commit_refused_by_a_reader_is_a_failure_and_rolls_back)
{
    // The open read keeps a shared lock, so the rebuild cannot commit.
    SqliteStatement reading = other.prepare(QStringLiteral("select id from t"));
    other.execute(QStringLiteral("begin"));
    ASSERT_TRUE(reading.step()); // holds the shared lock until the statement ends
    const QString before = original();
    EXPECT_FALSE(modify(QStringLiteral("CREATE TABLE t(id integer primary key, a, b, c, d default 1)"), kDeps, map));
    ASSERT_FALSE(errors().isEmpty());
    // The commit error comes after earlier entries, so the last error is checked.
    EXPECT_TRUE(errors().last().startsWith(QStringLiteral("Modify table error:|"))) << errors().last().toStdString();
    expectSettingsRestored();
    reading = SqliteStatement();
    other.execute(QStringLiteral("rollback"));
    EXPECT_EQ(original(), before);
}
