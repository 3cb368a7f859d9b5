// The ODBC layer on a real driver: the SQLite3 ODBC driver over a database
// the test makes, with every type, NULLs, non-ASCII text, blobs of every byte
// value and names that need quoting. The driver reports NUMERIC as DOUBLE,
// BLOB as BINARY and CHAR(n) as VARCHAR; the kinds follow what it reports.
#include "odbc_connection.h"
#include "odbc_table.h"
#include "odbc_test_support.h"

#include <QTemporaryDir>
#include <sql.h>
#include <sqlext.h>

using namespace tessaly::import;
using namespace tessaly::import::odbc;
using tessaly::test::SqliteFile;

namespace {

// Each byte value from 0 through 255 appears once, in order.
QByteArray AllBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// Longer than one piece of SQLGetData, and not ASCII.
QByteArray LongText() { return QStringLiteral("Grüße 日本 – ").repeated(8000).toUtf8(); }

// 256 × 700 gives 179200 bytes, with every byte value repeated throughout.
QByteArray LongBlob() { return AllBytes().repeated(700); }

// Each test gets a fresh temporary folder and a new database built in SetUp, so no test sees
// another test's rows.
class OdbcLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("source.db"));
        SqliteFile db(m_path);
        ASSERT_EQ(db.exec(R"(
            CREATE TABLE "we""ird tab;le" ("select" INTEGER, "na me" VARCHAR(40), "Ünï" TEXT, r REAL, d DATE,
              t TIME, ts TIMESTAMP, n NUMERIC(10,2), b BLOB, big BIGINT, c CHAR(3), sm SMALLINT, flag BIT);
            CREATE TABLE "order" (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT);
            CREATE VIEW "a view" AS SELECT "select", "na me" FROM "we""ird tab;le";
            INSERT INTO "order" (v) VALUES ('x');
            INSERT INTO "we""ird tab;le" VALUES (42, 'it''s', 'Grüße 日本', 2.5, '2024-02-29', '23:59:58',
              '2024-02-29 23:59:58.125', 12.5, NULL, 9007199254740993, 'abc', -7, 1);
            INSERT INTO "we""ird tab;le" VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
              NULL, NULL);)"), QString());
        sqlite3_stmt *stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.handle(), R"(UPDATE "we""ird tab;le" SET b = ? WHERE "select" = 42)", -1,
                                     &stmt, nullptr), SQLITE_OK);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the temporary from AllBytes() may go
        // away before sqlite3_step.
        sqlite3_bind_blob(stmt, 1, AllBytes().constData(), 256, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
        // A third row holds only "select" = 3, the long text and the long blob. The UPDATE above
        // matched only 42, so it does not touch this row.
        ASSERT_EQ(sqlite3_prepare_v2(db.handle(), R"(INSERT INTO "we""ird tab;le" ("select", "Ünï", b) VALUES (3, ?, ?))",
                                     -1, &stmt, nullptr), SQLITE_OK);
        const QByteArray text = LongText(), blob = LongBlob();
        sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(stmt, 2, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
    }

    OdbcTarget target() const
    {
        // The path is quoted because the temporary folder may contain characters that would end an
        // unbraced value.
        return TranslateToOdbc(QStringLiteral("DRIVER={SQLite3};Database=") + QuoteConnectionValue(m_path));
    }

    QTemporaryDir m_dir;
    QString m_path;
};

std::vector<SourceCell> Row(OdbcTable &table)
{
    std::vector<SourceCell> cells;
    for (int i = 0; i < int(table.columns().size()); ++i)
        cells.push_back(table.cell(i));
    return cells;
}

} // namespace

// AUTOINCREMENT on "order" makes SQLite create its own sqlite_sequence table. Only the two user
// tables and the view may be listed.
TEST_F(OdbcLayerTest, ListsTablesAndViewsButNoSystemTables)
{
    OdbcConnection connection;
    connection.open(target());
    QStringList names;
    for (const OdbcTableName &t : connection.tables())
        names << t.name;
    // The listing order is not part of the contract, so the names are sorted before comparing.
    names.sort();
    EXPECT_EQ(names, QStringList({"a view", "order", "we\"ird tab;le"}));
}

