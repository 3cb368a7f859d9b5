/*
 * Checks the field-row helpers behind the table designer: BuildCreateSQL writing a CREATE TABLE
 * script from rows, with the length, default and key formatting it uses, row icons, conversion
 * between Tfield_item records and rows, NameMap and DependingScript carrying renames into captured
 * indexes and triggers, and the definition file format with its read limits. Row makes a row as
 * the user types it, and ReadRow one loaded from a table, with an old name, a key order and
 * optionally the default text as read.
 */
#include "qstring_print.h"
#include "table_definition.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::tabledef;

namespace {

FieldRow Row(const QStringList &cells)
{
    FieldRow row;
    row.cells = cells;
    return row;
}

// A row as the designer reads it from a table.
FieldRow ReadRow(const QStringList &cells, int keyOrder = 0, const QString *readDefault = nullptr)
{
    FieldRow row = Row(cells);
    // The first cell doubles as the old name, so a read row starts unrenamed; tests rename it by
    // changing cells[kName] afterwards.
    row.hasOldName = true;
    row.oldName = cells.at(0);
    row.keyOrder = keyOrder;
    // Only a given readDefault is recorded; the defaults test shows a default equal to it written
    // as it stands, while other text on a text type is quoted.
    if (readDefault) {
        row.hasReadDefault = true;
        row.readDefault = *readDefault;
    }
    return row;
}

// The column line BuildCreateSQL writes for a single row.
QString ColumnLine(const FieldRow &row)
{
    // The script starts with a comment line and the CREATE TABLE line, so with one row, which gets
    // no trailing comma, part 2 is that row's column line.
    return BuildCreateSQL({row}, QStringLiteral("T")).split(QStringLiteral("\r\n")).at(2);
}

TEST(TableDefinition, writes_each_field_with_its_size_not_null_default_and_note)
{
    const FieldRows rows{Row({"A", "*", " ", "VARCHAR", "8", "x", "", ""}),
                         Row({"B", " ", " ", "NUMERIC", "10,2", "", "", "amount"})};
    // Blank marks are single spaces; "10,2" goes into the parentheses as typed, and a note follows
    // the column as a -- comment, after its comma when it has one.
    EXPECT_EQ(BuildCreateSQL(rows, QStringLiteral("T")),
              QStringLiteral("/* create table SQL */\r\n"
                             "CREATE TABLE T (\r\n"
                             "  A VARCHAR(8) NOT NULL DEFAULT('x'),\r\n"
                             "  B NUMERIC(10,2) -- amount\r\n"
                             ");\r\n"));
}

TEST(TableDefinition, without_rows_ends_after_the_opening_line)
{
    // With no rows the script stops after the opening line, with no closing parenthesis or
    // semicolon.
    EXPECT_EQ(BuildCreateSQL({}, QStringLiteral("T")), QStringLiteral("/* create table SQL */\r\nCREATE TABLE T (\r\n"));
}

TEST(TableDefinition, writes_marks_checks_and_quoted_names)
{
    const FieldRows rows{Row({"id", "*", "*", "INTEGER", " ", "", "", ""}),
                         Row({"select", " ", " ", "TEXT", " ", "", "length(\"select\") > 0", "the key's note"})};
    // A single key column gets NOT NULL PRIMARY KEY inline; the keyword name select and the table
    // name with a space are double-quoted, while the CHECK text is copied as it is.
    EXPECT_EQ(BuildCreateSQL(rows, QStringLiteral("my table")),
              QStringLiteral("/* create table SQL */\r\n"
                             "CREATE TABLE \"my table\" (\r\n"
                             "  id INTEGER NOT NULL PRIMARY KEY,\r\n"
                             "  \"select\" TEXT CHECK(length(\"select\") > 0) -- the key's note\r\n"
                             ");\r\n"));
}

TEST(TableDefinition, a_key_of_several_fields_becomes_one_constraint_in_key_order)
{
    const FieldRows rows{ReadRow({"a", "*", "*", "INTEGER", "", "", "", ""}, 2),
                         ReadRow({"b c", "*", "*", "TEXT", "", "", "", ""}, 1),
                         ReadRow({"d", "", "", "REAL", "", "", "", "last"})};
    // keyOrder, not row order, sets the key's column order: "b c" has order 1 and a order 2,
    // giving PRIMARY KEY ("b c",a); the key columns keep NOT NULL, and d's note now follows a
    // comma because the constraint line comes after it.
    EXPECT_EQ(BuildCreateSQL(rows, QStringLiteral("T")),
              QStringLiteral("/* create table SQL */\r\n"
                             "CREATE TABLE T (\r\n"
                             "  a INTEGER NOT NULL,\r\n"
                             "  \"b c\" TEXT NOT NULL,\r\n"
                             "  d REAL, -- last\r\n"
                             "  PRIMARY KEY (\"b c\",a)\r\n"
                             ");\r\n"));
}

TEST(TableDefinition, writes_lengths_of_any_type_and_none_when_blank)
{
    const struct {
        QString type, length, expected;
    } cases[] = {
        {"VARCHAR", "32", "  f VARCHAR(32)"}, {"varchar", "32", "  f varchar(32)"},
        {"Numeric", "10,2", "  f Numeric(10,2)"}, {"VARCHAR", " ", "  f VARCHAR"},
        {"VARCHAR", "", "  f VARCHAR"}, {"TEXT", "32", "  f TEXT(32)"}, {"", "", "  f"},
        {"CHAR", "2", "  f CHAR(2)"}, {"FLOAT", "8", "  f FLOAT(8)"}, {"DECIMAL", "10, 2", "  f DECIMAL(10, 2)"},
    };
    // The length is added in parentheses whatever the type and in the type's own letter case; an
    // empty or single-space length adds nothing, and "10, 2" keeps its space.
    for (const auto &c : cases)
        EXPECT_EQ(ColumnLine(Row({"f", " ", " ", c.type, c.length, "", "", ""})), c.expected) << c.type.toStdString();
}

// Without a read default, defaults of text types are quoted with inner quotes doubled and
// surrounding quotes, even a lone leading one, taken off first, while INTEGER 5 stays bare; a
// default equal to the one read is written as read, even 0 on TEXT, and text differing from it,
// like none against NULL, is quoted.
TEST(TableDefinition, quotes_typed_defaults_and_keeps_defaults_read_from_the_table)
{
    const QString currentTime = QStringLiteral("CURRENT_TIMESTAMP");
    const QString null = QStringLiteral("NULL");
    const QString quoted = QStringLiteral("'it''s'");
    const QString number = QStringLiteral("0");
    const struct {
        QString type, shown;
        const QString *read;
        QString expected;
    } cases[] = {
        {"VARCHAR", "x", nullptr, "  f VARCHAR DEFAULT('x')"},
        {"TEXT", "it's", nullptr, "  f TEXT DEFAULT('it''s')"},
        {"VARCHAR", "'abc", nullptr, "  f VARCHAR DEFAULT('abc')"},
        {"VARCHAR", "'a''b'", nullptr, "  f VARCHAR DEFAULT('a''b')"},
        {"VARCHAR", "'a'b'", nullptr, "  f VARCHAR DEFAULT('a''b')"},
        {"INTEGER", "5", nullptr, "  f INTEGER DEFAULT(5)"},
        {"TEXT", "CURRENT_TIMESTAMP", &currentTime, "  f TEXT DEFAULT(CURRENT_TIMESTAMP)"},
        {"VARCHAR", "NULL", &null, "  f VARCHAR DEFAULT(NULL)"},
        {"TEXT", "'it''s'", &quoted, "  f TEXT DEFAULT('it''s')"},
        {"TEXT", "0", &number, "  f TEXT DEFAULT(0)"},
        {"VARCHAR", "none", &null, "  f VARCHAR DEFAULT('none')"},
    };
    for (const auto &c : cases) {
        FieldRow row = c.read ? ReadRow({"f", "", "", c.type, "", c.shown, "", ""}, 0, c.read)
                              : Row({"f", " ", " ", c.type, " ", c.shown, "", ""});
        EXPECT_EQ(ColumnLine(row), c.expected) << c.shown.toStdString();
    }
}

TEST(TableDefinition, reads_and_writes_length_texts)
{
    // A zero length gives the blank " " cell whatever the decimals, and zero decimals add no ",0".
    EXPECT_EQ(LengthText(8, 0), QStringLiteral("8"));
    EXPECT_EQ(LengthText(10, 2), QStringLiteral("10,2"));
    EXPECT_EQ(LengthText(0, 3), QStringLiteral(" "));
    const struct {
        QString text;
        int length, decimals;
    } cases[] = {{"10,2", 10, 2}, {"10, 2", 10, 2}, {" 8 ", 8, 0}, {"10.25", 10, 2}, {"10.35", 10, 4}, {"abc", 0, 0}, {"", 0, 0}};
    for (const auto &c : cases) {
        // Both outputs start at -1, so each case proves ReadLengthText wrote them, including the
        // 0, 0 for text it cannot read.
        int length = -1, decimals = -1;
        ReadLengthText(c.text, length, decimals);
        EXPECT_EQ(length, c.length) << c.text.toStdString();
        EXPECT_EQ(decimals, c.decimals) << c.text.toStdString();
    }
}

TEST(TableDefinition, picks_the_row_icon_from_the_marks)
{
    // Both marks, the not-null mark alone and the key mark alone each get their own icon number;
    // blank marks, or cells ending before the key mark even with a not-null mark, give 1.
    EXPECT_EQ(RowIcon(Row({"a", "*", "*", "INTEGER"})), 12);
    EXPECT_EQ(RowIcon(Row({"a", "*", " ", "INTEGER"})), 10);
    EXPECT_EQ(RowIcon(Row({"a", "", "*", "INTEGER"})), 11);
    EXPECT_EQ(RowIcon(Row({"a", " ", " "})), 1);
    EXPECT_EQ(RowIcon(Row({"a", "*"})), 1);
}

TEST(TableDefinition, record_and_row_carry_the_same_values)
{
    Tfield_item item;
    item.Name = QStringLiteral("price");
    item.FieldType = QStringLiteral("NUMERIC");
    item.Length = 10;
    item.Decimals = 2;
    item.NotNull = true;
    item.DefaultValue = QStringLiteral("0");
    item.Check = QStringLiteral("price >= 0");
    item.Note = QStringLiteral("euro");
    // Length 10 and Decimals 2 become the cell "10,2", NotNull becomes "*" and the unset key mark
    // " "; ItemFromRow has to give back an equal record.
    const FieldRow row = RowFromItem(item);
    EXPECT_EQ(row.cells, QStringList({"price", "*", " ", "NUMERIC", "10,2", "0", "price >= 0", "euro"}));
    EXPECT_EQ(ItemFromRow(row), item);
}

TEST(TableDefinition, renamed_fields_reach_the_name_map_and_the_depending_script)
{
    FieldRow renamed = ReadRow({"A", "", "", "TEXT", "", "", "", ""});
    renamed.cells[kName] = QStringLiteral("B");
    const FieldRows rows{renamed, ReadRow({"C", "", "", "TEXT", "", "", "", ""}), Row({"D", " ", " ", "TEXT"})};
    // Only rows read from the table appear as old=new pairs, so the new row D is left out.
    EXPECT_EQ(NameMap(rows), QStringList({"A=B", "C=C"}));
    const QStringList captured{"/* indexes */", "CREATE INDEX ia ON t (A, C);", "", "/* triggers */", ""};
    // Old names are replaced by new ones in each captured statement, and the entries are joined
    // with CRLF, empty ones becoming blank lines.
    EXPECT_EQ(DependingScript(captured, rows),
              QStringLiteral("/* indexes */\r\nCREATE INDEX ia ON t (B, C);\r\n\r\n/* triggers */\r\n"));
}

TEST(TableDefinition, depending_script_renames_names_as_sqlite_reads_them)
{
    auto renamedRow = [](const char *from, const char *to) {
        FieldRow row = ReadRow({from, "", "", "TEXT", "", "", "", ""});
        row.cells[kName] = QString::fromUtf8(to);
        return row;
    };
    struct Case {
        FieldRows rows;
        const char *statement;
        const char *expected;
    };
    const Case cases[] = {
        // Swapped names stay swapped.
        {{renamedRow("a", "b"), renamedRow("b", "a")}, "CREATE INDEX i ON t (a, b);", "CREATE INDEX i ON t (b, a);"},
        // Names differing in case, quoted names, names with spaces.
        {{renamedRow("Price", "cost")}, "CREATE INDEX i ON t (price);", "CREATE INDEX i ON t (cost);"},
        {{renamedRow("my col", "amount")}, "CREATE INDEX i ON t (\"my col\", [my col]);",
         "CREATE INDEX i ON t (amount, amount);"},
        // A new name that is a keyword or holds a space is written quoted.
        {{renamedRow("a", "order")}, "CREATE INDEX i ON t(a);", "CREATE INDEX i ON t(\"order\");"},
        {{renamedRow("a", "x y")}, "CREATE INDEX i ON t(a);", "CREATE INDEX i ON t(\"x y\");"},
        // Strings, comments and keywords are not names.
        {{renamedRow("a", "b")}, "/* a */ CREATE TRIGGER tr AFTER UPDATE OF a ON t BEGIN SELECT 'a'; END;",
         "/* a */ CREATE TRIGGER tr AFTER UPDATE OF b ON t BEGIN SELECT 'a'; END;"},
    };
    // Each statement goes through on its own, so the expected text carries no line ending.
    for (const Case &c : cases)
        EXPECT_EQ(DependingScript({QString::fromUtf8(c.statement)}, c.rows), QString::fromUtf8(c.expected))
            << c.statement;
}

TEST(TableDefinitionFile, round_trips_name_and_rows_with_crlf_and_utf8)
{
    const FieldRows rows{Row({"Größe", "*", " ", "NUMERIC", "10,2", "0", "Größe > 0", "Maß"}),
                         Row({"b", " ", "*", "TEXT", " ", "", "", ""})};
    // The file is UTF-8 with CRLF lines: the table name, then each row's eight cells one per line,
    // so two rows give 1 + 2 × 8 = 17 line endings; parsing it back must give the same name, cells
    // and script.
    const QByteArray bytes = DefinitionFileBytes(QStringLiteral("Maße"), rows);
    EXPECT_TRUE(bytes.startsWith(QStringLiteral("Maße\r\nGröße\r\n*\r\n \r\nNUMERIC\r\n").toUtf8()));
    EXPECT_EQ(bytes.count("\r\n"), 17);
    const DefinitionFile file = ParseDefinitionFile(bytes);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.tableName, QStringLiteral("Maße"));
    ASSERT_EQ(file.rows.size(), 2);
    EXPECT_EQ(file.rows[0].cells, rows[0].cells);
    EXPECT_EQ(file.rows[1].cells, rows[1].cells);
    EXPECT_EQ(BuildCreateSQL(file.rows, file.tableName), BuildCreateSQL(rows, QStringLiteral("Maße")));
}

