#pragma once
// A source table as an import reads it: its columns, a row cursor and the
// cells of the current row. Each data-access layer (Firebird, ODBC) supplies one.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <exception>
#include <vector>

namespace tessaly::import {

// An error of a source or of the import itself; the dialog shows message().
class ImportError : public std::exception {
public:
    explicit ImportError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The kinds a data-access layer sorts its column types into; the numbers are
// fixed, the engine's type map and preview rules hang on them.
enum class SourceKind : int {
    Unknown = 0, String = 1, SmallInt = 2, Integer = 3, Word = 4, Boolean = 5, Float = 6, Currency = 7,
    Bcd = 8, Date = 9, Time = 10, DateTime = 11, Bytes = 12, VarBytes = 13, AutoInc = 14, Blob = 15,
    Memo = 16, Graphic = 17, FmtMemo = 18, ParadoxOle = 19, DBaseOle = 20, TypedBinary = 21, Cursor = 22,
    FixedChar = 23, WideString = 24, LargeInt = 25, Adt = 26, Array = 27, Reference = 28, DataSet = 29,
    OraBlob = 30, OraClob = 31, Variant = 32, Interface = 33, IDispatch = 34, Guid = 35, TimeStamp = 36,
    FmtBcd = 37,
};

struct SourceColumn {
    QString name;
    SourceKind kind = SourceKind::Unknown;
    // Character kinds: the declared length in characters; otherwise what the layer reports.
    int size = 0;
};

// One cell of the current row, in the form the copy writes it.
struct SourceCell {
    enum class Type {
        Null,
        Integer, // integer
        Real,    // real, written in its shortest exact form
        Exact,   // bytes: a decimal number as ASCII text ("-12.50"), written unquoted so no digit is lost
        Text,    // bytes: the text as the source gave it, expected UTF-8 (dates and times in ISO 8601)
        Blob,    // bytes: binary
    };
    Type type = Type::Null;
    int64_t integer = 0;
    double real = 0;
    QByteArray bytes;

    static SourceCell null() { return {}; }
    static SourceCell fromInteger(int64_t v) { SourceCell c; c.type = Type::Integer; c.integer = v; return c; }
    static SourceCell fromReal(double v) { SourceCell c; c.type = Type::Real; c.real = v; return c; }
    static SourceCell fromExact(QByteArray v) { SourceCell c; c.type = Type::Exact; c.bytes = std::move(v); return c; }
    static SourceCell fromText(QByteArray v) { SourceCell c; c.type = Type::Text; c.bytes = std::move(v); return c; }
    static SourceCell fromBlob(QByteArray v) { SourceCell c; c.type = Type::Blob; c.bytes = std::move(v); return c; }
};

// Every operation may throw ImportError with the source's message.
class SourceTable {
public:
    virtual ~SourceTable() = default;
    virtual bool isOpen() const = 0;
    virtual const std::vector<SourceColumn> &columns() const = 0;
    // Goes to the first row, reading the table again from its start when
    // rows were read before.
    virtual void first() = 0;
    virtual void next() = 0;
    // True past the last row (and at once for an empty table).
    virtual bool eof() const = 0;
    virtual SourceCell cell(int column) = 0;
};

} // namespace tessaly::import
