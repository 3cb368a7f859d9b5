#include "table_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScrollBar>

namespace tessaly {
namespace {

const QColor kOddRowColour(218, 234, 253);
constexpr int kMaxColumnWidth = 256;

QString CellText(const SqliteField &field, const SqlValue &value)
{
    if (value.isNull())
        return {};
    switch (field.kind) {
    case FieldKind::Blob: return QStringLiteral("(BLOB)");
    case FieldKind::Graphic: return QStringLiteral("(GRAPHIC)");
    case FieldKind::Memo: return QStringLiteral("(MEMO)");
    default: return value.text();
    }
}

// The row indicator has no titles and a fixed width, so its size hint needs
// none of the measuring of every section that QHeaderView redoes whenever
// rows come or go.
class RowIndicator final : public QHeaderView {
public:
    explicit RowIndicator(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}
    QSize sizeHint() const override { return {minimumWidth(), defaultSectionSize()}; }
};

// The column titles. The bar's height is all the view asks of its size hint,
// and it changes only with the titles, the font or the style; QHeaderView
// measures every title again whenever a section is laid out anew.
class TitleBar final : public QHeaderView {
public:
    explicit TitleBar(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}
    QSize sizeHint() const override
    {
        if (!m_hint.isValid())
            m_hint = QHeaderView::sizeHint();
        return m_hint;
    }
    void reset() override
    {
        m_hint = {};
        QHeaderView::reset();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_hint = {};
        QHeaderView::changeEvent(event);
    }

private:
    mutable QSize m_hint;
};

} // namespace

TableRowModel::TableRowModel(QObject *parent) : QAbstractTableModel(parent) {}

void TableRowModel::setDataset(SqliteTable *dataset, int screenRows)
{
    const bool open = dataset && dataset->isOpen();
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
    m_atEnd = int(m_rows.size()) < screenRows;
}

void TableRowModel::release()
{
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
    m_atStart = m_atEnd = true;
}

// Same titles and kinds: the header and the column widths can stay.
bool TableRowModel::showsColumnsOf(const SqliteTable *dataset) const
{
    const std::vector<SqliteField> &fields = dataset->fields();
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
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        retire(m_rows.begin() + after, m_rows.end());
        m_rows.erase(m_rows.begin() + after, m_rows.end());
        endRemoveRows();
    }
    m_firstPosition = firstPosition.value_or(0);
    m_parity = firstPosition.value_or(0);
    const int kept = std::min(before, after);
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
    if (m_retired.size() >= size_t(kCapacity))
        m_retired.clear();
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
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const SqliteRow &row = m_rows[size_t(index.row())];
        if (size_t(index.column()) >= row.values.size())
            return {};
        return CellText(m_fields[size_t(index.column())], row.values[size_t(index.column())]);
    }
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
    return QString();
}

void TableRowModel::dropFront(int count)
{
    if (count <= 0)
        return;
    beginRemoveRows({}, 0, count - 1);
    retire(m_rows.begin(), m_rows.begin() + count);
    m_rows.erase(m_rows.begin(), m_rows.begin() + count);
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
    std::optional<int64_t> first;
    if (!m_pager->keyed())
        first = std::max<int64_t>(0, m_dataset->recordCount() - rows);
    reset(m_pager->tail(rows), first);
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
    const bool found = size > 0 && rows[size_t(index)].rowid == rowid && m_pager->keyed();
    reset(std::move(rows), found ? std::nullopt : std::optional<int64_t>(0));
    if (found) {
        m_atStart = index < kSide;
        m_atEnd = size - index - 1 < kSide;
    } else {
        m_atStart = true;
        m_atEnd = size < 2 * kSide + 1;
    }
    return size == 0 ? -1 : index;
}

int64_t TableRowModel::rowIdAt(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size() || !m_pager || !m_pager->keyed())
        return -1;
    return m_rows[size_t(row)].rowid;
}

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), m_model(new TableRowModel(this))
{
    setObjectName(QStringLiteral("grid"));
    auto *titles = new TitleBar(this);
    titles->setSectionsClickable(true);
    setHorizontalHeader(titles);
    auto *indicator = new RowIndicator(this);
    indicator->setSectionsClickable(true);
    setVerticalHeader(indicator);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The width rule gives at least a title's width and 8; the style's larger
    // minimum would widen narrow columns past it.
    horizontalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setHighlightSections(true);
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgb(136,174,228); }"));
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setHighlightSections(true);
    QPalette look = palette();
    look.setColor(QPalette::Highlight, QColor(136, 174, 228));
    look.setColor(QPalette::HighlightedText, Qt::black);
    setPalette(look);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::requestSlide);
}

int DataGrid::screenRows() const
{
    return viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) + 2;
}

