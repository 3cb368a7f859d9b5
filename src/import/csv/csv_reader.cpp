// The CSV record reader: a byte state machine over a decoded buffer.
#include "csv_reader.h"

#include "source_table.h"

#include <QIODevice>
#include <algorithm>
#include <langinfo.h>

namespace tessaly::import {

namespace {

constexpr qint64 kChunkBytes = 1 << 20;
constexpr qint64 kMinChunkBytes = 4096;

// The locale's character set when it is an 8-bit one; on a UTF-8 (or plain
// ASCII) locale the 8-bit files people meet are Windows-1252, else Latin-1.
QStringDecoder EightBitDecoder()
{
    const QByteArray codeset = nl_langinfo(CODESET);
    const QByteArray lower = codeset.toLower();
    if (!lower.contains("utf") && !lower.contains("ansi_x3.4") && !lower.contains("ascii")) {
        QStringDecoder local(codeset.constData());
        if (local.isValid())
            return local;
    }
    QStringDecoder windows("windows-1252");
    return windows.isValid() ? std::move(windows) : QStringDecoder(QStringDecoder::Latin1);
}

QStringDecoder DecoderFor(CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf16: return QStringDecoder(QStringDecoder::Utf16);
    case CsvEncoding::Local8Bit: return EightBitDecoder();
    case CsvEncoding::Utf8: break;
    }
    return QStringDecoder(QStringDecoder::Utf8);
}

QString EncodingName(CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf16: return QStringLiteral("UTF-16");
    case CsvEncoding::Local8Bit: return QStringLiteral("8-bit code page");
    case CsvEncoding::Utf8: break;
    }
    return QStringLiteral("UTF-8");
}

// Where a chunk's last character is cut off by the chunk's end: the bytes
// from there on are checked with the next chunk.
qsizetype CompleteUtf8Length(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    qsizetype lead = size - 1;
    while (lead >= 0 && size - lead < 4 && (uchar(bytes[lead]) & 0xC0) == 0x80)
        --lead;
    if (lead < 0)
        return size;
    const uchar c = uchar(bytes[lead]);
    const qsizetype needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return size - lead < needed ? lead : size;
}

// The offset of the first byte that starts no valid UTF-8 character.
qsizetype FirstInvalidUtf8(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar c = uchar(bytes[i]);
        const qsizetype length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > bytes.size() || !bytes.sliced(i, length).isValidUtf8())
            return i;
        i += length;
    }
    return i;
}

} // namespace

CsvReader::CsvReader(QIODevice *device, const CsvFormat &format)
    : m_device(device), m_format(format), m_decoder(DecoderFor(format.encoding)),
      m_decode(format.encoding != CsvEncoding::Utf8)
{
    // A small file takes a small buffer; a large one is read a chunk at a time.
    m_raw.resize(std::clamp(device->bytesAvailable(), kMinChunkBytes, kChunkBytes));
}

CsvReader::~CsvReader() = default;

bool CsvReader::fill()
{
    while (!m_deviceDone) {
        const qint64 got = m_device->read(m_raw.data(), m_raw.size());
        if (got < 0)
            throw ImportError(QStringLiteral("The file could not be read: %1").arg(m_device->errorString()));
        if (got == 0) {
            m_deviceDone = true;
            break;
        }
        m_consumed += got;
        const QByteArrayView chunk(m_raw.constData(), got);
        if (m_decode) {
            QString text = m_held + QString(m_decoder.decode(chunk));
            m_held.clear();
            // A pair's first half may end this chunk; its second half starts the next.
            if (!text.isEmpty() && text.back().isHighSurrogate()) {
                m_held = text.back();
                text.chop(1);
            }
            m_buffer = text.toUtf8();
            if (m_decoder.hasError() || !QStringView(text).isValidUtf16()) {
                throw ImportError(QStringLiteral("The file is not valid %1 text (near byte %2).")
                                      .arg(EncodingName(m_format.encoding)).arg(m_consumed - got));
            }
        } else {
            m_buffer = chunk.toByteArray();
            if (!m_started && m_buffer.startsWith("\xEF\xBB\xBF"))
                m_buffer.remove(0, 3);
        }
        // Text holds no NUL: a file with one is binary, whatever its encoding.
        if (const qsizetype nul = m_buffer.indexOf('\0'); nul >= 0) {
            throw ImportError(QStringLiteral("The file holds a NUL byte (near byte %1): it is not a CSV text file.")
                                  .arg(m_decode ? m_consumed - got : m_consumed - m_buffer.size() + nul));
        }
        if (!m_decode)
            checkUtf8(m_consumed - m_buffer.size());
        m_started = true;
        m_pos = 0;
        if (!m_buffer.isEmpty())
            return true;
    }
    if ((m_decode && (m_decoder.hasError() || !m_held.isEmpty())) || !m_utf8Tail.isEmpty())
        throw ImportError(QStringLiteral("The file ends inside a character of its %1 text.").arg(EncodingName(m_format.encoding)));
    m_buffer.clear();
    m_pos = 0;
    return false;
}

