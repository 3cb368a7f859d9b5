#include "row_pager.h"

#include <algorithm>

namespace tessaly {

std::vector<SqliteRow> RowPager::walkForward(int n)
{
    std::vector<SqliteRow> rows;
    for (int i = 0; i < n; ++i) {
        m_table->next();
        const SqliteRow *row = m_table->currentRow();
        if (m_table->eof() || !row)
            break;
        rows.push_back(*row);
    }
    return rows;
}

std::vector<SqliteRow> RowPager::walkBackward(int n)
{
    std::vector<SqliteRow> rows;
    for (int i = 0; i < n; ++i) {
        m_table->prior();
        const SqliteRow *row = m_table->currentRow();
        if (m_table->bof() || !row)
            break;
        rows.push_back(*row);
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<SqliteRow> RowPager::head(int n)
{
    m_table->setPageSize(n);
    if (!keyed())
        return m_table->rows(0, n);
    m_table->first();
    const SqliteRow *row = m_table->currentRow();
    if (m_table->eof() || !row || n <= 0)
        return {};
    std::vector<SqliteRow> rows{*row};
    std::vector<SqliteRow> more = walkForward(n - 1);
    rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return rows;
}

std::vector<SqliteRow> RowPager::tail(int n)
{
    m_table->setPageSize(n);
    if (!keyed()) {
        const int64_t count = m_table->recordCount();
        return m_table->rows(std::max<int64_t>(0, count - n), n);
    }
    m_table->last();
    const SqliteRow *row = m_table->currentRow();
    if (!row || n <= 0)
        return {};
    const SqliteRow last = *row;
    std::vector<SqliteRow> rows = walkBackward(n - 1);
    rows.push_back(last);
    return rows;
}

std::vector<SqliteRow> RowPager::after(const SqliteRow &row, int64_t position, int n)
{
    if (!keyed())
        return m_table->rows(position + 1, n);
    // One read: the row found again and the n rows after it.
    m_table->setPageSize(n + 1);
    if (!m_table->locate(row.rowid))
        return {};
    return walkForward(n);
}

std::vector<SqliteRow> RowPager::before(const SqliteRow &row, int64_t position, int n)
{
    if (!keyed()) {
        const int64_t first = std::max<int64_t>(0, position - n);
        return m_table->rows(first, int(position - first));
    }
    m_table->setPageSize(n + 1);
    if (!m_table->locate(row.rowid))
        return {};
    return walkBackward(n);
}

std::vector<SqliteRow> RowPager::around(int64_t rowid, int n, int *index)
{
    *index = 0;
    m_table->setPageSize(n + 1);
    if (!keyed() || !m_table->locate(rowid))
        return head(2 * n + 1);
    const SqliteRow centre = *m_table->currentRow();
    std::vector<SqliteRow> rows = walkBackward(n);
    *index = int(rows.size());
    rows.push_back(centre);
    m_table->locate(rowid);
    std::vector<SqliteRow> more = walkForward(n);
    rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return rows;
}

} // namespace tessaly
