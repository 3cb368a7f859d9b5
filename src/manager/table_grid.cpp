#include "table_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScopeGuard>
#include <QScrollBar>
#include <climits>

namespace tessaly {
namespace {

constexpr int kMaxColumnWidth = 256;
// Each step of the rank index reads this long before the window paints again.
constexpr int kIndexStepMs = 8;
// Counting starts once the user rests on a table, so flicking through tables
// in the tree reads nothing more than their first screens.
constexpr int kIndexDelayMs = 100;
// A table that keeps changing under its index is counted this often at most.
constexpr int kMaxRecounts = 2;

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
    // The bar set to what the view already shows asks for no slide.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_syncing && !m_inWindowTerms)
            requestSlide();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (m_fitting)
            return;
        if (size_t(column) >= m_userSized.size())
            m_userSized.resize(size_t(column) + 1);
        m_userSized[size_t(column)] = true;
    });
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("navPosition"));
    m_position->setContentsMargins(6, 0, 6, 0);
    connect(&m_indexer, &QTimer::timeout, this, &DataGrid::buildIndex);
}

int DataGrid::screenRows() const
{
    return viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) + 2;
}

void DataGrid::setDataset(SqliteTable *dataset)
{
    leaveTableMode();
    m_indexer.stop();
    m_recounts = 0;
    jump([this, dataset] {
        m_model->setDataset(dataset, screenRows());
        return 0;
    });
    if (m_model->dataset())
        m_indexer.start(kIndexDelayMs);
}

void DataGrid::releaseDataset()
{
    leaveTableMode();
    m_indexer.stop();
    m_model->release();
    requestSlide();
}

void DataGrid::buildIndex()
{
    m_indexer.setInterval(0);
    bool done = true;
    try {
        done = m_model->buildIndex(QDeadlineTimer(kIndexStepMs));
    } catch (const SqliteError &) {
        // The table went away or stays locked: the grid keeps what it shows,
        // and the next refresh reports it.
        m_indexer.stop();
        return;
    }
    if (!done)
        return;
    m_indexer.stop();
    enterTableMode();
    showPosition();
}

void DataGrid::enterTableMode()
{
    const std::optional<int64_t> first = m_model->firstRank();
    if (m_tableMode || !first || !m_model->total() || m_model->rowCount() == 0)
        return;
    executeDelayedItemsLayout();
    QScrollBar *bar = verticalScrollBar();
    m_windowMaximum = bar->maximum();
    m_topRank = *first + bar->value();
    m_tableMode = true;
    applyTableTerms();
}

void DataGrid::leaveTableMode()
{
    if (!m_tableMode)
        return;
    const int64_t first = m_model->firstRank().value_or(m_topRank);
    m_tableMode = false;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, m_windowMaximum);
    bar->setValue(int(std::clamp<int64_t>(m_topRank - first, 0, m_windowMaximum)));
}

void DataGrid::inWindowTerms(const std::function<void()> &work)
{
    QScrollBar *bar = verticalScrollBar();
    if (!m_tableMode || m_inWindowTerms) {
        work();
        if (!m_tableMode)
            m_windowMaximum = bar->maximum();
        return;
    }
    m_inWindowTerms = true;
    try {
        bar->setRange(0, m_windowMaximum);
        const int local = int(std::clamp<int64_t>(m_topRank - m_model->firstRank().value_or(0), 0, m_windowMaximum));
        if (bar->value() != local)
            bar->setValue(local);
        else
            QTableView::scrollContentsBy(0, 1); // the rows follow the bar's value, which did not change
        work();
    } catch (...) {
        m_inWindowTerms = false;
        m_tableMode = false;
        throw;
    }
    m_windowMaximum = bar->maximum();
    m_topRank = m_model->firstRank().value_or(0) + bar->value();
    m_inWindowTerms = false;
    applyTableTerms();
}

