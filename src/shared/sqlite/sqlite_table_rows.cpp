// The row window of a table dataset and its edits.
#include "sql_names.h"
#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_table.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace tessaly {

// m_marks maps a position to the rowid of the row there. The read seeks by rowid to the nearest
// mark at or before first and skips the rest with OFFSET. It then records first's rowid as a new
// mark, so a later read close by starts near it.
std::vector<SqliteRow> SqliteTable::rows(int64_t first, int count)
{
    if (!m_open || first < 0 || count <= 0)
        return {};
    if (m_positional)
        return toRows(positional(first, count, false));
    // Start from the nearest known position before first, or from the end
    // when that is nearer: OFFSET walks only the rowid tree in between.
    int64_t markPosition = 0;
    // With no mark before first, the smallest int64 takes every row, so the offset is first
    // itself.
    int64_t markRowId = std::numeric_limits<int64_t>::min();
    if (auto it = m_marks.upper_bound(first); it != m_marks.begin()) {
        --it;
        markPosition = it->first;
        markRowId = it->second;
    }
    // Reading from the end wins only when fewer rows lie after the block than between the mark and
    // first. For example, with 1000 rows, first 990, count 10 and the mark at 0, 0 rows lie after
    // against 990 before.
    if (m_count && *m_count - (first + count) >= 0 && *m_count - (first + count) < first - markPosition)
        return toRows(positional(*m_count - (first + count), count, true));
    if (!m_offset.isValid())
        m_offset = m_connection->prepare(QStringLiteral("select %1, * from %2 where %1 >= ?1 order by %1 limit ?2 offset ?3")
                                             .arg(m_rowIdName, QuoteIdentifier(m_tableName)));
    m_offset.bindInteger(1, markRowId);
    m_offset.bindInteger(2, count);
    m_offset.bindInteger(3, first - markPosition);
    std::vector<SqliteRow> result = readRows(m_offset, true);
    // A mark holds because rowids are unique and read in ascending order, until a delete shifts
    // positions.
    if (!result.empty()) {
        // When full, the lowest position goes; without it a read falls back to an earlier mark or
        // to position 0.
        if (m_marks.size() >= kMaxMarksKept())
            m_marks.erase(m_marks.begin());
        m_marks[first] = result.front().rowid;
    }
    return result;
}

std::vector<SqliteRow> SqliteTable::rowsBeside(const RowKey &key, bool after, int count)
{
    // Only for tables found by their primary key. Placeholders 1..n take the key's values and n +
    // 1 the limit, and each direction keeps its own prepared statement.
    if (!m_open || m_key.empty() || !key.isValid() || key.isRowId() || count <= 0)
        return {};
    SqliteStatement &statement = after ? m_keyAfter : m_keyBefore;
    if (!statement.isValid())
        statement = m_connection->prepare(QStringLiteral("select * from %1 where %2 order by %3 limit ?%4")
                                              .arg(QuoteIdentifier(m_tableName), KeyBeside(m_key, 1, after),
                                                   KeyOrder(m_key, !after))
                                              .arg(m_key.size() + 1));
    key.bind(statement, 1);
    statement.bindInteger(int(m_key.size()) + 1, count);
    std::vector<SqliteRow> result = readRows(statement, false);
    // The query for rows before the key orders them opposite to the key, nearest first, so
    // reversing restores key order.
    if (!after)
        std::reverse(result.begin(), result.end());
    return result;
}

void SqliteTable::requireWritable(const RowKey &key) const
{
    if (!m_open)
        throw SqliteError(QStringLiteral("Dataset is not open"));
    if (readOnly())
        throw SqliteError(QStringLiteral("%1 is read-only").arg(m_tableName));
    // A rowid key on a primary-key table, or the reverse, does not fit the rows this dataset
    // finds.
    if (!key.isValid() || key.isRowId() != byRowId())
        throw SqliteError(QStringLiteral("The record has no key to find it by."));
}

// A statement that found no row to change is a failure, never a silent success.
void SqliteTable::changedOne(const RowKey &key) const
{
    if (m_connection->changes() > 0)
        return;
    if (key.isRowId())
        throw SqliteError(QStringLiteral("No row has the rowid %1").arg(key.rowid()));
    throw SqliteError(QStringLiteral("No row has the %1").arg(key.label()));
}

void SqliteTable::deleteRow(const RowKey &key)
{
    requireWritable(key);
    // Prepared for each delete, since its condition depends on the key's kind and columns.
    SqliteStatement statement = m_connection->prepare(
        QStringLiteral("delete from %1 where %2").arg(QuoteIdentifier(m_tableName), key.condition(1)));
    key.bind(statement, 1);
    statement.step();
    changedOne(key);
    // A delete shifts every later position, so the count and all marks are dropped and rebuilt
    // when next asked for.
    m_count.reset();
    m_marks.clear();
}

} // namespace tessaly
