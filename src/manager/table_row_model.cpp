/*
 * Holds a window of SqliteRow objects read through a RowPager over the current SqliteTable and
 * serves it as a read-only Qt table model. setDataset, showHead, showTail, showAround and showAt
 * replace the window through reset, while extendDown and extendUp read one chunk at one end and
 * drop what passes kCapacity at the other. m_firstPosition is the rank of the first window row
 * when m_rankKnown says so, m_parity ties the row stripes to table rows, and m_atStart and m_atEnd
 * tell whether more rows lie beyond each end. Rows leaving the window go through retire, which
 * frees them from a queued call.
 */
#include "table_row_model.h"

#include <QColor>

namespace tessaly {
namespace {

// The background of every second row, picked in data by m_parity plus the row.
const QColor kOddRowColour(218, 234, 253);
// A cell shows no more than this of a long text: laying out a megabyte to
// paint a column's width of it would stall every repaint.
constexpr qsizetype kShownCharacters = 1024;

QString ShownText(const SqlValue &value)
{
    // A byte count bounds the character count, so a text within kShownCharacters bytes is shown
    // whole without decoding a prefix.
    if (value.type != SqlValue::Text || value.bytes.size() <= kShownCharacters)
        return value.text();
    // Four bytes per character at most: a character cut at the end of the
    // decoded bytes lies beyond the characters kept.
    const QString head = QString::fromUtf8(value.bytes.left(4 * kShownCharacters + 4));
    // Example: 1500 bytes of two-byte characters decode to 750 characters, returned whole with no
    // ellipsis; 5000 ASCII bytes decode a 4100-byte prefix and keep 1024 characters plus the
    // ellipsis.
    return head.size() > kShownCharacters ? head.left(kShownCharacters) + QChar(0x2026) : head;
}

QString CellText(const SqliteField &field, const SqlValue &value)
{
    // NULL is tested before the field kind, so a NULL shows an empty cell even in a BLOB column.
    if (value.isNull())
        return {};
    // Blob, graphic and memo columns show a fixed label whatever they hold; the stored value stays
    // reachable through valueAt.
    switch (field.kind) {
    case FieldKind::Blob: return QStringLiteral("(BLOB)");
    case FieldKind::Graphic: return QStringLiteral("(GRAPHIC)");
    case FieldKind::Memo: return QStringLiteral("(MEMO)");
    default: return ShownText(value);
    }
}

} // namespace

TableRowModel::TableRowModel(QObject *parent) : QAbstractTableModel(parent) {}

void TableRowModel::setDataset(SqliteTable *dataset, int screenRows)
{
    const bool open = dataset && dataset->isOpen();
    // A null or closed dataset, or one whose columns differ from those shown, needs a model reset
    // so the header is rebuilt; the same columns skip it and only the rows are swapped by reset
    // below.
    if (!open || !showsColumnsOf(dataset)) {
        beginResetModel();
        forget();
        m_fields = open ? dataset->fields() : std::vector<SqliteField>();
        endResetModel();
        if (!open)
            return;
    }
    m_dataset = dataset;
    m_pager.emplace(dataset);
    try {
        reset(m_pager->head(screenRows), 0);
    } catch (...) {
        release();
        throw;
    }
    m_atStart = true;
    // A read shorter than a screen means the table ended, e.g. 12 rows for 30 asked, so extendDown
    // will not read on.
    m_atEnd = int(m_rows.size()) < screenRows;
}

void TableRowModel::release()
{
    // Rows are removed rather than the model reset, which keeps m_fields and the header; an empty
    // window sends no removal, since a range from 0 to -1 is not valid.
    const int size = int(m_rows.size());
    if (size > 0)
        beginRemoveRows({}, 0, size - 1);
    forget();
    if (size > 0)
        endRemoveRows();
}

void TableRowModel::forget()
{
    m_dataset = nullptr;
    m_pager.reset();
    retire(m_rows.begin(), m_rows.end());
    m_rows.clear();
    m_firstPosition = m_parity = 0;
    m_rankKnown = true;
    m_atStart = m_atEnd = true;
}

// Same titles and kinds: the header and the column widths can stay.
bool TableRowModel::showsColumnsOf(const SqliteTable *dataset) const
{
    const std::vector<SqliteField> &fields = dataset->fields();
    // An empty column list never matches, so the first dataset always resets the model; the
    // four-iterator std::equal also requires equal column counts.
    return !m_fields.empty() &&
           std::equal(m_fields.begin(), m_fields.end(), fields.begin(), fields.end(),
                      [](const SqliteField &a, const SqliteField &b) { return a.name == b.name && a.kind == b.kind; });
}

// A new window of rows in place of the old one; the columns stay as they are.
// Rows the two windows have in common are refreshed in place, which spares the
// view the relayout that removing and inserting them would cost.
void TableRowModel::reset(std::vector<SqliteRow> rows, std::optional<int64_t> firstPosition)
{
    const int before = int(m_rows.size());
    const int after = int(rows.size());
    // Trailing rows are removed first, then the common prefix is refreshed, then extra rows are
    // added, so each notification matches the rows present. Example: 300 rows replaced by 100
    // removes rows 100 to 299 and refreshes 0 to 99; 30 replaced by 256 refreshes 30 and inserts
    // 226.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        retire(m_rows.begin() + after, m_rows.end());
        m_rows.erase(m_rows.begin() + after, m_rows.end());
        endRemoveRows();
    }
    m_firstPosition = firstPosition.value_or(0);
    m_parity = firstPosition.value_or(0);
    // Without a first position the rank is unknown; positions and stripes count from 0 until
    // buildIndex finds it.
    m_rankKnown = firstPosition.has_value();
    const int kept = std::min(before, after);
    // Swapping leaves the old rows in rows, where they are retired at the end instead of being
    // destroyed inside this call.
    std::swap_ranges(rows.begin(), rows.begin() + kept, m_rows.begin());
    if (kept > 0)
        Q_EMIT dataChanged(index(0, 0), index(kept - 1, std::max(0, columnCount() - 1)));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin() + before), std::make_move_iterator(rows.end()));
        endInsertRows();
    }
    retire(rows.begin(), rows.begin() + kept);
}

