/*
 * Builds the Firebird test databases by loading the client library and running SQL one statement
 * at a time. RunFbScript creates the database through Execute while its handle is still zero; when
 * that leaves the handle set, the attach is skipped, and otherwise it attaches with a parameter
 * block naming SYSDBA and UTF8. It then runs each statement through Execute, each in its own
 * transaction, and detaches. FbCharsetDatabasePath and FbTestDatabase each build their database
 * once per program in a temporary folder held by a static. Failures surface as std::runtime_error
 * carrying the engine's message and the statement.
 */
#include "fb_test_database.h"
#include "fb_client.h"
#include "fb_values.h"

#include <QByteArray>
#include <stdexcept>

namespace tessaly::import::test {
namespace {

// Runs one statement in dialect 3, the argument after the SQL. While *db is zero, as for CREATE
// DATABASE, no transaction is started and tr stays 0, so nothing is committed or rolled back.
void Execute(const FbClient &client, isc_db_handle *db, const QByteArray &sql)
{
    ISC_STATUS_ARRAY status;
    isc_tr_handle tr = 0;
    if (*db) {
        client.start_transaction(status, &tr, 1, db, 0, nullptr);
        client.check(status);
    }
    client.dsql_execute_immediate(status, db, &tr, 0, sql.constData(), 3, nullptr);
    // The status vector reports an error when its first entry is 1 and the second is nonzero; any
    // other result counts as success.
    if (status[0] == 1 && status[1]) {
        // The message is read before the rollback because the rollback writes into the same status
        // array and would replace it.
        const QString error = client.message(status);
        if (tr)
            client.rollback_transaction(status, &tr);
        throw std::runtime_error((error + "\n in: " + QString::fromUtf8(sql)).toStdString());
    }
    if (tr) {
        client.commit_transaction(status, &tr);
        client.check(status);
    }
}

// Returns the 256 byte values 0 to 255 in order as a SQL hex literal: x', then 512 lowercase hex
// digits starting 000102 and ending ff, then the closing quote, 515 characters in all.
QByteArray AllBytesHex()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return "x'" + bytes.toHex() + "'";
}

} // namespace

void RunFbScript(const QString &path, const QStringList &statements, bool create)
{
    const FbClient &client = FbClient::load(kFbLibrary);
    isc_db_handle db = 0;
    if (create)
        Execute(client, &db, ("CREATE DATABASE " + FbStringLiteral(path) +
                              " USER 'SYSDBA' PASSWORD 'masterkey' DEFAULT CHARACTER SET UTF8").toUtf8());
    ISC_STATUS_ARRAY status;
    if (!db) {
        const QByteArray name = path.toUtf8();
        // Each item is a tag, a length byte and that many bytes: 6 for the user name and 4 for the
        // character set. The array holds 15 bytes with no terminator, so sizeof passes exactly the
        // block.
        const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A',
                            isc_dpb_lc_ctype, 4, 'U', 'T', 'F', '8'};
        client.attach_database(status, short(name.size()), name.constData(), &db, short(sizeof dpb), dpb);
        client.check(status);
    }
    try {
        for (const QString &statement : statements)
            Execute(client, &db, statement.toUtf8());
    } catch (...) {
        client.detach_database(status, &db);
        throw;
    }
    // Only on the success path is the detach result checked.
    client.detach_database(status, &db);
    client.check(status);
}

QString FbCharsetDatabasePath()
{
    // The static folder lives until the program exits, so the database file stays usable by every
    // test. The lambda below runs on the first call only, and later calls return the same path.
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath("charsets.fdb");
        RunFbScript(file, {
            "CREATE TABLE MULLER (NAME VARCHAR(20) CHARACTER SET WIN1252, FIXED CHAR(8) CHARACTER SET WIN1252,"
            " NOTE BLOB SUB_TYPE TEXT CHARACTER SET WIN1252)",
            // The script's connection has no character set: the bytes go as written.
            "INSERT INTO MULLER VALUES (x'4DFC6C6C6572', x'4DFC6C6C6572', x'4DFC6C6C6572')",
            "CREATE TABLE \"Głos\" (X INTEGER)",
            "INSERT INTO \"Głos\" VALUES (7)",
        }, true);
        return file;
    }();
    return path;
}

// m_path is built from m_folder, which works because m_folder is declared first in the class and
// so is already constructed.
FbTestDatabase::FbTestDatabase() : m_path(m_folder.filePath("source.fdb"))
{
    // toHex produces only ASCII, so reading it as Latin-1 loses nothing.
    const QString allBytes = QString::fromLatin1(AllBytesHex());
    // Row 1 holds large and positive values, row 2 holds the minimums, negatives and empty strings
    // or blobs, and row 3 sets only ID, leaving every other column NULL. The quoted tables cover
    // reserved words, mixed case with a space, a doubled quote, lower case and non-ASCII letters.
    // EMPTYT has no rows, and SOMEVIEW is a view.
    RunFbScript(m_path, {
        "CREATE TABLE ALLTYPES (ID INTEGER, S SMALLINT, B BIGINT, N152 NUMERIC(15,2), N184 NUMERIC(18,4),"
        " D93 DECIMAL(9,3), N42 NUMERIC(4,2), F FLOAT, DP DOUBLE PRECISION, DT DATE, TM TIME, TS TIMESTAMP,"
        " C CHAR(5), V VARCHAR(40), MEMO BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE BINARY, FLAG BOOLEAN,"
        " OCT VARCHAR(4) CHARACTER SET OCTETS)",
        "INSERT INTO ALLTYPES VALUES (1, 32767, 9223372036854775807, 1234567890123.45, 12345678901234.5678,"
        " 123456.789, 12.34, 1.5, 0.1, '2024-02-29', '13:45:07.1234', '1999-12-31 23:59:59.0001',"
        " 'ab', 'Grüße, 東京 ''quoted''', 'line one' || ascii_char(10) || 'line two, ß', " + allBytes +
        ", TRUE, x'E9')",
        "INSERT INTO ALLTYPES VALUES (2, -32768, -9223372036854775808, -1234567890123.45, -0.0001,"
        " -0.005, -99.99, -2.25, -1e300, '0001-01-01', '00:00:00', '2000-01-01 00:00:00',"
        " 'ÄÖÜäö', '', '', x'', FALSE, x'00FF')",
        "INSERT INTO ALLTYPES (ID) VALUES (3)",
        "CREATE TABLE \"order\" (\"select\" INTEGER)",
        "INSERT INTO \"order\" VALUES (10)",
        "CREATE TABLE \"Mixed Case\" (\"A b\" VARCHAR(10))",
        "INSERT INTO \"Mixed Case\" VALUES ('mixed')",
        "CREATE TABLE \"with \"\"quote\"\"\" (X INTEGER)",
        "INSERT INTO \"with \"\"quote\"\"\" VALUES (20)",
        "CREATE TABLE \"lower\" (X INTEGER)",
        "INSERT INTO \"lower\" VALUES (30)",
        "CREATE TABLE \"Größe\" (\"Maß\" INTEGER)",
        "INSERT INTO \"Größe\" VALUES (40)",
        "CREATE TABLE VACUUM (X INTEGER)",
        "INSERT INTO VACUUM VALUES (50)",
        "CREATE TABLE EMPTYT (X INTEGER)",
        "CREATE VIEW SOMEVIEW AS SELECT ID FROM ALLTYPES",
    }, true);
}

const FbTestDatabase &FbTestDatabase::instance()
{
    // Built on the first call and shared by every later test in the program. Language rules make
    // its construction run once even if called from several threads.
    static FbTestDatabase database;
    return database;
}

} // namespace tessaly::import::test
