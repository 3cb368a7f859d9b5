/*
 * Checks the data-module exports of a table: INSERT scripts, SQL windows of insert lines, CSV, XML
 * data packets and the schema. Most tests write a file, then read it back by other means: INSERT
 * scripts and schemas are run through the fixture's Shell into a fresh database, which is compared
 * with the source; CSV and XML are parsed by python3 in a child process and returned as JSON. The
 * DmExportTest fixture adds a table d whose rows hold quotes, line breaks, nulls, empty and
 * missing blobs, long and non-ASCII text, and large numbers. Errors reported by the exports are
 * checked through the fixture's errors() list.
 */
#include "db_fixture.h"
#include "random_reals.h"

#include "sql_names.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <sqlite3.h>

using namespace tessaly;
using namespace tessaly::test;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file and an empty one compare
    // equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stdin is closed after the input so a script reading it sees the end; a non-zero exit is reported
// with stderr, yet the output is still returned.
QByteArray RunPython(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess python;
    python.start(QStringLiteral("python3"), arguments);
    python.write(input);
    python.closeWriteChannel();
    // Waits at most 60000 ms for the script.
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return python.readAllStandardOutput();
}

class DmExportTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Row 3's printf('%.100c', 'y') yields 100 'y' characters, and id 9007199254740993 is 2^53
        // + 1, which a double cannot hold, so it checks that integers are written as integers.
        exec(QStringLiteral(
            "create table d(id integer primary key, name varchar(10), amount real, note text, data blob, memo memo);"
            "insert into d values(1, 'it''s', 1.5, 'line' || char(13, 10) || 'two' || char(9) || 'tab', x'00ff27', 'm');"
            "insert into d values(2, null, 0.30000000000000004, '\"quoted\" & <tag>', x'', null);"
            "insert into d values(3, printf('%.100c', 'y'), -7, '\u00e4\u00f6\u20ac\u6f22', null, 'memo ''x''');"
            "insert into d values(9007199254740993, '', 1e300, ' padded ', null, null);"));
    }
    // Every row of a table as SQLite's quote() of each value.
    QString quoted(SqliteConnection &on, const QString &table)
    {
        QString all;
        // Rows are sorted by the first column so both databases list them in the same order.
        SqliteStatement statement = on.prepare(QStringLiteral("select * from %1 order by 1").arg(QuoteIdentifier(table)));
        while (statement.step()) {
            for (int i = 0; i < statement.columnCount(); ++i) {
                // Appending typeof() compares the storage class as well as the value; 1.5 becomes
                // "1.5real|".
                SqliteStatement quote = on.prepare(QStringLiteral("select quote(?1) || typeof(?1)"));
                quote.bindValue(1, statement.columnValue(i));
                quote.step();
                all += QString::fromUtf8(quote.columnBytes(0)) + u'|';
            }
            all += u'\n';
        }
        return all;
    }
};

// The copy gets the table from ObjectSQL and then reads the script; the expected prefix shows each
// statement laid out as INSERT INTO, column list and VALUES lines ending in CRLF, with blobs as
// uppercase X'..' literals.
TEST_F(DmExportTest, insert_file_reads_back_through_the_shell_into_an_empty_copy)
{
    const QString file = path(QStringLiteral("d.sql"));
    EXPECT_EQ(dm.ExportInsertFile(&conn, nullptr, QStringLiteral("d"), file), 4);
    const QString copy = path(QStringLiteral("copy.db"));
    Shell(copy, dm.ObjectSQL(&conn, QStringLiteral("d")) + QStringLiteral(";\n.read ") + file + u'\n');
    SqliteConnection other;
    other.setDriver(EngineLibrary());
    other.setDatabase(copy);
    other.open();
    EXPECT_EQ(quoted(other, QStringLiteral("d")), quoted(conn, QStringLiteral("d")));
    EXPECT_TRUE(ReadAll(file).startsWith("INSERT INTO d\r\n(id, name, amount, note, data, memo)\r\nVALUES(1, 'it''s', 1.5, "));
    EXPECT_TRUE(ReadAll(file).contains("X'00FF27', 'm');\r\n"));
    EXPECT_TRUE(errors().isEmpty());
}

