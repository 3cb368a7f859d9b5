/*
 * Checks the SQL text helpers. ClassifyStatement returns a kind code and leaves a name in the
 * shared PendingSelectionName slot. ExtractObjectName reads an upper-cased name from a position.
 * The other helpers classify queries, judge whether a run changed the schema, strip comments,
 * format fixed-width result cells and detect blank text. The last test feeds every routine huge
 * and unbalanced text.
 */
#include "sql_text.h"

#include <gtest/gtest.h>

using namespace tessaly;

namespace {

// A statement, the kind code expected, and the name expected in PendingSelectionName afterwards.
struct ClassifyCase {
    const char *sql;
    int kind;
    const char *name;
};

class ClassifyStatementTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyStatementTest, returns_kind_and_sets_pending_name)
{
    const ClassifyCase &c = GetParam();
    // The slot is shared state, so it is set to "stale" first. A case that expects "" then proves
    // the call cleared it.
    PendingSelectionName() = QStringLiteral("stale");
    EXPECT_EQ(ClassifyStatement(QString::fromUtf8(c.sql)), c.kind);
    EXPECT_EQ(PendingSelectionName(), QString::fromUtf8(c.name));
}

// Kinds: 1 for table (ALTER TABLE too), 2 view, 3 trigger, 4 index, 12-14 drop of a view, trigger
// or index, 101-103 insert, update, delete, and 0 otherwise. The name is the next word, ASCII
// upper-cased as is: "IF", "IX;". A bracketed name gives "".
INSTANTIATE_TEST_SUITE_P(
    Statements, ClassifyStatementTest,
    ::testing::Values(ClassifyCase{"  create   table  Foo (id)", 1, "FOO"},
                      ClassifyCase{"select 1; CREATE TABLE x(a)", 0, ""},
                      ClassifyCase{"DROP TABLE a;\r\nCREATE TABLE a(x)", 1, "A"},
                      ClassifyCase{"CREATE UNIQUE INDEX i ON t(a)", 4, "I"},
                      ClassifyCase{"CREATE INDEX [i] ON t(a)", 4, ""},
                      ClassifyCase{"CREATE TABLE IF NOT EXISTS t(a)", 1, "IF"},
                      ClassifyCase{"alter table t1 add column c", 1, "T1"},
                      ClassifyCase{"create view v1 as select 1", 2, "V1"},
                      ClassifyCase{"create trigger tr1 after insert on t begin select 1; end", 3, "TR1"},
                      ClassifyCase{"drop view v", 12, "V"},
                      ClassifyCase{"drop trigger tr", 13, "TR"},
                      ClassifyCase{"DROP INDEX ix;", 14, "IX;"},
                      ClassifyCase{"insert into t values(1)", 101, ""},
                      ClassifyCase{"update t set a=1", 102, ""},
                      ClassifyCase{"delete from t", 103, ""},
                      ClassifyCase{"select * from t", 0, ""},
                      ClassifyCase{"", 0, ""},
                      ClassifyCase{"CREATE TABLE", 1, ""},
                      ClassifyCase{"create table ÄÖ(x)", 1, "ÄÖ"}));

TEST(ExtractObjectName, stops_at_separators_and_upper_cases_ascii_only)
{
    // Reading from position 14 yields T1 and stops at '(' or '*'. A position past the end gives an
    // empty string, and a negative one reads from the start.
    EXPECT_EQ(ExtractObjectName(QStringLiteral("*CREATE TABLE t1(a)"), 14), QStringLiteral("T1"));
    EXPECT_EQ(ExtractObjectName(QStringLiteral("*CREATE TABLE t1*x"), 14), QStringLiteral("T1"));
    EXPECT_EQ(ExtractObjectName(QStringLiteral("short"), 99), QString());
    // Only ASCII letters are upper-cased, so é stays lower case.
    EXPECT_EQ(ExtractObjectName(QStringLiteral("é name"), -5), QStringLiteral("é"));
}

TEST(ClassifyQuery, tells_queries_from_pragmas_and_others)
{
    EXPECT_EQ(ClassifyQuery(QStringLiteral("\r\n  select*from t")), 1);
    EXPECT_EQ(ClassifyQuery(QStringLiteral("SELECT 1")), 1);
    EXPECT_EQ(ClassifyQuery(QStringLiteral("PRAGMA table_info(t)")), 2);
    EXPECT_EQ(ClassifyQuery(QStringLiteral("EXPLAIN SELECT 1")), 0);
    EXPECT_EQ(ClassifyQuery(QStringLiteral("selected")), 0);
}

