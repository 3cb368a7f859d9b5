/*
 * Tests the SQLite layer under the data manager: loading the engine library, mapping declared
 * column types to field kinds, reading values through `SqliteQuery`, writing reals as text,
 * user-defined collation, closing connections, progress handlers, the steps-per-row estimate and
 * `SqliteRunner`. Each `ConnectionTest` runs on the `DbTest` fixture's open `conn`, writes with
 * `exec` and reads back with `scalar` and `textOf`. Progress handlers are scoped objects: a
 * handler reports only while it exists.
 */
#include "db_fixture.h"

#include "sqlite/sqlite_engine.h"
#include "sqlite/sqlite_field.h"
#include "sqlite/sqlite_progress.h"
#include "sqlite/sqlite_runner.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// A second load of the same library file returns the same engine pointer. The version text starts
// with "3".
TEST(SqliteEngineTest, loads_the_engine_and_reports_its_version)
{
    QString error;
    auto engine = SqliteEngine::Load(EngineLibrary(), &error);
    ASSERT_TRUE(engine) << error.toStdString();
    EXPECT_TRUE(engine->version().startsWith(u'3'));
    EXPECT_EQ(SqliteEngine::Load(EngineLibrary(), &error), engine) << "one engine per library file";
}

TEST(SqliteEngineTest, a_file_that_is_no_sqlite_library_is_an_error_that_says_so)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("not_a_library.so"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just text");
    file.close();
    // A text file, a real library that is not SQLite (Qt Core) and a missing file each fail, with
    // a message naming the SQLite library.
    for (const QString &path : {text, QStringLiteral(QT_CORE_LIBRARY), dir.filePath(QStringLiteral("missing.so"))}) {
        QString error;
        EXPECT_FALSE(SqliteEngine::Load(path, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("SQLite library"))) << error.toStdString();
    }
}

struct KindCase {
    // The declared type text.
    const char *declType;
    FieldKind kind;
    // The expected size: set only for string types.
    int size;
    // The expected precision, together with `scale` below, for numeric types.
    int precision;
    int scale;
};

class FieldKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(FieldKindTest, declared_type_gives_kind_and_size)
{
    // Sets the size given to a plain "text" type, so that case expects 4096 while "string" gets
    // 255.
    SetTextFieldWidth(4096);
    const KindCase &c = GetParam();
    const SqliteField field = FieldFromDeclType(QStringLiteral("f"), QString::fromLatin1(c.declType), true);
    EXPECT_EQ(field.kind, c.kind) << c.declType;
    EXPECT_EQ(field.size, c.size) << c.declType;
    EXPECT_EQ(field.precision, c.precision) << c.declType;
    EXPECT_EQ(field.scale, c.scale) << c.declType;
    // With the third argument false, every declared type maps to a string of size 255.
    const SqliteField typeless = FieldFromDeclType(QStringLiteral("f"), QString::fromLatin1(c.declType), false);
    EXPECT_EQ(typeless.kind, FieldKind::String);
    EXPECT_EQ(typeless.size, 255);
}

// Spaces inside the parentheses are allowed, and "8.3" reads like "8,2" does. "unsigned big int"
// falls back to a 255-character string, the same as an empty type.
INSTANTIATE_TEST_SUITE_P(
    DeclaredTypes, FieldKindTest,
    ::testing::Values(KindCase{"VARCHAR(30)", FieldKind::String, 30, 0, 0}, KindCase{"char(2)", FieldKind::String, 2, 0, 0},
                      KindCase{"varchar2( 7 )", FieldKind::String, 7, 0, 0},
                      KindCase{"NUMERIC(10,2)", FieldKind::Float, 0, 10, 2},
                      KindCase{"numeric(8.3)", FieldKind::Float, 0, 8, 3}, KindCase{"INTEGER", FieldKind::Integer, 0, 0, 0},
                      KindCase{"real", FieldKind::Float, 0, 0, 0}, KindCase{"float", FieldKind::Float, 0, 0, 0},
                      KindCase{"money", FieldKind::Currency, 0, 0, 0}, KindCase{"logical", FieldKind::Boolean, 0, 0, 0},
                      KindCase{"date", FieldKind::Date, 0, 0, 0}, KindCase{"time", FieldKind::Time, 0, 0, 0},
                      KindCase{"DateTime", FieldKind::DateTime, 0, 0, 0},
                      KindCase{"timestamp", FieldKind::TimeStamp, 0, 0, 0}, KindCase{"text", FieldKind::String, 4096, 0, 0},
                      KindCase{"string", FieldKind::String, 255, 0, 0}, KindCase{"", FieldKind::String, 255, 0, 0},
                      KindCase{"unsigned big int", FieldKind::String, 255, 0, 0},
                      KindCase{"blob", FieldKind::Blob, 0, 0, 0}, KindCase{"graphic", FieldKind::Graphic, 0, 0, 0},
                      KindCase{"memo", FieldKind::Memo, 0, 0, 0}, KindCase{"LONGTEXT", FieldKind::Memo, 0, 0, 0}));