// With a map, " B = Renamed " is trimmed and renames B, A is left out because no entry names it,
// and "other=x" names no column and adds nothing.
TEST_F(DmExportTest, insert_forms_follow_their_layouts)
{
    exec(QStringLiteral("create table T(A, B); insert into T values(1, null)"));
    const QString file = path(QStringLiteral("t.sql"));
    EXPECT_EQ(dm.ExportInsertFile(&conn, nullptr, QStringLiteral("T"), file), 1);
    EXPECT_EQ(ReadAll(file), QByteArray("INSERT INTO T\r\n(A, B)\r\nVALUES(1, null);\r\n"));
    const QStringList map{QStringLiteral(" B = Renamed "), QStringLiteral("other=x")};
    EXPECT_EQ(dm.ExportInsertFile(&conn, &map, QStringLiteral("T"), file), 1);
    EXPECT_EQ(ReadAll(file), QByteArray("INSERT INTO T\r\n(Renamed)\r\nVALUES(null);\r\n"));
    // InsertStatements replaces the list's contents: "old" is gone, and each row takes three
    // entries, header, values and an empty line.
    QStringList lines{QStringLiteral("old")};
    EXPECT_EQ(dm.InsertStatements(&conn, &lines, QStringLiteral("T")), 1);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("INSERT INTO T VALUES("), QStringLiteral("1, null);"), QString()}));
    exec(QStringLiteral("delete from T"));
    // An empty table exports 0 rows, leaves the file empty and clears the list.
    EXPECT_EQ(dm.ExportInsertFile(&conn, nullptr, QStringLiteral("T"), file), 0);
    EXPECT_TRUE(ReadAll(file).isEmpty());
    EXPECT_EQ(dm.InsertStatements(&conn, &lines, QStringLiteral("T")), 0);
    EXPECT_TRUE(lines.isEmpty());
}

// Each value of a table's first column exactly: its storage class and its
// number (reals in hexadecimal, every bit) or its bytes.
QStringList ExactValues(SqliteConnection &on, const QString &table)
{
    // Rows are read in rowid order, the order in which they were inserted.
    QStringList values;
    SqliteStatement statement = on.prepare(QStringLiteral("select * from %1 order by rowid").arg(QuoteIdentifier(table)));
    while (statement.step()) {
        const SqlValue value = statement.columnValue(0);
        switch (value.type) {
        case SqlValue::Null: values << QStringLiteral("null"); break;
        case SqlValue::Integer: values << QStringLiteral("integer %1").arg(value.integer); break;
        // %a prints the real in hexadecimal, so two values that differ in any bit print
        // differently.
        case SqlValue::Float: values << QString::asprintf("real %a", value.real); break;
        case SqlValue::Text: values << QStringLiteral("text ") + QString::fromLatin1(value.bytes.toHex()); break;
        case SqlValue::Blob: values << QStringLiteral("blob ") + QString::fromLatin1(value.bytes.toHex()); break;
        }
    }
    return values;
}