TEST(TableDefinitionFile, loads_a_truncated_file_as_far_as_it_goes)
{
    // After T, row a takes eight lines, its last four empty; b and * start a second row that ends
    // early and keeps just those two cells instead of being padded.
    const DefinitionFile file = ParseDefinitionFile("T\r\na\r\n*\r\n \r\nINTEGER\r\n\r\n\r\n\r\n\r\nb\r\n*");
    ASSERT_TRUE(file.ok);
    ASSERT_EQ(file.rows.size(), 2);
    EXPECT_EQ(file.rows[0].cells.size(), kColumnCount);
    EXPECT_EQ(file.rows[1].cells, QStringList({"b", "*"}));
    EXPECT_EQ(RowIcon(file.rows[1]), 1);
}

TEST(TableDefinitionFile, refuses_binary_foreign_and_oversized_input_with_a_reason)
{
    const struct {
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {QByteArray("T\r\na\0b\r\n", 9), "binary"},
        {QByteArray("T\r\n\xff\xfe\r\n"), "UTF-8"},
        {QByteArray("T\r\n") + QByteArray("a\r\n").repeated(2001 * kColumnCount), "2000"},
    };
    for (const auto &c : cases) {
        const DefinitionFile file = ParseDefinitionFile(c.bytes);
        EXPECT_FALSE(file.ok);
        EXPECT_TRUE(file.error.contains(QLatin1String(c.reason))) << file.error.toStdString();
    }
}

TEST(TableDefinitionFile, refuses_a_huge_file_without_reading_it)
{
    // Resizing makes a 100 MiB file without writing data; ReadDefinitionFile must refuse it as too
    // large.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("huge.tdf"));
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(100LL * 1024 * 1024));
    huge.close();
    const DefinitionFile file = ReadDefinitionFile(path);
    EXPECT_FALSE(file.ok);
    EXPECT_TRUE(file.error.contains(QLatin1String("too large"))) << file.error.toStdString();
}

TEST(TableDefinitionFile, a_missing_file_loads_as_empty)
{
    // A path that cannot exist loads as ok with no name and no rows, not as an error.
    const DefinitionFile file = ReadDefinitionFile(QStringLiteral("/nonexistent/x.tdf"));
    EXPECT_TRUE(file.ok);
    EXPECT_TRUE(file.tableName.isEmpty());
    EXPECT_TRUE(file.rows.isEmpty());
}

} // namespace

