#pragma once

#include "sqlite/sqlite_table.h"

#include <vector>

namespace tessaly {

// Reads windows of rows of a table dataset for the grid: by rowid keys for a
// table with a rowid (one short keyset read each, on statements of its own,
// so the dataset's cursor stays where it is), by position for a view or a
// table without rowid. Nothing counts or walks a keyed table.
class RowPager {
public:
    explicit RowPager(SqliteTable *table) : m_table(table) {}

    bool keyed() const { return !m_table->readOnly(); }
    // The first n rows; the last n rows.
    std::vector<SqliteRow> head(int n);
    std::vector<SqliteRow> tail(int n);
    // Up to n rows after / before a row of the window. For a table with a
    // rowid the row is found by its rowid, else by its position.
    std::vector<SqliteRow> after(const SqliteRow &row, int64_t position, int n);
    std::vector<SqliteRow> before(const SqliteRow &row, int64_t position, int n);
    // The row with that rowid and up to n rows on either side of it; the
    // index of that row in the result goes to *index (head() when it is gone).
    std::vector<SqliteRow> around(int64_t rowid, int n, int *index);

private:
    // Rows with a rowid above (forward) or below (backward) key, nearest first
    // read, answered in rowid order.
    std::vector<SqliteRow> keyset(bool forward, int64_t key, bool inclusive, int n);
    SqliteStatement &statement(bool forward);

    SqliteTable *m_table;
    SqliteStatement m_forward;
    SqliteStatement m_backward;
};

} // namespace tessaly
