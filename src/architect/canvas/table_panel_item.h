#pragma once

#include <QGraphicsObject>
#include <QString>

#include <memory>

class QGraphicsLineItem;
class QTextDocument;

namespace tessaly {

class Ttable;
class MenuButtonItem;

// The body text of a table panel: each field as "<b>Name</b> type(len, dec)"
// and a line break, names in their own case and escaped so they show as typed.
QString TableBodyHtml(const Ttable &table);

// A tool tip that shows text exactly as typed: Qt would take a text that
// looks like markup ("<b>...") as rich text and swallow the tags.
QString PlainToolTip(const QString &text);

// A table's panel: caption bar with the name, the field list, a status line
// with the comment, a drop-down button for its menu. Moves by the caption,
// resizes by its right and bottom edges, and a drag from the body onto
// another panel asks for a link.
class TablePanelItem final : public QGraphicsObject {
    Q_OBJECT

public:
    enum { Type = UserType + 1 };

    explicit TablePanelItem(Ttable *table);
    ~TablePanelItem() override;

    int type() const override { return Type; }
    Ttable *table() const { return m_table; }

    // Takes name, comment, fields, position and size from the table.
    void refresh();
    // Writes the panel's position and size into the table.
    void storeGeometry() const;
    QRect geometry() const;

    QString caption() const { return m_caption; }
    QString statusText() const { return m_status; }
    QString bodyHtml() const { return m_bodyHtml; }
    // The body as a reader sees it, tags rendered.
    QString bodyPlainText() const;
    MenuButtonItem *menuButton() const { return m_menuButton; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

Q_SIGNALS:
    // Each step of a move or resize done by the user, and its end.
    void geometryChanging(tessaly::TablePanelItem *panel);
    void geometryEdited(tessaly::TablePanelItem *panel);
    void droppedOn(tessaly::TablePanelItem *panel, tessaly::TablePanelItem *target);
    void menuRequested(tessaly::TablePanelItem *panel, QPointF scenePos);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    enum class Drag { None, Move, Resize, Link };
    enum Edge { kNoEdge = 0, kRightEdge = 1, kBottomEdge = 2 };

    int edgesAt(QPointF pos) const;
    Drag dragAt(QPointF pos) const;
    void setSize(QSizeF size);
    void resizeBy(QPointF delta);
    void showRubberLine(QPointF to);
    void finishLinkDrag(QPointF scenePos);
    TablePanelItem *panelAt(QPointF scenePos) const;
    QTextDocument &bodyDocument() const;
    void paintCaption(QPainter *painter) const;
    void paintBody(QPainter *painter) const;
    void paintStatus(QPainter *painter) const;

    Ttable *m_table;
    QSizeF m_size;
    QString m_caption;
    QString m_status;
    QString m_bodyHtml;
    mutable std::unique_ptr<QTextDocument> m_body;
    MenuButtonItem *m_menuButton;

    Drag m_drag = Drag::None;
    int m_resizeEdges = kNoEdge;
    QPointF m_pressScenePos;
    QPointF m_startPos;
    QSizeF m_startSize;
    bool m_dragged = false;
    std::unique_ptr<QGraphicsLineItem> m_rubber;
};

// The panel's drop-down button: opens the panel menu below itself.
class MenuButtonItem final : public QGraphicsObject {
    Q_OBJECT

public:
    explicit MenuButtonItem(QGraphicsItem *parent);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

Q_SIGNALS:
    void pressed();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tessaly