// Rows leaving the window are freed once the event that dropped them is done,
// so a jump shows its screen first. No more than a window's worth waits.
template <typename Rows>
void TableRowModel::retire(Rows first, Rows last)
{
    if (first == last)
        return;
    // A full pile is freed at once, so no more than kCapacity retired rows wait before the new
    // ones join.
    if (m_retired.size() >= size_t(kCapacity))
        m_retired.clear();
    // Only one freeing is queued at a time; clearing the flag inside it lets a later retire queue
    // another.
    if (!m_retiredFreeing) {
        m_retiredFreeing = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_retired.clear();
                m_retiredFreeing = false;
            },
            Qt::QueuedConnection);
    }
    m_retired.insert(m_retired.end(), std::make_move_iterator(first), std::make_move_iterator(last));
}

int TableRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TableRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TableRowModel::data(const QModelIndex &index, int role) const
{
    // Only the row is checked here; each role checks the column against that row's values.
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const SqliteRow &row = m_rows[size_t(index.row())];
        if (size_t(index.column()) >= row.values.size())
            return {};
        return CellText(m_fields[size_t(index.column())], row.values[size_t(index.column())]);
    }
    if (role == Qt::TextAlignmentRole) {
        const SqliteRow &row = m_rows[size_t(index.row())];
        const size_t column = size_t(index.column());
        const bool number = column < row.values.size() &&
                            (row.values[column].type == SqlValue::Integer || row.values[column].type == SqlValue::Float);
        return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    // Striping by m_parity plus the row keeps a stripe on the same table row as the window slides:
    // dropping 3 front rows adds 3 to m_parity while that row's index falls by 3. With m_parity 0,
    // rows 0, 2 and 4 are tinted.
    if (role == Qt::BackgroundRole && (m_parity + index.row()) % 2 == 0)
        return kOddRowColour;
    return {};
}

QVariant TableRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && size_t(section) < m_fields.size())
        return m_fields[size_t(section)].name;
    // Vertical sections get an empty string, since window indexes stop matching table rows once
    // the window slides.
    return QString();
}

