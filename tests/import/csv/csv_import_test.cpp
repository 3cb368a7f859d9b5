// CSV files imported into a real SQLite database through the engine's run,
// read back and compared with Python's csv module reading the same files.
#include "csv_source.h"
#include "db_fixture.h"
#include "import_engine.h"
#include "import_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringEncoder>
#include <cstdlib>

namespace tessaly::import {
namespace {

using Row = std::vector<QString>;

// One CSV line: fields quoted where they hold the delimiter, a quote, a line
// break or a leading space, as a careful writer quotes them.
QByteArray CsvLine(const Row &fields, char delimiter, const QByteArray &lineEnd)
{
    QStringList parts;
    for (const QString &field : fields) {
        // For example, " padded " is quoted because it starts with a space, and 'single' ""
        // becomes "'single' """"" once each quote is doubled and the field is wrapped.
        const bool quote = field.contains(QLatin1Char(delimiter)) || field.contains(u'"') || field.contains(u'\n') ||
                           field.contains(u'\r') || field.startsWith(u' ');
        parts << (quote ? u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"' : field);
    }
    // Every row, including the last, ends with lineEnd; the variant without a final line end has
    // its last byte removed later.
    return parts.join(QLatin1Char(delimiter)).toUtf8() + lineEnd;
}

// The awkward values: quotes, delimiters and line breaks inside fields,
// leading zeros, numbers longer than a double holds, non-ASCII text.
const std::vector<Row> kRows = {
    {"id", "code", "amount", "big", "note", "when", "count"},
    {"1", "007", "1.5", "123456789012345678901234567890", "plain", "2024-01-02", "9007199254740993"},
    {"2", "010", "-2.25", "98765432109876543210", "has \"quotes\" and, commas; and\ttabs", "2024-02-03",
     "-9223372036854775808"},
    {"3", "0", "3", "1", "line one\r\nline two\nline three", "", "0"},
    {"4", "", "1e3", "5", "\u00dcn\u00efc\u00f6d\u00e9 \u65e5\u672c\u8a9e \U0001F389", "2024-04-05 10:00:00", ""},
    {"-5", "12", "0.000001234", "0.1000000000000000055511151231257827", " padded ", "x", "9223372036854775807"},
    {"6", "+7", "123456789012345", "7", "'single' \"\"", "\"", "42"},
};

// Each test starts with a table keep holding 1 and 'two', so expectUntouched can prove a failed
// import left the database as it was.
class CsvImportTest : public tessaly::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE keep(a); INSERT INTO keep VALUES (1), ('two');"));
    }

    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("data.csv"))
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return file;
    }
    SqlSender sender()
    {
        // Unlike the dialog's channel, this sender passes true as ExecSQL's last argument.
        return [this](const QByteArray &sql) { return dm.ExecSQL(&conn, QString::fromUtf8(sql), true); };
    }
    ImportOutcome import(const QString &file, const CsvFormat &format, const QString &target = QStringLiteral("t"),
                         const std::function<void(CsvSourceTable &)> &adjust = {})
    {
        // The scan runs first, the source table is built from it, and adjust can change types
        // before the run.
        const CsvScan scan = ScanCsv(file, format);
        CsvSourceTable table(file, format, scan);
        if (adjust)
            adjust(table);
        return RunImport({target, &table, true, sender(), {}});
    }
    // Python's reading of the file.
    QJsonArray pythonRows(const QString &file, char delimiter, const char *encoding)
    {
        QProcess python;
        // A tab is passed as the word tab so that no literal tab character goes on the command
        // line.
        python.start(QStringLiteral("python3"),
                     {QStringLiteral(CSV_READER_SCRIPT), file,
                      delimiter == '\t' ? QStringLiteral("tab") : QString(QLatin1Char(delimiter)),
                      QString::fromLatin1(encoding)});
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        // Python's rows come back as a JSON array, with the header as element 0.
        return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    }
    QStringList declaredTypes(const QString &table)
    {
        QStringList types;
        SqliteStatement statement = conn.prepare(QStringLiteral("SELECT type FROM pragma_table_info('%1')").arg(table));
        while (statement.step())
            types << QString::fromUtf8(statement.columnBytes(0));
        return types;
    }
    // Every value of the table against Python's: text byte for byte,
    // integers as the same digits, reals as the same number, '' as ''.
    void expectSameAsPython(const QString &table, const QJsonArray &python)
    {
        // rowid order is insertion order, which matches Python's reading order. Row starts at 1
        // because python[0] is the header.
        SqliteStatement statement = conn.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        int row = 1;
        for (; statement.step(); ++row) {
            ASSERT_LT(row, python.size());
            const QJsonArray expected = python[row].toArray();
            for (int column = 0; column < statement.columnCount(); ++column) {
                const QString want = expected[column].toString();
                const QByteArray wantBytes = want.toUtf8();
                const auto where = testing::Message() << "row " << row << " column " << column << " \""
                                                      << want.toStdString() << "\"";
                // SQLite's storage codes: 1 integer, 2 real, 3 text. A NULL or blob value is a
                // failure, because Python reads every field as a string.
                switch (statement.columnType(column)) {
                case 1: EXPECT_EQ(QByteArray::number(qlonglong(statement.columnInteger(column))), wantBytes) << where; break;
                // A real counts as equal when it is the double strtod gives for the same text, so
                // 1e3 matches 1000.0.
                case 2: EXPECT_EQ(statement.columnReal(column), std::strtod(wantBytes.constData(), nullptr)) << where; break;
                case 3: EXPECT_EQ(statement.columnBytes(column), wantBytes) << where; break;
                default: ADD_FAILURE() << where << ": stored as type " << statement.columnType(column);
                }
            }
        }
        // After the loop, row is the number of stored rows plus 1, which must equal Python's count
        // including the header.
        EXPECT_EQ(row, python.size());
    }
    void expectUntouched()
    {
        // keep is the only table, no half-made target is left, and no transaction is left open.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")), 1);
        EXPECT_EQ(textOf(QStringLiteral("SELECT group_concat(a, ',') FROM keep")), QStringLiteral("1,two"));
        EXPECT_FALSE(conn.inTransaction());
    }
};