void DataGrid::setDataset(SqliteTable *dataset)
{
    jump([this, dataset] {
        m_model->setDataset(dataset, screenRows());
        return 0;
    });
}

void DataGrid::releaseDataset()
{
    m_model->release();
}

void DataGrid::requestSlide()
{
    if (m_slideRequested)
        return;
    m_slideRequested = true;
    QMetaObject::invokeMethod(this, &DataGrid::slideIfNeeded, Qt::QueuedConnection);
}

int64_t DataGrid::currentRowId() const
{
    return m_model->rowIdAt(currentIndex().row());
}

void DataGrid::fitColumns(int currentColumn)
{
    const SqliteTable *dataset = m_model->dataset();
    if (!dataset || !dataset->isOpen())
        return;
    for (int column = 0; column < dataset->fieldCount(); ++column) {
        const SqliteField &field = dataset->fields().at(size_t(column));
        int width = fontMetrics().horizontalAdvance(field.name) + 8;
        if (field.size * 5 > width)
            width = field.size * 5;
        setColumnWidth(column, std::min(width, kMaxColumnWidth));
    }
    if (currentColumn > 0 && currentColumn < dataset->fieldCount()) {
        const int row = std::max(0, currentIndex().row());
        if (row < m_model->rowCount())
            setCurrentIndex(m_model->index(row, currentColumn));
    }
    setFocus();
}

void DataGrid::slideIfNeeded()
{
    m_slideRequested = false;
    if (m_sliding)
        return;
    m_sliding = true;
    // The rows dropped at one end may hold the current row; the view then
    // makes the nearest kept row current and would scroll to it, throwing the
    // screen back to that end of the window.
    const bool autoScrolling = hasAutoScroll();
    setAutoScroll(false);
    const auto restore = qScopeGuard([&] {
        setAutoScroll(autoScrolling);
        m_sliding = false;
    });
    QScrollBar *bar = verticalScrollBar();
    const int visible = screenRows();
    const int margin = visible;
    int dropped = 0;
    if (bar->value() + visible + margin >= m_model->rowCount() && !m_model->atEnd()) {
        m_model->extendDown(&dropped);
        if (dropped)
            bar->setValue(std::max(0, bar->value() - dropped));
    } else if (bar->value() <= margin && !m_model->atStart()) {
        const int added = m_model->extendUp(&dropped);
        if (added) {
            // The bar's range must know the new rows, or the value is clamped
            // to the old one and the screen jumps to the added rows.
            executeDelayedItemsLayout();
            bar->setValue(bar->value() + added);
        }
    }
}

void DataGrid::moveTo(int row)
{
    if (m_model->rowCount() == 0)
        return;
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    const QModelIndex target = m_model->index(row, std::max(0, currentIndex().column()));
    setCurrentIndex(target);
    scrollTo(target);
}

void DataGrid::first()
{
    jump([this] {
        if (!m_model->atStart())
            m_model->showHead(screenRows());
        return 0;
    });
}

void DataGrid::last()
{
    jump([this] {
        if (!m_model->atEnd())
            m_model->showTail(screenRows());
        return m_model->rowCount() - 1;
    });
}

void DataGrid::jump(const std::function<int()> &load)
{
    // Every row on screen changes, so the viewport is drawn anew once rather
    // than first scrolled by copying pixels that the new rows then cover.
    QWidget *port = viewport();
    const bool drawing = port->updatesEnabled();
    port->setUpdatesEnabled(false);
    const auto restore = qScopeGuard([&] { port->setUpdatesEnabled(drawing); });
    moveTo(load());
    requestSlide();
}

void DataGrid::prior()
{
    moveTo(currentIndex().row() - 1);
}

void DataGrid::next()
{
    moveTo(currentIndex().row() + 1);
}

void DataGrid::showRow(int64_t rowid)
{
    jump([this, rowid] { return std::max(0, m_model->showAround(rowid)); });
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT enterPressed();
        return;
    }
    if (event->key() == Qt::Key_End && event->modifiers() & Qt::ControlModifier) {
        last();
        return;
    }
    if (event->key() == Qt::Key_Home && event->modifiers() & Qt::ControlModifier) {
        first();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid() && !m_sliding) {
        // Keep rows ahead of the cursor; scrolling moves the window along.
        const int row = current.row();
        const int size = m_model->rowCount();
        int dropped = 0;
        if (row >= size - 2 && !m_model->atEnd())
            m_model->extendDown(&dropped);
        else if (row <= 1 && !m_model->atStart())
            m_model->extendUp(&dropped);
    }
    // An emptied grid enters no column.
    if (current.isValid() && current.column() != previous.column())
        Q_EMIT columnEntered();
}

} // namespace tessaly
