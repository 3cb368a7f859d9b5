/*
 * Table panels for the drawing area: a caption bar with the table name and a close button, a list
 * of ticked columns, a status line and a resize grip. A column drag carries the address of its
 * source list as decimal text under a private MIME type; DraggedList reads it back, and the
 * ColumnDropHandler decides whether a drop is accepted and what it does. The caption and the grip
 * are watched by the panel's event filter, which turns a left press followed by moves into a move
 * or a resize kept inside the area. Every move and resize emits geometryChanged.
 */
#include "table_panel.h"

#include "sql_panes.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly {
namespace {

const QString kColumnMime = QStringLiteral("application/x-tessaly-builder-column");
constexpr int kMinimumWidth = 96;
constexpr int kMinimumHeight = 72;
constexpr int kGripSide = 12;

// The corner a panel is resized by.
class Grip final : public QWidget {
public:
    explicit Grip(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("grip"));
        setFixedSize(kGripSide, kGripSide);
        setCursor(Qt::SizeFDiagCursor);
    }

protected:
    // Draws three diagonal strokes at steps 3, 7 and 11; for step 3 the stroke runs from (11, 3)
    // to (3, 11).
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        for (int step = 3; step < kGripSide; step += 4)
            painter.drawLine(kGripSide - 1, step, step, kGripSide - 1);
    }
};

} // namespace

// The caller owns the returned data; in startDrag it is handed to the QDrag.
QMimeData *ColumnDragData(const QWidget *list)
{
    auto *data = new QMimeData;
    data->setData(kColumnMime, QByteArray::number(reinterpret_cast<quintptr>(list)));
    return data;
}

// Answers 0 for null data, data without the column format, or a payload that is not a number, so 0
// means "not a column drag".
quintptr DraggedList(const QMimeData *data)
{
    if (!data || !data->hasFormat(kColumnMime))
        return 0;
    bool ok = false;
    const quintptr address = data->data(kColumnMime).toULongLong(&ok);
    return ok ? address : 0;
}

ColumnList::ColumnList(TTablePanel *panel, ColumnDropHandler *handler)
    : QListWidget(panel), m_panel(panel), m_handler(handler)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
}

QMimeData *ColumnList::dragData() const
{
    return ColumnDragData(this);
}

// The handler decides whether this panel takes the drop. An accepted drag makes the item under the
// pointer current, which marks the target column.
bool ColumnList::dragOver(const QMimeData *data, const QPoint &pos)
{
    if (!m_handler->canDropColumn(data, m_panel))
        return false;
    if (QListWidgetItem *under = itemAt(pos))
        setCurrentItem(under);
    return true;
}

bool ColumnList::drop(const QMimeData *data, const QPoint &pos)
{
    // The drop is checked again with the same rule as the drag, so a drop refused there does
    // nothing.
    if (!dragOver(data, pos))
        return false;
    m_handler->dropColumn(data, m_panel);
    return true;
}