struct Variant {
    const char *name;
    char delimiter;
    QByteArray lineEnd;
    const char *encoding; // as Python names it
};

TEST_F(CsvImportTest, EveryValueReadsBackAsPythonsCsvModuleReadsTheFile)
{
    const Variant variants[] = {
        {"comma LF", ',', "\n", "utf-8-sig"},
        {"semicolon CR LF", ';', "\r\n", "utf-8-sig"},
        {"tab, UTF-16", '\t', "\r\n", "utf-16"},
        {"comma, byte-order mark, no last line end", ',', "\n", "utf-8-sig"},
    };
    int n = 0;
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.name);
        QByteArray bytes;
        for (const Row &row : kRows)
            bytes += CsvLine(row, v.delimiter, v.lineEnd);
        CsvFormat format;
        format.delimiter = v.delimiter;
        // Compared through std::string, because comparing two const char pointers would compare
        // addresses.
        if (v.encoding == std::string("utf-16")) {
            // Encoded as UTF-16LE behind the FF FE byte-order mark, which Python's utf-16 codec
            // uses to pick the byte order.
            QStringEncoder encoder(QStringEncoder::Utf16LE);
            bytes = QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(QString::fromUtf8(bytes)));
            format.encoding = CsvEncoding::Utf16;
        } else if (n == 3) {
            bytes = "\xEF\xBB\xBF" + bytes;
            bytes.chop(1);
        }
        const QString file = write(bytes, QStringLiteral("file%1.csv").arg(n));
        const QString table = QStringLiteral("t%1").arg(n++);
        const ImportOutcome outcome = import(file, format, table);
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        // The header is not a record: seven rows of kRows make six imported rows.
        EXPECT_EQ(outcome.rows, int64_t(kRows.size() - 1));
        // code is TEXT for its leading zeros, empty value and +7. big is TEXT because its values
        // exceed 64 bits. count stays INTEGER even with an empty field, because its largest values
        // still fit in 64 bits.
        EXPECT_EQ(declaredTypes(table),
                  (QStringList{"INTEGER", "TEXT", "REAL", "TEXT", "TEXT", "TEXT", "INTEGER"}));
        const QJsonArray python = pythonRows(file, v.delimiter, v.encoding);
        ASSERT_EQ(python.size(), qsizetype(kRows.size()));
        expectSameAsPython(table, python);
    }
}

