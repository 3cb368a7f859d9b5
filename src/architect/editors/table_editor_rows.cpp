/*
 * Turns model objects into what the table editor's lists show: a glyph number with column texts
 * for fields, indexes and links, the "MASTER.field = SLAVE.field" lines of a link, and the pixel
 * width of a data grid column. EditorGlyph maps each glyph number through GlyphRecipe to a themed
 * icon name, some tinted with one of the three colours. Tables and fields are looked up by id in
 * the model, and a missing table gives an empty name instead of a failure.
 */
#include "table_editor_rows.h"

#include "icon_set.h"
#include "model.h"

#include <algorithm>

namespace tessaly {
namespace {

const QColor kGreen(0x27, 0xae, 0x60);
const QColor kBlue(0x29, 0x80, 0xb9);
const QColor kOrange(0xf6, 0x74, 0x00);

// kGlyphIndex and kGlyphNotNull are both 10, so index rows and not-null field rows get the same
// icon; any unlisted number falls back to "object".
IconRecipe GlyphRecipe(int glyph)
{
    switch (glyph) {
    case kGlyphField: return {QStringLiteral("object-columns")};
    case kGlyphSlaveLink: return {QStringLiteral("media-seek-backward"), kOrange};
    case kGlyphMasterLink: return {QStringLiteral("media-seek-forward"), kBlue};
    case kGlyphDataRow: return {QStringLiteral("edit-table-insert-row-below")};
    case kGlyphNotNull: return {QStringLiteral("view-sort-ascending"), kGreen};
    case kGlyphPrimaryKey: return {QStringLiteral("application-pgp-keys")};
    default: return {QStringLiteral("object")};
    }
}

QString TableName(const Tmodel &model, int32_t tableId)
{
    const Ttable *table = model.findTable(tableId);
    return table ? table->name : QString();
}

QString FieldName(const Tmodel &model, int32_t tableId, int32_t fieldId)
{
    const Ttable *table = model.findTable(tableId);
    return table ? table->fieldName(fieldId) : QString();
}

} // namespace

QIcon EditorGlyph(int glyph)
{
    return StillIcon(GlyphRecipe(glyph));
}

QString FieldTypeText(const Tfield_item &field)
{
    // Decimals show only together with a length: Length 10 and Decimals 2 give "NUMERIC(10, 2)",
    // while Length 0 with Decimals 2 gives the bare type.
    if (field.Length > 0 && field.Decimals > 0)
        return field.FieldType + QStringLiteral("(%1, %2)").arg(field.Length).arg(field.Decimals);
    if (field.Length > 0)
        return field.FieldType + QStringLiteral("(%1)").arg(field.Length);
    return field.FieldType;
}

EditorRow FieldRow(const Tfield_item &field)
{
    // A primary key field gets the key glyph even when it is also not null.
    const int glyph = field.PrimaryKey ? kGlyphPrimaryKey : field.NotNull ? kGlyphNotNull : kGlyphField;
    return {glyph, {field.Name, FieldTypeText(field), field.DefaultValue, field.Check, field.Note}};
}

EditorRow IndexRow(const Tindex_def &index, const Ttable &table)
{
    QString fields;
    // Zero ids are skipped; each name gets ", " after it and the tail is cut off below, so "id,
    // name, " trims to "id, name," and then chops to "id, name".
    for (int32_t fieldId : index.fieldIds) {
        if (fieldId != 0)
            fields += table.fieldName(fieldId) + QStringLiteral(", ");
    }
    fields = fields.trimmed();
    if (fields.endsWith(u','))
        fields.chop(1);
    return {kGlyphIndex, {index.name, index.unique != 0 ? QStringLiteral("yes") : QStringLiteral("no"), fields}};
}

EditorRow LinkRow(const Trel_def &link, const Tmodel &model, int32_t tableId)
{
    // The second column names the table at the other end; for a link from a table to itself the
    // master branch is taken.
    if (link.masterTableId == tableId)
        return {kGlyphMasterLink, {link.name, TableName(model, link.slaveTableId)}};
    return {kGlyphSlaveLink, {link.name, TableName(model, link.masterTableId)}};
}

QStringList PairLines(const Trel_def &link, const Tmodel &model)
{
    QStringList lines;
    const QString master = TableName(model, link.masterTableId).toUpper();
    const QString slave = TableName(model, link.slaveTableId).toUpper();
    for (const Tlink_pair &pair : link.pairs) {
        // Unused slots are left out; table names are upper-cased and field names lower-cased.
        if (!pair.used())
            continue;
        lines.append(master + u'.' + FieldName(model, link.masterTableId, pair.masterField).toLower()
                     + QStringLiteral(" = ") + slave + u'.'
                     + FieldName(model, link.slaveTableId, pair.slaveField).toLower());
    }
    return lines;
}

int DataColumnWidth(const Tfield_item &field, const QString &caption)
{
    // The width is 8 pixels per character, using the display length capped at 20 or the caption
    // length, whichever is larger: a display length of 40 with caption "name" gives 20 characters,
    // so 160 pixels; a result of 0 or less becomes 8.
    const int characters = std::max(std::min(20, DisplayLength(field)), static_cast<int>(caption.size()));
    const int width = 8 * characters;
    return width <= 0 ? 8 : width;
}

} // namespace tessaly