// Reals keep a point or exponent so they are read back as reals: 1.0 stays "1.0" rather than "1",
// and 1e16 becomes "1e+16". 1e999 overflows to infinity when stored and is written as 9.0e+999,
// which overflows back to infinity on reading.
TEST_F(DmExportTest, insert_script_stores_every_value_in_its_storage_class_again)
{
    // Stored value (as SQL) and the literal the script writes for it.
    const std::vector<std::pair<QString, QString>> cases = {
        {"1", "1"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"9223372036854775807", "9223372036854775807"},
        {"1.0", "1.0"},
        {"-0.5", "-0.5"},
        {"0.1", "0.1"},
        {"123456789.12345679", "123456789.12345679"},
        {"1e16", "1e+16"},
        {"1.2345678901234568e+20", "1.2345678901234568e+20"},
        {"1e300", "1e+300"},
        {"5e-324", "5e-324"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"1e999", "9.0e+999"},
        {"-1e999", "-9.0e+999"},
        {"'1'", "'1'"},
        {"'it''s'", "'it''s'"},
        {"''", "''"},
        {"'a' || char(13, 10) || 'b'", "'a' || char(13, 10) || 'b'"},
        {"x'00ff'", "X'00FF'"},
        {"x''", "X''"},
        {"null", "null"},
    };
    // The column has no declared type, so each value keeps the storage class it was inserted with.
    exec(QStringLiteral("create table t(n)"));
    for (const auto &[sql, literal] : cases)
        exec(QStringLiteral("insert into t values(%1)").arg(sql));
    const QString file = path(QStringLiteral("t.sql"));
    ASSERT_EQ(dm.ExportInsertFile(&conn, nullptr, QStringLiteral("t"), file), int64_t(cases.size()));
    // Each record takes three CRLF lines, so case i's VALUES line is at index 3i + 2; for case 0
    // that is index 2.
    const QStringList lines = QString::fromUtf8(ReadAll(file)).split(QStringLiteral("\r\n"));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(lines.value(qsizetype(i) * 3 + 2), QStringLiteral("VALUES(%1);").arg(cases[i].second));
    // Run back through the shell into a fresh database: the same classes and values.
    const QString copy = path(QStringLiteral("copy.db"));
    // -bail stops the shell at the first error, and empty output means every statement ran.
    EXPECT_EQ(Shell(copy, QStringLiteral("create table t(n);\n.read ") + file + u'\n', {QStringLiteral("-bail")}), QString());
    SqliteConnection other;
    other.setDriver(EngineLibrary());
    other.setDatabase(copy);
    other.open();
    EXPECT_EQ(ExactValues(other, QStringLiteral("t")), ExactValues(conn, QStringLiteral("t")));
    // Both the integer 1 and the real 1.0 equal 1, while the text '1' does not, so the count is 2.
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from t where n = 1")), 2);
    // The statements for an SQL window write the same literals.
    QStringList window;
    // The window holds three entries per row, so index 1 is case 0's values and index 19 is case
    // 6's.
    EXPECT_EQ(dm.InsertStatements(&conn, &window, QStringLiteral("t")), int64_t(cases.size()));
    EXPECT_EQ(window.value(1), QStringLiteral("1);"));
    EXPECT_EQ(window.value(19), QStringLiteral("123456789.12345679);"));
}

// The import writes its reals with the same writer and the same test.
TEST_F(DmExportTest, insert_script_keeps_every_bit_of_random_reals)
{
    const std::vector<double> values = RandomBitReals(5000);
    exec(QStringLiteral("create table r(n)"));
    // One transaction around the 5000 inserts, and begin/commit around the shell's .read, keep the
    // runs from committing row by row.
    conn.execute(QStringLiteral("begin"));
    SqliteStatement insert = conn.prepare(QStringLiteral("insert into r values(?1)"));
    for (const double value : values) {
        insert.bindReal(1, value);
        insert.step();
        insert.reset();
    }
    insert.finalize();
    conn.execute(QStringLiteral("commit"));
    const QString file = path(QStringLiteral("r.sql"));
    ASSERT_EQ(dm.ExportInsertFile(&conn, nullptr, QStringLiteral("r"), file), int64_t(values.size()));
    const QString copy = path(QStringLiteral("copy.db"));
    EXPECT_EQ(Shell(copy, QStringLiteral("create table r(n);\nbegin;\n.read ") + file + QStringLiteral("\ncommit;\n"),
                    {QStringLiteral("-bail")}),
              QString());
    SqliteConnection other;
    other.setDriver(EngineLibrary());
    other.setDatabase(copy);
    other.open();
    SqliteStatement back = other.prepare(QStringLiteral("select n from r order by rowid"));
    int differ = 0;
    for (const double value : values) {
        ASSERT_TRUE(back.step());
        // A value fails if it comes back as another storage class or as a different double.
        if (back.columnType(0) != SQLITE_FLOAT || back.columnReal(0) != value) {
            ADD_FAILURE() << QString::asprintf("%a", value).toStdString() << " came back as "
                          << back.columnBytes(0).toStdString();
            // Reporting stops after six mismatches so a broken writer does not flood the log.
            if (++differ > 5)
                return;
        }
    }
    // The copy must hold no rows beyond those written.
    EXPECT_FALSE(back.step());
}

