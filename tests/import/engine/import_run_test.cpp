// One import run into a real SQLite database, sent statement by statement
// through the data module's ExecSQL as the manager runs it.
#include "db_fixture.h"
#include "import_rows.h"
#include "import_run.h"
#include "memory_source_table.h"
#include "random_reals.h"

#include <QDir>
#include <QProcess>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <random>
#include <limits>
#include <sys/mount.h>

// Readable failures for SQL texts and stored bytes.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << ::testing::PrintToString(bytes.toStdString());
}

namespace tessaly::import {
namespace {

using test::MemorySourceTable;
using Cells = std::vector<std::vector<SourceCell>>;

// Each test starts from a database holding only the table keep with two rows, which
// expectUntouched checks after a failed import; every statement the import sends is recorded in
// sent so tests can compare the exact sequence.
class ImportRunTest : public tessaly::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The keep rows mix an integer and a text value, so the group_concat result "1,two"
        // catches any change of value, type or order; an import named KEEP or keep also collides
        // with this table, since SQLite table names ignore case.
        exec(QStringLiteral("CREATE TABLE keep(a); INSERT INTO keep VALUES (1), ('two');"));
    }

    // Sends through ExecSQL; remembers each statement (its start only, when long).
    SqlSender sender()
    {
        // The third ExecSQL argument is the same flag that reportErrorsInTheImport sets: without
        // it the tests expect the manager's own dialog in errors(), with it they expect errors()
        // empty and the engine's reason in the outcome message.
        return [this](const QByteArray &sql) {
            // Only the record is shortened, never the SQL sent: a statement over 200 bytes is kept
            // as its first 100 bytes plus "...", which still holds a prefix such as "INSERT INTO t
            // (n, s) VALUES (".
            sent << (sql.size() > 200 ? sql.left(100) + "..." : sql);
            return dm.ExecSQL(&conn, QString::fromUtf8(sql), m_importReportsErrors);
        };
    }
    ImportOutcome run(SourceTable &table, bool withData, CopyProgress progress = {},
                      const QString &target = QStringLiteral("t"))
    {
        // A single request describes the whole run: target name, source, whether rows are copied,
        // the sender for SQL text and the progress callback, which may be empty.
        ImportRequest request{target, &table, withData, sender(), std::move(progress)};
        // The fixture pointer travels as the intptr_t context and is cast back in ManagerCallback,
        // which runs the rows against the same connection.
        if (m_boundRows)
            request.sendRows = RowsOverCallback(&ManagerCallback, reinterpret_cast<intptr_t>(this));
        if (m_importReportsErrors)
            request.refusal = [this] { return dm.errorContent(); };
        return RunImport(request);
    }
    // Rows go with bound values, as the manager takes them.
    void useBoundRows() { m_boundRows = true; }
    // The manager runs the SQL quietly and hands the engine's message to the
    // import, as it does for a plug-in that reports its own failures.
    void reportErrorsInTheImport() { m_importReportsErrors = true; }
    // What the manager window answers for the rows command.
    static int32_t ManagerCallback(intptr_t context, uint32_t command, const char *text)
    {
        auto *self = reinterpret_cast<ImportRunTest *>(context);
        // Any command other than the rows command is answered 0 and leaves sent unchanged.
        if (command != suite::import_command::kRunRows)
            return 0;
        // A null text is answered 1 without running or recording anything.
        if (!text)
            return 1;
        // A fixed marker stands in for the rows text, so the bound-rows tests can check that rows
        // took this path and that no INSERT text went through ExecSQL.
        self->sent << QByteArray("rows");
        // The answer is 1 when the rows were executed and 0 when the data module refused them.
        return self->dm.ExecImportRows(&self->conn, text, self->m_importReportsErrors) ? 1 : 0;
    }
    void checkEveryValue();
    void checkRealsKeepEveryBit();
    void checkSourceErrorRollsBack();
    bool tableExists(const QString &name)
    {
        // The name is bound as a parameter, so names with spaces such as "new table" need no
        // quoting; step is true only when a row matches.
        SqliteStatement statement = conn.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?1"));
        statement.bindText(1, name.toUtf8());
        return statement.step();
    }
    // The database as the test set it up: the only table, its rows unchanged.
    void expectUntouched()
    {
        // A count of 1 means keep is the only entry in sqlite_master: any table left behind by a
        // failed import would raise it.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")), 1);
        EXPECT_EQ(textOf(QStringLiteral("SELECT group_concat(a, ',') FROM keep")), QStringLiteral("1,two"));
        EXPECT_EQ(textOf(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        // A failed import must end its transaction with ROLLBACK rather than leave it open.
        EXPECT_FALSE(conn.inTransaction());
    }

    // Cleared by tests that run several imports in one test, so each run is checked on its own.
    QList<QByteArray> sent;
    bool m_boundRows = false;
    bool m_importReportsErrors = false;
};

// A value as read back: its storage class and its bytes or number.
struct Stored {
    // The codes follow SQLite's storage class numbering, so they compare directly with columnType;
    // for null only the type is checked.
    int type; // 1 integer, 2 real, 3 text, 4 blob, 5 null
    int64_t integer = 0;
    double real = 0;
    QByteArray bytes;
};

Stored Int(int64_t v) { return {1, v, 0, {}}; }
Stored Real(double v) { return {2, 0, v, {}}; }
Stored Txt(const QByteArray &v) { return {3, 0, 0, v}; }
Stored Blob(const QByteArray &v) { return {4, 0, 0, v}; }
Stored Null() { return {5, 0, 0, {}}; }

// Every byte value from 0 to 255 once, NUL and bytes that are not valid UTF-8 included, so a blob
// must come back byte for byte.
QByteArray AllBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

TEST_F(ImportRunTest, every_value_reads_back_exactly)
{
    checkEveryValue();
}

TEST_F(ImportRunTest, every_value_reads_back_exactly_as_bound_rows)
{
    useBoundRows();
    checkEveryValue();
    // Proves the rows went through ManagerCallback and none as INSERT text through ExecSQL.
    EXPECT_TRUE(sent.contains(QByteArray("rows")));
    for (const QByteArray &statement : sent)
        EXPECT_FALSE(statement.startsWith("INSERT")) << statement.toStdString();
}

void ImportRunTest::checkEveryValue()
{
    const double inf = std::numeric_limits<double>::infinity();
    // Quotes, CRLF, a tab, multi-byte UTF-8 characters and an SQL tail that would drop keep if
    // spliced in unescaped; it must come back as the same text.
    const QByteArray quoted = "it's \"quoted\"\r\nline 2\tK\xc3\xa4se \xf0\x9f\x98\x80 ');DROP TABLE keep;--";
    const QByteArray invalid("a\xff\xc0\x80" "b");
    // The length 4 is given explicitly so the bytes after the NUL are kept; such a value must come
    // back as a blob, as must the invalid UTF-8 one above.
    const QByteArray withNul("a\0b'", 4);
    // The kind decides the stored class: the int64 maximum of a LargeInt becomes text, NaN becomes
    // null, a real in an Unknown column becomes text with 17 significant digits, Bcd and Currency
    // become reals while FmtBcd keeps its exact text, and "1e5" is stored as text.
    const struct {
        SourceKind kind;
        SourceCell cell;
        Stored stored;
    } cases[] = {
        {SourceKind::LargeInt, SourceCell::fromInteger(std::numeric_limits<int64_t>::max()), Txt("9223372036854775807")},
        {SourceKind::Integer, SourceCell::fromInteger(std::numeric_limits<int64_t>::min()), Int(std::numeric_limits<int64_t>::min())},
        {SourceKind::Float, SourceCell::fromReal(0.1 + 0.2), Real(0.1 + 0.2)},
        {SourceKind::Float, SourceCell::fromReal(-1.2345678901234567e-300), Real(-1.2345678901234567e-300)},
        {SourceKind::Float, SourceCell::fromReal(4.9e-324), Real(4.9e-324)},
        {SourceKind::Float, SourceCell::fromReal(3.0), Real(3.0)},
        {SourceKind::Blob, SourceCell::fromReal(2.0), Real(2.0)},  // no affinity: still a real
        {SourceKind::Float, SourceCell::fromReal(std::nan("")), Null()},
        {SourceKind::Float, SourceCell::fromReal(inf), Real(inf)},
        {SourceKind::Float, SourceCell::fromReal(-inf), Real(-inf)},
        {SourceKind::Unknown, SourceCell::fromReal(0.1 + 0.2), Txt("0.30000000000000004")},
        {SourceKind::Bcd, SourceCell::fromExact("-12.50"), Real(-12.5)},
        {SourceKind::Currency, SourceCell::fromExact("922337203685477.5807"), Real(922337203685477.5807)},
        {SourceKind::FmtBcd, SourceCell::fromExact("-12.50"), Txt("-12.50")},
        {SourceKind::FmtBcd, SourceCell::fromExact("12345678901234567890.123456789"), Txt("12345678901234567890.123456789")},
        {SourceKind::Integer, SourceCell::fromExact("123"), Int(123)},
        {SourceKind::Blob, SourceCell::fromExact("1e5"), Txt("1e5")},     // not a plain decimal: quoted
        {SourceKind::Blob, SourceCell::fromExact("1);--"), Txt("1);--")},
        {SourceKind::Date, SourceCell::fromText("2024-02-29"), Txt("2024-02-29")},
        {SourceKind::DateTime, SourceCell::fromText("2024-02-29T23:59:59.123"), Txt("2024-02-29T23:59:59.123")},
        {SourceKind::Memo, SourceCell::fromText(quoted), Txt(quoted)},
        {SourceKind::Memo, SourceCell::fromText(""), Txt("")},
        {SourceKind::Memo, SourceCell::fromText(invalid), Blob(invalid)},
        {SourceKind::String, SourceCell::fromText(withNul), Blob(withNul)},
        {SourceKind::Blob, SourceCell::fromBlob(AllBytes()), Blob(AllBytes())},
        {SourceKind::Blob, SourceCell::fromBlob(""), Blob("")},
        {SourceKind::String, SourceCell::null(), Null()},
        {SourceKind::Blob, SourceCell::null(), Null()},
    };
    std::vector<SourceColumn> columns;
    std::vector<SourceCell> row;
    for (const auto &c : cases) {
        // One column per case, named c0, c1 and so on from the count so far, with the case's kind.
        columns.push_back({QStringLiteral("c%1").arg(columns.size()), c.kind, 0});
        row.push_back(c.cell);
    }
    // Two identical rows, so the checks below run twice and outcome.rows must be 2.
    MemorySourceTable table(columns, Cells{row, row});
    // Moving the cursor first proves the import rewinds: firstCalls must be 1 below.
    table.next(); // the preview moved the cursor: the copy starts again at the first row
    const ImportOutcome outcome = run(table, true);
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.created);
    EXPECT_EQ(outcome.rows, 2);
    // Two cells per row are not valid UTF-8 (the invalid text and the text with a NUL), and there
    // are two rows: 2 × 2 = 4.
    EXPECT_EQ(outcome.nonUtf8Values, 4);
    EXPECT_TRUE(outcome.message.isEmpty());
    EXPECT_EQ(table.firstCalls(), 1);
    // No manager dialog was shown during a successful run.
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();

    SqliteStatement statement = conn.prepare(QStringLiteral("SELECT * FROM t"));
    for (int r = 0; r < 2; ++r) {
        ASSERT_TRUE(statement.step());
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const Stored &want = cases[i].stored;
            // The type is asserted because comparing a value read as the wrong class would mean
            // nothing.
            ASSERT_EQ(statement.columnType(i), want.type) << "column " << i;
            if (want.type == 1) {
                EXPECT_EQ(statement.columnInteger(i), want.integer) << "column " << i;
            } else if (want.type == 2) {
                EXPECT_EQ(statement.columnReal(i), want.real) << "column " << i; // bit for bit, no tolerance
            } else if (want.type == 3 || want.type == 4) {
                // Text and blob are compared as raw bytes, so invalid UTF-8 and embedded NUL must
                // survive exactly.
                EXPECT_EQ(statement.columnBytes(i), want.bytes) << "column " << i;
            }
        }
    }
    // Exactly two rows were stored.
    EXPECT_FALSE(statement.step());
}

