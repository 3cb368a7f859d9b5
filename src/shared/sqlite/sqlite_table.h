#pragma once

#include "sqlite/row_key.h"
#include "sqlite/sqlite_dataset.h"

#include <map>
#include <optional>
#include <utility>

namespace tessaly {

struct SqliteRow {
    int64_t rowid = -1;
    std::vector<SqlValue> values;
};

// One table (or view) by name. Rows are read a page at a time in rowid order,
// found again by rowid rather than by position, and only one page is held by
// the cursor plus a few by the row window, so any table opens at once and
// walks in bounded memory. Views and tables without a rowid page by
// position; a table without rowid (in key order) finds and edits its rows by
// its primary key, a view is read-only.
class SqliteTable final : public SqliteDataset {
public:
    SqliteTable() = default;
    ~SqliteTable() override;

    QString tableName() const { return m_tableName; }
    void setTableName(const QString &name) { m_tableName = name; }
    // A view, or a table with neither a rowid nor a primary key to find its rows by.
    bool readOnly() const { return m_positional && m_key.empty(); }
    // Rows are read and found by rowid (else by position).
    bool byRowId() const { return !m_positional; }
    // The primary key rows are found by when there is no rowid (else empty).
    const std::vector<KeyColumn> &keyColumns() const { return m_key; }
    void setPageSize(int rows) { m_pageSize = std::max(rows, 1); }
    // The name under which SQLite answers the rowid (empty when read-only).
    QString rowIdName() const { return m_rowIdName; }

    void open() override;
    void close() override;
    bool isTable() const override { return true; }

    void first() override;
    void next() override;
    void prior();
    void last();
    // Moves to the row with that rowid; false (position kept) when none.
    bool locate(int64_t rowid);
    int64_t currentRowId() const;
    // Which row a row read from this dataset is; invalid when read-only.
    RowKey keyOf(const SqliteRow &row) const;
    // The position of the row that key finds, in the dataset's order; nullopt
    // when it is not there. Counts the rows before it: a read of the table.
    std::optional<int64_t> positionOf(const RowKey &key);
    SqlValue value(int field) const override;
    // The same without a copy; valid until the dataset moves.
    const SqlValue &valueRef(int field) const;

    // Number of rows, counted by SQLite without reading them; kept until reopened.
    int64_t recordCount();
    // The rows at positions first .. first + count - 1 (fewer at the end).
    std::vector<SqliteRow> rows(int64_t first, int count);
    // Up to count rows right after (or before) the row key finds, in key
    // order: a seek into the key's index, not a walk from the first row.
    std::vector<SqliteRow> rowsBeside(const RowKey &key, bool after, int count);

    // Deletes the row key finds, straight in the database; no such row is a failure.
    void deleteRow(const RowKey &key);
    void deleteRow(int64_t rowid) { deleteRow(RowKey::byRowId(m_rowIdName, rowid)); }

protected:
    void settle() const override;

private:
    enum class KeyedOpen { Keyed, Failed, View };
    void describe();
    KeyedOpen prepareKeyed(const QString &alias);
    // The cursor's rows: values row after row, one allocation per page.
    struct Page {
        std::vector<int64_t> rowids;
        std::vector<SqlValue> values;
        size_t size() const { return rowids.size(); }
        bool empty() const { return rowids.empty(); }
    };
    static Page readPage(SqliteStatement &statement, bool withRowId, bool reversed, int expected);
    static std::vector<SqliteRow> readRows(SqliteStatement &statement, bool withRowId);
    std::vector<SqliteRow> toRows(Page page) const;
    Page pageFrom(int64_t rowid, bool inclusive) const;
    Page pageBefore(int64_t rowid);
    Page positional(int64_t offset, int count, bool fromEnd) const;
    void setPage(Page page, size_t position);
    void requireWritable(const RowKey &key) const;
    void changedOne(const RowKey &key) const;
    static constexpr size_t kMaxMarksKept() { return 4096; }

    QString m_tableName;
    QString m_rowIdName;
    bool m_positional = false;
    std::vector<KeyColumn> m_key;
    int m_pageSize = 128;
    mutable SqliteStatement m_forward;
    SqliteStatement m_backward;
    mutable SqliteStatement m_offset;
    mutable SqliteStatement m_offsetBack;
    SqliteStatement m_keyAfter;
    SqliteStatement m_keyBefore;
    mutable Page m_page;
    mutable size_t m_position = 0;
    mutable bool m_firstPending = false; // opened; the first page is read when asked for
    mutable int64_t m_pagePosition = 0; // position of m_page[0] for read-only paging
    std::optional<int64_t> m_count;
    std::map<int64_t, int64_t> m_marks; // position -> rowid, for the row window
};

} // namespace tessaly
