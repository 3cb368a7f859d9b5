#pragma once

#include <QString>

namespace tessaly {

// What a column is shown as. Only a display hint: values are always kept as
// SQLite stores them, whatever the kind says.
enum class FieldKind {
    String,
    Integer,
    Float,
    Currency,
    Boolean,
    Date,
    Time,
    DateTime,
    TimeStamp,
    Blob,
    Graphic,
    Memo,
};

struct SqliteField {
    QString name;
    QString declType;
    FieldKind kind = FieldKind::String;
    int size = 255;
    int precision = 0;
    int scale = 0;

    bool isBlobKind() const { return kind == FieldKind::Blob || kind == FieldKind::Graphic || kind == FieldKind::Memo; }
    bool isNumberKind() const
    {
        return kind == FieldKind::Integer || kind == FieldKind::Float || kind == FieldKind::Currency;
    }
};

// The field for a column with the given declared type; typeless fields are
// all strings of the default width.
SqliteField FieldFromDeclType(const QString &name, const QString &declType, bool typed);

// Width of string fields for columns declared "text" (the data module sets it).
void SetTextFieldWidth(int width);

} // namespace tessaly