TEST_F(ImportRunTest, reals_keep_every_bit)
{
    checkRealsKeepEveryBit();
}

TEST_F(ImportRunTest, reals_keep_every_bit_as_bound_rows)
{
    useBoundRows();
    checkRealsKeepEveryBit();
}

void ImportRunTest::checkRealsKeepEveryBit()
{
    const std::vector<double> values = tessaly::test::RandomBitReals(5000);
    // Each value goes into a Float column and a Blob column; the generator ignores the column
    // index, so both get the same double.
    MemorySourceTable table({{QStringLiteral("r"), SourceKind::Float, 0}, {QStringLiteral("b"), SourceKind::Blob, 0}},
                            int64_t(values.size()),
                            [&](int64_t row, int) { return SourceCell::fromReal(values[size_t(row)]); });
    ASSERT_TRUE(run(table, true).ok);
    // rowid order matches insertion order, so row k lines up with values[k].
    SqliteStatement statement = conn.prepare(QStringLiteral("SELECT r, b FROM t ORDER BY rowid"));
    int differ = 0;
    for (const double value : values) {
        ASSERT_TRUE(statement.step());
        for (int column = 0; column < 2; ++column) {
            // A value counts as kept only when it comes back as a real and compares equal;
            // otherwise its stored bytes are printed at 17 digits for comparison.
            if (statement.columnType(column) != 2 || statement.columnReal(column) != value) {
                ADD_FAILURE() << std::setprecision(17) << value << " came back as "
                              << statement.columnBytes(column).toStdString();
                // The check gives up at the sixth mismatch to keep the output short.
                if (++differ > 5)
                    return;
            }
        }
    }
}