TEST_F(DmExportTest, csv_reads_back_whole_through_a_csv_parser)
{
    // The same checks run with ',' and ';' as delimiters.
    for (const QChar delimiter : {QChar(u','), QChar(u';')}) {
        const QString file = path(QStringLiteral("d.csv"));
        ASSERT_TRUE(dm.ExportCSV(&conn, delimiter, file, QStringLiteral("d")));
        // newline='' keeps CRLF inside quoted fields, and surrogateescape keeps bytes that are not
        // UTF-8, so the parser sees the file's bytes as they are.
        const QByteArray json = RunPython(
            {QStringLiteral("-c"),
             QStringLiteral("import csv,json,sys\nprint(json.dumps(list(csv.reader(open(sys.argv[1], newline='', "
                            "encoding='utf-8', errors='surrogateescape'), delimiter=sys.argv[2]))))"),
             file, QString(delimiter)});
        const QJsonArray rows = QJsonDocument::fromJson(json).array();
        // Five records: the header and d's four rows, each with d's six columns.
        ASSERT_EQ(rows.size(), 5) << json.constData();
        for (const QJsonValue &row : rows)
            EXPECT_EQ(row.toArray().size(), 6) << "records end after their last field";
        EXPECT_EQ(rows[0].toArray()[1].toString(), QStringLiteral("name"));
        EXPECT_EQ(rows[1].toArray()[3].toString(), QStringLiteral("line\r\ntwo\ttab"));
        // Reals are written with enough digits to read back the same double; 1e300 appears as
        // "1.0e+300".
        EXPECT_EQ(rows[2].toArray()[2].toString(), QStringLiteral("0.30000000000000004"));
        EXPECT_EQ(rows[2].toArray()[3].toString(), QStringLiteral("\"quoted\" & <tag>"));
        EXPECT_EQ(rows[3].toArray()[1].toString(), QString(100, u'y'));
        EXPECT_EQ(rows[3].toArray()[3].toString(), QStringLiteral("\u00e4\u00f6\u20ac\u6f22"));
        EXPECT_EQ(rows[4].toArray()[0].toString(), QStringLiteral("9007199254740993"));
        EXPECT_EQ(rows[4].toArray()[3].toString(), QStringLiteral(" padded "));
        EXPECT_EQ(rows[4].toArray()[2].toString(), QStringLiteral("1.0e+300"));
    }
    // The header-only export shows that every field is quoted and embedded quotes are doubled; the
    // later row shows that null becomes an empty quoted field.
    exec(QStringLiteral("create table e(\"a\"\"b\", c)"));
    ASSERT_TRUE(dm.ExportCSV(&conn, u',', path(QStringLiteral("e.csv")), QStringLiteral("e")));
    EXPECT_EQ(ReadAll(path(QStringLiteral("e.csv"))), QByteArray("\"a\"\"b\",\"c\"\r\n"));
    exec(QStringLiteral("insert into e values(1, null)"));
    int64_t rows = -1;
    // The optional counter receives the number of data rows written.
    ASSERT_TRUE(dm.ExportCSV(&conn, u';', path(QStringLiteral("e.csv")), QStringLiteral("e"), &rows));
    EXPECT_EQ(ReadAll(path(QStringLiteral("e.csv"))), QByteArray("\"a\"\"b\";\"c\"\r\n\"1\";\"\"\r\n"));
    EXPECT_EQ(rows, 1);
}

// The parameter is an encoding name for ExportXML; the empty name is passed as it stands.
class XmlEncodingTest : public DmExportTest, public ::testing::WithParamInterface<const char *> {
protected:
    // The packet of a table exported in this test's encoding, as the reader parsed it.
    QJsonObject exported(const QString &table)
    {
        const QString file = path(QStringLiteral("x.xml"));
        int64_t rows = -1;
        EXPECT_TRUE(dm.ExportXML(&conn, encoding(), file, table, &rows)) << errors().join(u'\n').toStdString();
        EXPECT_EQ(rows, 1);
        // The reader script is given the file and the encoding and returns the fields, types and
        // rows as JSON.
        const QJsonObject packet = QJsonDocument::fromJson(RunPython({QStringLiteral(XML_READER), file, encoding()})).object();
        // Nothing outside the markup: no second byte-order mark before the end.
        EXPECT_EQ(packet[QStringLiteral("stray")].toString(), QString());
        return packet;
    }
    QString encoding() const { return QString::fromLatin1(GetParam()); }
};

// A name with its _xHHHH_ escapes read back.
QString Unescaped(QString name)
{
    // Matches _x, eight or four uppercase hex digits and _, and replaces the match with that code
    // point; "_x00F6_" becomes "ö".
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-F]{8}|[0-9A-F]{4})_"));
    // The next search starts one past the inserted character, so the replacement itself is not
    // scanned again.
    for (QRegularExpressionMatch m = escape.match(name); m.hasMatch(); m = escape.match(name, m.capturedStart() + 1)) {
        const char32_t code = m.captured(1).toUInt(nullptr, 16);
        name.replace(m.capturedStart(), m.capturedLength(), QString::fromUcs4(&code, 1));
    }
    return name;
}

