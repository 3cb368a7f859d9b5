#include "table_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScrollBar>

namespace tessaly {
namespace {

constexpr int kMaxColumnWidth = 256;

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