// Cases: 0 rows send no INSERT, 500 fit one, 501 need two, 1201 need three (500, 500, 201), and
// ten rows of 300 KB text need three rather than ten, so the size limit closes batches as well as
// the row count.
TEST_F(ImportRunTest, statements_come_in_order_and_in_batches_of_500_rows_or_about_1_mb)
{
    const struct {
        int64_t rows;
        int textBytes;
        int inserts;
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {500, 1, 1}, {501, 1, 2}, {1201, 1, 3}, {10, 300 * 1024, 3}};
    for (const auto &c : cases) {
        sent.clear();
        // Each case creates t afresh, since the import issues a plain CREATE TABLE.
        exec(QStringLiteral("DROP TABLE IF EXISTS t"));
        const QByteArray text(c.textBytes, 'x');
        MemorySourceTable table({{QStringLiteral("n"), SourceKind::Integer, 0}, {QStringLiteral("s"), SourceKind::Memo, 0}},
                                c.rows, [&](int64_t row, int column) {
                                    return column == 0 ? SourceCell::fromInteger(row) : SourceCell::fromText(text);
                                });
        std::vector<int64_t> reported;
        const ImportOutcome outcome = run(table, true, [&](int64_t rows) {
            reported.push_back(rows);
            return true;
        });
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        EXPECT_EQ(outcome.rows, c.rows);
        // Three statements besides the INSERTs: BEGIN, CREATE TABLE and COMMIT.
        ASSERT_EQ(sent.size(), c.inserts + 3) << c.rows;
        EXPECT_EQ(sent.front(), "BEGIN;");
        // Column definitions are separated by CRLF; Integer maps to INTEGER and Memo to TEXT.
        EXPECT_EQ(sent[1], "CREATE TABLE t (\r\nn INTEGER,\r\ns TEXT);");
        EXPECT_EQ(sent.back(), "COMMIT;");
        for (int i = 2; i < sent.size() - 1; ++i)
            EXPECT_TRUE(sent[i].startsWith("INSERT INTO t (n, s) VALUES (")) << sent[i].toStdString();
        // Progress is reported once per INSERT batch, the last report being the total; with zero
        // rows it is never called.
        EXPECT_EQ(reported.size(), size_t(c.inserts));
        if (!reported.empty()) {
            EXPECT_EQ(reported.back(), c.rows);
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t")), c.rows);
        // Sum of 0 to rows − 1, for example 1201 × 1200 / 2 = 720600 for 1201 rows.
        EXPECT_EQ(scalar(QStringLiteral("SELECT sum(n) FROM t")), c.rows * (c.rows - 1) / 2);
        // Every text cell keeps its full length: only the record in sent was shortened.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t WHERE length(s) = %1").arg(c.textBytes)), c.rows);
    }
}

TEST_F(ImportRunTest, structure_only_sends_the_create_table_statement_alone)
{
    MemorySourceTable table({{QStringLiteral("order"), SourceKind::Integer, 0}, {QStringLiteral("Name"), SourceKind::String, 20}},
                            Cells{{SourceCell::fromInteger(1), SourceCell::fromText("x")}});
    const ImportOutcome outcome = run(table, false, {}, QStringLiteral("new table"));
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.created);
    EXPECT_EQ(outcome.rows, 0);
    // Without data there is no BEGIN or COMMIT; "order" and "new table" are double-quoted while
    // Name is not, and a String of size 20 becomes VARCHAR(20).
    EXPECT_EQ(sent, QList<QByteArray>{"CREATE TABLE \"new table\" (\r\n\"order\" INTEGER,\r\nName VARCHAR(20));"});
    EXPECT_TRUE(tableExists(QStringLiteral("new table")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"new table\"")), 0);
    // The source is never read when only the structure is copied.
    EXPECT_EQ(table.firstCalls(), 0);
}