// Column names that cannot be XML attribute names are escaped as _xHHHH_: a space gives _x0020_, &
// gives _x0026_, a leading digit gives _x0031_ and the underscore of a leading "_x" gives _x005F_,
// so that the name is not read as an escape.
TEST_P(XmlEncodingTest, xml_is_well_formed_and_reads_back)
{
    exec(QStringLiteral("create table \"x y\"(\"sp ace\" text, \"a&b\" text, \"1st\" integer, _x text)"));
    exec(QStringLiteral("insert into \"x y\" values('&<>\"''', 'line' || char(13, 10) || 'two' || char(9), 42, "
                        "'\u00e4\u00f6 \u20ac \u6f22 \u0416')"));
    const QJsonObject packet = exported(QStringLiteral("x y"));
    // The field list keeps the raw column names; only row attribute names are escaped.
    EXPECT_EQ(packet[QStringLiteral("fields")].toArray().toVariantList(),
              (QVariantList{QStringLiteral("sp ace"), QStringLiteral("a&b"), QStringLiteral("1st"), QStringLiteral("_x")}));
    const QJsonArray rows = packet[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows[0].toObject();
    EXPECT_EQ(row[QStringLiteral("sp_x0020_ace")].toString(), QStringLiteral("&<>\"'"));
    EXPECT_EQ(row[QStringLiteral("a_x0026_b")].toString(), QStringLiteral("line\r\ntwo\t"));
    EXPECT_EQ(row[QStringLiteral("_x0031_st")].toString(), QStringLiteral("42"));
    EXPECT_EQ(row[QStringLiteral("_x005F_x")].toString(), QStringLiteral("\u00e4\u00f6 \u20ac \u6f22 \u0416"));
}

TEST_P(XmlEncodingTest, names_the_encoding_cannot_hold_are_escaped_and_blobs_read_back_byte_for_byte)
{
    // Bytes 0 to 255 give the blob every possible byte value.
    QByteArray bytes(256, 0);
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    exec(QStringLiteral("create table \"\u00c4rger\"(\u00f6 text, \u00df integer, raw, pic blob)"));
    exec(QStringLiteral("insert into \"\u00c4rger\" values('\u00e4', 1, x'%1', null)").arg(QString::fromLatin1(bytes.toHex())));
    const QJsonObject packet = exported(QStringLiteral("\u00c4rger"));
    const QStringList names{QStringLiteral("\u00f6"), QStringLiteral("\u00df"), QStringLiteral("raw"), QStringLiteral("pic")};
    EXPECT_EQ(packet[QStringLiteral("fields")].toVariant().toStringList(), names);
    // The untyped raw column is reported as binary because it holds a blob value, while the
    // integer column is reported as a string.
    EXPECT_EQ(packet[QStringLiteral("types")].toVariant().toStringList(),
              (QStringList{QStringLiteral("string"), QStringLiteral("string"), QStringLiteral("bin.hex Binary"),
                           QStringLiteral("bin.hex Binary")}));
    // The row keys may be escaped, so they are compared after Unescaped, sorted, since JSON object
    // keys come back in their own order.
    const QJsonObject row = packet[QStringLiteral("rows")].toArray().at(0).toObject();
    QStringList keys;
    for (const QString &key : row.keys())
        keys << Unescaped(key);
    keys.sort();
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(keys, sorted);
    // Escaped only where the encoding cannot hold the name.
    if (encoding().isEmpty() || encoding().startsWith(QLatin1String("UTF"))) {
        EXPECT_TRUE(row.contains(QStringLiteral("\u00f6")) && row.contains(QStringLiteral("\u00df")));
    }
    if (encoding() == QLatin1String("US-ASCII")) {
        EXPECT_TRUE(row.contains(QStringLiteral("_x00F6_")) && row.contains(QStringLiteral("_x00DF_")));
    }
    // Blob values are written as base64 and must decode to the original 256 bytes; the null blob
    // gives an empty string.
    EXPECT_EQ(QByteArray::fromBase64(row.value(QStringLiteral("raw")).toString().toLatin1()), bytes);
    EXPECT_EQ(row.value(QStringLiteral("pic")).toString(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, XmlEncodingTest,
    ::testing::Values("", "UTF-8", "UTF-16", "US-ASCII", "WINDOWS-1250", "WINDOWS-1252", "ISO-8859-1", "ISO-8859-2",
                      "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6", "ISO-8859-7", "ISO-8859-8", "ISO-8859-9",
                      "ISO-2022-JP", "SHIFT_JIS", "EUC-JP", "GB2312", "BIG5", "EUC-KR", "ISO-2022-KR", "KOI8-R",
                      "EBCDIC-CP-US", "EBCDIC-CP-CA", "EBCDIC-CP-NL", "EBCDIC-CP-DK", "EBCDIC-CP-NO", "EBCDIC-CP-FI",
                      "EBCDIC-CP-SE", "EBCDIC-CP-IT", "EBCDIC-CP-ES", "EBCDIC-CP-GB", "EBCDIC-CP-FR", "EBCDIC-CP-AR1",
                      "EBCDIC-CP-HE", "EBCDIC-CP-CH", "EBCDIC-CP-ROECE", "EBCDIC-CP-YU", "EBCDIC-CP-IS", "EBCDIC-CP-AR2"));

// Expected file: varchar(5) gives WIDTH 5, other columns WIDTH 0, the integer column is typed
// string, & is escaped as &amp; and lines end in CRLF.
TEST_F(DmExportTest, xml_lines_for_a_small_table)
{
    exec(QStringLiteral("create table s(a varchar(5), n integer); insert into s values('x&y', 3)"));
    const QString file = path(QStringLiteral("s.xml"));
    ASSERT_TRUE(dm.ExportXML(&conn, {}, file, QStringLiteral("s")));
    EXPECT_EQ(ReadAll(file),
              QByteArray("<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n<DATAPACKET Version=\"2.0\">\r\n<METADATA>\r\n"
                         "<FIELDS>\r\n<FIELD attrname=\"a\" fieldtype=\"string\" WIDTH=\"5\" /><FIELD attrname=\"n\" "
                         "fieldtype=\"string\" WIDTH=\"0\" />\r\n</FIELDS>\r\n<PARAMS DEFAULT_ORDER=\"1\"/> \r\n"
                         "</METADATA>\r\n<ROWDATA>\r\n<ROW a=\"x&amp;y\" n=\"3\" />\r\n</ROWDATA>\r\n</DATAPACKET>\r\n"));
    // A view's columns, expressions and repeated names too, are probed for BLOB values.
    exec(QStringLiteral("create view sv as select a, n + 1, a, x'ff' from s"));
    int64_t rows = -1;
    ASSERT_TRUE(dm.ExportXML(&conn, {}, file, QStringLiteral("sv"), &rows)) << errors().join(u'\n').toStdString();
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(ReadAll(file).contains("fieldtype=\"bin.hex\" SUBTYPE=\"Binary\" WIDTH=\"0\" />\r\n"));
    EXPECT_TRUE(ReadAll(file).contains("=\"/w==\" />\r\n"));
    exec(QStringLiteral("delete from s"));
    // An empty table still writes an empty ROWDATA element.
    ASSERT_TRUE(dm.ExportXML(&conn, QStringLiteral("UTF-8"), file, QStringLiteral("s")));
    EXPECT_TRUE(ReadAll(file).contains("<ROWDATA>\r\n</ROWDATA>"));
}

// Each export is given a missing table, or an encoding name containing a quote; each one fails and
// the earlier contents of the file stay.
TEST_F(DmExportTest, failed_exports_leave_the_old_file_and_say_why)
{
    const QString file = path(QStringLiteral("keep.csv"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    EXPECT_FALSE(dm.ExportCSV(&conn, u',', file, QStringLiteral("missing")));
    EXPECT_FALSE(dm.ExportXML(&conn, {}, file, QStringLiteral("missing")));
    EXPECT_EQ(dm.ExportInsertFile(&conn, nullptr, QStringLiteral("missing"), file), -1);
    EXPECT_FALSE(dm.ExportXML(&conn, QStringLiteral("UTF-8\" standalone=\"no"), file, QStringLiteral("d")));
    EXPECT_EQ(ReadAll(file), QByteArray("old contents"));
    // Each message joins a prefix naming the export and the reason with "|".
    EXPECT_EQ(errors(), (QStringList{QStringLiteral("Table error:|no such table: missing"),
                                     QStringLiteral("Table error:|no such table: missing"),
                                     QStringLiteral("Save as insert sql error:|no such table: missing"),
                                     QStringLiteral("Save as XML error:|Not an encoding name: UTF-8\" standalone=\"no")}));
    // The recorded messages are cleared so the next check sees only the CSV error.
    prompts.clear();
    // A path into a folder that does not exist fails when the file is written rather than when the
    // table is read, so it gets the CSV prefix.
    EXPECT_FALSE(dm.ExportCSV(&conn, u',', path(QStringLiteral("no/such/folder.csv")), QStringLiteral("d")));
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("Save as CSV error:|")));
}

TEST_F(DmExportTest, schema_lists_every_object_with_a_closing_line)
{
    exec(QStringLiteral("create table u(a unique)"));
    QStringList lines;
    EXPECT_TRUE(dm.ExportSchema(&conn, lines));
    // The schema's last two lines are the newest table's CREATE statement and a closing line of
    // dashes.
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("CREATE TABLE u(a unique);"), QStringLiteral("--------")}));
}

