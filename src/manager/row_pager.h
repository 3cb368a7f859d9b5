#pragma once

#include "sqlite/sqlite_rank_index.h"
#include "sqlite/sqlite_table.h"

#include <vector>

namespace tessaly {

// Reads windows of rows of a table dataset for the grid: by rowid keys for a
// table with a rowid (one short keyset read each, on statements of its own,
// so the dataset's cursor stays where it is), by position for a view or a
// table without rowid, whose neighbouring rows are read by its primary key. Counting and ranking wait for the rank index, which
// the grid builds in steps between events.
class RowPager {
public:
    explicit RowPager(SqliteTable *table) : m_table(table), m_index(table) {}

    bool keyed() const { return m_table->byRowId(); }
    // The first n rows; the last n rows.
    std::vector<SqliteRow> head(int n);
    std::vector<SqliteRow> tail(int n);
    // Up to n rows after / before a row of the window. The row is found by
    // its rowid or its primary key, else (a view) by its position.
    std::vector<SqliteRow> after(const SqliteRow &row, int64_t position, int n);
    std::vector<SqliteRow> before(const SqliteRow &row, int64_t position, int n);
    // The row with that rowid and up to n rows on either side of it; the
    // index of that row in the result goes to *index (head() when it is gone).
    std::vector<SqliteRow> around(int64_t rowid, int n, int *index);

    // The position of the row a primary key finds (tables paged by position).
    std::optional<int64_t> positionOf(const RowKey &key) { return m_table->positionOf(key); }

    // Reads on at the rank index until the deadline; true when it is done.
    bool buildIndex(const QDeadlineTimer &deadline) { return m_index.build(deadline); }
    bool indexed() const { return m_index.complete(); }
    // Counts again from the start (the table changed under the index).
    void restartIndex() { m_index = SqliteRankIndex(m_table); }
    // Rows in the table; 0 until indexed.
    int64_t count() const { return m_index.count(); }
    // Up to n rows from that rank on (exact once indexed).
    std::vector<SqliteRow> at(int64_t rank, int n);
    // The rank of a row the pager read (indexed tables).
    int64_t rankOf(const SqliteRow &row) { return keyed() ? m_index.rankOf(row.rowid) : 0; }

private:
    // Rows with a rowid above (forward) or below (backward) key, nearest first
    // read, answered in rowid order.
    std::vector<SqliteRow> keyset(bool forward, int64_t key, bool inclusive, int n);
    SqliteStatement &statement(bool forward);
    static std::vector<SqliteRow> read(SqliteStatement &query, int n);

    SqliteTable *m_table;
    SqliteStatement m_forward;
    SqliteStatement m_backward;
    SqliteStatement m_ranked;
    SqliteRankIndex m_index;
};

} // namespace tessaly
