#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tessaly {

// Reads the model file's encodings from a byte buffer. Every read checks the
// bytes that remain; after the first failure all reads fail and give zeros.
class ModelByteReader
{
public:
    explicit ModelByteReader(const QByteArray &bytes);

    bool failed() const { return m_failed; }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    int32_t readInt();
    uint32_t readUint() { return static_cast<uint32_t>(readInt()); }
    bool readBool() { return readInt() != 0; }
    QString readText();
    // A count of records that take at least minRecordBytes each; a negative
    // count or one the remaining bytes cannot hold fails.
    int32_t readCount(qsizetype minRecordBytes);
    void fail() { m_failed = true; }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

// Writes the model file's encodings. Texts longer than the format allows are
// cut at a character boundary and reported under the name given with them.
class ModelByteWriter
{
public:
    const QByteArray &bytes() const { return m_bytes; }
    const QStringList &cutTexts() const { return m_cutTexts; }

    void writeInt(int32_t value);
    void writeUint(uint32_t value) { writeInt(static_cast<int32_t>(value)); }
    void writeBool(bool value) { writeInt(value ? 1 : 0); }
    void writeText(const QString &text, const QString &where);

private:
    QByteArray m_bytes;
    QStringList m_cutTexts;
};

// The longest start of utf8 that fits maxBytes and ends on a character boundary.
QByteArray CutUtf8(const QByteArray &utf8, qsizetype maxBytes);
// The first maxChars characters of text, never splitting a surrogate pair.
QString CutChars(const QString &text, qsizetype maxChars);

} // namespace tessaly
