/*
 * Exercises SqliteTable, a dataset over one table or view that pages through its rows a few at a
 * time on the fixture's connection. A derived fixture fills a table whose rowids are spread out,
 * opens it with a small page size and collects column 0 over a forward walk. The tests check
 * paging in both directions, lazy reading of the first page, locating by rowid, windows by
 * position, the choice of rowid alias, read-only views, deletes and an empty table.
 */
#include "db_fixture.h"

#include "sqlite/sqlite_table.h"

using namespace tessaly;
using namespace tessaly::test;

namespace {

class TableDatasetTest : public DbTest {
protected:
    // Rows 1..n with a = rowid * 10, rowids spread out.
    void fill(int rows)
    {
        exec(QStringLiteral("create table t(a integer, b text)"));
        // The recursive CTE counts i from 1 to rows and stores rowid i*3 and a i*10, so fill(10)
        // gives rowids 3..30 and a values 10..100, with gaps between rowids.
        exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                            "insert into t(rowid, a, b) select i * 3, i * 10, 'row ' || i from n")
                 .arg(rows));
    }
    // The connection, name and page size are set before open(); with the default page size of 4,
    // ten rows span three pages (4, 4 and 2).
    void openTable(const QString &name, int pageSize = 4)
    {
        table.setConnection(&conn);
        table.setTableName(name);
        table.setPageSize(pageSize);
        table.open();
    }
    // Collects column 0, the a value, not the rowid.
    std::vector<int64_t> walkForward()
    {
        std::vector<int64_t> seen;
        for (table.first(); !table.eof(); table.next())
            seen.push_back(table.value(0).integer);
        return seen;
    }

    SqliteTable table;
};

// Ten rows at page size 4 force two page loads each way, so both walks cross page boundaries.
TEST_F(TableDatasetTest, walks_forward_and_back_across_pages_holding_one_page)
{
    fill(10);
    openTable(QStringLiteral("t"));
    const std::vector<int64_t> forward = walkForward();
    ASSERT_EQ(forward.size(), 10u);
    EXPECT_EQ(forward.front(), 10);
    EXPECT_EQ(forward.back(), 100);
    EXPECT_EQ(table.currentRowId(), 30) << "eof stays on the last row";
    std::vector<int64_t> backward;
    for (table.last(); !table.bof(); table.prior())
        backward.push_back(table.value(0).integer);
    ASSERT_EQ(backward.size(), 10u);
    EXPECT_EQ(backward.front(), 100);
    EXPECT_EQ(backward.back(), 10);
    EXPECT_EQ(table.fieldCount(), 2) << "the rowid is no field";
}

// The insert happens after first() but before any row is read, and the new rowid 1 sorts before
// rowid 3, so the read sees it: first() alone does not load the page.
TEST_F(TableDatasetTest, a_just_opened_table_reads_its_first_page_when_a_row_is_asked_for)
{
    fill(10);
    openTable(QStringLiteral("t"));
    table.first();
    exec(QStringLiteral("insert into t(rowid, a, b) values (1, 5, 'new')"));
    EXPECT_EQ(table.currentRowId(), 1);
    EXPECT_EQ(table.value(0).integer, 5);
    const std::vector<int64_t> forward = walkForward();
    ASSERT_EQ(forward.size(), 11u);
    EXPECT_EQ(forward.front(), 5);
    EXPECT_EQ(forward.back(), 100);
}

// Rowid 27 is i = 9, so a is 90; 28 is no multiple of 3, so it is not found.
TEST_F(TableDatasetTest, locates_rows_by_rowid_and_reads_windows_by_position)
{
    fill(25);
    openTable(QStringLiteral("t"));
    EXPECT_TRUE(table.locate(27));
    EXPECT_EQ(table.value(0).integer, 90);
    EXPECT_FALSE(table.locate(28));
    EXPECT_EQ(table.currentRowId(), 27) << "a failed locate keeps the position";
    EXPECT_EQ(table.recordCount(), 25);
    for (const auto &[first, count] : std::vector<std::pair<int, int>>{{0, 5}, {10, 5}, {22, 5}, {3, 2}, {21, 4}}) {
        const std::vector<SqliteRow> rows = table.rows(first, count);
        // Windows are clipped at the end: {22, 5} gives 3 rows, with rowids 69, 72 and 75, since
        // position p holds rowid (p + 1) * 3.
        ASSERT_EQ(int(rows.size()), std::min(count, 25 - first)) << first;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].rowid, (first + int64_t(i) + 1) * 3) << first;
    }
}

