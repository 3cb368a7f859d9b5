/*
 * Draws one table as a panel with a gradient caption bar, an HTML list of its fields and a status
 * line that shows the table's comment. refresh copies the table's name, comment, fields and
 * geometry into the item, and storeGeometry writes the item's geometry back into the table. A left
 * press picks one of three drags by where it lands: a resize from the right or bottom grip, a move
 * from the caption, or a link from anywhere else. Moves and resizes emit geometryChanging at each
 * step and geometryEdited on release, while a link drag draws a rubber line and emits droppedOn
 * when it ends over another visible panel. The body QTextDocument is built only when needed and is
 * dropped whenever the HTML changes. The MenuButtonItem child emits pressed on a click or key, and
 * the panel passes that on as menuRequested.
 */
#include "table_panel_item.h"

#include "canvas_constants.h"
#include "table.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QTextDocument>

namespace tessaly {

using namespace canvas;

// Builds one line per field: the name in bold, then the lowercased type. Length 10 with Decimals 2
// gives "(10, 2)" and Length 10 alone gives "(10)". Decimals are shown only when a length is also
// set. Name and type are HTML-escaped.
QString TableBodyHtml(const Ttable &table)
{
    QString html;
    for (const Tfield_def &field : table.fields) {
        const Tfield_item &item = field.item;
        QString type = item.FieldType.toLower();
        if (item.Length > 0 && item.Decimals > 0)
            type += QStringLiteral("(%1, %2)").arg(item.Length).arg(item.Decimals);
        else if (item.Length > 0)
            type += QStringLiteral("(%1)").arg(item.Length);
        html += QStringLiteral("<b>") + item.Name.toHtmlEscaped() + QStringLiteral("</b> ")
              + type.toHtmlEscaped() + QStringLiteral("<br>");
    }
    return html;
}

QString PlainToolTip(const QString &text)
{
    // Text that Qt would take for rich text is turned into escaped HTML so the tooltip shows it
    // literally; any other text is passed through unchanged.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

TablePanelItem::TablePanelItem(Ttable *table)
    : m_table(table), m_menuButton(new MenuButtonItem(this))
{
    setObjectName(QString::fromLatin1(kTablePanelName));
    setZValue(kPanelZ);
    setAcceptHoverEvents(true);
    connect(m_menuButton, &MenuButtonItem::pressed, this, [this] {
        // Places the menu at the button's bottom-left corner, mapped into scene coordinates.
        Q_EMIT menuRequested(this, m_menuButton->mapToScene(QPointF(0, kMenuButtonSize)));
    });
    refresh();
}

TablePanelItem::~TablePanelItem() = default;

void TablePanelItem::refresh()
{
    m_caption = m_table->name;
    m_status = m_table->comment;
    setToolTip(PlainToolTip(m_table->comment));
    const QString html = TableBodyHtml(*m_table);
    // The document is dropped only when the HTML has changed, so the next paint rebuilds it, and
    // an unchanged table is not parsed again.
    if (html != m_bodyHtml) {
        m_bodyHtml = html;
        m_body.reset();
    }
    setPos(m_table->left, m_table->top);
    // setSize enforces a minimum size, so the panel can come out larger than the width and height
    // stored in the table.
    setSize(QSizeF(m_table->width, m_table->height));
    update();
}

void TablePanelItem::storeGeometry() const
{
    // Writes the rounded geometry back, which includes any enlargement that setSize made up to the
    // minimum size.
    const QRect rect = geometry();
    m_table->left = rect.left();
    m_table->top = rect.top();
    m_table->width = rect.width();
    m_table->height = rect.height();
}

QRect TablePanelItem::geometry() const
{
    return QRectF(pos(), m_size).toRect();
}

QString TablePanelItem::bodyPlainText() const
{
    return bodyDocument().toPlainText();
}

QRectF TablePanelItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void TablePanelItem::setSize(QSizeF size)
{
    // Clamped to the minimum size. An unchanged size returns before prepareGeometryChange, and the
    // menu button stays anchored a fixed gap from the right edge.
    size = size.expandedTo(QSizeF(kMinTableWidth, kMinTableHeight));
    if (size == m_size)
        return;
    prepareGeometryChange();
    m_size = size;
    m_menuButton->setPos(m_size.width() - kMenuButtonRightGap, kMenuButtonTop);
}

// Zones: the drop-down button is its own item; the right and bottom edges
// resize, the caption bar moves, the rest starts a link.
int TablePanelItem::edgesAt(QPointF pos) const
{
    // The grip is a kGripSize strip along the right and bottom edges, and in the bottom-right
    // corner both bits are set.
    int edges = kNoEdge;
    if (pos.x() >= m_size.width() - kGripSize)
        edges |= kRightEdge;
    if (pos.y() >= m_size.height() - kGripSize)
        edges |= kBottomEdge;
    return edges;
}

TablePanelItem::Drag TablePanelItem::dragAt(QPointF pos) const
{
    // The grips are tested before the caption, so the right end of the caption bar resizes the
    // panel instead of moving it.
    if (edgesAt(pos) != kNoEdge)
        return Drag::Resize;
    if (pos.y() < kCaptionHeight)
        return Drag::Move;
    return Drag::Link;
}

// Hovering changes only the cursor; the panel is not repainted for it.
void TablePanelItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    hoverMoveEvent(event);
}

void TablePanelItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    unsetCursor();
}

void TablePanelItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // Indexed directly by edgesAt's mask, with entries in the order no edge, right, bottom, both.
    // Resize is only chosen when some edge is set.
    static const Qt::CursorShape kEdgeCursors[] = {Qt::ArrowCursor, Qt::SizeHorCursor, Qt::SizeVerCursor,
                                                   Qt::SizeFDiagCursor};
    switch (dragAt(event->pos())) {
    case Drag::Resize:
        setCursor(kEdgeCursors[edgesAt(event->pos())]);
        break;
    case Drag::Move:
        setCursor(Qt::SizeAllCursor);
        break;
    default:
        unsetCursor();
    }
}

void TablePanelItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    event->accept();
    Q_EMIT menuRequested(this, event->scenePos());
}

void TablePanelItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Other buttons are ignored so the event can go elsewhere; right clicks reach the panel
    // through contextMenuEvent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_drag = dragAt(event->pos());
    m_resizeEdges = edgesAt(event->pos());
    m_pressScenePos = event->scenePos();
    // The starting position and size are kept so that each move is computed from the press point,
    // not added up step by step, and no rounding drift builds up.
    m_startPos = pos();
    m_startSize = m_size;
    m_dragged = false;
    event->accept();
}

void TablePanelItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF delta = event->scenePos() - m_pressScenePos;
    // Nothing happens until the pointer has moved startDragDistance (measured as Manhattan
    // length), so a plain click neither moves nor resizes the panel. After that, m_dragged stays
    // true until the next press.
    if (!m_dragged && delta.manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragged = true;
    switch (m_drag) {
    case Drag::Move:
        // Rounded to whole pixels so that geometry() and storeGeometry see integer coordinates.
        setPos((m_startPos + delta).toPoint());
        Q_EMIT geometryChanging(this);
        break;
    case Drag::Resize:
        resizeBy(delta);
        Q_EMIT geometryChanging(this);
        break;
    case Drag::Link:
        showRubberLine(event->scenePos());
        break;
    case Drag::None:
        break;
    }
}

void TablePanelItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // m_drag is reset first, so a release without any drag emits nothing.
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (!m_dragged)
        return;
    if (drag == Drag::Link)
        finishLinkDrag(event->scenePos());
    else if (drag == Drag::Move || drag == Drag::Resize)
        Q_EMIT geometryEdited(this);
}

void TablePanelItem::resizeBy(QPointF delta)
{
    QSizeF size = m_startSize;
    // Only the edges grabbed at the press change. For example, a start width of 120 with a drag of
    // -200 gives -80, which setSize then raises to kMinTableWidth.
    if (m_resizeEdges & kRightEdge)
        size.rwidth() += qRound(delta.x());
    if (m_resizeEdges & kBottomEdge)
        size.rheight() += qRound(delta.y());
    setSize(size);
}

// A line from the press point to the mouse shows where the link goes.
void TablePanelItem::showRubberLine(QPointF to)
{
    // Created on the first move of a link drag and owned by the panel until finishLinkDrag resets
    // it. A QGraphicsLineItem has no object name, so its name is stored in data slot 0.
    if (!m_rubber) {
        m_rubber = std::make_unique<QGraphicsLineItem>();
        m_rubber->setPen(QPen(Qt::black, 1, Qt::DashLine));
        m_rubber->setZValue(kRubberZ);
        m_rubber->setData(0, QString::fromLatin1(kLinkRubberName));
        scene()->addItem(m_rubber.get());
    }
    m_rubber->setLine(QLineF(m_pressScenePos, to));
}

void TablePanelItem::finishLinkDrag(QPointF scenePos)
{
    // The rubber line ends exactly at the drop point, so it is destroyed before the hit test,
    // which keeps it out of the items found there.
    m_rubber.reset();
    TablePanelItem *target = panelAt(scenePos);
    // A panel never links to itself.
    if (target && target != this)
        Q_EMIT droppedOn(this, target);
}