TEST_F(OdbcLayerTest, ColumnsGetTheirKindsAndSizes)
{
    OdbcConnection connection;
    connection.open(target());
    auto table = connection.openTable({{}, QStringLiteral("we\"ird tab;le")});
    const struct {
        const char *name;
        SourceKind kind;
    } expected[] = {
        {"select", SourceKind::Integer}, {"na me", SourceKind::String}, {"Ünï", SourceKind::Memo},
        {"r", SourceKind::Float},         {"d", SourceKind::Date},       {"t", SourceKind::Time},
        {"ts", SourceKind::DateTime},     {"n", SourceKind::Float},      {"b", SourceKind::Bytes},
        {"big", SourceKind::LargeInt},    {"c", SourceKind::String},  {"sm", SourceKind::SmallInt},
        {"flag", SourceKind::Boolean},
    };
    ASSERT_EQ(table->columns().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table->columns()[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(int(table->columns()[i].kind), int(expected[i].kind)) << expected[i].name;
    }
    // The size 40 comes from VARCHAR(40).
    EXPECT_EQ(table->columns()[1].size, 40);
}

TEST_F(OdbcLayerTest, ReadsEveryValueExactlyAndFirstReadsAgain)
{
    OdbcConnection connection;
    connection.open(target());
    auto table = connection.openTable({{}, QStringLiteral("we\"ird tab;le")});
    using T = SourceCell::Type;
    // The second pass checks that first() rewinds after the table has been read past its last row.
    for (int pass = 0; pass < 2; ++pass) {
        table->first();
        ASSERT_FALSE(table->eof());
        const auto row = Row(*table);
        const struct {
            T type;
            QByteArray bytes;
        } expected[] = {
            {T::Integer, {}}, {T::Text, "it's"}, {T::Text, "Grüße 日本"}, {T::Real, {}},
            {T::Text, "2024-02-29"}, {T::Text, "23:59:58"}, {T::Text, "2024-02-29 23:59:58.125"},
            {T::Real, {}}, {T::Blob, AllBytes()}, {T::Integer, {}}, {T::Text, "abc"}, {T::Integer, {}},
            {T::Integer, {}},
        };
        for (size_t i = 0; i < std::size(expected); ++i) {
            EXPECT_EQ(int(row[i].type), int(expected[i].type)) << "column " << i;
            // Only the listed bytes are compared. A default QByteArray is null, while "" would be
            // empty but not null.
            if (!expected[i].bytes.isNull()) {
                EXPECT_EQ(row[i].bytes, expected[i].bytes) << "column " << i;
            }
        }
        EXPECT_EQ(row[0].integer, 42);
        EXPECT_EQ(row[3].real, 2.5);
        EXPECT_EQ(row[7].real, 12.5);
        // This only holds with an exact 64-bit integer read.
        EXPECT_EQ(row[9].integer, 9007199254740993);
        EXPECT_EQ(row[11].integer, -7);
        EXPECT_EQ(row[12].integer, 1);

        // In the second row every column, BIT and BLOB included, must be Null and not zero or
        // empty.
        table->next();
        for (const SourceCell &cell : Row(*table))
            EXPECT_EQ(int(cell.type), int(T::Null));

        // The third row's long values must come back whole after several SQLGetData pieces are
        // joined.
        table->next();
        const auto long_ = Row(*table);
        EXPECT_EQ(long_[2].bytes, LongText());
        EXPECT_EQ(long_[8].bytes, LongBlob());

        table->next();
        // After the last row eof() is true, and reading a cell there throws instead of returning
        // old data.
        EXPECT_TRUE(table->eof());
        EXPECT_THROW(table->cell(0), ImportError);
    }
}

TEST_F(OdbcLayerTest, QuotesNamesTheDriverWay)
{
    OdbcConnection connection;
    connection.open(target());
    // An inner double quote is doubled and each part is wrapped in double quotes. A schema is
    // joined with '.', and an empty schema gives the bare quoted name.
    EXPECT_EQ(connection.quotedName({{}, QStringLiteral("we\"ird")}), "\"we\"\"ird\"");
    EXPECT_EQ(connection.quotedName({QStringLiteral("main"), QStringLiteral("t")}), "\"main\".\"t\"");
    // A view opens like a table, with the two columns its definition selects.
    auto view = connection.openTable({{}, QStringLiteral("a view")});
    EXPECT_EQ(view->columns().size(), 2u);
    EXPECT_FALSE(view->eof());
}

TEST_F(OdbcLayerTest, ConnectErrorsNameTheDriverAndNeverThePassword)
{
    // One connection is reused for both failures, and after each it must report that it is not
    // open.
    OdbcConnection connection;
    const struct {
        QString string;
        QString named;
    } cases[] = {
        {"DRIVER={No Such Driver};SERVER=far;PWD=hunter2", "the driver \"No Such Driver\" for \"far\""},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Password=hunter2;Data Source=/no/such/file.mdb;",
         "the driver \"MDBTools\" for \"/no/such/file.mdb\""},
    };
    for (const auto &c : cases) {
        try {
            connection.open(TranslateToOdbc(c.string));
            ADD_FAILURE() << "connected: " << c.string.toStdString();
        } catch (const ImportError &error) {
            // The message starts with a fixed phrase followed by the target's description.
            EXPECT_TRUE(error.message().startsWith("Cannot connect through " + c.named)) << error.what();
            EXPECT_FALSE(error.message().contains("hunter2"));
        }
        EXPECT_FALSE(connection.isOpen());
    }
}