void CsvReader::checkUtf8(qint64 offset)
{
    QByteArrayView bytes(m_buffer);
    QByteArray joined;
    if (!m_utf8Tail.isEmpty()) {
        joined = m_utf8Tail + m_buffer;
        offset -= m_utf8Tail.size();
        bytes = joined;
    }
    const qsizetype complete = CompleteUtf8Length(bytes);
    if (!bytes.first(complete).isValidUtf8()) {
        throw ImportError(QStringLiteral("The file is not valid UTF-8 text (near byte %1): choose its encoding, or it "
                                         "is not a CSV text file.")
                              .arg(offset + FirstInvalidUtf8(bytes.first(complete))));
    }
    m_utf8Tail = bytes.sliced(complete).toByteArray();
}

bool CsvReader::atEnd()
{
    return m_pos >= m_buffer.size() && !fill();
}

void CsvReader::appendChecked(const char *data, qsizetype length)
{
    if (m_record.size() + length > kMaxRecordBytes) {
        throw ImportError(QStringLiteral("Line %1 holds a record longer than %2 MB; the file is not imported.")
                              .arg(m_recordLine).arg(kMaxRecordBytes >> 20));
    }
    m_record.append(data, length);
}

bool CsvReader::takeLineEnd()
{
    const char c = m_buffer[m_pos];
    if (c == '\n') {
        ++m_pos;
    } else if (c == '\r') {
        ++m_pos;
        if (!atEnd() && m_buffer[m_pos] == '\n')
            ++m_pos;
    } else {
        return false;
    }
    ++m_line;
    return true;
}

bool CsvReader::readRecord()
{
    m_record.resize(0); // keeps the capacity: no allocation per record
    m_fields.clear();
    do {
        if (atEnd())
            return false;
    } while (takeLineEnd()); // a line without a character holds no record
    m_recordLine = m_line;
    for (;;) {
        const qsizetype start = m_record.size();
        if (!atEnd() && m_buffer[m_pos] == m_format.quote) {
            ++m_pos;
            readQuoted();
        } else {
            readUnquoted();
        }
        m_fields.push_back({start, m_record.size() - start});
        if (atEnd())
            return true;
        if (m_buffer[m_pos] == m_format.delimiter) {
            ++m_pos;
            continue;
        }
        takeLineEnd();
        return true;
    }
}

void CsvReader::readUnquoted()
{
    // A quote inside an unquoted field is an ordinary character.
    const char delimiter = m_format.delimiter;
    while (!atEnd()) {
        const char *data = m_buffer.constData();
        const qsizetype end = m_buffer.size();
        qsizetype i = m_pos;
        while (i < end && data[i] != delimiter && data[i] != '\n' && data[i] != '\r')
            ++i;
        appendChecked(data + m_pos, i - m_pos);
        m_pos = i;
        if (i < end)
            return;
    }
}

void CsvReader::readQuoted()
{
    const char quote = m_format.quote;
    for (;;) {
        if (atEnd()) {
            throw ImportError(QStringLiteral("The quoted field that starts on line %1 has no closing quote before "
                                             "the end of the file; the file is not imported.")
                                  .arg(m_recordLine));
        }
        const char *data = m_buffer.constData();
        const qsizetype end = m_buffer.size();
        const char *found = std::find(data + m_pos, data + end, quote);
        m_line += std::count(data + m_pos, found, '\n');
        appendChecked(data + m_pos, found - (data + m_pos));
        m_pos = found - data;
        if (m_pos == end)
            continue;
        ++m_pos;
        if (!atEnd() && m_buffer[m_pos] == quote) {
            appendChecked(&quote, 1);
            ++m_pos;
            continue;
        }
        // The closing quote; anything up to the delimiter is taken as it stands.
        readUnquoted();
        return;
    }
}

} // namespace tessaly::import
