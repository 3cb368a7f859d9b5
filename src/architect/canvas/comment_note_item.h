#pragma once

#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QPalette>
#include <QSize>
#include <QStringList>

namespace tessaly {

struct Tcomment;
struct Tcomment_font;

// A platform colour code as a colour: 0x00BBGGRR, or 0xFF0000nn for system
// colour nn taken from the palette.
QColor ColourOfCode(uint32_t code, const QPalette &palette);
QFont FontOfComment(const Tcomment_font &font);
// The note's size for its text: the widest line and the height of "A" times
// the lines, inside the border and the margins.
QSize NoteSizeForText(const QString &text, const QFont &font);

// A comment note: framed text that moves when dragged. A press reports
// itself first, so the window counts the model as changed.
class CommentNoteItem final : public QGraphicsObject {
    Q_OBJECT

public:
    enum { Type = UserType + 2 };

    explicit CommentNoteItem(Tcomment *comment);

    int type() const override { return Type; }
    Tcomment *comment() const { return m_comment; }

    // Takes text, font, colours and position from the comment and sizes the
    // note to its text.
    void refresh();
    QSize size() const { return m_size; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

Q_SIGNALS:
    void pressed(tessaly::CommentNoteItem *note);
    // The end of a move; the comment holds the new position.
    void moved(tessaly::CommentNoteItem *note);
    void menuRequested(tessaly::CommentNoteItem *note, QPointF scenePos);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *) override {}
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *) override {}

private:
    Tcomment *m_comment;
    QSize m_size;
    QFont m_font;
    QStringList m_lines;
    QPointF m_pressPos;
};

} // namespace tessaly
