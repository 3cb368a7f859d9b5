/*
 * Draws a comment as a movable note on the canvas, sized and painted from the comment's text,
 * font, colours, frame and alignment. refresh() reads the comment into a cached font, split lines
 * and size, and paint() draws only from those caches, so a change to the comment shows only after
 * refresh(). Colour codes resolve either to a direct RGB value or to a palette role. A drag ends
 * by rounding the position to whole pixels and writing it back into the comment before moved is
 * emitted.
 */
#include "comment_note_item.h"

#include "canvas_constants.h"
#include "comment.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace tessaly {

using namespace canvas;

namespace {

// Only codes with all eight top bits set name a system colour; any other code is read as a plain
// colour.
constexpr uint32_t kSystemColourFlag = 0xFF000000u;
constexpr int kSideMargin = 4; // each side, inside the border
constexpr int kMinTextWidth = 8;
constexpr int kExtraHeight = 4;

// The system colours a note can name, by their platform index.
constexpr std::pair<uint32_t, QPalette::ColorRole> kSystemColours[] = {
    {4, QPalette::Window},           {5, QPalette::Base},          {7, QPalette::WindowText},
    {8, QPalette::Text},             {13, QPalette::Highlight},    {14, QPalette::HighlightedText},
    {15, QPalette::Button},          {16, QPalette::Dark},         {18, QPalette::ButtonText},
    {20, QPalette::Light},           {21, QPalette::Shadow},       {22, QPalette::Midlight},
    {23, QPalette::ToolTipText},     {24, QPalette::ToolTipBase},
};

QStringList NoteLines(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // At a carriage return the \r\n alternative is tried first, so a CRLF pair gives one break,
    // not an empty line between.
    return text.split(lineEnd);
}

} // namespace

QColor ColourOfCode(uint32_t code, const QPalette &palette)
{
    if ((code & kSystemColourFlag) != kSystemColourFlag)
        return QColor(int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF));
    const uint32_t index = code & 0xFF;
    for (const auto &[number, role] : kSystemColours) {
        if (number == index)
            return palette.color(role);
    }
    // An index missing from the table falls back to the window colour.
    return palette.color(QPalette::Window);
}

QFont FontOfComment(const Tcomment_font &stored)
{
    // A face named Courier New, in any letter case, is replaced by the platform's fixed-width
    // font.
    QFont font = stored.face.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0
                     ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                     : QFont(stored.face);
    font.setStyleHint(QFont::SansSerif);
    // Positive sizes are points and negative ones pixels (-12 gives 12 px); zero keeps the font's
    // default size.
    if (stored.size > 0)
        font.setPointSize(stored.size);
    else if (stored.size < 0)
        font.setPixelSize(-stored.size);
    font.setBold(stored.bold);
    font.setItalic(stored.italic);
    font.setUnderline(stored.underline);
    font.setStrikeOut(stored.strikeOut);
    return font;
}

QSize NoteSizeForText(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    int widest = kMinTextWidth;
    for (const QString &line : NoteLines(text))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The height of "A" is the font's line height.
    const int lineHeight = metrics.height();
    // The line count is one plus one per carriage return, so "a\r\nb" counts as two lines.
    const int lines = 1 + int(text.count(QLatin1Char('\r')));
    // Width is the widest line plus a margin and a border on each side; height adds the extra 4
    // pixels below the border allowance.
    return QSize(2 * kNoteBorder + widest + 2 * kSideMargin, 2 * kNoteBorder + lineHeight * lines + kExtraHeight);
}

CommentNoteItem::CommentNoteItem(Tcomment *comment) : m_comment(comment)
{
    setObjectName(QString::fromLatin1(kCommentPanelName));
    setZValue(kNoteZ);
    setFlag(ItemIsMovable);
    setAcceptHoverEvents(true);
    setCursor(Qt::SizeAllCursor);
    refresh();
}

void CommentNoteItem::refresh()
{
    m_font = FontOfComment(m_comment->font);
    m_lines = NoteLines(m_comment->text);
    const QSize size = NoteSizeForText(m_comment->text, m_font);
    if (size != m_size) {
        // prepareGeometryChange() must precede the size change so the scene drops the old bounds;
        // it is skipped when the size holds.
        prepareGeometryChange();
        m_size = size;
    }
    // The position is set on every refresh, so edited left and top values move the note too.
    setPos(m_comment->left, m_comment->top);
    update();
}

QRectF CommentNoteItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void CommentNoteItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QPalette palette = QApplication::palette();
    painter->fillRect(boundingRect(), ColourOfCode(m_comment->background, palette));
    if (m_comment->frame == Tcomment::kSingleFrame) {
        painter->setPen(QPen(palette.color(QPalette::WindowText), 1));
        // Shrinking by one pixel keeps the 1-pixel frame's right and bottom edges inside the
        // bounding rect.
        painter->drawRect(boundingRect().adjusted(0, 0, -1, -1));
    }
    painter->setFont(m_font);
    painter->setPen(ColourOfCode(m_comment->font.colour, palette));
    const Qt::Alignment align = m_comment->alignment == Tcomment::kRight    ? Qt::AlignRight
                                : m_comment->alignment == Tcomment::kCentre ? Qt::AlignHCenter
                                                                            : Qt::AlignLeft;
    const int lineHeight = QFontMetrics(m_font).height();
    // The first line starts half the extra height below the border, and each later line one line
    // height lower.
    QRectF line(kNoteBorder + kSideMargin, kNoteBorder + kExtraHeight / 2,
                m_size.width() - 2 * (kNoteBorder + kSideMargin), lineHeight);
    for (const QString &text : std::as_const(m_lines)) {
        painter->drawText(line, align | Qt::AlignVCenter, text);
        line.translate(0, lineHeight);
    }
}

void CommentNoteItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // pressed is emitted before the base handler runs, so listeners see the press ahead of any
    // move.
    Q_EMIT pressed(this);
    m_pressPos = pos();
    QGraphicsObject::mousePressEvent(event);
}

void CommentNoteItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsObject::mouseReleaseEvent(event);
    // A press and release without movement writes nothing to the comment and emits no moved.
    if (pos() == m_pressPos)
        return;
    // Rounding to whole pixels keeps the item and the integer left and top in the comment at the
    // same place.
    setPos(pos().toPoint());
    m_comment->left = int(pos().x());
    m_comment->top = int(pos().y());
    Q_EMIT moved(this);
}

void CommentNoteItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // Accepting stops the context menu event from reaching items beneath the note.
    event->accept();
    Q_EMIT menuRequested(this, event->scenePos());
}

} // namespace tessaly