TEST_F(ImportRunTest, a_rejected_create_table_rolls_back_and_creates_nothing)
{
    MemorySourceTable table({{QStringLiteral("a"), SourceKind::Integer, 0}}, Cells{{SourceCell::fromInteger(1)}});
    const ImportOutcome outcome = run(table, true, {}, QStringLiteral("KEEP"));
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.created);
    // The failed CREATE TABLE is followed by ROLLBACK and no INSERT.
    EXPECT_EQ(sent, (QList<QByteArray>{"BEGIN;", "CREATE TABLE KEEP (\r\na INTEGER);", "ROLLBACK;"}));
    EXPECT_EQ(outcome.message, QStringLiteral("The table KEEP could not be created. Nothing was imported."));
    // Exactly one dialog: the ROLLBACK adds none.
    EXPECT_EQ(errors().size(), 1); // the manager's own dialog, once
    expectUntouched();

    sent.clear();
    const ImportOutcome structure = run(table, false, {}, QStringLiteral("keep"));
    EXPECT_FALSE(structure.ok);
    // Without data only the CREATE TABLE is sent, so there is nothing to roll back.
    EXPECT_EQ(sent.size(), 1);
    expectUntouched();
}

TEST_F(ImportRunTest, a_rejected_create_table_reported_by_the_import_says_why_and_shows_nothing_itself)
{
    reportErrorsInTheImport();
    MemorySourceTable table({{QStringLiteral("a"), SourceKind::Integer, 0}}, Cells{{SourceCell::fromInteger(1)}});
    for (const bool withData : {true, false}) {
        const ImportOutcome outcome = run(table, withData, {}, QStringLiteral("KEEP"));
        EXPECT_FALSE(outcome.ok);
        // The engine's reason is spliced in after a colon; only the run with data adds "Nothing
        // was imported."
        EXPECT_EQ(outcome.message, withData ? QStringLiteral("The table KEEP could not be created: table KEEP already "
                                                             "exists. Nothing was imported.")
                                            : QStringLiteral("The table KEEP could not be created: table KEEP already "
                                                             "exists."));
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    expectUntouched();
}

TEST_F(ImportRunTest, a_source_error_deep_in_the_table_rolls_everything_back)
{
    checkSourceErrorRollsBack();
}

TEST_F(ImportRunTest, a_source_error_deep_in_the_table_rolls_bound_rows_back)
{
    useBoundRows();
    checkSourceErrorRollsBack();
}

void ImportRunTest::checkSourceErrorRollsBack()
{
    MemorySourceTable table({{QStringLiteral("n"), SourceKind::Integer, 0}, {QStringLiteral("s"), SourceKind::String, 10}},
                            1000000, [](int64_t row, int column) {
                                return column == 0 ? SourceCell::fromInteger(row) : SourceCell::fromText("some text");
                            });
    // The failing row is zero-based; the message below counts from one, so 499999 is reported as
    // row 500000.
    table.failAtRow(499999, QStringLiteral("Connection to the server was lost."));
    const ImportOutcome outcome = run(table, true);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.created);
    EXPECT_FALSE(outcome.stopped);
    // Rows already sent are not counted, since the rollback removed them.
    EXPECT_EQ(outcome.rows, 0);
    EXPECT_EQ(outcome.message, QStringLiteral("Reading the source table failed at row 500000: Connection to the server "
                                              "was lost. Nothing was imported."));
    EXPECT_EQ(sent.back(), "ROLLBACK;");
    // A source failure is reported only in the outcome, without a manager dialog.
    EXPECT_TRUE(errors().isEmpty());
    expectUntouched();
}

