// Drawing the hex view: only the lines on screen are formatted, each once per
// paint, through the same FormatLine that copying uses.
#include "hex_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace tessaly {

void HexView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QPalette &colors = palette();
    painter.fillRect(event->rect(), colors.color(QPalette::Base));

    const qsizetype first = firstVisibleLine();
    const int rows = int(qMin<qsizetype>(viewport()->height() / lineHeight() + 1, lineCount() - first));
    painter.save();
    painter.setClipRect(QRect(gutterWidth(), 0, viewport()->width() - gutterWidth(), viewport()->height()));
    const int margin = textLeft() - horizontalScrollBar()->value() + kHexColumns * charWidth();
    painter.setPen(colors.color(QPalette::Mid));
    painter.drawLine(margin, 0, margin, viewport()->height());
    for (int row = 0; row < rows; ++row)
        paintLine(painter, first + row, row * lineHeight());
    painter.restore();
    paintGutter(painter, first, rows);
}

// A line's text, its selected part drawn in the highlight colours.
void HexView::paintLine(QPainter &painter, qsizetype line, int y) const
{
    const QString text = FormatLine(m_bytes, line);
    const int left = textLeft() - horizontalScrollBar()->value();
    const int baseline = y + fontMetrics().ascent();
    const Spot from = qMin(m_anchor, m_cursor);
    const Spot to = qMax(m_anchor, m_cursor);
    const QPalette &colors = palette();
    if (from == to || line < from.line || line > to.line) {
        painter.setPen(colors.color(QPalette::Text));
        painter.drawText(left, baseline, text);
        return;
    }
    const int begin = line == from.line ? from.column : 0;
    const int end = line == to.line ? to.column : int(text.size());
    // A selected line end shows as one highlighted blank.
    const int shownEnd = line < to.line ? end + 1 : end;
    const int width = charWidth();
    painter.fillRect(left + begin * width, y, (shownEnd - begin) * width, lineHeight(),
                     colors.color(QPalette::Highlight));
    const QStringView view(text);
    painter.setPen(colors.color(QPalette::Text));
    painter.drawText(left, baseline, view.left(begin).toString());
    painter.drawText(left + end * width, baseline, view.mid(end).toString());
    painter.setPen(colors.color(QPalette::HighlightedText));
    painter.drawText(left + begin * width, baseline, view.mid(begin, end - begin).toString());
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
    const int right = width - charWidth();
    for (int row = 0; row < rows; ++row) {
        const QRect cell(0, row * lineHeight(), right, lineHeight());
        painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, QString::number(first + row + 1));
    }
}

} // namespace tessaly
