/*
 * Maps a column's declared SQL type to a field kind, size, precision and scale. A type with
 * parenthesised arguments goes through ApplySized, and a bare type goes through a fixed lookup
 * table. Untyped datasets keep only the name, the declared type and the default width. The width
 * given to bare TEXT columns is process-wide and is set by SetTextFieldWidth.
 */
#include "sqlite/sqlite_field.h"

#include <QHash>
#include <QRegularExpression>

namespace tessaly {
namespace {

// This width is process-wide and applies only to columns declared exactly as text.
int g_textWidth = 255;
constexpr int kDefaultWidth = 255;

struct PlainKind {
    FieldKind kind;
    int size;
};

const QHash<QString, PlainKind> &PlainKinds()
{
    // The keys are lowercase to match the lowercased declared type, and every size here is 0.
    static const QHash<QString, PlainKind> kinds = {
        {QStringLiteral("integer"), {FieldKind::Integer, 0}},
        {QStringLiteral("float"), {FieldKind::Float, 0}},
        {QStringLiteral("real"), {FieldKind::Float, 0}},
        {QStringLiteral("currency"), {FieldKind::Currency, 0}},
        {QStringLiteral("financial"), {FieldKind::Currency, 0}},
        {QStringLiteral("money"), {FieldKind::Currency, 0}},
        {QStringLiteral("boolean"), {FieldKind::Boolean, 0}},
        {QStringLiteral("logical"), {FieldKind::Boolean, 0}},
        {QStringLiteral("date"), {FieldKind::Date, 0}},
        {QStringLiteral("time"), {FieldKind::Time, 0}},
        {QStringLiteral("datetime"), {FieldKind::DateTime, 0}},
        {QStringLiteral("timestamp"), {FieldKind::TimeStamp, 0}},
        {QStringLiteral("blob"), {FieldKind::Blob, 0}},
        {QStringLiteral("graphic"), {FieldKind::Graphic, 0}},
        {QStringLiteral("clob"), {FieldKind::Memo, 0}},
        {QStringLiteral("memo"), {FieldKind::Memo, 0}},
        {QStringLiteral("longtext"), {FieldKind::Memo, 0}},
    };
    return kinds;
}

void ApplySized(SqliteField &field, const QString &base, const QString &arguments)
{
    if (base == QLatin1String("varchar") || base == QLatin1String("char") || base == QLatin1String("varchar2")) {
        bool ok = false;
        // Example: "varchar(40)" sets size 40, while "varchar(max)" or "varchar(0)" keeps the
        // default width of 255.
        const int length = arguments.trimmed().toInt(&ok);
        if (ok && length > 0)
            field.size = length;
        return;
    }
    if (base == QLatin1String("numeric")) {
        // Example: "numeric(10,2)" gives precision 10 and scale 2. "numeric(8)" gives scale 0,
        // since the missing second part converts to 0.
        const QStringList parts = arguments.split(QRegularExpression(QStringLiteral("[.,]")));
        field.kind = FieldKind::Float;
        field.size = 0;
        field.precision = parts.value(0).trimmed().toInt();
        field.scale = parts.value(1).trimmed().toInt();
        return;
    }
    // Any other base with arguments, such as "integer(11)", takes the table's kind and size; an
    // unknown base keeps the defaults.
    if (const auto it = PlainKinds().constFind(base); it != PlainKinds().cend()) {
        field.kind = it->kind;
        field.size = it->size;
    }
}

} // namespace

SqliteField FieldFromDeclType(const QString &name, const QString &declType, bool typed)
{
    SqliteField field;
    field.name = name;
    field.declType = declType;
    field.size = kDefaultWidth;
    // Untyped datasets keep the field kind at SqliteField's default and the width at 255.
    if (!typed)
        return field;
    const QString type = declType.trimmed().toLower();
    const qsizetype open = type.indexOf(u'(');
    if (open >= 0) {
        const qsizetype close = type.indexOf(u')', open);
        // Without a closing parenthesis, the arguments run to the end of the text.
        ApplySized(field, type.left(open).trimmed(), type.mid(open + 1, close < 0 ? -1 : close - open - 1));
        return field;
    }
    if (type == QLatin1String("text")) {
        field.size = g_textWidth;
    } else if (const auto it = PlainKinds().constFind(type); it != PlainKinds().cend()) {
        field.kind = it->kind;
        field.size = it->size;
    }
    return field;
}

void SetTextFieldWidth(int width)
{
    g_textWidth = width;
}

} // namespace tessaly