TEST_F(CsvImportTest, EmptyFieldsAndShortRowsFollowTheChoice)
{
    const QString file = write("a,b,c\n1,,x\n2\n");
    // Row 2 is short, so b and c are NULL either way; only the empty b of row 1 follows the
    // choice, as '' or NULL.
    for (bool emptyAsNull : {false, true}) {
        CsvFormat format;
        format.emptyAsNull = emptyAsNull;
        const QString table = emptyAsNull ? QStringLiteral("nulls") : QStringLiteral("empties");
        ASSERT_TRUE(import(file, format, table).ok);
        EXPECT_EQ(textOf(QStringLiteral("SELECT group_concat(quote(a) || '|' || quote(b) || '|' || quote(c), ';') "
                                        "FROM %1").arg(table)),
                  emptyAsNull ? QStringLiteral("1|NULL|'x';2|NULL|NULL") : QStringLiteral("1|''|'x';2|NULL|NULL"));
    }
}

TEST_F(CsvImportTest, AnOverriddenTypeChangesTheTableAndTheValues)
{
    const QString file = write("id,code,price\n1,007,2.5\n2,8,3\n");
    // Overrides beat the scan: id becomes text '1', 007 becomes the integer 7 and loses its zeros,
    // and price is stored as text '2.5'.
    const ImportOutcome outcome = import(file, CsvFormat(), QStringLiteral("t"), [](CsvSourceTable &table) {
        table.setType(0, CsvType::Text);
        table.setType(1, CsvType::Integer);
        table.setType(2, CsvType::Text);
    });
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(declaredTypes(QStringLiteral("t")), (QStringList{"TEXT", "INTEGER", "TEXT"}));
    EXPECT_EQ(textOf(QStringLiteral("SELECT group_concat(quote(id) || '|' || quote(code) || '|' || quote(price), ';') "
                                    "FROM t")),
              QStringLiteral("'1'|7|'2.5';'2'|8|'3'"));
}

// rows and nonUtf8 are the counts expected from an import that goes through; refused cases give 0
// for both.
struct BadFile {
    const char *name;
    std::function<void(QFile &)> write;
    const char *refusal; // the scan's message; null: imported
    int64_t rows;
    int64_t nonUtf8;
};

