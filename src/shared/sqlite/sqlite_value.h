#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

namespace tessaly {

// An error of the SQLite layer; the data module turns it into its error dialog.
class SqliteError : public std::runtime_error {
public:
    explicit SqliteError(const QString &message, int code = 1)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code)
    {
    }
    QString message() const { return m_message; }
    int code() const { return m_code; }
    // Byte offset in the prepared text that the engine blames, -1 when none.
    int offset() const { return m_offset; }
    void setOffset(int offset) { m_offset = offset; }

private:
    QString m_message;
    int m_code;
    int m_offset = -1;
};

// One stored value exactly as SQLite holds it: its storage class, the number
// for integers and reals, the bytes for texts and BLOBs. Numbers also keep
// SQLite's own text of them, so nothing is ever reformatted.
struct SqlValue {
    enum Type : uint8_t { Null, Integer, Float, Text, Blob };

    Type type = Null;
    int64_t integer = 0;
    double real = 0;
    QByteArray bytes; // UTF-8 text or BLOB bytes

    bool isNull() const { return type == Null; }
    // SQLite's text of the value: numbers as SQLite writes them, NULL empty,
    // a BLOB's bytes as they are.
    QByteArray textBytes() const
    {
        switch (type) {
        case Null: return {};
        case Integer: return QByteArray::number(qlonglong(integer));
        case Float: return RealText(real);
        default: return bytes;
        }
    }
    QString text() const
    {
        // Numbers go straight to a QString; their text is plain ASCII.
        switch (type) {
        case Integer: return QString::number(qlonglong(integer));
        case Float: return QString::fromLatin1(RealText(real));
        default: return QString::fromUtf8(textBytes());
        }
    }
    // A real as SQLite writes it (15 digits, always a decimal point), or the
    // shortest text that reads back as the same number when 15 digits do not.
    static QByteArray RealText(double value);

    static SqlValue fromInteger(int64_t value)
    {
        SqlValue v;
        v.type = Integer;
        v.integer = value;
        v.real = double(value);
        return v;
    }
    static SqlValue fromText(const QString &value)
    {
        SqlValue v;
        v.type = Text;
        v.bytes = value.toUtf8();
        return v;
    }
    static SqlValue fromBlob(const QByteArray &value)
    {
        SqlValue v;
        v.type = Blob;
        v.bytes = value;
        return v;
    }
    static SqlValue fromReal(double value)
    {
        SqlValue v;
        v.type = Float;
        v.real = value;
        return v;
    }
};

} // namespace tessaly
