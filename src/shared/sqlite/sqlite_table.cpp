/*
 * Presents a table or view as a cursor over cached pages of m_pageSize rows. describe() chooses
 * how rows are read: by rowid, through range queries on the first rowid name that works, or else
 * by position, with LIMIT/OFFSET ordered by the primary key when there is one. next(), prior(),
 * first() and last() move within the page and fetch the neighbouring page when they leave it.
 * m_pagePosition holds the rank of the page's first row. Opening defers reading the first page to
 * settle(), which next(), prior() and the value readers call first.
 */
#include "sqlite/sqlite_table.h"

#include "sql_names.h"
#include "sqlite/sqlite_connection.h"

#include <algorithm>
#include <limits>

namespace tessaly {
namespace {

// The bounds of int64 rowids: the lowest starts a forward read at the first row, the highest a
// backward read at the last.
constexpr int64_t kMinRowId = std::numeric_limits<int64_t>::min();
constexpr int64_t kMaxRowId = std::numeric_limits<int64_t>::max();


} // namespace

SqliteTable::~SqliteTable()
{
    close();
}

void SqliteTable::open()
{
    // Reopening drops the statements, page and count of the previous open.
    close();
    if (!m_connection || !m_connection->connected())
        throw SqliteError(QStringLiteral("Database is not open"));
    describe();
    m_open = true;
    m_firstPending = true; // a caller going to the last row never reads the first
}

void SqliteTable::settle() const
{
    if (!m_firstPending)
        return;
    m_firstPending = false;
    m_page = m_positional ? positional(0, m_pageSize, false) : pageFrom(std::numeric_limits<int64_t>::min(), true);
    m_position = 0;
    m_pagePosition = 0;
    m_bof = true;
    m_eof = m_page.empty();
}

void SqliteTable::close()
{
    // Every statement is finalized, so none holds a read on the table once it is closed.
    m_forward.finalize();
    m_backward.finalize();
    m_offset.finalize();
    m_offsetBack.finalize();
    m_keyAfter.finalize();
    m_keyBefore.finalize();
    m_page = {};
    m_position = 0;
    m_pagePosition = 0;
    m_count.reset();
    m_marks.clear();
    m_firstPending = false;
    m_open = false;
    m_eof = m_bof = true;
}

void SqliteTable::describe()
{
    m_positional = true;
    m_rowIdName.clear();
    m_key.clear();
    bool view = false;
    // Tries SQLite's three names of the rowid in turn; the first that prepares and is not shadowed
    // by a real column is used to read by rowid. A view ends the search, since every name would
    // answer it alike.
    for (const char *alias : {"rowid", "_rowid_", "oid"}) {
        const KeyedOpen result = prepareKeyed(QString::fromLatin1(alias));
        if (result == KeyedOpen::Keyed)
            return;
        view = result == KeyedOpen::View;
        if (view)
            break;
    }
    // A view, or a table whose rows have no rowid SQLite would answer: a
    // table is read in the order of its primary key, by which its rows are found.
    const QString table = QuoteIdentifier(m_tableName);
    // With limit 0 no rows are read; the statement only supplies the column names.
    m_offset = m_connection->prepare(QStringLiteral("select * from %1 limit 0").arg(table));
    std::vector<QString> names;
    for (int i = 0; i < m_offset.columnCount(); ++i)
        names.push_back(m_offset.columnName(i));
    // A view gets no key, so it is read in the order SQLite returns it.
    if (!view)
        m_key = ReadPrimaryKey(*m_connection, m_tableName, names);
    const QString order = m_key.empty() ? QString() : QStringLiteral(" order by ") + KeyOrder(m_key);
    // The positional reader: ?1 is the row count and ?2 the number of rows skipped.
    m_offset = m_connection->prepare(QStringLiteral("select * from %1%2 limit ?1 offset ?2").arg(table, order));
    m_fields.clear();
    for (int i = 0; i < m_offset.columnCount(); ++i)
        m_fields.push_back(FieldFromDeclType(m_offset.columnName(i), m_offset.columnDeclType(i), m_typed));
}

SqliteTable::KeyedOpen SqliteTable::prepareKeyed(const QString &alias)
{
    const QString table = QuoteIdentifier(m_tableName);
    SqliteStatement forward;
    try {
        // Rows from rowid ?1 upwards in rowid order, at most ?2 of them.
        forward = m_connection->prepare(QStringLiteral("select %1, * from %2 where %1 >= ?1 order by %1 limit ?2")
                                            .arg(alias, table));
    } catch (const SqliteError &) {
        return KeyedOpen::Failed; // no rowid, or no such table
    }
    std::vector<SqliteField> fields;
    for (int i = 1; i < forward.columnCount(); ++i) {
        const QString name = forward.columnName(i);
        // In a table with a column named rowid, that column answers here, so the next name is
        // tried.
        if (name.compare(alias, Qt::CaseInsensitive) == 0)
            return KeyedOpen::Failed; // a real column hides this name of the rowid
        fields.push_back(FieldFromDeclType(name, forward.columnDeclType(i), m_typed));
    }
    // A table's rowid has the type INTEGER; a view answers an untyped NULL.
    if (forward.columnDeclType(0).isEmpty())
        return KeyedOpen::View;
    // Members change only on success, so a failed try leaves them as they were.
    m_forward = std::move(forward);
    m_fields = std::move(fields);
    m_rowIdName = alias;
    m_positional = false;
    return KeyedOpen::Keyed;
}

std::vector<SqliteRow> SqliteTable::readRows(SqliteStatement &statement, bool withRowId)
{
    std::vector<SqliteRow> rows;
    rows.reserve(64);
    const int skip = withRowId ? 1 : 0;
    const int columns = statement.columnCount();
    while (statement.step()) {
        SqliteRow &row = rows.emplace_back();
        // -1 stands for rows read without a rowid.
        row.rowid = withRowId ? statement.columnInteger(0) : -1;
        row.values.resize(size_t(columns - skip));
        for (int i = skip; i < columns; ++i)
            statement.readValue(i, row.values[size_t(i - skip)]);
    }
    // Reset after the last row, so the statement can be bound again and holds no read.
    statement.reset();
    return rows;
}

SqliteTable::Page SqliteTable::readPage(SqliteStatement &statement, bool withRowId, bool reversed, int expected)
{
    Page page;
    const int skip = withRowId ? 1 : 0;
    // Values are kept row after row: row r, column c sits at r * columns + c.
    const size_t columns = size_t(statement.columnCount() - skip);
    page.rowids.reserve(size_t(expected));
    page.values.reserve(size_t(expected) * columns);
    while (statement.step()) {
        page.rowids.push_back(withRowId ? statement.columnInteger(0) : -1);
        const size_t start = page.values.size();
        page.values.resize(start + columns);
        for (size_t i = 0; i < columns; ++i)
            statement.readValue(int(i) + skip, page.values[start + i]);
    }
    statement.reset();
    if (reversed) {
        std::reverse(page.rowids.begin(), page.rowids.end());
        // Swaps whole rows from both ends inward, so a descending read comes out ascending: with 4
        // rows, 0 swaps with 3 and 1 with 2; with 3, the middle row stays.
        for (size_t low = 0, high = page.size(); low + 1 < high; ++low, --high)
            std::swap_ranges(page.values.begin() + ptrdiff_t(low * columns),
                             page.values.begin() + ptrdiff_t((low + 1) * columns),
                             page.values.begin() + ptrdiff_t((high - 1) * columns));
    }
    return page;
}

std::vector<SqliteRow> SqliteTable::toRows(Page page) const
{
    std::vector<SqliteRow> rows(page.size());
    const size_t columns = m_fields.size();
    for (size_t r = 0; r < rows.size(); ++r) {
        rows[r].rowid = page.rowids[r];
        // Values are moved out of the page, which was taken by value.
        rows[r].values.assign(std::make_move_iterator(page.values.begin() + ptrdiff_t(r * columns)),
                              std::make_move_iterator(page.values.begin() + ptrdiff_t((r + 1) * columns)));
    }
    return rows;
}

SqliteTable::Page SqliteTable::pageFrom(int64_t rowid, bool inclusive) const
{
    // Nothing lies above the highest rowid, and rowid + 1 would overflow.
    if (!inclusive && rowid == kMaxRowId)
        return {};
    m_forward.bindInteger(1, inclusive ? rowid : rowid + 1);
    m_forward.bindInteger(2, m_pageSize);
    return readPage(m_forward, true, false, m_pageSize);
}

SqliteTable::Page SqliteTable::pageBefore(int64_t rowid)
{
    // Prepared on first use; ?1 is the highest rowid included.
    if (!m_backward.isValid())
        m_backward = m_connection->prepare(QStringLiteral("select %1, * from %2 where %1 <= ?1 order by %1 desc limit ?2")
                                               .arg(m_rowIdName, QuoteIdentifier(m_tableName)));
    m_backward.bindInteger(1, rowid);
    m_backward.bindInteger(2, m_pageSize);
    return readPage(m_backward, true, true, m_pageSize);
}

SqliteTable::Page SqliteTable::positional(int64_t offset, int count, bool fromEnd) const
{
    if (count <= 0)
        return {};
    const QString table = QuoteIdentifier(m_tableName);
    // Positional tables read forward by offset; keyed ones read by offset only from the end,
    // descending.
    if (m_positional) {
        m_offset.bindInteger(1, count);
        m_offset.bindInteger(2, offset);
        return readPage(m_offset, false, false, count);
    }
    if (fromEnd) {
        if (!m_offsetBack.isValid())
            m_offsetBack = m_connection->prepare(
                QStringLiteral("select %1, * from %2 order by %1 desc limit ?1 offset ?2").arg(m_rowIdName, table));
        m_offsetBack.bindInteger(1, count);
        m_offsetBack.bindInteger(2, offset);
        return readPage(m_offsetBack, true, true, count);
    }
    return {};
}

void SqliteTable::setPage(Page page, size_t position)
{
    m_page = std::move(page);
    m_position = position;
}

void SqliteTable::first()
{
    // Just opened: the first page is read when a row is asked for.
    if (!m_open || m_firstPending)
        return;
    setPage(m_positional ? positional(0, m_pageSize, false) : pageFrom(kMinRowId, true), 0);
    m_pagePosition = 0;
    m_bof = true;
    m_eof = m_page.empty();
}

void SqliteTable::next()
{
    settle();
    if (!m_open || m_eof)
        return;
    // Inside the page the cursor moves without a query.
    if (m_position + 1 < m_page.size()) {
        ++m_position;
        m_bof = false;
        return;
    }
    Page page;
    // A short page already reached the end, so no query is made: with page size 100 and 40 rows,
    // next() on the 40th row sets m_eof.
    if (m_page.size() == size_t(m_pageSize)) {
        // Positional reads skip past the current page; keyed ones start after its last rowid.
        page = m_positional ? positional(m_pagePosition + m_pageSize, m_pageSize, false)
                          : pageFrom(m_page.rowids.back(), false);
    }
    if (page.empty()) {
        m_eof = true;
        return;
    }
    m_pagePosition += int64_t(m_page.size());
    setPage(std::move(page), 0);
    m_bof = false;
}

void SqliteTable::prior()
{
    settle();
    if (!m_open || m_bof)
        return;
    if (m_position > 0) {
        --m_position;
        m_eof = false;
        return;
    }
    Page page;
    int64_t start = 0;
    if (m_positional) {
        // The page before ends where this one starts: at m_pagePosition 150 and page size 100 it
        // reads 100 rows from 50; at 30 it reads 30 rows from 0.
        start = std::max<int64_t>(0, m_pagePosition - m_pageSize);
        page = positional(start, int(m_pagePosition - start), false);
    } else if (!m_page.empty() && m_page.rowids.front() != kMinRowId) {
        page = pageBefore(m_page.rowids.front() - 1);
    }
    if (page.empty()) {
        m_bof = true;
        return;
    }
    const size_t size = page.size();
    m_pagePosition = m_positional ? start : m_pagePosition - int64_t(size);
    // The cursor lands on the new page's last row.
    setPage(std::move(page), size - 1);
    m_eof = false;
}

void SqliteTable::last()
{
    if (!m_open)
        return;
    m_firstPending = false;
    if (m_positional) {
        // The last page ends at the count: 250 rows with page size 100 read 100 rows from 150; an
        // empty table reads none.
        const int64_t count = recordCount();
        m_pagePosition = std::max<int64_t>(0, count - m_pageSize);
        setPage(positional(m_pagePosition, int(count - m_pagePosition), false), 0);
    } else {
        // The highest rows, read descending and turned ascending.
        setPage(pageBefore(kMaxRowId), 0);
    }
    m_position = m_page.empty() ? 0 : m_page.size() - 1;
    // The cursor rests on the last row with m_eof set; m_bof is set only when there are no rows.
    m_eof = true;
    m_bof = m_page.empty();
}

bool SqliteTable::locate(int64_t rowid)
{
    if (!m_open || m_positional)
        return false;
    Page page = pageFrom(rowid, true);
    // The page starts at the first rowid at or above the one asked for; a different first rowid
    // means the row is absent.
    if (page.empty() || page.rowids.front() != rowid)
        return false;
    m_firstPending = false;
    setPage(std::move(page), 0);
    m_eof = m_bof = false;
    return true;
}

RowKey SqliteTable::keyOf(const SqliteRow &row) const
{
    // A row of a keyed table is identified by its rowid alone.
    if (!m_positional)
        return RowKey::byRowId(m_rowIdName, row.rowid);
    if (m_key.empty())
        return {};
    std::vector<SqlValue> values;
    for (const KeyColumn &column : m_key) {
        // A row shorter than a key column yields an invalid key.
        if (size_t(column.field) >= row.values.size())
            return {};
        values.push_back(row.values[size_t(column.field)]);
    }
    return RowKey::byPrimaryKey(m_key, std::move(values));
}

std::optional<int64_t> SqliteTable::positionOf(const RowKey &key)
{
    // Only primary-key keys that StoredKey accepts get a position; rowid keys and tables without a
    // key give none.
    if (!m_open || !key.isValid() || key.isRowId() || m_key.empty() || !StoredKey(*m_connection, m_tableName, key))
        return std::nullopt;
    SqliteStatement before = m_connection->prepare(QStringLiteral("select count(*) from %1 where %2")
                                                       .arg(QuoteIdentifier(m_tableName), KeyBeside(m_key, 1, false)));
    key.bind(before, 1);
    // The count of rows the condition selects is the position; no result row gives 0.
    return before.step() ? before.columnInteger(0) : 0;
}

int64_t SqliteTable::currentRowId() const
{
    settle();
    // -1 when the table reads by position or no row is current.
    return m_open && !m_positional && m_position < m_page.size() ? m_page.rowids[m_position] : -1;
}

SqlValue SqliteTable::value(int field) const
{
    return valueRef(field);
}

const SqlValue &SqliteTable::valueRef(int field) const
{
    // The static null gives a reference that stays valid for out-of-range calls.
    static const SqlValue null;
    settle();
    if (!m_open || m_position >= m_page.size() || field < 0 || field >= fieldCount())
        return null;
    return m_page.values[m_position * m_fields.size() + size_t(field)];
}

int64_t SqliteTable::recordCount()
{
    if (!m_open)
        return 0;
    // Counted once and kept until close() clears it.
    if (!m_count)
        m_count = m_connection->scalar(QStringLiteral("select count(*) from %1").arg(QuoteIdentifier(m_tableName)));
    return *m_count;
}

} // namespace tessaly