TEST_F(OdbcLayerTest, AMissingTableIsAnErrorWithTheDriversMessage)
{
    OdbcConnection connection;
    connection.open(target());
    try {
        // The driver's own message is expected to contain the table name.
        connection.openTable({{}, QStringLiteral("nope")});
        FAIL() << "opened";
    } catch (const ImportError &error) {
        EXPECT_TRUE(error.message().contains("nope")) << error.what();
    }
}

// MapSqlType is checked on the ODBC type codes themselves. Wide types fetch as Wide, DECIMAL and
// NUMERIC as Exact, DATE and TIMESTAMP through their own fetches, and TIME and GUID as narrow
// text. A code not in the table falls back to Unknown, fetched as narrow text.
TEST(OdbcTypeMapTest, SqlTypesMapToKindsAndFetches)
{
    const struct {
        int sqlType, size;
        SourceKind kind;
        FetchAs fetch;
    } cases[] = {
        {SQL_CHAR, 3, SourceKind::FixedChar, FetchAs::Narrow},
        {SQL_VARCHAR, 40, SourceKind::String, FetchAs::Narrow},
        {SQL_WCHAR, 3, SourceKind::WideString, FetchAs::Wide},
        {SQL_WVARCHAR, 30, SourceKind::WideString, FetchAs::Wide},
        {SQL_LONGVARCHAR, 0, SourceKind::Memo, FetchAs::Narrow},
        {SQL_WLONGVARCHAR, 0, SourceKind::Memo, FetchAs::Wide},
        {SQL_BIT, 1, SourceKind::Boolean, FetchAs::Integer},
        {SQL_TINYINT, 3, SourceKind::SmallInt, FetchAs::Integer},
        {SQL_SMALLINT, 5, SourceKind::SmallInt, FetchAs::Integer},
        {SQL_INTEGER, 10, SourceKind::Integer, FetchAs::Integer},
        {SQL_BIGINT, 19, SourceKind::LargeInt, FetchAs::Integer},
        {SQL_REAL, 7, SourceKind::Float, FetchAs::Real},
        {SQL_FLOAT, 15, SourceKind::Float, FetchAs::Real},
        {SQL_DOUBLE, 15, SourceKind::Float, FetchAs::Real},
        {SQL_DECIMAL, 15, SourceKind::Bcd, FetchAs::Exact},
        {SQL_NUMERIC, 16, SourceKind::FmtBcd, FetchAs::Exact},
        {SQL_TYPE_DATE, 10, SourceKind::Date, FetchAs::Date},
        {SQL_TYPE_TIME, 8, SourceKind::Time, FetchAs::Narrow},
        {SQL_TYPE_TIMESTAMP, 23, SourceKind::DateTime, FetchAs::Timestamp},
        {SQL_BINARY, 16, SourceKind::Bytes, FetchAs::Binary},
        {SQL_VARBINARY, 16, SourceKind::VarBytes, FetchAs::Binary},
        {SQL_LONGVARBINARY, 0, SourceKind::Blob, FetchAs::Binary},
        {SQL_GUID, 36, SourceKind::Guid, FetchAs::Narrow},
        {-150, 0, SourceKind::Unknown, FetchAs::Narrow},
    };
    for (const auto &c : cases) {
        const ColumnMapping m = MapSqlType(c.sqlType, c.size, 0);
        EXPECT_EQ(int(m.kind), int(c.kind)) << c.sqlType;
        EXPECT_EQ(int(m.fetch), int(c.fetch)) << c.sqlType;
    }
}

// A narrow driver may widen each UTF-8 byte into one UTF-16 unit, and fromLatin1 builds exactly
// that. TextFromDriver must turn it back into the real text but leave real UTF-16, and Latin-1
// text that is not valid UTF-8, unchanged.
TEST(OdbcTypeMapTest, NarrowDriversTextWidenedByteByByteIsDecodedAsUtf8)
{
    const QByteArray utf8 = QStringLiteral("Ünï 日本").toUtf8();
    const QString widened = QString::fromLatin1(utf8);
    auto fromDriver = [](const QString &text) {
        // utf16() exposes Qt's UTF-16 storage, passed as size() char16_t units.
        return TextFromDriver(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
    };
    EXPECT_EQ(fromDriver(widened), QStringLiteral("Ünï 日本"));
    for (const QString &text : {QStringLiteral("plain"), QStringLiteral("Ünï 日本"), QStringLiteral("caf\u00e9")})
        EXPECT_EQ(fromDriver(text), text); // real UTF-16, or Latin-1 that is no UTF-8
}

TEST_F(OdbcLayerTest, ImportsEveryValueIntoASecondDatabase)
{
    OdbcConnection connection;
    connection.open(target());
    auto table = connection.openTable({{}, QStringLiteral("we\"ird tab;le")});
    SqliteFile copy(m_dir.filePath(QStringLiteral("copy.db")));
    // The target table keeps the name that needs quoting. ExpectSameRows takes the name already
    // quoted for SQL.
    const ImportOutcome outcome = tessaly::test::ImportInto(copy, table.get(), QStringLiteral("we\"ird tab;le"));
    EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.rows, 3);
    // No value needed a non-UTF-8 fallback, so the non-ASCII text arrived as UTF-8.
    EXPECT_EQ(outcome.nonUtf8Values, 0);
    tessaly::test::ExpectSameRows(*table, copy, R"("we""ird tab;le")");
}

