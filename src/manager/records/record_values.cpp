#include "record_values.h"

namespace tessaly {
namespace {

bool IsNumberField(const SqliteField &field)
{
    return field.isNumberKind() || field.kind == FieldKind::Boolean;
}

// The typed text with the locale's decimal separator written as ".".
QString WithDecimalPoint(const QString &text, const QLocale &locale)
{
    const QString separator = locale.decimalPoint();
    if (separator == QStringLiteral(".") || !text.contains(separator))
        return text;
    QString point = text;
    point.replace(separator, QStringLiteral("."));
    return point;
}

} // namespace

SqlValue ValueFromTyped(const SqliteField &field, const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    if (!IsNumberField(field) || trimmed.isEmpty())
        return SqlValue::fromText(text);
    bool ok = false;
    // Whole numbers stay integers in decimal fields too: the column's affinity
    // makes a real of one only where it would of the quoted digits, and a
    // money column keeps every digit.
    if (const qlonglong whole = trimmed.toLongLong(&ok, 10); ok)
        return SqlValue::fromInteger(whole);
    const double real = QLocale::c().toDouble(WithDecimalPoint(trimmed, locale), &ok);
    if (ok && qIsFinite(real))
        return SqlValue::fromReal(real);
    return SqlValue::fromText(text);
}

QString EditableNumber(const SqlValue &value)
{
    switch (value.type) {
    case SqlValue::Integer: return QString::number(qlonglong(value.integer));
    case SqlValue::Float: return QString::number(value.real, 'g', QLocale::FloatingPointShortest);
    default: return value.text();
    }
}

} // namespace tessaly
