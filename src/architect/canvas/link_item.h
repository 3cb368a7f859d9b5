#pragma once

#include <QGraphicsObject>
#include <QPolygon>

namespace tessaly {

class Trel_def;
class Ttable;

// The pairs of a link as one line: "MASTER.Field -> SLAVE.Field" per used
// pair (field names in their own case), run together and trimmed.
QString LinkPairsText(const Ttable &master, const Ttable &slave, const Trel_def &link);

// A link's connector line, routed round the panels from the master's edge
// to the slave's.
class LinkLineItem final : public QGraphicsObject {
    Q_OBJECT

public:
    LinkLineItem();

    void setPath(const QPolygon &path, const QColor &colour);
    QPolygon path() const { return m_path; }
    QColor colour() const { return m_colour; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QPolygon m_path;
    QColor m_colour;
    QRectF m_bounds;
};

// The small button where a link's line enters the slave table; its glyph
// shows from which side.
class LinkButtonItem final : public QGraphicsObject {
    Q_OBJECT

public:
    explicit LinkButtonItem(int32_t linkId);

    int32_t linkId() const { return m_linkId; }
    int glyph() const { return m_glyph; }
    void setGlyph(int glyph);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

Q_SIGNALS:
    void clicked(tessaly::LinkButtonItem *button);
    void menuRequested(tessaly::LinkButtonItem *button, QPointF scenePos);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *) override {}
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *) override {}

private:
    int32_t m_linkId;
    int m_glyph = 0;
};

} // namespace tessaly