struct AliasCase {
    const char *create;
    const char *alias; // empty: read-only
};

class RowIdAliasTest : public TableDatasetTest, public ::testing::WithParamInterface<AliasCase> {};

// The expected alias is the first of rowid, _rowid_ and oid that no column uses; when all three
// are taken, or the object is a WITHOUT ROWID table or a view, the alias is empty.
TEST_P(RowIdAliasTest, addresses_rows_by_the_first_rowid_name_no_column_hides)
{
    exec(QString::fromLatin1(GetParam().create));
    openTable(QStringLiteral("x"));
    EXPECT_EQ(table.rowIdName(), QString::fromLatin1(GetParam().alias));
    EXPECT_EQ(table.byRowId(), !table.rowIdName().isEmpty());
    EXPECT_EQ(table.fieldCount(), 3) << "real columns named like the rowid stay fields";
    // Column 0 holds 1 in every case, whatever it is named.
    EXPECT_EQ(table.text(0), QStringLiteral("1"));
    // A dataset not addressed by rowid reports -1 as its row id.
    EXPECT_EQ(table.currentRowId() == -1, !table.byRowId());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RowIdAliasTest,
    ::testing::Values(AliasCase{"create table x(a, b, c); insert into x values(1, 2, 3)", "rowid"}, AliasCase{"create table x(rowid, b, c); insert into x values(1, 2, 3)", "_rowid_"},
                      AliasCase{"create table x(rowid, _rowid_, c); insert into x values(1, 2, 3)", "oid"},
                      AliasCase{"create table x(rowid, _rowid_, oid); insert into x values(1, 2, 3)", ""},
                      AliasCase{"create table x(a primary key, b, c) without rowid; insert into x values(1, 2, 3)", ""},
                      AliasCase{"create table y(a, b, c); insert into y values(1, 2, 3); create view x as select * from y", ""}));

TEST_F(TableDatasetTest, read_only_datasets_page_by_position_and_refuse_edits)
{
    fill(10);
    exec(QStringLiteral("create view v as select a, b from t"));
    openTable(QStringLiteral("v"));
    EXPECT_EQ(walkForward().size(), 10u);
    table.last();
    EXPECT_EQ(table.value(0).integer, 100);
    // Positional paging on a view still clips: 10 rows from position 8 leave 2.
    EXPECT_EQ(table.rows(8, 5).size(), 2u);
    EXPECT_THROW(table.deleteRow(3), SqliteError);
}

// fill(3) leaves rowids 3, 6 and 9, so deleting 6 leaves "3,9" and a second delete of 6 finds
// nothing.
TEST_F(TableDatasetTest, a_delete_binds_the_rowid_and_a_missing_row_is_a_failure)
{
    fill(3);
    openTable(QStringLiteral("t"));
    table.deleteRow(6);
    EXPECT_EQ(textOf(QStringLiteral("select group_concat(rowid) from t")), QStringLiteral("3,9"));
    EXPECT_THROW(table.deleteRow(6), SqliteError) << "no such row";
}

// Neither the opening read nor last() finds a row, so no position is ever taken.
TEST_F(TableDatasetTest, an_empty_table_is_empty_at_both_ends)
{
    exec(QStringLiteral("create table e(a)"));
    openTable(QStringLiteral("e"));
    EXPECT_TRUE(table.isEmpty());
    table.last();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.currentRowId(), -1);
    EXPECT_TRUE(table.rows(0, 10).empty());
}

} // namespace