void TableRowModel::dropFront(int count)
{
    if (count <= 0)
        return;
    beginRemoveRows({}, 0, count - 1);
    retire(m_rows.begin(), m_rows.begin() + count);
    m_rows.erase(m_rows.begin(), m_rows.begin() + count);
    // Position and parity move with the dropped rows, so the new first row keeps its rank and its
    // stripe.
    m_firstPosition += count;
    m_parity += count;
    m_atStart = false;
    endRemoveRows();
}

void TableRowModel::dropBack(int count)
{
    if (count <= 0)
        return;
    const int size = int(m_rows.size());
    beginRemoveRows({}, size - count, size - 1);
    retire(m_rows.end() - count, m_rows.end());
    m_rows.erase(m_rows.end() - count, m_rows.end());
    m_atEnd = false;
    endRemoveRows();
}

int TableRowModel::extendDown(int *dropped)
{
    *dropped = 0;
    // Reading on needs the last row as the point to continue from, so an empty window never
    // extends.
    if (!m_pager || m_atEnd || m_rows.empty())
        return 0;
    std::vector<SqliteRow> rows =
        m_pager->after(m_rows.back(), m_firstPosition + int64_t(m_rows.size()) - 1, kChunk);
    if (int(rows.size()) < kChunk)
        m_atEnd = true;
    if (!rows.empty()) {
        const int size = int(m_rows.size());
        beginInsertRows({}, size, size + int(rows.size()) - 1);
        m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        endInsertRows();
    }
    *dropped = std::max(0, int(m_rows.size()) - kCapacity);
    // Example: a full window of 1024 rows gains 256, reaches 1280 and drops its first 256,
    // answering 256 with *dropped 256.
    dropFront(*dropped);
    return int(rows.size());
}

