#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <array>
#include <optional>

class QAction;

namespace tessaly {

// A read-only hex view of bytes: one line per 8 bytes, each byte as two
// upper-case hex digits and a blank, padded to 27 characters, a blank, then
// the bytes as characters (a byte that is no printable Latin-1 character as
// "."), in the fixed font, with line numbers and a margin line after the hex
// column. Only the lines on screen are ever formatted, so any size opens and
// scrolls at once: the vertical scroll bar counts lines, and nothing is kept
// per line.
class HexView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kBytesPerLine = 8;
    // Characters of the hex column, including its padding.
    static constexpr int kHexColumns = 27;
    // Characters of a full line: the hex column, a blank, 8 characters.
    static constexpr int kLineColumns = kHexColumns + 1 + kBytesPerLine;
    // Lines a copy takes at most (2 MB of bytes); larger selections are refused.
    static constexpr qsizetype kCopyLineLimit = qsizetype(1) << 18;

    explicit HexView(QWidget *parent = nullptr);

    // The bytes shown; shared, not copied. The view goes back to the top.
    void setBytes(const QByteArray &bytes);
    const QByteArray &bytes() const { return m_bytes; }
    qsizetype lineCount() const { return (m_bytes.size() + kBytesPerLine - 1) / kBytesPerLine; }
    // The text of line (from 0), as the view shows it; empty past the end.
    static QString FormatLine(const QByteArray &bytes, qsizetype line);

    // The first line on screen and how many lines fit.
    qsizetype firstVisibleLine() const;
    int visibleLineCount() const;
    // Where a character cell of a line on screen starts, in viewport pixels.
    QPoint cellPosition(qsizetype line, int column) const;

    void selectAll();
    // Puts the selected text on the clipboard, or says why not.
    void copy();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // A place in the text: a line and a character column in it.
    struct Spot {
        qsizetype line = 0;
        int column = 0;
        auto operator<=>(const Spot &) const = default;
    };

    void updateScrollBars();
    int lineHeight() const;
    int charWidth() const;
    int gutterWidth() const;
    int textLeft() const;
    Spot spotAt(const QPoint &point, bool wholeLine) const;
    void extendSelectionTo(const QPoint &point);
    QString selectedText() const;
    // The font's glyph for each character a line can hold (Latin-1) and the
    // pen position of each column: painting skips text shaping.
    struct Glyphs {
        QRawFont font;
        std::array<quint32, 256> index{};
        QList<QPointF> columns;
        bool complete = false;
    };
    const Glyphs &glyphs() const;
    void drawColumns(QPainter &painter, QPoint origin, const QString &text, int from, int to) const;
    void paintLine(QPainter &painter, qsizetype line) const;
    void paintGutter(QPainter &painter, qsizetype first, int rows) const;

    QByteArray m_bytes;
    Spot m_anchor;
    Spot m_cursor;
    // The line a drag in the line numbers started on, or -1.
    qsizetype m_gutterLine = -1;
    // The font's glyphs for the characters lines hold; made on first paint.
    mutable std::optional<Glyphs> m_glyphs;
    QAction *m_copy = nullptr;
    QAction *m_selectAll = nullptr;
};

} // namespace tessaly