TEST_F(DmExportTest, schema_runs_back_into_an_empty_database_as_the_same_catalog)
{
    // The AUTOINCREMENT column, the UNIQUE constraints and analyze add sqlite_sequence, automatic
    // indexes and sqlite_stat tables to the catalog, all of which the exported schema must cope
    // with.
    exec(QStringLiteral(
        "create table log(id integer primary key autoincrement, at text not null unique, note text);"
        "create table pair(a, b, unique(a, b));"
        "create index log_note on log(note);"
        "create view recent as select * from log where id > 1;"
        "create trigger log_stamp after insert on log begin update log set note = 'x' where id = new.id; end;"
        "insert into log(at) values('2024'), ('2025');"
        "insert into pair values(1, 2);"
        "analyze;"));
    ASSERT_GT(scalar(QStringLiteral("select count(*) from sqlite_master where name like 'sqlite_stat%'")), 0);
    QStringList lines;
    ASSERT_TRUE(dm.ExportSchema(&conn, lines));
    const QString copy = path(QStringLiteral("copy.db"));
    // The exported lines must run in an empty database with no error under -bail.
    EXPECT_EQ(Shell(copy, lines.join(u'\n') + u'\n', {QStringLiteral("-bail")}), QString());
    // The same catalog; statistics are the engine's to gather again.
    const QString catalog = QStringLiteral(
        "select type, name, tbl_name, sql from sqlite_master where name not like 'sqlite\\_stat%' escape '\\' order by 1, 2;");
    const QString ours = Shell(path(QStringLiteral("test.db")), catalog);
    // The engine makes sqlite_sequence and the automatic index by itself when the copy's tables
    // are created, so they must appear in both catalogs.
    EXPECT_TRUE(ours.contains(QStringLiteral("sqlite_sequence")) && ours.contains(QStringLiteral("sqlite_autoindex_log_1")));
    EXPECT_EQ(Shell(copy, catalog), ours);
}

