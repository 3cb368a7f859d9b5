/*
 * Writes QString text as zero-terminated UTF-8 into fixed C buffers: CopyToBuffer empties the
 * buffer and then appends, and both cut the bytes back to a character boundary.
 */
#include "text_buffer.h"

#include <cstring>

namespace tessaly {
namespace {

// The longest prefix of utf8 that fits room bytes and ends on a character.
qsizetype FittingLength(const QByteArray &utf8, qsizetype room)
{
    if (utf8.size() <= room)
        return utf8.size();
    qsizetype length = std::max<qsizetype>(room, 0);
    // A prefix ends mid-character when the byte after it is a continuation byte: "aé" is 61 C3 A9,
    // and room 2 lands on A9, leaving length 1.
    while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace

void CopyToBuffer(const QString &text, char *buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    AppendToBuffer(text, buffer, size);
}

bool AppendToBuffer(const QString &text, char *buffer, int size)
{
    if (!buffer || size <= 0)
        return false;
    const qsizetype used = qsizetype(strnlen(buffer, size_t(size - 1)));
    const QByteArray utf8 = text.toUtf8();
    const qsizetype length = FittingLength(utf8, size - 1 - used);
    std::memcpy(buffer + used, utf8.constData(), size_t(length));
    buffer[used + length] = '\0';
    return length == utf8.size();
}

} // namespace tessaly
