/*
 * Encodes model file values as 4-byte little-endian ints, and each text as a byte count followed
 * by that many UTF-8 bytes. The reader holds only a reference to the buffer, so the caller must
 * keep it alive while reading. Its failure flag never clears once set.
 */
#include "model_stream.h"

#include "model_constants.h"

#include <QtEndian>

namespace tessaly {

ModelByteReader::ModelByteReader(const QByteArray &bytes)
    : m_bytes(bytes)
{
}

int32_t ModelByteReader::readInt()
{
    // Once failed, every later read returns 0 without moving the position.
    if (m_failed || remaining() < 4) {
        m_failed = true;
        return 0;
    }
    const int32_t value = qFromLittleEndian<int32_t>(m_bytes.constData() + m_pos);
    m_pos += 4;
    return value;
}

QString ModelByteReader::readText()
{
    const int32_t count = readInt();
    // A count of 0 gives an empty string without moving the position.
    if (m_failed || count == 0)
        return QString();
    if (count < 0 || count > kMaxTextBytes || count > remaining()) {
        m_failed = true;
        return QString();
    }
    QByteArrayView text(m_bytes.constData() + m_pos, count);
    m_pos += count;
    // Bytes from the first zero on are dropped, but the position still moves by the whole count;
    // with count 4 and "AB", a zero, "C", the result is "AB".
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text = text.first(zero);
    return QString::fromUtf8(text);
}

int32_t ModelByteReader::readCount(qsizetype minRecordBytes)
{
    const int32_t count = readInt();
    if (m_failed)
        return 0;
    // The cast comes before the multiply so a large count cannot overflow 32 bits; for example,
    // 1000 links need at least 660000 bytes left.
    if (count < 0 || static_cast<qsizetype>(count) * minRecordBytes > remaining()) {
        m_failed = true;
        return 0;
    }
    return count;
}

void ModelByteWriter::writeInt(int32_t value)
{
    char raw[4];
    qToLittleEndian<int32_t>(value, raw);
    m_bytes.append(raw, 4);
}

void ModelByteWriter::writeText(const QString &text, const QString &where)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > kMaxTextBytes) {
        utf8 = CutUtf8(utf8, kMaxTextBytes);
        m_cutTexts.append(where);
    }
    writeInt(static_cast<int32_t>(utf8.size()));
    m_bytes.append(utf8);
}

QByteArray CutUtf8(const QByteArray &utf8, qsizetype maxBytes)
{
    if (utf8.size() <= maxBytes)
        return utf8;
    qsizetype end = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return utf8.left(end);
}

QString CutChars(const QString &text, qsizetype maxChars)
{
    qsizetype units = 0;
    for (qsizetype chars = 0; chars < maxChars && units < text.size(); ++chars)
        units += (text[units].isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
    return text.left(units);
}

} // namespace tessaly