TEST_F(CsvImportTest, BadFilesImportWhatTheyCanOrAreRefusedWithTheDatabaseUntouched)
{
    // Only the header-only file imports, with 0 rows. Offsets count from 0: the NUL after a,b
    // newline 1,x is near byte 7, the first bad byte after a and newline is near byte 2, and the
    // binary file's generated bytes start with 0 at offset 8. The single line is 100 blocks of 1
    // MiB of x with no line end.
    const BadFile cases[] = {
        {"empty", [](QFile &) {}, "The file holds no records. Nothing was imported.", 0, 0},
        {"header only", [](QFile &f) { f.write("a,b\r\n"); }, nullptr, 0, 0},
        {"a NUL byte", [](QFile &f) { f.write(QByteArray("a,b\n1,x\0y\n", 10)); },
         "The file holds a NUL byte (near byte 7): it is not a CSV text file.", 0, 0},
        {"invalid UTF-8", [](QFile &f) { f.write("a\n\xFF\xFEz\nok\n"); },
         "The file is not valid UTF-8 text (near byte 2): choose its encoding, or it is not a CSV text file.", 0, 0},
        {"a binary file",
         [](QFile &f) {
             QByteArray bytes("\x89PNG\r\n\x1A\n", 8);
             for (int i = 0; i < 4096; ++i)
                 bytes += char(i * 7 % 256);
             f.write(bytes);
         },
         "The file holds a NUL byte (near byte 8): it is not a CSV text file.", 0, 0},
        {"unterminated quote", [](QFile &f) { f.write("a,b\n1,\"open\n2,3\n"); },
         "The quoted field that starts on line 2 has no closing quote before the end of the file; the file is not "
         "imported.", 0, 0},
        {"10,000 columns",
         [](QFile &f) {
             QByteArray line;
             for (int i = 0; i < 10000; ++i)
                 line += (i ? ",c" : "c") + QByteArray::number(i);
             f.write(line + "\n" + line + "\n");
         },
         "The file has 10000 columns; an SQLite table holds at most 2000. Nothing was imported.", 0, 0},
        {"a 100 MB single line",
         [](QFile &f) {
             const QByteArray block(1 << 20, 'x');
             for (int i = 0; i < 100; ++i)
                 f.write(block);
         },
         "Line 1 holds a record longer than 64 MB; the file is not imported.", 0, 0},
    };
    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("bad.csv"));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            c.write(out);
        }
        // A refused file goes only through the scan, which must throw ImportError with the exact
        // message; the database is then checked for changes.
        if (c.refusal) {
            try {
                ScanCsv(file, CsvFormat());
                ADD_FAILURE() << "scanned without an error";
            } catch (const ImportError &error) {
                EXPECT_EQ(error.message(), QString::fromUtf8(c.refusal));
            }
            expectUntouched();
            continue;
        }
        const ImportOutcome outcome = import(file, CsvFormat());
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        EXPECT_EQ(outcome.rows, c.rows);
        EXPECT_EQ(outcome.nonUtf8Values, c.nonUtf8);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t")), c.rows);
        // Dropped so the next case can import into t again.
        exec(QStringLiteral("DROP TABLE t"));
    }
}

TEST_F(CsvImportTest, BytesThatAreNotUtf8SpoilingAFileAfterItsScanRollBackTheImport)
{
    // The scan sees a clean two-line file; the same path is then overwritten with a NUL and bytes
    // that are not UTF-8, so only the run meets them.
    const QString file = write("a,b\nx,y\n");
    const CsvScan scan = ScanCsv(file, CsvFormat());
    // The explicit length of 11 keeps the bytes after the embedded NUL.
    write(QByteArray("a,b\nx\0y,\xFF\xFE\n", 11));
    CsvSourceTable table(file, CsvFormat(), scan);
    const ImportOutcome outcome = RunImport({QStringLiteral("t"), &table, true, sender(), {}});
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("NUL byte"))) << outcome.message.toStdString();
    expectUntouched();
}

TEST_F(CsvImportTest, AFileSpoiltAfterItsScanRollsBackTheWholeImport)
{
    // Three thousand good rows put the fault far into the file, so the rollback has to undo rows
    // already sent, not just refuse at the start.
    QByteArray good = "a,b\n";
    for (int i = 0; i < 3000; ++i)
        good += QByteArray::number(i) + ",text\n";
    const QString file = write(good);
    const CsvScan scan = ScanCsv(file, CsvFormat());
    // The same file gains a quote that never closes after the scan, so the failure appears only
    // while rows are being read.
    write(good + "3000,\"never closed\n");
    CsvSourceTable table(file, CsvFormat(), scan);
    const ImportOutcome outcome = RunImport({QStringLiteral("t"), &table, true, sender(), {}});
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("has no closing quote"))) << outcome.message.toStdString();
    expectUntouched();
}

} // namespace
} // namespace tessaly::import
