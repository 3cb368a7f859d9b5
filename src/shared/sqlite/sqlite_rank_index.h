#pragma once

#include "sqlite/sqlite_statement.h"

#include <QDeadlineTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tessaly {

class SqliteConnection;
class SqliteTable;

// The row count of a table dataset and, for a table with a rowid, the rowid
// of every kStride-th row in rowid order, so a row is found by its rank with
// a short read from the nearest mark. It is read in short steps that each end
// their statements, so a window builds it between events without holding the
// database. The steps read through a connection of their own where they can,
// so walking the table leaves the window's page cache to the rows it shows.
// A view or a table without rowid is counted in one step; its rows are found
// by position.
class SqliteRankIndex {
public:
    static constexpr int64_t kStride = 1024;

    explicit SqliteRankIndex(SqliteTable *table);
    ~SqliteRankIndex();
    SqliteRankIndex(SqliteRankIndex &&) noexcept;
    SqliteRankIndex &operator=(SqliteRankIndex &&) noexcept;

    // Reads on until done or the deadline passes; true when done.
    bool build(const QDeadlineTimer &deadline);
    bool complete() const { return m_count.has_value(); }
    // Rows counted; 0 until complete.
    int64_t count() const { return m_count.value_or(0); }

    struct Mark {
        int64_t rank = 0;
        int64_t rowid = 0;
    };
    // The nearest mark at or before rank (rank 0 from the lowest rowid when
    // there is none yet).
    Mark markBefore(int64_t rank) const;
    // The rank of the row with that rowid, or the row after it when it is gone.
    int64_t rankOf(int64_t rowid);

private:
    bool step();
    void prepare();
    int64_t scalar(SqliteStatement &statement, int64_t key);

    SqliteTable *m_table;
    std::unique_ptr<SqliteConnection> m_reader;
    SqliteConnection *m_source = nullptr; // the reader, or the table's own connection
    SqliteStatement m_next;
    SqliteStatement m_countAfter;
    SqliteStatement m_countBetween;
    std::vector<int64_t> m_marks; // m_marks[k]: the rowid of rank k * kStride
    bool m_started = false;
    std::optional<int64_t> m_count;
};

} // namespace tessaly
