#pragma once

#include <QIcon>
#include <QStringList>

#include <cstdint>

namespace tessaly {

class Tmodel;
class Trel_def;
class Ttable;
struct Tfield_item;
struct Tindex_def;

// One row of the table editor's lists: its glyph and its texts, the
// caption first.
struct EditorRow {
    int glyph = 0;
    QStringList texts;
    friend bool operator==(const EditorRow &, const EditorRow &) = default;
};

// Glyphs of the editor's rows, by their place in the database image list.
inline constexpr int kGlyphField = 1;
inline constexpr int kGlyphSlaveLink = 4;
inline constexpr int kGlyphMasterLink = 5;
inline constexpr int kGlyphDataRow = 8;
inline constexpr int kGlyphNotNull = 10;
inline constexpr int kGlyphIndex = 10;
inline constexpr int kGlyphPrimaryKey = 12;

QIcon EditorGlyph(int glyph);

// The type as the field list shows it: "VARCHAR(40)", "NUMERIC(10, 2)", "TEXT".
QString FieldTypeText(const Tfield_item &field);
EditorRow FieldRow(const Tfield_item &field);
EditorRow IndexRow(const Tindex_def &index, const Ttable &table);
// The row of a link in which the table with tableId takes part.
EditorRow LinkRow(const Trel_def &link, const Tmodel &model, int32_t tableId);
// "MASTER.field = SLAVE.field" for each used slot of the link.
QStringList PairLines(const Trel_def &link, const Tmodel &model);
// Width in pixels of a data grid column of the field under that caption.
int DataColumnWidth(const Tfield_item &field, const QString &caption);

} // namespace tessaly
