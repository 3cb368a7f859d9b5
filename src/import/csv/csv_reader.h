#pragma once
// A streaming reader of CSV records (RFC 4180): quoted fields with doubled
// quotes and line breaks inside, CR LF, LF or CR line ends, a last line
// without a line end. Only one record is held at a time.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

namespace tessaly::import {

enum class CsvEncoding {
    Utf8,      // with or without a byte-order mark
    Utf16,     // with a byte-order mark (either byte order)
    Local8Bit, // the locale's 8-bit code page
};

struct CsvFormat {
    char delimiter = ',';
    char quote = '"';
    CsvEncoding encoding = CsvEncoding::Utf8;
    bool header = true;
    bool emptyAsNull = false;
};

// The longest record the reader holds; a longer one is refused.
constexpr qsizetype kMaxRecordBytes = 64 * 1024 * 1024;

class CsvReader {
public:
    // Reads from device, which must stay open while the reader lives.
    CsvReader(QIODevice *device, const CsvFormat &format);
    ~CsvReader();

    // Reads the next record; false at the end of the file. Lines without a
    // single character are skipped. Throws ImportError on an unterminated
    // quote, a record over kMaxRecordBytes, text the encoding cannot read or
    // a NUL byte (a binary file).
    bool readRecord();
    int fieldCount() const { return int(m_fields.size()); }
    // The field as UTF-8 bytes (as the file holds them for UTF-8).
    QByteArrayView field(int i) const
    {
        const Span &span = m_fields[size_t(i)];
        return QByteArrayView(m_record.constData() + span.offset, span.length);
    }
    // The line the current record starts on, from 1.
    int64_t line() const { return m_recordLine; }
    // Bytes of the file consumed so far.
    qint64 position() const { return m_consumed; }

private:
    struct Span {
        qsizetype offset;
        qsizetype length;
    };
    bool fill();
    // Refuses bytes of the buffer that are not UTF-8; offset is the file
    // position of its first byte.
    void checkUtf8(qint64 offset);
    bool atEnd();
    void appendChecked(const char *data, qsizetype length);
    void readQuoted();
    void readUnquoted();
    // Consumes a line end at the cursor, if any; true when one was there.
    bool takeLineEnd();

    QIODevice *m_device;
    CsvFormat m_format;
    QStringDecoder m_decoder;
    bool m_decode = false;
    QString m_held;
    QByteArray m_utf8Tail; // a character cut by the chunk's end, checked with the next
    bool m_started = false;
    bool m_deviceDone = false;
    QByteArray m_raw;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_consumed = 0;
    QByteArray m_record;
    std::vector<Span> m_fields;
    int64_t m_line = 1;
    int64_t m_recordLine = 1;
};

} // namespace tessaly::import
