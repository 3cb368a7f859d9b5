// How the table editor's lists show fields, indexes, links and data columns.
#include "table_editor_fixture.h"
#include "editors/table_editor_rows.h"

namespace tessaly::test {
namespace {

TEST(TableEditorRows, a_field_row_shows_its_glyph_and_its_type_with_length_and_decimals)
{
    struct Case {
        const char *type;
        int length;
        int decimals;
        bool primaryKey;
        bool notNull;
        int glyph;
        const char *typeText;
    };
    // The glyph goes by primary key first, then not null, then plain field, so the INTEGER case
    // with both flags shows the key glyph. Decimals show only together with a length: NUMERIC with
    // length 0 and 2 decimals shows as bare NUMERIC.
    const Case cases[] = {
        {"INTEGER", 0, 0, true, true, kGlyphPrimaryKey, "INTEGER"},
        {"VARCHAR", 40, 0, false, true, kGlyphNotNull, "VARCHAR(40)"},
        {"NUMERIC", 10, 2, false, false, kGlyphField, "NUMERIC(10, 2)"},
        {"NUMERIC", 0, 2, false, false, kGlyphField, "NUMERIC"},
    };
    for (const Case &c : cases) {
        Tfield_item field;
        field.Name = QStringLiteral("Amount");
        field.FieldType = QString::fromLatin1(c.type);
        field.Length = c.length;
        field.Decimals = c.decimals;
        field.PrimaryKey = c.primaryKey;
        field.NotNull = c.notNull;
        field.DefaultValue = QStringLiteral("0");
        field.Check = QStringLiteral("Amount >= 0");
        field.Note = QStringLiteral("what is owed");
        const EditorRow row = FieldRow(field);
        EXPECT_EQ(row.glyph, c.glyph) << c.typeText;
        // The row texts are name, type text, default, check and note, in that order.
        EXPECT_EQ(row.texts, (QStringList{QStringLiteral("Amount"), QString::fromLatin1(c.typeText),
                                          QStringLiteral("0"), QStringLiteral("Amount >= 0"),
                                          QStringLiteral("what is owed")}));
    }
}

TEST_F(TableEditorTest, index_link_and_pair_rows_name_fields_and_tables)
{
    Ttable *orders = addTable(QStringLiteral("Orders"), {Field(QStringLiteral("ID"), QStringLiteral("INTEGER"), 0, true),
                                                         Field(QStringLiteral("Total"), QStringLiteral("REAL"))});
    Ttable *items = addTable(QStringLiteral("Items"), {Field(QStringLiteral("ID"), QStringLiteral("INTEGER"), 0, true),
                                                       Field(QStringLiteral("Order_ID"), QStringLiteral("INTEGER"))});
    Tindex_def index;
    index.name = QStringLiteral("ix_orders_1");
    index.unique = 1;
    index.fieldIds[0] = orders->fields[1].id;
    // Slot 1 is left free, yet the field in slot 2 is still listed, giving "Total, ID".
    index.fieldIds[2] = orders->fields[0].id; // slots after a free one still count
    EXPECT_EQ(IndexRow(index, *orders),
              (EditorRow{kGlyphIndex, {QStringLiteral("ix_orders_1"), QStringLiteral("yes"), QStringLiteral("Total, ID")}}));
    index.unique = 0;
    index.fieldIds = {};
    // With no fields the field text is empty, and unique 0 shows as "no".
    EXPECT_EQ(IndexRow(index, *orders).texts.mid(1), (QStringList{QStringLiteral("no"), QString()}));

    Trel_def *link = addLink(orders, items, QStringLiteral("orders_items"));
    // LinkRow depends on the table asked about. From the master side it shows the master glyph and
    // the slave table's name; from the slave side it shows the slave glyph and the master's name.
    EXPECT_EQ(LinkRow(*link, model, orders->id),
              (EditorRow{kGlyphMasterLink, {QStringLiteral("orders_items"), QStringLiteral("Items")}}));
    EXPECT_EQ(LinkRow(*link, model, items->id),
              (EditorRow{kGlyphSlaveLink, {QStringLiteral("orders_items"), QStringLiteral("Orders")}}));
    // A pair in slot 3 after free slots 1 and 2 is still listed. PairLines writes table names in
    // upper case and field names in lower case.
    link->pairs[3] = Pair(orders->fields[1].id, items->fields[0].id);
    EXPECT_EQ(PairLines(*link, model),
              (QStringList{QStringLiteral("ORDERS.id = ITEMS.order_id"), QStringLiteral("ORDERS.total = ITEMS.id")}));
}

TEST_F(TableEditorTest, a_data_column_is_eight_pixels_a_character_up_to_twenty_or_the_caption)
{
    struct Case {
        const char *type;
        int length;
        const char *caption;
        int width;
    };
    // The width is 8 pixels per character, counting the larger of the length capped at 20 and the
    // caption length. For example, VARCHAR(40) caps at 20 and gives 160, and a 26-character
    // caption gives 208. With no length and no caption there is still one character, which gives
    // 8.
    const Case cases[] = {
        {"VARCHAR", 40, "name", 160},
        {"VARCHAR", 5, "name", 40},
        {"VARCHAR", 2, "name", 32},                     // the caption is longer
        {"INTEGER", 0, "id", 64},                       // 8 characters
        {"TEXT", 0, "a_rather_long_caption_name", 208}, // 26 characters of caption
        {"VARCHAR", 0, "", 8},                          // nothing to size by
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DataColumnWidth(Field(QString(), QString::fromLatin1(c.type), c.length), QString::fromLatin1(c.caption)),
                  c.width)
            << c.type << c.length << c.caption;
    }
}

} // namespace
} // namespace tessaly::test