int TableRowModel::extendUp(int *dropped)
{
    *dropped = 0;
    if (!m_pager || m_atStart || m_rows.empty())
        return 0;
    std::vector<SqliteRow> rows = m_pager->before(m_rows.front(), m_firstPosition, kChunk);
    if (int(rows.size()) < kChunk)
        m_atStart = true;
    if (!rows.empty()) {
        beginInsertRows({}, 0, int(rows.size()) - 1);
        m_rows.insert(m_rows.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        // Positions and stripes shift back by the rows put in front, so the old first row keeps
        // its rank.
        m_firstPosition -= int64_t(rows.size());
        m_parity -= int64_t(rows.size());
        endInsertRows();
    }
    *dropped = std::max(0, int(m_rows.size()) - kCapacity);
    dropBack(*dropped);
    return int(rows.size());
}

void TableRowModel::showHead(int rows)
{
    if (!m_pager)
        return;
    reset(m_pager->head(rows), 0);
    m_atStart = true;
    m_atEnd = int(m_rows.size()) < rows;
}

void TableRowModel::showTail(int rows)
{
    if (!m_pager)
        return;
    std::vector<SqliteRow> tail = m_pager->tail(rows);
    std::optional<int64_t> first;
    // A table paged by position takes its first rank from the record count, e.g. 1000 records and
    // 256 rows give 744, clamped at 0; a keyed table needs the finished index to rank the first
    // tail row, and otherwise leaves the rank unknown.
    if (!m_pager->keyed())
        first = std::max<int64_t>(0, m_dataset->recordCount() - rows);
    else if (m_pager->indexed() && !tail.empty())
        first = m_pager->rankOf(tail.front());
    reset(std::move(tail), first);
    m_atEnd = true;
    m_atStart = int(m_rows.size()) < rows;
}

int TableRowModel::showAround(int64_t rowid)
{
    if (!m_pager)
        return -1;
    constexpr int kSide = kChunk / 2;
    int index = 0;
    std::vector<SqliteRow> rows = m_pager->around(rowid, kSide, &index);
    const int size = int(rows.size());
    // The row counts as found only when the pager is keyed and the row at index has that rowid;
    // otherwise the window is treated as starting at rank 0.
    const bool found = size > 0 && rows[size_t(index)].rowid == rowid && m_pager->keyed();
    std::optional<int64_t> first;
    if (!found)
        first = 0;
    else if (m_pager->indexed())
        first = m_pager->rankOf(rows.front());
    reset(std::move(rows), first);
    if (found) {
        // Example with kSide 128: index 40 means fewer than 128 rows lay before, so the window is
        // at the start; 200 rows with index 100 leave 99 after, so it is at the end.
        m_atStart = index < kSide;
        m_atEnd = size - index - 1 < kSide;
    } else {
        m_atStart = true;
        m_atEnd = size < 2 * kSide + 1;
    }
    // The index is answered even when the rowid was not found; -1 only for an empty read.
    return size == 0 ? -1 : index;
}

// A table without rowid is read by position in key order: the rows before the
// key tell where it is, and the window is read from a little before there.
int TableRowModel::showAround(const RowKey &key)
{
    if (key.isRowId())
        return showAround(key.rowid());
    if (!m_pager)
        return -1;
    constexpr int kSide = kChunk / 2;
    const std::optional<int64_t> position = m_pager->positionOf(key);
    if (!position) {
        showHead(2 * kSide + 1);
        return m_rows.empty() ? -1 : 0;
    }
    // Example: position 50 gives first 0 and index 50; position 1000 gives first 872 and index
    // 128.
    const int64_t first = std::max<int64_t>(0, *position - kSide);
    std::vector<SqliteRow> rows = m_pager->at(first, 2 * kSide + 1);
    const int size = int(rows.size());
    reset(std::move(rows), first);
    m_atStart = first == 0;
    m_atEnd = size < 2 * kSide + 1;
    const int index = int(*position - first);
    // A short read puts the index on the last row read; an empty read answers -1.
    return index < size ? index : size - 1;
}

bool TableRowModel::buildIndex(const QDeadlineTimer &deadline)
{
    if (!m_pager)
        return true;
    if (!m_pager->buildIndex(deadline))
        return false;
    // An empty window keeps its rank unknown even once the index is done.
    if (!m_rankKnown && !m_rows.empty()) {
        m_firstPosition = m_pager->rankOf(m_rows.front());
        m_rankKnown = true;
        // Position and parity only ever shift together, so their difference says whether stripes
        // are off by one. Example: parity 256 and a found rank of 1001 differ by 745, which is
        // odd, so every background is repainted.
        const bool recolour = (m_firstPosition - m_parity) % 2 != 0;
        m_parity = m_firstPosition;
        if (recolour)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
    }
    return true;
}

void TableRowModel::restartIndex()
{
    if (!m_pager)
        return;
    m_pager->restartIndex();
    // Ranks read from the old index may be wrong; positions never are.
    if (m_pager->keyed())
        m_rankKnown = false;
}

std::optional<int64_t> TableRowModel::total() const
{
    if (!m_pager || !m_pager->indexed())
        return std::nullopt;
    return m_pager->count();
}

std::optional<int64_t> TableRowModel::firstRank() const
{
    if (!m_rankKnown)
        return std::nullopt;
    return m_firstPosition;
}

bool TableRowModel::showAt(int64_t rank, int rows)
{
    if (!m_pager)
        return true;
    std::vector<SqliteRow> read = m_pager->at(rank, rows);
    // An empty read past rank 0 means the index counted more rows than there are, so the tail is
    // shown and false answered; an empty read at rank 0 is an empty table and answers true.
    if (read.empty() && rank > 0) {
        showTail(rows);
        return false;
    }
    reset(std::move(read), rank);
    m_atStart = rank == 0;
    m_atEnd = int(m_rows.size()) < rows;
    return true;
}

const SqlValue *TableRowModel::valueAt(int row, int column) const
{
    if (row < 0 || size_t(row) >= m_rows.size() || column < 0)
        return nullptr;
    const SqliteRow &cells = m_rows[size_t(row)];
    return size_t(column) < cells.values.size() ? &cells.values[size_t(column)] : nullptr;
}

RowKey TableRowModel::keyAt(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size() || !m_dataset)
        return {};
    return m_dataset->keyOf(m_rows[size_t(row)]);
}

int64_t TableRowModel::rowIdAt(int row) const
{
    // Rows of a pager that is not keyed answer -1 whatever their rowid field holds.
    if (row < 0 || size_t(row) >= m_rows.size() || !m_pager || !m_pager->keyed())
        return -1;
    return m_rows[size_t(row)].rowid;
}

} // namespace tessaly