// Files in a folder named with letters outside ASCII, through each driver
// that opens a file: the SQLite3 driver and MDBTools (over the Access sample).
TEST(OdbcFileDriverTest, PathsWithLettersOutsideAsciiReachEveryFileDriver)
{
    QTemporaryDir dir;
    // The folder name has letters outside ASCII, and each path below must reach the driver
    // unchanged.
    const QString folder = dir.filePath(tessaly::test::NonAsciiFolderName());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString sqlitePath = QDir(folder).filePath(QStringLiteral("Quelle \u00fc.db"));
    {
        SqliteFile db(sqlitePath);
        ASSERT_EQ(db.exec("CREATE TABLE t (id INTEGER, name TEXT); INSERT INTO t VALUES (7, 'x');"), QString());
    }
    const QString access = tessaly::test::UnpackAccessSample(folder);
    // An empty path means the sample could not be unpacked.
    ASSERT_FALSE(access.isEmpty());
    const struct {
        QString connectionString;
        QString table;
        int rows;
    } cases[] = {
        {"DRIVER={SQLite3};Database=" + QuoteConnectionValue(sqlitePath), "t", 1},
        {"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=" + access + ";", "FPdev", 8},
    };
    for (const auto &c : cases) {
        // The trace attaches the connection string to every failure in this pass.
        SCOPED_TRACE(c.connectionString.toStdString());
        OdbcConnection connection;
        try {
            connection.open(TranslateToOdbc(c.connectionString));
        } catch (const ImportError &error) {
            ADD_FAILURE() << error.what();
            // A failed open records the failure and goes on to the next driver without ending the
            // test.
            continue;
        }
        QStringList names;
        for (const OdbcTableName &t : connection.tables())
            names << t.name;
        EXPECT_TRUE(names.contains(c.table)) << names.join(", ").toStdString();
        auto table = connection.openTable({{}, c.table});
        int rows = 0;
        // The rows are counted through first(), eof() and next(), so the expected 1 and 8 are the
        // rows each file holds.
        for (table->first(); !table->eof(); table->next())
            ++rows;
        EXPECT_EQ(rows, c.rows);
    }
}

// MDBTools reads an INTEGER column only as a 32-bit integer or as text and
// refuses 64-bit reads without a message.
TEST(OdbcFileDriverTest, AccessIntegersAndTextsReadThroughMdbTools)
{
    QTemporaryDir dir;
    const QString access = tessaly::test::UnpackAccessSample(dir.path());
    ASSERT_FALSE(access.isEmpty());
    OdbcConnection connection;
    connection.open(TranslateToOdbc("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + access + ";"));
    auto table = connection.openTable({{}, QStringLiteral("FPdev")});
    ASSERT_EQ(table->columns().size(), 3u);
    EXPECT_EQ(int(table->columns()[0].kind), int(SourceKind::Integer));
    EXPECT_EQ(int(table->columns()[1].kind), int(SourceKind::String));
    QList<int64_t> ids;
    QStringList names;
    for (int pass = 0; pass < 2; ++pass) { // first() reads the table again
        ids.clear();
        names.clear();
        for (table->first(); !table->eof(); table->next()) {
            // The driver offers only 32-bit or text reads for this column, and each id must still
            // arrive typed as Integer.
            ASSERT_EQ(int(table->cell(0).type), int(SourceCell::Type::Integer));
            ids << table->cell(0).integer;
            names << QString::fromUtf8(table->cell(1).bytes);
        }
    }
    // The ids are in stored order, not sorted. The lists are checked after the second pass, so
    // first() must restart the read.
    EXPECT_EQ(ids, (QList<int64_t>{1, 2, 3, 4, 5, 7, 8, 6}));
    EXPECT_EQ(names.value(0), "Michael Van Canneyt");
    EXPECT_EQ(names.value(7), "Jonas Maebe");
}
