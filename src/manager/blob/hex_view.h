#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>

namespace tessaly {

// A read-only hex view of bytes: one line per 8 bytes, each byte as two
// upper-case hex digits and a blank, padded to 27 characters, a blank, then
// the bytes as characters (control bytes as "."), in the fixed font, with line
// numbers and a margin line after the hex column. Only the lines on screen are
// ever formatted, so any size opens and scrolls at once.
class HexView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit HexView(QWidget *parent = nullptr);

    // The bytes shown; shared, not copied.
    void setBytes(const QByteArray &bytes);
    const QByteArray &bytes() const { return m_bytes; }
    qsizetype lineCount() const { return (m_bytes.size() + 7) / 8; }
    // The text of line (from 0), as the view shows it.
    static QString FormatLine(const QByteArray &bytes, qsizetype line);

private:
    QByteArray m_bytes;
};

} // namespace tessaly