TEST_F(DmExportTest, odd_names_export_in_every_form)
{
    exec(kOddCreate);
    // kOddTable is quoted with QuoteIdentifier wherever it goes into SQL.
    exec(QStringLiteral("insert into %1 values(1, 'v', 2.5, 'q''\"', x'01')").arg(QuoteIdentifier(kOddTable)));
    const QString file = path(QStringLiteral("odd.sql"));
    EXPECT_EQ(dm.ExportInsertFile(&conn, nullptr, kOddTable, file), 1);
    const QString copy = path(QStringLiteral("odd.db"));
    // The copy is created from kOddCreate, then the script is read into it, and the two tables are
    // compared value by value and class by class.
    Shell(copy, kOddCreate + QStringLiteral(";\n.read ") + file + u'\n');
    SqliteConnection other;
    other.setDriver(EngineLibrary());
    other.setDatabase(copy);
    other.open();
    EXPECT_EQ(quoted(other, kOddTable), quoted(conn, kOddTable));
    EXPECT_TRUE(dm.ExportCSV(&conn, u';', path(QStringLiteral("odd.csv")), kOddTable));
    EXPECT_TRUE(dm.ExportXML(&conn, QStringLiteral("ISO-8859-1"), path(QStringLiteral("odd.xml")), kOddTable));
    QStringList lines;
    dm.InsertStatements(&conn, &lines, kOddTable);
    EXPECT_EQ(lines.value(0), QStringLiteral("INSERT INTO %1 VALUES(").arg(QuoteIdentifier(kOddTable)));
    // None of the four exports may report an error.
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
}

} // namespace