TablePanelItem *TablePanelItem::panelAt(QPointF scenePos) const
{
    // Goes through the items under the point, topmost first, and climbs each one's parents so that
    // a hit on a child such as the menu button still finds its panel. Hidden panels are skipped.
    for (QGraphicsItem *item : scene()->items(scenePos)) {
        for (QGraphicsItem *up = item; up; up = up->parentItem()) {
            if (up->type() == Type && up->isVisible())
                return static_cast<TablePanelItem *>(up);
        }
    }
    return nullptr;
}

QTextDocument &TablePanelItem::bodyDocument() const
{
    // Built on first use from the current HTML, with a 3-pixel margin.
    if (!m_body) {
        m_body = std::make_unique<QTextDocument>();
        m_body->setDocumentMargin(3);
        m_body->setHtml(m_bodyHtml);
    }
    return *m_body;
}

void TablePanelItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The gradient covers the whole panel. Caption, body and status are then painted over it in
    // that order, and the border goes last, inset by one pixel so the 1-pixel pen stays inside
    // boundingRect.
    QLinearGradient body(0, 0, 0, m_size.height());
    body.setColorAt(0, kPanelLight);
    body.setColorAt(1, kPanelDark);
    painter->fillRect(boundingRect(), body);
    paintCaption(painter);
    paintBody(painter);
    paintStatus(painter);
    painter->setPen(QPen(kPanelDark.darker(150), 1));
    painter->drawRect(boundingRect().adjusted(0, 0, -1, -1));
}

void TablePanelItem::paintCaption(QPainter *painter) const
{
    const QRectF bar(0, 0, m_size.width(), kCaptionHeight);
    QLinearGradient caption(bar.topLeft(), bar.bottomLeft());
    caption.setColorAt(0, kCaptionTop);
    caption.setColorAt(1, kCaptionBottom);
    painter->fillRect(bar, caption);
    QFont font = painter->font();
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::white);
    // The right side of the caption text area is kept free for the menu button.
    const QRectF textRect = bar.adjusted(4, 0, -(kMenuButtonRightGap + 2), 0);
    const QString text = painter->fontMetrics().elidedText(m_caption, Qt::ElideRight, int(textRect.width()));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void TablePanelItem::paintBody(QPainter *painter) const
{
    // The body fills the space between the caption and the status line. It is clipped so that a
    // long field list cannot spill over them, and translated so the document draws from its own
    // origin.
    const QRectF area(0, kCaptionHeight, m_size.width(), m_size.height() - kCaptionHeight - kStatusHeight);
    painter->save();
    painter->setClipRect(area);
    painter->translate(area.topLeft());
    bodyDocument().drawContents(painter, QRectF(QPointF(0, 0), area.size()));
    painter->restore();
}

void TablePanelItem::paintStatus(QPainter *painter) const
{
    const QRectF line(0, m_size.height() - kStatusHeight, m_size.width(), kStatusHeight);
    painter->fillRect(line, kPanelDark);
    painter->setFont(QFont());
    painter->setPen(Qt::black);
    // The status text stops short of the resize grip at the right.
    const QRectF textRect = line.adjusted(4, 0, -kGripSize, 0);
    const QString text = painter->fontMetrics().elidedText(m_status, Qt::ElideRight, int(textRect.width()));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

MenuButtonItem::MenuButtonItem(QGraphicsItem *parent) : QGraphicsObject(parent)
{
    setObjectName(QString::fromLatin1(kTableMenuButtonName));
    // Made focusable so that keyPressEvent can open the menu from the keyboard.
    setFlag(ItemIsFocusable);
    setCursor(Qt::ArrowCursor);
}

QRectF MenuButtonItem::boundingRect() const
{
    return QRectF(0, 0, kMenuButtonSize, kMenuButtonSize);
}

void MenuButtonItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF rect = boundingRect();
    painter->fillRect(rect, kPanelLight);
    painter->setPen(kPanelDark.darker(150));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    painter->drawPolygon(QPolygonF({QPointF(4, 6), QPointF(11, 6), QPointF(7.5, 10)}));
}

void MenuButtonItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    Q_EMIT pressed();
}

void MenuButtonItem::keyPressEvent(QKeyEvent *event)
{
    // Space, Return and Down open the menu; any other key goes to the base class.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Down) {
        Q_EMIT pressed();
        return;
    }
    QGraphicsObject::keyPressEvent(event);
}

} // namespace tessaly
