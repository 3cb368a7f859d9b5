// The Firebird client layer against a real database of the embedded engine.
#include "fb_connection.h"
#include "fb_test_database.h"
#include "fb_values.h"
#include "source_table.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <limits>

namespace tessaly::import {
namespace {

using test::FbTestDatabase;
using test::kFbLibrary;
using Type = SourceCell::Type;

// The test database with a chosen dialect and connection charset.
FbConnectParams Params(int dialect = 3, const QString &charset = "UTF8")
{
    FbConnectParams params;
    params.database = FbTestDatabase::instance().path();
    params.library = kFbLibrary;
    params.charset = charset;
    params.user = "SYSDBA";
    params.password = "anything";
    params.dialect = dialect;
    return params;
}

// A cell as the test expects it: integers and reals by value, the rest as bytes.
struct Cell {
    // Picks the field ExpectRow compares: integer for Integer, real for Real, and bytes for every
    // other type.
    Type type;
    QByteArray bytes;
    int64_t integer = 0;
    double real = 0;
};
Cell Null() { return {Type::Null, {}}; }
Cell Int(int64_t v) { return {Type::Integer, {}, v}; }
Cell Real(double v) { return {Type::Real, {}, 0, v}; }
// The exact decimal is held as its text bytes.
Cell Exact(const char *v) { return {Type::Exact, v}; }
Cell Text(QByteArray v) { return {Type::Text, std::move(v)}; }
Cell Blob(QByteArray v) { return {Type::Blob, std::move(v)}; }

// Checks the current row without moving the cursor. The cursor must not be at the end, and the
// column count must match. Types are compared as ints so failures print numbers. Bytes are
// compared as hex so that invisible differences show.
void ExpectRow(SourceTable &table, const std::vector<Cell> &expected, int row)
{
    ASSERT_FALSE(table.eof()) << "row " << row;
    ASSERT_EQ(table.columns().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << row << " column " << table.columns()[i].name.toStdString());
        const SourceCell cell = table.cell(int(i));
        ASSERT_EQ(int(cell.type), int(expected[i].type));
        if (cell.type == Type::Integer)
            EXPECT_EQ(cell.integer, expected[i].integer);
        else if (cell.type == Type::Real)
            EXPECT_EQ(cell.real, expected[i].real);
        else
            EXPECT_EQ(cell.bytes.toHex(), expected[i].bytes.toHex()) << cell.bytes.constData();
    }
}

// Bytes 0 through 255 in order.
QByteArray AllBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

TEST(FbLayer, ListsUserTablesInOrderWithoutViewsOrSystemTables)
{
    FbConnection connection(Params());
    // Views and system tables are absent. Names that start with an upper-case letter come before
    // the lower-case ones.
    EXPECT_EQ(connection.tableNames(), (QStringList{"ALLTYPES", "EMPTYT", "Größe", "Mixed Case", "VACUUM",
                                                    "lower", "order", "with \"quote\""}));
    connection.close();
}

// For the decimal kinds, size is the number of fraction digits. For the character and byte kinds
// it is the declared length, and for the rest it is 0. N184 is the only FmtBcd column.
TEST(FbLayer, ClassifiesEveryColumnTypeWithItsSize)
{
    FbConnection connection(Params());
    auto table = connection.openTable("ALLTYPES");
    const std::vector<std::tuple<const char *, SourceKind, int>> expected = {
        {"ID", SourceKind::Integer, 0},    {"S", SourceKind::SmallInt, 0},   {"B", SourceKind::LargeInt, 0},
        {"N152", SourceKind::Bcd, 2},      {"N184", SourceKind::FmtBcd, 4},  {"D93", SourceKind::Bcd, 3},
        {"N42", SourceKind::Bcd, 2},       {"F", SourceKind::Float, 0},      {"DP", SourceKind::Float, 0},
        {"DT", SourceKind::Date, 0},       {"TM", SourceKind::Time, 0},      {"TS", SourceKind::DateTime, 0},
        {"C", SourceKind::FixedChar, 5},   {"V", SourceKind::String, 40},    {"MEMO", SourceKind::Memo, 0},
        {"BIN", SourceKind::Blob, 0},      {"FLAG", SourceKind::Boolean, 0}, {"OCT", SourceKind::VarBytes, 4},
    };
    ASSERT_EQ(table->columns().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const SourceColumn &column = table->columns()[i];
        EXPECT_EQ(column.name, std::get<0>(expected[i]));
        EXPECT_EQ(int(column.kind), int(std::get<1>(expected[i]))) << std::get<0>(expected[i]);
        EXPECT_EQ(column.size, std::get<2>(expected[i])) << std::get<0>(expected[i]);
    }
}

// Built once and shared by the two tests below. Decimals are exact texts, and the 64-bit extremes
// are plain integers.
const std::vector<std::vector<Cell>> &AllTypesRows()
{
    static const std::vector<std::vector<Cell>> rows = {
        {Int(1), Int(32767), Int(std::numeric_limits<int64_t>::max()), Exact("1234567890123.45"),
         Exact("12345678901234.5678"), Exact("123456.789"), Exact("12.34"), Real(1.5), Real(0.1),
         Text("2024-02-29"), Text("13:45:07.1234"), Text("1999-12-31 23:59:59.0001"), Text("ab   "),
         Text("Grüße, 東京 'quoted'"), Text("line one\nline two, ß"), Blob(AllBytes()), Int(1), Blob("\xE9")},
        {Int(2), Int(-32768), Int(std::numeric_limits<int64_t>::min()), Exact("-1234567890123.45"),
         Exact("-0.0001"), Exact("-0.005"), Exact("-99.99"), Real(-2.25), Real(-1e300), Text("0001-01-01"),
         Text("00:00:00"), Text("2000-01-01 00:00:00"), Text("ÄÖÜäö"), Text(""), Text(""), Blob(""), Int(0),
         Blob(QByteArray("\x00\xFF", 2))},
        {Int(3), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(), Null(),
         Null(), Null(), Null(), Null(), Null()},
    };
    return rows;
}

// Two passes over the same table. first() must rewind to row 0 after the cursor has reached the
// end.
TEST(FbLayer, ReadsEveryValueExactlyAndReadsAgainFromTheFirstRow)
{
    // NONE: the server sends every column in its own character set, untouched.
    for (const char *charset : {"UTF8", "NONE"}) {
    SCOPED_TRACE(charset);
    FbConnection connection(Params(3, charset));
    EXPECT_TRUE(connection.tableNames().contains("Größe"));
    auto table = connection.openTable("ALLTYPES");
    for (int pass = 0; pass < 2; ++pass) {
        table->first();
        for (size_t row = 0; row < AllTypesRows().size(); ++row) {
            ExpectRow(*table, AllTypesRows()[row], int(row));
            table->next();
        }
        EXPECT_TRUE(table->eof());
        // Reading a cell past the last row throws instead of returning stale data.
        EXPECT_THROW(table->cell(0), ImportError);
    }
}
}

TEST(FbLayer, DecodesSingleByteCharacterSetsToUtf8)
{
    // NONE: each column comes in its own set; a named set: everything in that one.
    for (const char *charset : {"NONE", "WIN1252", "WIN1250", "UTF8"}) {
        SCOPED_TRACE(charset);
        FbConnectParams params = Params(3, charset);
        params.database = test::FbCharsetDatabasePath();
        FbConnection connection(params);
        auto table = connection.openTable("MULLER");
        ASSERT_EQ(table->columns().size(), 3u);
        EXPECT_EQ(int(table->columns()[1].kind), int(SourceKind::FixedChar));
        // Declared length 8, so the value "Müller" comes with two trailing spaces of padding.
        EXPECT_EQ(table->columns()[1].size, 8);
        ExpectRow(*table, {Text("Müller"), Text("Müller  "), Text("Müller")}, 0);
        if (QByteArray(charset) == "WIN1252")
            continue; // "Głos" has no spelling in WIN1252
        // Only the character sets that can spell "Głos" are asked for the list and for opening
        // that table.
        EXPECT_EQ(connection.tableNames(), (QStringList{"Głos", "MULLER"}));
        auto named = connection.openTable("Głos");
        ExpectRow(*named, {Int(7)}, 0);
    }
}

TEST(FbLayer, OpensTablesWhoseNamesNeedQuoting)
{
    FbConnection connection(Params());
    const std::vector<std::pair<QString, Cell>> cases = {
        {"order", Int(10)}, {"Mixed Case", Text("mixed")}, {"with \"quote\"", Int(20)},
        {"lower", Int(30)}, {"Größe", Int(40)},            {"VACUUM", Int(50)},
    };
    for (const auto &[name, value] : cases) {
        SCOPED_TRACE(name.toStdString());
        auto table = connection.openTable(name);
        // Every table has exactly one row, so one next() reaches the end.
        table->first();
        ExpectRow(*table, {value}, 0);
        table->next();
        EXPECT_TRUE(table->eof());
    }
    auto size = connection.openTable("Größe");
    // Column names are decoded too, not only table names.
    EXPECT_EQ(size->columns().at(0).name, "Maß");
    auto empty = connection.openTable("EMPTYT");
    // On an empty table, first() leads straight to the end.
    empty->first();
    EXPECT_TRUE(empty->eof());
}

TEST(FbLayer, Dialect1ReadsWideNumbersExactlyAndTakesNamesAsListed)
{
    FbConnection connection(Params(1));
    auto table = connection.openTable("ALLTYPES");
    // Wide numbers are still read as exact decimals under dialect 1.
    ExpectRow(*table, AllTypesRows()[0], 0);
    // Dialect 1 has no delimited names: a name that needs them cannot be opened.
    EXPECT_THROW(connection.openTable("Mixed Case"), ImportError);
}

// Each failed connection throws ImportError. Its message must contain the given text, ignoring
// case.
TEST(FbLayer, ReportsErrorsWithTheirText)
{
    FbConnectParams wrongPath = Params();
    wrongPath.database = FbTestDatabase::instance().path() + ".missing";
    FbConnectParams noLibrary = Params();
    noLibrary.library = "libnope.so";
    FbConnectParams badDialect = Params(7);
    FbConnectParams badCharset = Params(3, "NO_SUCH_SET");
    const std::vector<std::pair<FbConnectParams, QString>> cases = {
        {wrongPath, ".missing"},
        {noLibrary, "The client library libnope.so could not be loaded: libnope.so"},
        {badDialect, "dialect"},
        {badCharset, "NO_SUCH_SET"},
    };
    for (const auto &[params, text] : cases) {
        try {
            // Connecting happens in the constructor. The ADD_FAILURE line is reached only if no
            // exception was thrown.
            FbConnection connection(params);
            ADD_FAILURE() << "connected: " << text.toStdString();
        } catch (const ImportError &error) {
            EXPECT_TRUE(error.message().contains(text, Qt::CaseInsensitive)) << error.what();
        }
    }
    FbConnection connection(Params());
    // Opening a table that does not exist also throws.
    EXPECT_THROW(connection.openTable("NO_SUCH_TABLE"), ImportError);
}

TEST(FbLayer, LoadsAnInterBaseClientAndFreesStatementsThatFailToPrepare)
{
    FbConnectParams params = Params();
    params.library = FB_STUB_CLIENT;
    // The stub's behaviour follows the database name: "refuse" makes the attach fail, and "stub"
    // attaches.
    params.database = "refuse";
    try {
        FbConnection connection(params);
        ADD_FAILURE() << "attached";
    } catch (const ImportError &error) {
        EXPECT_EQ(error.message(), "stub: attach refused"); // through isc_interprete
    }
    params.database = "stub";
    FbConnection connection(params);
    try {
        // Listing tables prepares a statement, which the stub always refuses.
        connection.tableNames();
        ADD_FAILURE() << "prepared";
    } catch (const ImportError &error) {
        EXPECT_EQ(error.message(), "stub: prepare failed");
    }
    // RTLD_NOLOAD returns a handle only to a library that is already loaded. This gets the
    // connection's copy without loading another, and dlclose drops only this extra reference.
    void *stub = dlopen(FB_STUB_CLIENT, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(stub, nullptr);
    auto openStatements = reinterpret_cast<int (*)()>(dlsym(stub, "stub_open_statements"));
    ASSERT_NE(openStatements, nullptr);
    // Zero open statements means the statement whose prepare failed was freed.
    EXPECT_EQ(openStatements(), 0);
    dlclose(stub);
}

// The stub lacks isc_close_blob. Loading must fail with that name in the message and must not
// leave the library loaded.
TEST(FbLayer, UnloadsAClientLibraryThatLacksAFunction)
{
    FbConnectParams params = Params();
    params.library = FB_STUB_CLIENT_INCOMPLETE;
    try {
        FbConnection connection(params);
        ADD_FAILURE() << "loaded";
    } catch (const ImportError &error) {
        EXPECT_TRUE(error.message().contains("isc_close_blob")) << error.what();
    }
    // A null result shows the library was unloaded after the failure.
    EXPECT_EQ(dlopen(FB_STUB_CLIENT_INCOMPLETE, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// value times ten to the power of scale, written exactly. A negative scale gives exactly that many
// fraction digits, so (5, -2) gives 0.05. A positive scale appends zeros, so (12, 2) gives 1200.
// The int64 extremes keep every digit.
TEST(FbValues, ScaledIntegersBecomeExactDecimals)
{
    const std::vector<std::tuple<int64_t, int, const char *>> cases = {
        {0, 0, "0"},           {0, -2, "0.00"},        {5, -2, "0.05"},         {-5, -2, "-0.05"},
        {123456, -2, "1234.56"}, {-1, -4, "-0.0001"},  {12, 2, "1200"},         {7, 0, "7"},
        {std::numeric_limits<int64_t>::min(), -4, "-922337203685477.5808"},
        {std::numeric_limits<int64_t>::max(), -18, "9.223372036854775807"},
    };
    for (const auto &[value, scale, text] : cases)
        EXPECT_EQ(ScaledDecimal(value, scale), QByteArray(text)) << value << " " << scale;
}

// Dates count days, with day 0 being 1858-11-17. Times count ten-thousandths of a second, and a
// fraction is printed as four digits only when it is nonzero. So 10*10000+50 is 10 s plus 50/10000
// s, giving 00:00:10.0050.
TEST(FbValues, DatesAndTimesBecomeIso8601)
{
    EXPECT_EQ(FbDateText(0), "1858-11-17");
    EXPECT_EQ(FbDateText(-1), "1858-11-16");
    EXPECT_EQ(FbDateText(51544), "2000-01-01");
    EXPECT_EQ(FbTimeText(0), "00:00:00");
    EXPECT_EQ(FbTimeText(863999999), "23:59:59.9999");
    EXPECT_EQ(FbTimeText(10 * 10000 + 50), "00:00:10.0050");
    EXPECT_EQ(FbTimestampText(51544, 3600 * 10000), "2000-01-01 01:00:00");
}

// Dialect 3 wraps the name in double quotes and doubles any inside it, while dialect 1 leaves the
// name as it is. String literals double their single quotes.
TEST(FbValues, TableNamesAreDelimitedOnlyInDialect3)
{
    EXPECT_EQ(FbTableReference("with \"quote\"", 3), "\"with \"\"quote\"\"\"");
    EXPECT_EQ(FbTableReference("Mixed Case", 3), "\"Mixed Case\"");
    EXPECT_EQ(FbTableReference("CUSTOMER", 1), "CUSTOMER");
    EXPECT_EQ(FbStringLiteral("it's"), "'it''s'");
}

} // namespace
} // namespace tessaly::import