TEST_F(ImportRunTest, stop_rolls_everything_back)
{
    MemorySourceTable table({{QStringLiteral("n"), SourceKind::Integer, 0}}, 100000,
                            [](int64_t row, int) { return SourceCell::fromInteger(row); });
    // Progress arrives per batch of 500 rows, so the report for 1500 rows is the first to return
    // false and stops the import.
    const ImportOutcome outcome = run(table, true, [](int64_t rows) { return rows < 1500; });
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.message, QStringLiteral("The import was stopped at row 1500. Nothing was imported."));
    EXPECT_EQ(sent.back(), "ROLLBACK;");
    // The cursor is at zero-based row 1499, the 1500th row: nothing past the stopped batch was
    // read.
    EXPECT_EQ(table.position(), 1499); // reading stopped with the copy
    expectUntouched();
}

// A small tmpfs for the database, or, where no file system can be mounted,
// a page limit that fails the same way ("database or disk is full").
class FullDiskTest : public ImportRunTest {
protected:
    // Sets up the connection itself instead of calling ImportRunTest::SetUp, so the database file
    // can be placed on the mount point.
    void SetUp() override
    {
        InstallPromptService(&prompts);
        const QString mountPoint = path(QStringLiteral("small"));
        QDir().mkpath(mountPoint);
        // mount returns 0 on success; without the privilege it fails and the test falls back to
        // the page limit.
        m_mounted = mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=512k") == 0;
        conn.setDriver(tessaly::test::EngineLibrary());
        conn.setDatabase(m_mounted ? mountPoint + QStringLiteral("/full.db") : path(QStringLiteral("full.db")));
        ASSERT_TRUE(dm.OpenDatabase(&conn, {}));
        exec(QStringLiteral("CREATE TABLE keep(a); INSERT INTO keep VALUES (1), ('two');"));
        if (!m_mounted)
            exec(QStringLiteral("PRAGMA max_page_count = %1").arg(512 * 1024 / 4096));
    }
    void TearDown() override
    {
        // The connection is closed first, since a file system with an open file cannot be
        // unmounted.
        conn.close();
        if (m_mounted)
            umount(path(QStringLiteral("small")).toLocal8Bit().constData());
        ImportRunTest::TearDown();
    }
    bool m_mounted = false;
};

