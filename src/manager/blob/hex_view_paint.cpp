// Drawing the hex view: only the lines on screen are formatted, each once per
// paint, through the same FormatLine that copying uses.
#include "hex_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QGlyphRun>
#include <QScrollBar>

namespace tessaly {

void HexView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QPalette &colors = palette();
    painter.fillRect(event->rect(), colors.color(QPalette::Base));

    const qsizetype first = firstVisibleLine();
    // One extra row covers a partly visible line at the bottom, limited to the lines that remain.
    // Example: height 100 with line height 16 gives 7 rows.
    const int rows = int(qMin<qsizetype>(viewport()->height() / lineHeight() + 1, lineCount() - first));
    painter.save();
    // The clip keeps horizontally scrolled text out of the gutter. The gutter is drawn after
    // restore, on top.
    painter.setClipRect(QRect(gutterWidth(), 0, viewport()->width() - gutterWidth(), viewport()->height()));
    // The rule sits at the left edge of column 27, the blank between the hex padding and the
    // characters.
    const int margin = cellPosition(first, kHexColumns).x();
    painter.setPen(colors.color(QPalette::Mid));
    painter.drawLine(margin, 0, margin, viewport()->height());
    for (int row = 0; row < rows; ++row)
        paintLine(painter, first + row);
    painter.restore();
    paintGutter(painter, first, rows);
}

const HexView::Glyphs &HexView::glyphs() const
{
    if (m_glyphs)
        return *m_glyphs;
    // Made lazily inside a const method, which is why m_glyphs is mutable.
    Glyphs &made = m_glyphs.emplace();
    made.font = QRawFont::fromFont(font());
    QString latin1(256, QChar());
    for (int value = 0; value < 256; ++value)
        latin1[value] = QChar(char16_t(value));
    const QList<quint32> indexes = made.font.glyphIndexesForString(latin1);
    // The table is usable only if the raw font is valid and returned one index per Latin-1 value.
    made.complete = made.font.isValid() && indexes.size() == 256;
    for (int value = 32; made.complete && value < 256; ++value) {
        made.index[size_t(value)] = indexes[value];
        // Characters the font lacks come from a fallback font: shape those.
        made.complete = indexes[value] != 0 || !FormatLine(QByteArray(1, char(value)), 0).endsWith(QChar(value));
    }
    // Fixed pen positions one cell apart, one for each of the 36 columns a line can have.
    for (int column = 0; column < kLineColumns; ++column)
        made.columns.append(QPointF(column * charWidth(), 0));
    return made;
}

// Columns [from, to) of a line's text with the pen's colour, each character
// in its cell.
void HexView::drawColumns(QPainter &painter, QPoint origin, const QString &text, int from, int to) const
{
    if (from >= to)
        return;
    const Glyphs &table = glyphs();
    if (!table.complete) {
        // The shaped path, which lets Qt substitute a fallback font for missing characters.
        painter.drawText(origin + QPoint(from * charWidth(), 0), text.mid(from, to - from));
        return;
    }
    QList<quint32> indexes(to - from);
    for (int column = from; column < to; ++column)
        indexes[column - from] = table.index[text[column].unicode() & 0xff];
    QGlyphRun run;
    run.setRawFont(table.font);
    run.setGlyphIndexes(indexes);
    run.setPositions(table.columns.mid(from, to - from));
    painter.drawGlyphRun(origin, run);
}

// A line's text, its selected part drawn in the highlight colours.
void HexView::paintLine(QPainter &painter, qsizetype line) const
{
    const QString text = FormatLine(m_bytes, line);
    const QPoint cell = cellPosition(line, 0);
    // Glyph runs and drawText take the baseline, so the origin is moved down by the ascent.
    const QPoint origin = cell + QPoint(0, fontMetrics().ascent());
    const Spot from = qMin(m_anchor, m_cursor);
    const Spot to = qMax(m_anchor, m_cursor);
    const QPalette &colors = palette();
    const int length = int(text.size());
    painter.setPen(colors.color(QPalette::Text));
    // An unselected line is drawn as a single run.
    if (from == to || line < from.line || line > to.line)
        return drawColumns(painter, origin, text, 0, length);
    const int begin = line == from.line ? from.column : 0;
    const int end = line == to.line ? to.column : length;
    // A selected line end shows as one highlighted blank.
    const int shownEnd = line < to.line ? end + 1 : end;
    const int width = charWidth();
    painter.fillRect(cell.x() + begin * width, cell.y(), (shownEnd - begin) * width, lineHeight(),
                     colors.color(QPalette::Highlight));
    // The text is drawn as three runs, so only the selected part uses the highlighted text colour
    // over the fill.
    drawColumns(painter, origin, text, 0, begin);
    drawColumns(painter, origin, text, end, length);
    painter.setPen(colors.color(QPalette::HighlightedText));
    drawColumns(painter, origin, text, begin, end);
}

// Line numbers from 1, right-aligned, on the window colour with a rule.
void HexView::paintGutter(QPainter &painter, qsizetype first, int rows) const
{
    const QPalette &colors = palette();
    const int width = gutterWidth();
    const int height = viewport()->height();
    painter.fillRect(0, 0, width, height, colors.color(QPalette::Window));
    painter.setPen(colors.color(QPalette::Mid));
    painter.drawLine(width - 1, 0, width - 1, height);
    painter.setPen(colors.color(QPalette::PlaceholderText));
    // The numbers end one cell left of the rule.
    const int right = width - charWidth();
    const int ascent = fontMetrics().ascent();
    for (int row = 0; row < rows; ++row) {
        const QString number = QString::number(first + row + 1);
        const int digits = int(number.size());
        drawColumns(painter, QPoint(right - digits * charWidth(), row * lineHeight() + ascent), number, 0, digits);
    }
}

} // namespace tessaly