void DataGrid::applyTableTerms()
{
    const std::optional<int64_t> total = m_model->total();
    const std::optional<int64_t> first = m_model->firstRank();
    const int64_t windowEnd = first.value_or(0) + m_model->rowCount();
    // A window past the count, or ending short of it, shows that the table
    // changed under its index: count it again.
    if (!total || !first || windowEnd > *total || (m_model->atEnd() && windowEnd < *total)) {
        recount();
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    m_syncing = true;
    bar->setRange(0, int(std::clamp<int64_t>(*total - bar->pageStep(), 0, INT_MAX)));
    bar->setValue(int(std::min<int64_t>(m_topRank, INT_MAX)));
    m_syncing = false;
}

void DataGrid::recount()
{
    leaveTableMode();
    if (m_recounts++ >= kMaxRecounts)
        return;
    m_model->restartIndex();
    m_indexer.start();
}

void DataGrid::showRank(int64_t rank)
{
    const int64_t first = m_model->firstRank().value_or(0);
    const int visible = verticalScrollBar()->pageStep();
    if (rank < first || rank + visible > first + m_model->rowCount()) {
        // Far from the window: read the screen at that rank now, the rows
        // around it once the event is done. The current row must not pull
        // the screen back.
        const bool autoScrolling = hasAutoScroll();
        setAutoScroll(false);
        const auto restore = qScopeGuard([&] { setAutoScroll(autoScrolling); });
        const bool landed = m_model->showAt(rank, screenRows());
        if (!landed) {
            executeDelayedItemsLayout();
            // Fewer rows than counted: the last rows are shown and the table counted again.
            m_recounts = 0;
            recount();
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
            requestSlide();
            return;
        }
        viewport()->update();
    }
    m_topRank = rank;
    inWindowTerms([] {});
    requestSlide();
}

void DataGrid::showPosition()
{
    if (!m_position)
        return; // still being built
    QString text;
    const int rows = m_model->rowCount();
    const std::optional<int64_t> first = m_model->firstRank();
    const std::optional<int64_t> total = m_model->total();
    if (m_model->dataset() && rows == 0) {
        text = QStringLiteral("no rows");
    } else if (m_model->dataset() && !first) {
        text = QStringLiteral("counting rows...");
    } else if (m_model->dataset()) {
        const int top = std::max(0, rowAt(0));
        const int bottom = rowAt(viewport()->height() - 1);
        const QLocale locale;
        text = QStringLiteral("rows %1-%2").arg(locale.toString(*first + top + 1),
                                                locale.toString(*first + (bottom < 0 ? rows - 1 : bottom) + 1));
        text += total ? QStringLiteral(" of %1").arg(locale.toString(*total)) : QStringLiteral(", counting...");
    }
    if (text != m_position->text())
        m_position->setText(text);
}

// Columns the user did not size widen to the widest value on screen.
void DataGrid::widenToScreen()
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    const int top = std::max(0, rowAt(0));
    const int bottom = rowAt(viewport()->height() - 1) < 0 ? rows - 1 : rowAt(viewport()->height() - 1);
    const int padding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    const QFontMetrics metrics = fontMetrics();
    m_fitting = true;
    const auto done = qScopeGuard([&] { m_fitting = false; });
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (size_t(column) < m_userSized.size() && m_userSized[size_t(column)])
            continue;
        int widest = 0;
        for (int row = top; row <= bottom; ++row)
            widest = std::max(widest, metrics.horizontalAdvance(m_model->index(row, column).data().toString()));
        const int width = std::min(widest + padding, kMaxColumnWidth);
        if (width > columnWidth(column))
            setColumnWidth(column, width);
    }
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    if (!m_tableMode || m_inWindowTerms) {
        QTableView::scrollContentsBy(dx, dy);
        return;
    }
    if (dx)
        QTableView::scrollContentsBy(dx, 0);
    if (dy && !m_syncing)
        showRank(verticalScrollBar()->value());
}

void DataGrid::updateGeometries()
{
    inWindowTerms([this] { QTableView::updateGeometries(); });
    requestSlide(); // the rows on screen may have changed: the navigator shows them after
}

void DataGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    inWindowTerms([&] { QTableView::scrollTo(index, hint); });
    requestSlide();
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

RowKey DataGrid::currentKey() const
{
    return m_model->keyAt(currentIndex().row());
}

void DataGrid::fitColumns(int currentColumn)
{
    const SqliteTable *dataset = m_model->dataset();
    if (!dataset || !dataset->isOpen())
        return;
    m_userSized.clear();
    m_fitting = true;
    const auto fitted = qScopeGuard([&] { m_fitting = false; });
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
    bool slid = false;
    inWindowTerms([&] { slid = slide(); });
    widenToScreen();
    showPosition();
    if (slid)
        requestSlide();
}

bool DataGrid::slide()
{
    QScrollBar *bar = verticalScrollBar();
    const int visible = screenRows();
    const int margin = visible;
    int dropped = 0;
    if (bar->value() + visible + margin >= m_model->rowCount() && !m_model->atEnd()) {
        const int added = m_model->extendDown(&dropped);
        if (dropped)
            bar->setValue(std::max(0, bar->value() - dropped));
        return added > 0;
    }
    if (bar->value() <= margin && !m_model->atStart()) {
        const int added = m_model->extendUp(&dropped);
        if (added) {
            // The bar's range must know the new rows, or the value is clamped
            // to the old one and the screen jumps to the added rows.
            executeDelayedItemsLayout();
            bar->setValue(bar->value() + added);
        }
        return added > 0;
    }
    return false;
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

void DataGrid::showRow(const RowKey &key)
{
    jump([this, key] { return std::max(0, m_model->showAround(key)); });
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
            inWindowTerms([&] { m_model->extendDown(&dropped); });
        else if (row <= 1 && !m_model->atStart())
            inWindowTerms([&] { m_model->extendUp(&dropped); });
    }
    // An emptied grid enters no column.
    if (current.isValid() && current.column() != previous.column())
        Q_EMIT columnEntered();
}

} // namespace tessaly