void ColumnList::keyPressEvent(QKeyEvent *event)
{
    // Insert ticks every column and Delete unticks every column, as the panel's tooltip says.
    if (event->key() == Qt::Key_Insert || event->key() == Qt::Key_Delete) {
        m_panel->setAllTicked(event->key() == Qt::Key_Insert);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

// Starts a link-only drag from the current item, whatever actions are offered; with no current
// item there is no drag.
void ColumnList::startDrag(Qt::DropActions)
{
    if (!currentItem())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragData());
    drag->exec(Qt::LinkAction, Qt::LinkAction);
}

void ColumnList::dragEnterEvent(QDragEnterEvent *event)
{
    if (dragOver(event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColumnList::dragMoveEvent(QDragMoveEvent *event)
{
    if (dragOver(event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColumnList::dropEvent(QDropEvent *event)
{
    if (drop(event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

TTablePanel::TTablePanel(QWidget *area, const QString &table, const QString &id, bool master,
                         ColumnDropHandler *handler)
    : QFrame(area), m_table(table), m_id(id), m_master(master)
{
    setObjectName(QStringLiteral("TTablePanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setToolTip(QStringLiteral("INSERT - select all fields, DELETE - unselect all fields."));
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    m_list = new ColumnList(this, handler);
    m_list->setObjectName(QStringLiteral("columns"));
    // Focus given to the panel goes to its column list.
    setFocusProxy(m_list);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(buildCaption());
    layout->addWidget(m_list, 1);
    layout->addWidget(buildStatus());
    resize(kWidth, kHeight);
}

QWidget *TTablePanel::buildCaption()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("captionBar"));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    // The master table's caption is coloured like the current line; other panels use the panel
    // colour.
    palette.setColor(QPalette::Window, m_master ? sqlpane::CurrentLineColour() : sqlpane::PanelColour());
    bar->setPalette(palette);
    bar->setCursor(Qt::SizeAllCursor);
    bar->installEventFilter(this);

    m_caption = new QLabel(QStringLiteral("  ") + m_table, bar);
    m_caption->setObjectName(QStringLiteral("caption"));
    // The bar and the label both carry the filter, so a press on either starts a move.
    m_caption->installEventFilter(this);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);

    m_close = new QToolButton(bar);
    m_close->setObjectName(QStringLiteral("bClose"));
    m_close->setText(QStringLiteral("\u00d7"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setAutoRaise(true);
    // Clicking close does not take the focus from the column list.
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setFixedSize(16, 16);
    // The panel only asks to be closed; whoever receives closeRequested removes it.
    connect(m_close, &QToolButton::clicked, this, [this] { Q_EMIT closeRequested(this); });

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_caption, 1);
    layout->addWidget(m_close);
    return bar;
}

QWidget *TTablePanel::buildStatus()
{
    auto *bar = new QWidget(this);
    auto *status = new QLabel(m_master ? QStringLiteral(" MASTER TABLE") : QStringLiteral(" join table"), bar);
    status->setObjectName(QStringLiteral("status"));
    m_grip = new Grip(bar);
    m_grip->installEventFilter(this);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(status, 1);
    layout->addWidget(m_grip, 0, Qt::AlignBottom);
    return bar;
}

// Replaces the list; every column starts ticked, checkable and draggable but not editable, and the
// first one becomes current.
void TTablePanel::setColumns(const QStringList &columns)
{
    m_list->clear();
    for (const QString &column : columns) {
        auto *item = new QListWidgetItem(column, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(Qt::Checked);
    }
    m_list->setCurrentRow(columns.isEmpty() ? -1 : 0);
}

QStringList TTablePanel::columns() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        names << m_list->item(i)->text();
    return names;
}

// One entry per row, in the same order as columns().
std::vector<bool> TTablePanel::ticks() const
{
    std::vector<bool> ticked;
    for (int i = 0; i < m_list->count(); ++i)
        ticked.push_back(m_list->item(i)->checkState() == Qt::Checked);
    return ticked;
}

void TTablePanel::setAllTicked(bool ticked)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Ticks the first column whose name matches exactly, case included, and answers false when none
// does.
bool TTablePanel::tick(const QString &column)
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text() == column) {
            m_list->item(i)->setCheckState(Qt::Checked);
            return true;
        }
    }
    return false;
}

QString TTablePanel::selectedColumn() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // A current item that is not selected counts as no column and gives a null string.
    return item && item->isSelected() ? item->text() : QString();
}

// Keeps the panel inside its parent. In an area 400 wide a panel 180 wide has right = 220, so x
// 300 becomes 220 and x -5 becomes 0. A panel larger than the area is pinned at 0.
void TTablePanel::place(const QPoint &pos)
{
    const QWidget *area = parentWidget();
    const int right = std::max(0, area->width() - width());
    const int bottom = std::max(0, area->height() - height());
    move(std::clamp(pos.x(), 0, right), std::clamp(pos.y(), 0, bottom));
}

bool TTablePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *handle = qobject_cast<QWidget *>(watched); handle && dragFrame(handle, event))
        return true;
    return QFrame::eventFilter(watched, event);
}

// A press on the caption or the grip, then moves with the left button down,
// move or resize the panel.
bool TTablePanel::dragFrame(QWidget *handle, QEvent *event)
{
    // Releases and all other events pass through unhandled.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (event->type() == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The press point is taken in global coordinates, which do not shift when the panel itself
        // moves.
        m_pressedAt = mouse->globalPosition().toPoint();
        // The frame at the press is the base for every later move, so each move event sets the
        // total offset instead of adding to the last one.
        m_pressedFrame = geometry();
        raise();
        m_list->setFocus();
        return true;
    }
    // Moves without the left button held are not consumed.
    if (!(mouse->buttons() & Qt::LeftButton))
        return false;
    const QPoint moved = mouse->globalPosition().toPoint() - m_pressedAt;
    if (handle == m_grip) {
        const QWidget *area = parentWidget();
        // Width and height grow by the mouse offset, no smaller than the minimum and no farther
        // than the area's edge. In an area 500 wide with the panel at x 380, a press width of 100
        // moved by 50 gives 150, clamped to max(96, 120) = 120.
        resize(std::clamp(m_pressedFrame.width() + moved.x(), kMinimumWidth, std::max(kMinimumWidth, area->width() - x())),
               std::clamp(m_pressedFrame.height() + moved.y(), kMinimumHeight,
                          std::max(kMinimumHeight, area->height() - y())));
    } else {
        place(m_pressedFrame.topLeft() + moved);
    }
    return true;
}

void TTablePanel::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    // Emitted for every move, whether by dragging, place or the layout, and likewise for every
    // resize below.
    Q_EMIT geometryChanged();
}

void TTablePanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    Q_EMIT geometryChanged();
}

} // namespace tessaly
