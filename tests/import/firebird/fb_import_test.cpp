// Firebird tables imported into a real SQLite database the way "Go!" does it,
// every value read back with its storage class.
#include "fb_connection.h"
#include "fb_test_database.h"
#include "import_run.h"
#include "source_table.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <sqlite3.h>

namespace tessaly::import {
namespace {

using test::FbTestDatabase;

// The same connection settings for every test here: UTF8 and dialect 3.
FbConnectParams Params()
{
    FbConnectParams params;
    params.database = FbTestDatabase::instance().path();
    params.library = test::kFbLibrary;
    params.charset = "UTF8";
    params.user = "SYSDBA";
    params.password = "x";
    params.dialect = 3;
    return params;
}

class FbImport : public testing::Test {
protected:
    // A new empty target.db for each test, inside the fixture's temporary folder.
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(m_folder.filePath("target.db").toUtf8().constData(), &m_db), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(m_db); }

    // Copies both the structure and the data of table into target. Each generated statement runs
    // on the test database.
    ImportOutcome import(SourceTable &table, const QString &target)
    {
        ImportRequest request;
        request.target = target;
        request.table = &table;
        request.withData = true;
        request.send = [this](const QByteArray &sql) {
            char *error = nullptr;
            // On failure SQLite allocates the message in error. The call after the report frees
            // it; freeing a null pointer does nothing.
            const bool ok = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
            if (!ok)
                ADD_FAILURE() << error << "\n in: " << sql.left(400).constData();
            sqlite3_free(error);
            return ok;
        };
        return RunImport(request);
    }

    // Each row of the query as "typeof:value" texts, blobs and text in hex.
    std::vector<std::vector<std::string>> rows(const QString &sql)
    {
        // The caller's SQL is passed to SQLite as UTF-8.
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(m_db);
        std::vector<std::vector<std::string>> result;
        // A failed prepare leaves statement null, so no rows are read and the result is empty.
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                row.push_back(Describe(statement, i));
            result.push_back(row);
        }
        sqlite3_finalize(statement);
        return result;
    }

    // Prefixes each value with its SQLite storage class. Integers and reals become decimal text,
    // blobs become hex, and text is kept as raw bytes.
    static std::string Describe(sqlite3_stmt *statement, int i)
    {
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_NULL: return "null";
        case SQLITE_INTEGER: return "integer:" + std::to_string(sqlite3_column_int64(statement, i));
        case SQLITE_FLOAT: {
            char text[64];
            // 17 significant digits are enough to tell any two doubles apart. Real() formats the
            // same way, so comparisons are exact string matches.
            sqlite3_snprintf(sizeof text, text, "%!.17g", sqlite3_column_double(statement, i));
            return std::string("real:") + text;
        }
        default: {
            const bool blob = sqlite3_column_type(statement, i) == SQLITE_BLOB;
            // Text columns are read through the blob accessor as well, which returns their bytes
            // without conversion.
            const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, i));
            const QByteArray bytes(data, sqlite3_column_bytes(statement, i));
            return blob ? "blob:" + bytes.toHex().toStdString() : "text:" + bytes.toStdString();
        }
        }
    }

    QTemporaryDir m_folder;
    sqlite3 *m_db = nullptr;
};

// Formats an expected double exactly as Describe formats a stored one.
std::string Real(double value)
{
    char text[64];
    sqlite3_snprintf(sizeof text, text, "%!.17g", value);
    return std::string("real:") + text;
}

// Bytes 0 through 255 in order, hex-encoded with Describe's blob prefix.
std::string AllBytesBlob()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return "blob:" + bytes.toHex().toStdString();
}

TEST_F(FbImport, CopiesEveryTypeExactly)
{
    FbConnection connection(Params());
    auto table = connection.openTable("ALLTYPES");
    const ImportOutcome outcome = import(*table, "ALLTYPES");
    // On failure, the message from the import is printed.
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.rows, 3);
    EXPECT_EQ(outcome.nonUtf8Values, 0); // the OCTETS column comes as BLOBs, not as text
    // In the imported table the 64-bit extremes, the second column with four decimals and the
    // values below 0.001 come back as text. The other decimals come back as reals, and the
    // fixed-length text keeps its padding. Row 3 is NULL in every column except ID.
    const std::vector<std::vector<std::string>> expected = {
        {"integer:1", "integer:32767", "text:9223372036854775807", Real(1234567890123.45),
         "text:12345678901234.5678", Real(123456.789), Real(12.34), Real(1.5), Real(0.1), "text:2024-02-29",
         "text:13:45:07.1234", "text:1999-12-31 23:59:59.0001", "text:ab   ", "text:Grüße, 東京 'quoted'",
         "text:line one\nline two, ß", AllBytesBlob(), "integer:1", "blob:e9"},
        {"integer:2", "integer:-32768", "text:-9223372036854775808", Real(-1234567890123.45), "text:-0.0001",
         Real(-0.005), Real(-99.99), Real(-2.25), Real(-1e300), "text:0001-01-01", "text:00:00:00",
         "text:2000-01-01 00:00:00", "text:ÄÖÜäö", "text:", "text:", "blob:", "integer:0", "blob:00ff"},
        {"integer:3", "null", "null", "null", "null", "null", "null", "null", "null", "null", "null", "null",
         "null", "null", "null", "null", "null", "null"},
    };
    EXPECT_EQ(rows("SELECT * FROM ALLTYPES ORDER BY ID"), expected);
}

TEST_F(FbImport, CopiesSingleByteTextAsUtf8Text)
{
    // Both connection charsets must give the same UTF-8 text.
    for (const char *charset : {"NONE", "WIN1252"}) {
        SCOPED_TRACE(charset);
        FbConnectParams params = Params();
        params.database = test::FbCharsetDatabasePath();
        params.charset = charset;
        FbConnection connection(params);
        auto table = connection.openTable("MULLER");
        // A separate target per charset, so both passes write into different tables of the same
        // database.
        const QString target = QStringLiteral("MULLER_") + charset;
        const ImportOutcome outcome = import(*table, target);
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        EXPECT_EQ(outcome.nonUtf8Values, 0);
        // The padded second column keeps its two trailing spaces.
        const std::vector<std::vector<std::string>> expected = {{"text:Müller", "text:Müller  ", "text:Müller"}};
        EXPECT_EQ(rows("SELECT * FROM " + target), expected);
    }
}

TEST_F(FbImport, CopiesTablesWithHostileNames)
{
    FbConnection connection(Params());
    // Names that are a keyword, mixed case, contain double quotes, are lower case, are non-ASCII
    // or match a SQLite command.
    const std::vector<std::pair<QString, std::string>> cases = {
        {"order", "integer:10"}, {"Mixed Case", "text:mixed"}, {"with \"quote\"", "integer:20"},
        {"lower", "integer:30"}, {"Größe", "integer:40"},      {"VACUUM", "integer:50"},
    };
    for (const auto &[name, value] : cases) {
        SCOPED_TRACE(name.toStdString());
        auto table = connection.openTable(name);
        const ImportOutcome outcome = import(*table, name);
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        // Inner double quotes are doubled to form a SQLite quoted identifier.
        QString quoted = name;
        quoted.replace('"', "\"\"");
        EXPECT_EQ(rows("SELECT * FROM \"" + quoted + "\""), (std::vector<std::vector<std::string>>{{value}}));
    }
}

} // namespace
} // namespace tessaly::import
