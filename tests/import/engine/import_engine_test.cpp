// The source-independent routines of an import: names, types, texts, the
// CREATE TABLE statement and the preview.
#include "import_engine.h"
#include "memory_source_table.h"

#include <gtest/gtest.h>
#include <ostream>

namespace tessaly::import {
namespace {

using test::MemorySourceTable;
using Cells = std::vector<std::vector<SourceCell>>;

struct TextCase {
    const char16_t *input;
    const char16_t *expected;
};

// googletest uses this to print a failing case as its input text.
void PrintTo(const TextCase &c, std::ostream *out)
{
    *out << QString::fromUtf16(c.input).toStdString();
}

QString S(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Builds a text cell from raw UTF-8 bytes, so the tests can also feed bytes that are not valid
// UTF-8.
SourceCell Text(const char *utf8)
{
    return SourceCell::fromText(QByteArray(utf8));
}

// ---------------------------------------------------------------- trims

TEST(ImportTexts, trim_removes_every_code_up_to_32_from_both_ends_only)
{
    // Only codes 0 to 32 are cut, and only at the ends. Inner spaces, DEL (127) and the no-break
    // space stay.
    const TextCase cases[] = {
        {u"  abc  ", u"abc"},
        {u"\t\r\n\x01 a b \x1f\x20", u"a b"},
        {u"\x7f" u"a", u"\x7f" u"a"},         // DEL is above 32
        {u"\u00a0x\u00a0", u"\u00a0x\u00a0"}, // so is a no-break space
        {u" \t ", u""},
        {u"", u""},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(TrimImport(S(c.input)), S(c.expected)) << ::testing::PrintToString(c);
    // NonBlank is true when anything remains after that trim.
    EXPECT_TRUE(NonBlank(QStringLiteral(" x ")));
    EXPECT_FALSE(NonBlank(QStringLiteral(" \t\r\n\x01")));
    EXPECT_FALSE(NonBlank({}));
}

TEST(ImportTexts, fit_to_width_clamps_the_width_and_always_gives_that_many_characters)
{
    struct Case {
        int width;
        const char16_t *text;
        const char16_t *expected;
    };
    // The width is clamped to 12..24, the text is trimmed, then cut or padded with spaces to that
    // size in UTF-16 units. Each emoji takes two units, so width 12 holds six emoji, and width 13
    // holds six emoji plus one space because a seventh would need 14.
    const Case cases[] = {
        {5, u"id", u"id          "},                            // widened to 12
        {12, u"  name  ", u"name        "},                     // trimmed first
        {18, u"abcdefghijklmnopqrstuvwxyz", u"abcdefghijklmnopqr"},
        {100, u"abcdefghijklmnopqrstuvwxyz0123", u"abcdefghijklmnopqrstuvwx"}, // narrowed to 24
        {-3, u"", u"            "},
        {12, u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"},
        {13, u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600 "},
    };
    for (const Case &c : cases) {
        const QString fitted = FitToWidth(c.width, S(c.text));
        EXPECT_EQ(fitted, S(c.expected)) << c.width;
        EXPECT_EQ(fitted.size(), std::clamp(c.width, 12, 24));
    }
}

TEST(ImportTexts, clean_identifier_keeps_ascii_letters_and_digits_only)
{
    // Trims, turns every character that is not an ASCII letter or digit into "_", and puts "N"
    // before a leading digit, so "2010 sales" becomes "N2010_sales".
    const TextCase cases[] = {
        {u"2010 sales", u"N2010_sales"},
        {u"Order-Items", u"Order_Items"},
        {u"  name  ", u"name"},
        {u"K\u00e4se", u"K_se"},
        {u"\u00c4\U0001F600x", u"__x"}, // one "_" per character, also outside the BMP
        {u"a\"b'c d", u"a_b_c_d"},
        {u"9", u"N9"},
        {u"_x", u"_x"},
        {u"order", u"order"},
        {u" \t", u""},
        {u"", u""},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(CleanIdentifier(S(c.input)), S(c.expected)) << ::testing::PrintToString(c);
}

TEST(ImportTexts, shorten_line_cuts_past_248_to_240_and_eight_stops)
{
    // Up to 248 characters pass unchanged. A longer line becomes its first 240 characters plus
    // eight dots, 248 in all.
    EXPECT_EQ(ShortenLine(QString(248, u'x')), QString(248, u'x'));
    EXPECT_EQ(ShortenLine(QString(249, u'x')), QString(240, u'x') + QStringLiteral("........"));
    EXPECT_EQ(ShortenLine(QString(1000, u'y')).size(), 248);
    EXPECT_EQ(ShortenLine({}), QString());
}

TEST(ImportTexts, clean_file_name_reduces_backslashes_and_drops_one_pair_of_quotes)
{
    // Trims, collapses each run of backslashes to one, and drops at most one quote at each end,
    // each end on its own.
    const TextCase cases[] = {
        {u"  \"C:\\\\data\\\\\\\\base.fdb\"  ", u"C:\\data\\base.fdb"},
        {u"\\\\server\\share\\x.fdb", u"\\server\\share\\x.fdb"},
        {u"\"\"/tmp/a.fdb\"\"", u"\"/tmp/a.fdb\""}, // only one quote at each end
        {u"\"/tmp/a.fdb", u"/tmp/a.fdb"},
        {u"/tmp/a.fdb\"", u"/tmp/a.fdb"},
        {u"\"", u""},
        {u"", u""},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(CleanFileName(S(c.input)), S(c.expected)) << ::testing::PrintToString(c);
}

// ---------------------------------------------------------------- types

TEST(ImportTypes, every_kind_has_its_sqlite_type)
{
    // The table is indexed by the SourceKind value 0..37. Size 40 is used so that the character
    // kinds at index 1 and 24 show as VARCHAR(40).
    const char *const expected[38] = {
        "TEXT",    "VARCHAR(40)", "INTEGER",  "INTEGER", "INTEGER", "INTEGER", "REAL",    "REAL",
        "REAL",    "DATE",        "DATETIME", "DATETIME", "BLOB",   "BLOB",    "INTEGER", "BLOB",
        "TEXT",    "BLOB",        "TEXT",     "TEXT",    "TEXT",    "TEXT",    "TEXT",    "TEXT",
        "VARCHAR(40)", "TEXT",    "TEXT",     "TEXT",    "TEXT",    "TEXT",    "TEXT",    "TEXT",
        "TEXT",    "TEXT",        "TEXT",     "TEXT",    "TEXT",    "TEXT"};
    for (int kind = 0; kind < 38; ++kind) {
        const SourceColumn column{QStringLiteral("c"), SourceKind(kind), 40};
        EXPECT_EQ(SqliteType(column), QLatin1String(expected[kind])) << "kind " << kind;
    }
}

TEST(ImportTypes, character_columns_without_a_size_are_varchar_255)
{
    // Only String and WideString use the size, with any size of zero or less giving 255. Other
    // kinds ignore the size.
    const struct {
        SourceKind kind;
        int size;
        const char *expected;
    } cases[] = {
        {SourceKind::String, 0, "VARCHAR(255)"},
        {SourceKind::String, -7, "VARCHAR(255)"},
        {SourceKind::String, 1, "VARCHAR(1)"},
        {SourceKind::WideString, 30, "VARCHAR(30)"},
        {SourceKind::WideString, 0, "VARCHAR(255)"},
        {SourceKind::LargeInt, 8, "TEXT"},
        {SourceKind::FixedChar, 10, "TEXT"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqliteType({QStringLiteral("c"), c.kind, c.size}), QLatin1String(c.expected)) << c.expected;
}

// ---------------------------------------------------------------- cells

TEST(ImportCells, cell_text_writes_each_type_in_its_plain_form)
{
    // Null gives an empty text and integers cover their full range. Reals keep a short form, with
    // 0.1 staying "0.1" and 1e300 written with an exponent. Exact values keep their digits, text
    // decodes from UTF-8 with bad bytes turned into U+FFFD, and blobs show the word BLOB.
    const struct {
        SourceCell cell;
        const char16_t *expected;
    } cases[] = {
        {SourceCell::null(), u""},
        {SourceCell::fromInteger(-9223372036854775807LL - 1), u"-9223372036854775808"},
        {SourceCell::fromReal(0.1), u"0.1"},
        {SourceCell::fromReal(1.0 / 3.0), u"0.3333333333333333"},
        {SourceCell::fromReal(1e300), u"1e+300"},
        {SourceCell::fromExact("-12.50"), u"-12.50"},
        {Text("K\xc3\xa4se"), u"K\u00e4se"},
        {Text("a\xff" "b"), u"a\ufffdb"},
        {SourceCell::fromBlob(QByteArray("\x00\x01", 2)), u"BLOB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CellText(c.cell), S(c.expected));
}

// Null shows NULL, and blob and OLE kinds show BLOB. Other text is trimmed, tab, CR and LF become
// "_", and the result is cut to 24 characters. "a\tb\nc\r" loses its trailing \r in the trim and
// gives "a_b_c".
TEST(ImportCells, preview_value_by_kind_nullness_and_control_characters)
{
    const SourceColumn blob{QStringLiteral("b"), SourceKind::Blob, 0};
    const SourceColumn ole{QStringLiteral("o"), SourceKind::ParadoxOle, 0}; // created as TEXT, shown as BLOB
    const SourceColumn memo{QStringLiteral("m"), SourceKind::Memo, 0};
    const SourceColumn text{QStringLiteral("t"), SourceKind::String, 10};
    const struct {
        const SourceColumn &column;
        SourceCell cell;
        const char16_t *expected;
    } cases[] = {
        {blob, SourceCell::null(), u"NULL"},
        {blob, SourceCell::fromBlob("xyz"), u"BLOB"},
        {ole, Text("hello"), u"BLOB"},
        {memo, Text("  a long memo text that goes on and on  "), u"a long memo text that go"},
        {text, Text("a\tb\nc\r"), u"a_b_c"},
        {text, Text("\x7f"), u"\x7f"},
        {text, SourceCell::fromInteger(42), u"42"},
        {text, Text(""), u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PreviewValue(c.column, c.cell), S(c.expected)) << QString::fromUtf16(c.expected).toStdString();
}

// ---------------------------------------------------------------- names

TEST(ImportNames, target_names_are_cleaned_unique_and_quoted_where_sql_needs_it)
{
    // Names are cleaned and SQL keywords are double-quoted. Clashes, compared without case as a_b
    // against A_B shows, get a numeric suffix, skipping any suffix that another column already
    // holds as its own name. Blank names become F1, F2 and so on.
    const struct {
        std::vector<const char16_t *> source;
        std::vector<const char16_t *> expected;
    } cases[] = {
        {{u"ID", u"Name"}, {u"ID", u"Name"}},
        {{u"order", u"select", u"from x"}, {u"\"order\"", u"\"select\"", u"from_x"}},
        {{u"a b", u"a-b", u"A_B"}, {u"a_b", u"a_b_2", u"A_B_3"}},
        {{u"x", u"x", u"x_2"}, {u"x", u"x_3", u"x_2"}}, // an own name is never taken by a suffix
        {{u"", u"  ", u"F1"}, {u"F1_2", u"F2", u"F1"}},
        {{u"K\u00e4se", u"K\u00f6se"}, {u"K_se", u"K_se_2"}},
        {{u"1st", u"we\"ird"}, {u"N1st", u"we_ird"}},
    };
    for (const auto &c : cases) {
        std::vector<SourceColumn> columns;
        for (const char16_t *name : c.source)
            columns.push_back({S(name), SourceKind::Integer, 0});
        QStringList expected;
        for (const char16_t *name : c.expected)
            expected << S(name);
        EXPECT_EQ(TargetColumnNames(MemorySourceTable(columns, Cells{})), expected) << expected.join(u',').toStdString();
    }
}

// Lines are joined with CRLF, one column per line, and ");" closes the last one.
TEST(ImportCreate, each_column_takes_the_type_of_its_kind_one_per_line)
{
    const MemorySourceTable customer({{QStringLiteral("ID"), SourceKind::Integer, 0},
                                      {QStringLiteral("NAME"), SourceKind::String, 40},
                                      {QStringLiteral("CREATED"), SourceKind::DateTime, 0},
                                      {QStringLiteral("PHOTO"), SourceKind::Blob, 0}},
                                     Cells{});
    EXPECT_EQ(CreateTableStatement(QStringLiteral("CUSTOMER"), &customer),
              QStringLiteral("CREATE TABLE CUSTOMER (\r\nID INTEGER,\r\nNAME VARCHAR(40),\r\nCREATED DATETIME,\r\n"
                             "PHOTO BLOB);"));
}

// The table name is not cleaned. It is wrapped in double quotes with inner quotes doubled, so the
// text after the semicolon stays part of the name. A closed table, a null table or no columns all
// give the same bare statement.
TEST(ImportCreate, hostile_names_are_quoted_and_a_closed_table_gives_the_empty_statement)
{
    MemorySourceTable table({{QStringLiteral("order"), SourceKind::Integer, 0},
                             {QStringLiteral("2nd \"col\""), SourceKind::Memo, 0}},
                            Cells{});
    EXPECT_EQ(CreateTableStatement(QStringLiteral("my \"table\"; DROP"), &table),
              QStringLiteral("CREATE TABLE \"my \"\"table\"\"; DROP\" (\r\n\"order\" INTEGER,\r\nN2nd__col_ TEXT);"));
    table.setOpen(false);
    EXPECT_EQ(CreateTableStatement(QStringLiteral("T"), &table), QStringLiteral("CREATE TABLE T );"));
    EXPECT_EQ(CreateTableStatement(QStringLiteral("T"), nullptr), QStringLiteral("CREATE TABLE T );"));
    const MemorySourceTable noColumns({}, Cells{});
    EXPECT_EQ(CreateTableStatement(QStringLiteral("T"), &noColumns), QStringLiteral("CREATE TABLE T );"));
}

// ---------------------------------------------------------------- preview

std::vector<std::vector<SourceCell>> NumberedRows(int count)
{
    std::vector<std::vector<SourceCell>> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({SourceCell::fromInteger(i), Text("row")});
    return rows;
}

// The preview is a title, a header, a dash rule and one line per row. Each cell is fitted to its
// column size clamped to 12..24 and followed by " | ". Lines that were already in the list are
// replaced, and the return value is the number of rows shown.
TEST(ImportPreview, title_header_rule_and_rows_line_up)
{
    MemorySourceTable table({{QStringLiteral("ID"), SourceKind::Integer, 5},
                             {QStringLiteral("A_VERY_LONG_COLUMN_NAME_OF_30"), SourceKind::String, 100},
                             {QStringLiteral("PIC"), SourceKind::Blob, 0}},
                            Cells{{SourceCell::fromInteger(7), Text("x\ty"), SourceCell::fromBlob("z")},
                                  {SourceCell::null(), SourceCell::null(), SourceCell::null()}});
    QStringList lines{QStringLiteral("old")};
    EXPECT_EQ(Preview(&table, &lines), 2);
    const QString header = QStringLiteral("ID           | A_VERY_LONG_COLUMN_NAME_ | PIC          |");
    const QStringList expected{
        QStringLiteral("Table preview, first 32 records..."),
        header,
        QString(header.size() + 1 + 8, u'-'), // L counts the trailing space trimmed off the header
        QStringLiteral("7            | x_y                      | BLOB         |"),
        QStringLiteral("NULL         | NULL                     | NULL         |"),
    };
    EXPECT_EQ(lines, expected);
}

TEST(ImportPreview, row_limits_and_the_edge_cases)
{
    const std::vector<SourceColumn> two{{QStringLiteral("N"), SourceKind::Integer, 0},
                                        {QStringLiteral("T"), SourceKind::String, 0}};
    const struct {
        int rows;
        int shown;
    } cases[] = {{0, 0}, {1, 1}, {31, 31}, {32, 32}, {33, 32}, {500, 32}};
    for (const auto &c : cases) {
        MemorySourceTable table(two, NumberedRows(c.rows));
        table.next(); // the cursor is elsewhere: the preview starts at the first row
        QStringList lines;
        EXPECT_EQ(Preview(&table, &lines), c.shown) << c.rows;
        ASSERT_EQ(lines.size(), 3 + c.shown) << c.rows;
        if (c.shown > 0) {
            EXPECT_TRUE(lines[3].startsWith(QStringLiteral("0 "))) << lines[3].toStdString();
        }
    }

    // A closed table leaves the list untouched and returns 0, and so does a null table or a null
    // list.
    MemorySourceTable closed(two, NumberedRows(3));
    closed.setOpen(false);
    QStringList untouched{QStringLiteral("keep")};
    EXPECT_EQ(Preview(&closed, &untouched), 0);
    EXPECT_EQ(untouched, QStringList{QStringLiteral("keep")});
    EXPECT_EQ(Preview(nullptr, &untouched), 0);
    EXPECT_EQ(Preview(&closed, nullptr), 0);
}

// Forty columns of width 20 take 23 characters each, 920 in all. ShortenLine cuts that to 240
// characters plus eight dots, and the rule is 248 dashes. Eleven columns make 253 characters,
// enough to cover the 240 compared.
TEST(ImportPreview, a_wide_table_is_cut_at_248_characters_with_a_248_dash_rule)
{
    std::vector<SourceColumn> columns;
    std::vector<SourceCell> row;
    for (int i = 0; i < 40; ++i) {
        columns.push_back({QStringLiteral("COLUMN_%1").arg(i), SourceKind::String, 20});
        row.push_back(Text("value"));
    }
    MemorySourceTable table(columns, Cells{row});
    QStringList lines;
    ASSERT_EQ(Preview(&table, &lines), 1);
    EXPECT_EQ(lines[1].size(), 248);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("........")));
    QString cells;
    for (int i = 0; i < 11; ++i)
        cells += QStringLiteral("COLUMN_%1").arg(i).leftJustified(20) + QStringLiteral(" | ");
    EXPECT_EQ(lines[1].left(240), cells.left(240));
    EXPECT_EQ(lines[2], QString(248, u'-'));
    EXPECT_EQ(lines[3].size(), 248);
}

// failAtRow(2) makes the source throw while rows are read. The ImportError must leave Preview with
// its message intact rather than be swallowed.
TEST(ImportPreview, a_source_error_reaches_the_caller)
{
    MemorySourceTable table({{QStringLiteral("N"), SourceKind::Integer, 0}}, 5,
                            [](int64_t row, int) { return SourceCell::fromInteger(row); });
    table.failAtRow(2, QStringLiteral("connection lost"));
    QStringList lines;
    try {
        Preview(&table, &lines);
        FAIL() << "no error";
    } catch (const ImportError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("connection lost"));
    }
}

} // namespace
} // namespace tessaly::import