TEST(ChangesSchema, answers_by_success_and_statement_count)
{
    // A failed single CREATE gives false, while a failed two-statement batch or a failed ALTER
    // gives true. After success, INSERT gives false and DROP gives true.
    EXPECT_FALSE(ChangesSchema(false, QStringLiteral("CREATE TABLE T(A);")));
    EXPECT_TRUE(ChangesSchema(false, QStringLiteral("CREATE TABLE T(A); INSERT INTO T VALUES(1);")));
    EXPECT_FALSE(ChangesSchema(true, QStringLiteral("INSERT INTO T VALUES(1);")));
    EXPECT_TRUE(ChangesSchema(true, QStringLiteral("DROP TABLE T;")));
    EXPECT_TRUE(ChangesSchema(false, QStringLiteral("ALTER TABLE T ADD B")));
}

TEST(StripComments, removes_block_and_line_comments_but_keeps_trailing_ones)
{
    EXPECT_EQ(StripComments(QStringLiteral("a */ b /* c */ d")), QStringLiteral("a */ b  d"));
    EXPECT_EQ(StripComments(QStringLiteral("  /* open  ")), QStringLiteral("/* open"));
    EXPECT_EQ(StripComments(QStringLiteral("-- head\r\nselect 1; -- tail\r\n\r\n  \r\nselect 2;")),
              QStringLiteral("select 1; -- tail\r\nselect 2;"));
    EXPECT_EQ(StripComments(QStringLiteral("a\nb\n")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(StripComments(QStringLiteral("x //* c */* d */ y")), QStringLiteral("x  y"));
}

TEST(StripComments, leaves_markers_inside_quotes_alone)
{
    // Single quotes, double quotes and square brackets all shield comment markers. An apostrophe
    // inside a line comment does not open a string.
    EXPECT_EQ(StripComments(QStringLiteral("select '/* not */' /* yes */")), QStringLiteral("select '/* not */'"));
    EXPECT_EQ(StripComments(QStringLiteral("select \"a/*b\", [c*/d] /**/ from t")),
              QStringLiteral("select \"a/*b\", [c*/d]  from t"));
    EXPECT_EQ(StripComments(QStringLiteral("x; -- it's\r\nselect '/* kept */' /* gone */")),
              QStringLiteral("x; -- it's\r\nselect '/* kept */'"));
}

TEST(FormatCell, pads_cuts_and_clamps_width)
{
    // true pads on the right and false on the left, and every cell ends in " | ". Width 0 gives
    // the text plus three spaces, a CR LF pair becomes "~~", and a width below the text length
    // cuts the text.
    EXPECT_EQ(FormatCell(QStringLiteral("abc"), 5, true), QStringLiteral("abc   | "));
    EXPECT_EQ(FormatCell(QStringLiteral("abc"), 5, false), QStringLiteral("  abc | "));
    EXPECT_EQ(FormatCell(QStringLiteral("abcdef"), 0, true), QStringLiteral("abcdef   | "));
    EXPECT_EQ(FormatCell(QStringLiteral("a\r\nb"), 4, true), QStringLiteral("a~~b | "));
    // A width of 100 is clamped, giving 67 characters: a 64-wide cell plus the three-character " |
    // ".
    EXPECT_EQ(FormatCell(QString(100, u'x'), 100, true).size(), 67);
    EXPECT_EQ(FormatCell(QStringLiteral("abcdef"), 3, true), QStringLiteral("abc | "));
}

TEST(IsBlank, spaces_and_control_characters_only_are_blank)
{
    EXPECT_TRUE(IsBlank(QStringLiteral(" \t\r\n")));
    EXPECT_FALSE(IsBlank(QStringLiteral(" x ")));
}

// Every routine takes any text: huge, unbalanced, only line breaks.
TEST(BadInput, routines_finish_on_large_and_odd_texts)
{
    const QString big = QString(5'000'000, u' ') + QStringLiteral("/*") + QString(5'000'000, u'\n');
    const QString odd[] = {QString(), QStringLiteral("\r"), QStringLiteral("*/*/"), QStringLiteral("'/*"),
                           QStringLiteral("[[[--"), big};
    for (const QString &text : odd) {
        ClassifyStatement(text);
        ClassifyQuery(text);
        EXPECT_FALSE(StripComments(text).size() > text.size());
        // A 10-wide cell plus " | " gives 13 characters whatever the input, including the
        // 10-million-character text.
        EXPECT_EQ(FormatCell(text, 10, false).size(), 13);
    }
    // The surrounding spaces and line breaks are trimmed away, leaving only the unclosed marker.
    EXPECT_EQ(StripComments(big), QStringLiteral("/*"));
}

} // namespace
