/*
 * Builds the scene items for a link: a mouse-transparent polyline drawn in a given colour, and a
 * small focusable button drawn as an arrow that turns with its glyph, plus the text that lists a
 * link's field pairs. The line recomputes its cached bounds whenever setPath changes the path or
 * colour. The button emits clicked on a left release inside itself or on Space or Return, and
 * menuRequested on a context menu.
 */
#include "link_item.h"

#include "canvas_constants.h"
#include "link_layout.h"
#include "rel_def.h"
#include "table.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTransform>

namespace tessaly {

using namespace canvas;

QString LinkPairsText(const Ttable &master, const Ttable &slave, const Trel_def &link)
{
    // Table names are uppercased with a dot appended; field names come from fieldName as they
    // stand.
    const QString masterName = master.name.toUpper() + QLatin1Char('.');
    const QString slaveName = slave.name.toUpper() + QLatin1Char('.');
    QString text;
    for (const Tlink_pair &pair : link.pairs) {
        // Unused pairs are skipped, and nothing is put between consecutive used pairs, so
        // trimmed() only affects the ends.
        if (pair.used())
            text += masterName + master.fieldName(pair.masterField) + QStringLiteral(" -> ") + slaveName
                  + slave.fieldName(pair.slaveField);
    }
    return text.trimmed();
}

LinkLineItem::LinkLineItem()
{
    setObjectName(QString::fromLatin1(kLinkLineName));
    setZValue(kLineZ);
    // Taking no mouse buttons lets clicks pass through the line to the items beneath.
    setAcceptedMouseButtons(Qt::NoButton);
}

void LinkLineItem::setPath(const QPolygon &path, const QColor &colour)
{
    // An unchanged path and colour skip prepareGeometryChange() and the repaint.
    if (path == m_path && colour == m_colour)
        return;
    prepareGeometryChange();
    m_path = path;
    m_colour = colour;
    // The pen's pixel lies right and below each point.
    m_bounds = QRectF(m_path.boundingRect()).adjusted(0, 0, 1, 1);
    update();
}

QRectF LinkLineItem::boundingRect() const
{
    return m_bounds;
}

void LinkLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setPen(QPen(m_colour, 1));
    painter->drawPolyline(m_path);
}

LinkButtonItem::LinkButtonItem(int32_t linkId) : m_linkId(linkId)
{
    setObjectName(QString::fromLatin1(kLinkButtonName));
    setZValue(kButtonZ);
    setFlag(ItemIsFocusable);
    setCursor(Qt::PointingHandCursor);
}

void LinkButtonItem::setGlyph(int glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    update();
}

QRectF LinkButtonItem::boundingRect() const
{
    return QRectF(0, 0, kLinkButtonSize, kLinkButtonSize);
}

// An arrow pointing into the slave: right for an entry from the left, and so
// on round the four sides.
void LinkButtonItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->fillRect(boundingRect(), kLinkButtonColour);
    painter->setPen(kLinkButtonColour.lighter(140));
    painter->drawLine(QPointF(0, 0), QPointF(kLinkButtonSize - 1, 0));
    painter->drawLine(QPointF(0, 0), QPointF(0, kLinkButtonSize - 1));
    // Indexed by glyph, with the base arrow pointing right: 0 points right, 1 left, 2 down (90°)
    // and 3 up (270°).
    static const int kAngles[] = {0, 180, 90, 270};
    const double half = kLinkButtonSize / 2.0;
    QTransform turn;
    // Glyphs outside 0..3 are clamped, so any value draws one of the four arrows.
    turn.translate(half, half).rotate(kAngles[qBound(0, m_glyph, 3)]);
    const QPolygonF arrow = turn.map(QPolygonF({QPointF(-3, -3.5), QPointF(3, 0), QPointF(-3, 3.5)}));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::white);
    painter->drawPolygon(arrow);
}

void LinkButtonItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Accepting only a left press makes this button the grabber for that press's release; presses
    // of other buttons pass on.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void LinkButtonItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // A release after the pointer has left the button emits nothing.
    if (boundingRect().contains(event->pos()))
        Q_EMIT clicked(this);
}

void LinkButtonItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    event->accept();
    Q_EMIT menuRequested(this, event->scenePos());
}

void LinkButtonItem::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) {
        Q_EMIT clicked(this);
        return;
    }
    QGraphicsObject::keyPressEvent(event);
}

} // namespace tessaly
