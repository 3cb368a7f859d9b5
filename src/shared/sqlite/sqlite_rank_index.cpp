/*
 * Builds the index a piece at a time. build() repeats step() until the count is known or the
 * deadline passes. Each step appends one mark or, once the mark query finds no row, works out the
 * count. The first keyed step prepares the statements on a separate read connection when one
 * opens, and on the table's own connection otherwise. markBefore() and rankOf() then answer from
 * the marks; rankOf() also counts the rows between the nearest mark and the rowid.
 */
#include "sqlite/sqlite_rank_index.h"

#include "sql_names.h"
#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_table.h"

#include <algorithm>
#include <limits>

namespace tessaly {
namespace {

// The lowest int64, so a >= bind on it starts at the table's first row whatever its rowids are,
// negative ones included.
constexpr int64_t kMinRowId = std::numeric_limits<int64_t>::min();

} // namespace

bool SqliteRankIndex::build(const QDeadlineTimer &deadline)
{
    // A step runs before the deadline is checked, so even an expired deadline adds one mark.
    while (!complete()) {
        step();
        if (deadline.hasExpired())
            break;
    }
    return complete();
}

SqliteRankIndex::SqliteRankIndex(SqliteTable *table) : m_table(table) {}
SqliteRankIndex::~SqliteRankIndex() = default;
SqliteRankIndex::SqliteRankIndex(SqliteRankIndex &&) noexcept = default;
SqliteRankIndex &SqliteRankIndex::operator=(SqliteRankIndex &&) noexcept = default;

// The statements, on a read connection of the index's own when the table is
// a file's (not a temporary table, not an in-memory database).
void SqliteRankIndex::prepare()
{
    const QString key = m_table->rowIdName();
    const QString table = QuoteIdentifier(m_table->tableName());
    // OFFSET skips inside the engine: far cheaper than stepping each row out.
    const QString next = QStringLiteral("select %1 from %2 where %1 >= ?1 order by %1 limit 1 offset ?2").arg(key, table);
    SqliteConnection *own = m_table->connection();
    try {
        auto reader = std::make_unique<SqliteConnection>();
        reader->setDatabase(own->database());
        reader->setDriver(own->driver());
        reader->setMustExist(true);
        reader->setBusyTimeout(own->busyTimeout());
        reader->open();
        m_next = reader->prepare(next);
        m_reader = std::move(reader);
    } catch (const SqliteError &) {
        m_next = own->prepare(next);
    }
    m_source = m_reader ? m_reader.get() : own;
    m_countAfter = m_source->prepare(QStringLiteral("select count(*) from %2 where %1 > ?1").arg(key, table));
}

// One mark more, or the count once the marks run out. Every statement is
// reset before the step ends.
bool SqliteRankIndex::step()
{
    if (!m_table->byRowId()) {
        m_count = m_table->connection()->scalar(
            QStringLiteral("select count(*) from %1").arg(QuoteIdentifier(m_table->tableName())));
        return true;
    }
    if (!m_next.isValid())
        prepare();
    // The first step binds the lowest rowid with offset 0 and finds the lowest row as mark 0.
    // Later steps skip kStride rows past the last mark: with marks {7}, offset 1024 lands on the
    // 1025th row from rowid 7, the row of rank 1024.
    m_next.bindInteger(1, m_started ? m_marks.back() : kMinRowId);
    m_next.bindInteger(2, m_started ? kStride : 0);
    const bool found = m_next.step();
    const int64_t rowid = found ? m_next.columnInteger(0) : 0;
    m_next.reset();
    if (found) {
        m_marks.push_back(rowid);
        m_started = true;
        return false;
    }
    // Each mark before the last opens a full stride, the last mark is one row, and the rest lie
    // above it: 3 marks and 100 rows above the last give 2 * 1024 + 1 + 100 = 2149. An empty table
    // has no marks and counts 0.
    m_count = m_marks.empty() ? 0 : int64_t(m_marks.size() - 1) * kStride + 1 + scalar(m_countAfter, m_marks.back());
    return true;
}

int64_t SqliteRankIndex::scalar(SqliteStatement &statement, int64_t key)
{
    statement.bindInteger(1, key);
    const int64_t value = statement.step() ? statement.columnInteger(0) : 0;
    statement.reset();
    return value;
}

SqliteRankIndex::Mark SqliteRankIndex::markBefore(int64_t rank) const
{
    if (m_marks.empty() || rank < 0)
        return {0, kMinRowId};
    // Clamped to the last mark while the marks don't reach that far: rank 3000 with 2 marks gives
    // 3000 / 1024 = 2, clamped to 1, so {1024, m_marks[1]}.
    const size_t k = std::min(size_t(rank / kStride), m_marks.size() - 1);
    return {int64_t(k) * kStride, m_marks[k]};
}

int64_t SqliteRankIndex::rankOf(int64_t rowid)
{
    // The mark just before the first one above rowid is the nearest at or below it; a rowid below
    // every mark has rank 0.
    const auto above = std::upper_bound(m_marks.begin(), m_marks.end(), rowid);
    if (above == m_marks.begin())
        return 0;
    const int64_t k = int64_t(above - m_marks.begin()) - 1;
    if (!m_countBetween.isValid())
        m_countBetween = (m_source ? m_source : m_table->connection())->prepare(
            QStringLiteral("select count(*) from %2 where %1 >= ?1 and %1 < ?2")
                .arg(m_table->rowIdName(), QuoteIdentifier(m_table->tableName())));
    // Rows from the mark up to but not including rowid add to the mark's rank, so a deleted rowid
    // gets the rank of the row after it: mark rank 2048 plus 10 rows between gives 2058.
    m_countBetween.bindInteger(2, rowid);
    return k * kStride + scalar(m_countBetween, m_marks[size_t(k)]);
}

} // namespace tessaly
