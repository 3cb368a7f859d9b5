/*
 * Fetches pages of a table's rows. When keyed() holds, pages are keyset reads on the rowid through
 * statements prepared once and cached per direction. at() instead starts from a mark of the rank
 * index and skips the remainder with OFFSET. Otherwise the calls fall back on the table's
 * positional rows(), or on rowsBeside() around a primary key. read() turns a stepped statement
 * into rows with the rowid split off. It resets the statement even when a step throws, so the
 * cached statements can be bound again.
 */
#include "row_pager.h"

#include "sql_names.h"
#include "sqlite/sqlite_connection.h"

#include <algorithm>
#include <limits>

namespace tessaly {
namespace {

// Used as the "before the first" and "past the last" rowid.
constexpr int64_t kMinRowId = std::numeric_limits<int64_t>::min();
constexpr int64_t kMaxRowId = std::numeric_limits<int64_t>::max();

} // namespace

SqliteStatement &RowPager::statement(bool forward)
{
    // Forward pages read rowid >= ?1 ascending and backward pages rowid <= ?1 descending, both
    // with ?2 as the limit.
    SqliteStatement &statement = forward ? m_forward : m_backward;
    if (!statement.isValid()) {
        const QString key = m_table->rowIdName();
        statement = m_table->connection()->prepare(
            QStringLiteral("select %1, * from %2 where %1 %3 ?1 order by %1 %4 limit ?2")
                .arg(key, QuoteIdentifier(m_table->tableName()), forward ? QStringLiteral(">=") : QStringLiteral("<="),
                     forward ? QStringLiteral("asc") : QStringLiteral("desc")));
    }
    return statement;
}

std::vector<SqliteRow> RowPager::keyset(bool forward, int64_t key, bool inclusive, int n)
{
    // An exclusive step past the extreme rowid would overflow key + 1 or key - 1, so it answers no
    // rows.
    if (n <= 0 || (!inclusive && key == (forward ? kMaxRowId : kMinRowId)))
        return {};
    SqliteStatement &query = statement(forward);
    // An exclusive read moves the bound by one: after rowid 10, reading forward starts at 11.
    query.bindInteger(1, inclusive ? key : (forward ? key + 1 : key - 1));
    query.bindInteger(2, n);
    std::vector<SqliteRow> rows = read(query, n);
    // Backward reads arrive descending, so they are reversed: before 10 with n 3 gives 9, 8, 7,
    // returned as 7, 8, 9.
    if (!forward)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<SqliteRow> RowPager::read(SqliteStatement &query, int n)
{
    std::vector<SqliteRow> rows;
    rows.reserve(size_t(n));
    // Column 0 is the rowid selected in front of *, so values take columns 1 onward.
    const int columns = query.columnCount();
    try {
        while (query.step()) {
            SqliteRow &row = rows.emplace_back();
            row.rowid = query.columnInteger(0);
            row.values.reserve(size_t(columns - 1));
            for (int i = 1; i < columns; ++i)
                row.values.push_back(query.columnValue(i));
        }
    } catch (...) {
        query.reset();
        throw;
    }
    query.reset();
    return rows;
}

std::vector<SqliteRow> RowPager::at(int64_t rank, int n)
{
    if (!keyed())
        return m_table->rows(rank, n);
    if (n <= 0 || rank < 0)
        return {};
    if (!m_ranked.isValid())
        m_ranked = m_table->connection()->prepare(
            QStringLiteral("select %1, * from %2 where %1 >= ?1 order by %1 limit ?2 offset ?3")
                .arg(m_table->rowIdName(), QuoteIdentifier(m_table->tableName())));
    // The mark gives a known rowid and its rank; rank 1037 from a mark at rank 1000 binds that
    // rowid and an offset of 37.
    const SqliteRankIndex::Mark mark = m_index.markBefore(rank);
    m_ranked.bindInteger(1, mark.rowid);
    m_ranked.bindInteger(2, n);
    m_ranked.bindInteger(3, rank - mark.rank);
    return read(m_ranked, n);
}

std::vector<SqliteRow> RowPager::head(int n)
{
    if (!keyed())
        return m_table->rows(0, n);
    // The dataset's own first page: its statement is prepared already.
    m_table->setPageSize(std::max(n, 1));
    m_table->first();
    std::vector<SqliteRow> rows;
    rows.reserve(size_t(std::max(n, 0)));
    const int fields = m_table->fieldCount();
    while (int(rows.size()) < n && !m_table->eof()) {
        SqliteRow &row = rows.emplace_back();
        row.rowid = m_table->currentRowId();
        row.values.reserve(size_t(fields));
        for (int i = 0; i < fields; ++i)
            row.values.push_back(m_table->valueRef(i));
        // Advancing only while more rows are wanted leaves the dataset on the last row read rather
        // than past it.
        if (int(rows.size()) < n)
            m_table->next();
    }
    return rows;
}

std::vector<SqliteRow> RowPager::tail(int n)
{
    if (keyed())
        return keyset(false, kMaxRowId, true, n);
    // Takes the last n rows by position; with 5 records and n 10 it reads rows(0, 10).
    const int64_t count = m_table->recordCount();
    return m_table->rows(std::max<int64_t>(0, count - n), n);
}

std::vector<SqliteRow> RowPager::after(const SqliteRow &row, int64_t position, int n)
{
    if (keyed())
        return keyset(true, row.rowid, false, n);
    // With a primary key, neighbours are found by key rather than by position.
    if (!m_table->keyColumns().empty())
        return m_table->rowsBeside(m_table->keyOf(row), true, n);
    return m_table->rows(position + 1, n);
}

std::vector<SqliteRow> RowPager::before(const SqliteRow &row, int64_t position, int n)
{
    if (keyed())
        return keyset(false, row.rowid, false, n);
    if (!m_table->keyColumns().empty())
        return m_table->rowsBeside(m_table->keyOf(row), false, n);
    // Position 3 with n 10 gives first 0 and reads the 3 rows before it.
    const int64_t first = std::max<int64_t>(0, position - n);
    return m_table->rows(first, int(position - first));
}

std::vector<SqliteRow> RowPager::around(int64_t rowid, int n, int *index)
{
    *index = 0;
    if (!keyed())
        return head(2 * n + 1);
    // Up to n rows before rowid, then rowid and up to n after it; n 2 around 50 gives 48, 49, 50,
    // 51, 52 with index 2.
    std::vector<SqliteRow> rows = keyset(false, rowid, false, n);
    std::vector<SqliteRow> rest = keyset(true, rowid, true, n + 1);
    // When rowid is not in the table, the first 2n + 1 rows are answered with index 0.
    if (rest.empty() || rest.front().rowid != rowid)
        return head(2 * n + 1);
    *index = int(rows.size());
    rows.insert(rows.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    return rows;
}

} // namespace tessaly