TEST_F(FullDiskTest, a_full_disk_reported_by_the_import_is_one_message_with_the_reason)
{
    reportErrorsInTheImport();
    useBoundRows();
    MemorySourceTable table({{QStringLiteral("s"), SourceKind::Memo, 0}}, 100000,
                            [](int64_t row, int) { return SourceCell::fromText(QByteArray(100, char('a' + row % 26))); });
    const ImportOutcome outcome = run(table, true);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("Writing to the target table failed at row ")))
        << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.endsWith(QStringLiteral(": database or disk is full. Nothing was imported.")))
        << outcome.message.toStdString();
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString(); // the ROLLBACK's own failure neither
    EXPECT_EQ(sent.back(), "ROLLBACK;");
    expectUntouched();
}

TEST_F(FullDiskTest, a_full_disk_rolls_back_and_says_so)
{
    MemorySourceTable table({{QStringLiteral("s"), SourceKind::Memo, 0}}, 100000,
                            [](int64_t row, int) { return SourceCell::fromText(QByteArray(100, char('a' + row % 26))); });
    const ImportOutcome outcome = run(table, true);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.created);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("Writing to the target table failed at row ")))
        << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.endsWith(QStringLiteral(". Nothing was imported.")));
    // Without reportErrorsInTheImport the engine's reason shows in the manager's dialog, while the
    // outcome message gives only the row.
    EXPECT_TRUE(errors().value(0).contains(QStringLiteral("full"))) << errors().join(u'\n').toStdString();
    EXPECT_EQ(sent.back(), "ROLLBACK;");
    expectUntouched();
}

} // namespace
} // namespace tessaly::import