class ConnectionTest : public DbTest {};

TEST_F(ConnectionTest, values_keep_their_storage_class_and_full_value_whatever_the_field_kind)
{
    exec(QStringLiteral("create table t(i integer, r real, s varchar(3), b blob, z blob)"));
    // 9007199254740993 is 2^53 + 1, which no double holds exactly, so equality proves it stays a
    // 64-bit integer. The `varchar(3)` value keeps all its characters, and the empty blob stays a
    // blob rather than a null.
    exec(QStringLiteral("insert into t values(9007199254740993, 0.30000000000000004, 'longer than three', x'00ff', x'')"));
    SqliteQuery query;
    query.setConnection(&conn);
    query.setSql(QStringLiteral("select * from t"));
    query.open();
    EXPECT_EQ(query.value(0).type, SqlValue::Integer);
    EXPECT_EQ(query.value(0).integer, 9007199254740993LL);
    EXPECT_EQ(query.value(0).text(), QStringLiteral("9007199254740993"));
    EXPECT_EQ(query.value(1).real, 0.30000000000000004);
    EXPECT_EQ(query.value(1).textBytes(), QByteArray("0.30000000000000004"));
    EXPECT_EQ(query.value(1).text(), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(query.text(2), QStringLiteral("longer than three"));
    EXPECT_EQ(query.value(3).bytes, QByteArray("\x00\xff", 2));
    EXPECT_EQ(query.value(4).type, SqlValue::Blob);
    EXPECT_TRUE(query.value(4).bytes.isEmpty());
}

// For each value, `fromReal` produces the same text SQLite does. For 0.30000000000000004 and 1/3,
// the text keeps enough digits to read back the same double.
TEST_F(ConnectionTest, reals_read_as_sqlite_writes_them_unless_that_loses_digits)
{
    for (const double x : {1.5, 2.0, 1e300, 1e-5, 123456789012345.0, 0.1, -3.25, 1e15, 100.0, 1e-300}) {
        SqliteStatement sqlite = conn.prepare(QStringLiteral("select cast(?1 as text)"));
        sqlite.bindReal(1, x);
        ASSERT_TRUE(sqlite.step());
        EXPECT_EQ(SqlValue::fromReal(x).textBytes(), sqlite.columnBytes(0)) << x;
    }
    EXPECT_EQ(SqlValue::fromReal(0.30000000000000004).textBytes(), QByteArray("0.30000000000000004"));
    EXPECT_EQ(SqlValue::fromReal(1.0 / 3).textBytes().toDouble(), 1.0 / 3);
}

TEST_F(ConnectionTest, user_named_collation_orders_by_the_locale_and_totally)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The default locale is restored right after the collation is defined, yet the order below is
    // still expected to follow that locale.
    conn.defineCollation(QStringLiteral("LOC"));
    QLocale::setDefault(saved);
    exec(QStringLiteral("create table w(x text collate LOC); insert into w values('b'),('B'),('a'),('C');"
                        "create index wx on w(x)"));
    SqliteQuery query;
    query.setConnection(&conn);
    query.setSql(QStringLiteral("select group_concat(x, '') from (select x from w order by x)"));
    query.open();
    const QString order = query.text(0);
    // "b" and "B" sort next to each other. The single match for "b" shows that the two still
    // compare unequal, which keeps the index valid, as the integrity check confirms.
    EXPECT_EQ(order.toLower(), QStringLiteral("abbc")) << order.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from w where x = 'b'")), 1) << "case differs: not equal";
    query.close();
    EXPECT_EQ(textOf(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
}

TEST_F(ConnectionTest, closing_the_connection_closes_the_datasets_bound_to_it)
{
    exec(QStringLiteral("create table t(a); insert into t values(1)"));
    SqliteQuery query;
    query.setConnection(&conn);
    query.setSql(QStringLiteral("select * from t"));
    query.open();
    ASSERT_TRUE(query.isOpen());
    // Closing the connection closes the query bound to it, and its values read as null.
    conn.close();
    EXPECT_FALSE(query.isOpen());
    EXPECT_TRUE(query.value(0).isNull());
}

TEST_F(ConnectionTest, must_exist_refuses_a_missing_file_and_creates_nothing)
{
    SqliteConnection other;
    other.setDriver(EngineLibrary());
    other.setDatabase(path(QStringLiteral("missing.db")));
    // With `mustExist` set, opening throws, leaves the connection closed and creates no file.
    other.setMustExist(true);
    EXPECT_THROW(other.open(), SqliteError);
    EXPECT_FALSE(other.connected());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing.db"))));
}

TEST_F(ConnectionTest, a_progress_handler_reports_rising_steps_until_it_goes)
{
    const QString count = QStringLiteral(
        "with recursive s(i) as (select 1 union all select i + 1 from s where i < 20000) select count(*) from s");
    std::vector<int64_t> steps;
    {
        // Reports every 1000 engine steps. The handler is removed when this scope ends.
        SqliteProgressHandler handler(conn, 1000, [&](int64_t soFar) { steps.push_back(soFar); });
        EXPECT_EQ(scalar(count), 20000);
    }
    ASSERT_GE(steps.size(), 20u) << "one call every 1000 steps of a 20000-row statement";
    // No step count is lower than or equal to the one before it, so the counts rise strictly.
    EXPECT_TRUE(std::adjacent_find(steps.begin(), steps.end(), std::greater_equal<int64_t>()) == steps.end());
    const size_t seen = steps.size();
    EXPECT_EQ(scalar(count), 20000);
    EXPECT_EQ(steps.size(), seen) << "no calls once the handler went";
}

TEST_F(ConnectionTest, a_throwing_progress_callback_interrupts_the_statement)
{
    exec(QStringLiteral("create table t(a)"));
    // The exception thrown by the callback interrupts the statement, which surfaces as a
    // `SqliteError`. The insert keeps none of its rows.
    SqliteProgressHandler handler(conn, 100, [](int64_t) { throw std::runtime_error("stop"); });
    EXPECT_THROW(conn.execute(QStringLiteral("with recursive s(i) as (select 1 union all select i + 1 from s "
                                             "where i < 10000) insert into t select i from s")),
                 SqliteError);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t")), 0);
}

TEST_F(ConnectionTest, steps_per_row_come_from_the_statements_loops)
{
    exec(QStringLiteral("create table s(a, b); create table t(a, b);"
                        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
                        "insert into s select i, i from n"));
    const QString copy = QStringLiteral("insert into t (a, b) select a, b from s");
    const int64_t perRow = StepsPerRow(conn, copy);
    int64_t steps = 0;
    {
        // An interval of 1 makes the last reported count the statement's total number of steps.
        SqliteProgressHandler handler(conn, 1, [&](int64_t soFar) { steps = soFar; });
        conn.execute(copy);
    }
    // An upper estimate, within a few steps of what a row really took.
    EXPECT_GE(perRow * 1000, steps - 100);
    EXPECT_LE(perRow * 1000, steps * 3 / 2);
}

struct RunnerCase {
    // The script text given to the runner.
    const char *script;
    // Otherwise the 1-based position just past the last completed statement. In the duplicate
    // case, the first statement's 24 characters end before position 25. The "ää" case gives 28, so
    // the position counts characters, not UTF-8 bytes.
    int position; // 0: runs through
    // The expected row count of `t` after the run.
    int rows;
};

class RunnerTest : public DbTest, public ::testing::WithParamInterface<RunnerCase> {};

TEST_P(RunnerTest, runs_statements_in_order_and_records_where_the_rest_starts)
{
    exec(QStringLiteral("create table t(a unique)"));
    // A fresh runner per case, so `failingPosition` reflects only this run.
    SqliteRunner runner;
    const RunnerCase &c = GetParam();
    if (c.position == 0) {
        EXPECT_NO_THROW(runner.run(conn, QString::fromUtf8(c.script)));
    } else {
        EXPECT_THROW(runner.run(conn, QString::fromUtf8(c.script)), SqliteError);
    }
    EXPECT_EQ(runner.failingPosition(), c.position);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t")), c.rows);
}

// A trailing comment after the last statement runs through with position 0. A script that fails on
// its first statement gives position 1 and inserts no rows.
INSTANTIATE_TEST_SUITE_P(
    Scripts, RunnerTest,
    ::testing::Values(RunnerCase{"insert into t values(1); insert into t values(2);", 0, 2},
                      RunnerCase{"insert into t values(1);\r\n  insert into t values(1);", 25, 1},
                      RunnerCase{"insert into t values('\u00e4\u00e4');\nbogus;", 28, 1},
                      RunnerCase{"bogus; insert into t values(1)", 1, 0},
                      RunnerCase{"select * from t; -- only a comment after\n", 0, 0}));

} // namespace
