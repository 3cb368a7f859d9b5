/*
 * Runs dm against the DbTest fixture's connection conn. The tests cover rejecting damaged files
 * and a foreign library, busy timeouts, catalog reads with awkward names, building TMetaItem from
 * catalog rows and the failure values, and the failed mark with its one reopen. They also cover
 * repositioning after a refresh, and the warning and info prompts. Reported errors are read
 * through errors(), and prompts is cleared before an attempt so that errors() holds only the
 * messages of that attempt. Scripted prompt answers are queued with prompts.enqueue.
 */
#include "db_fixture.h"

#include "sql_names.h"

#include <QFile>

using namespace tessaly;
using namespace tessaly::test;

namespace {

class DmCatalogTest : public DbTest {};

// Returns the path it was given, so a call can create a file and initialise the variable that
// names it.
QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

TEST_F(DmCatalogTest, bad_files_give_the_open_error_and_leave_a_usable_connection)
{
    // Three thousand rows of 100 random bytes make a file of many pages, so cutting it in half
    // removes real data, not just free space.
    exec(QStringLiteral("create table t(a); with recursive n(i) as (select 1 union all select i + 1 from n "
                        "where i < 3000) insert into t select randomblob(100) from n"));
    // The connection is closed before the file is read, so the copied bytes are the complete file
    // on disk.
    conn.close();
    QFile original(conn.database());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    const QString good = conn.database();
    // The three damaged copies are half the file, 4096 bytes of text with no database header, and
    // the first 50 bytes, which is shorter than SQLite's 100-byte header.
    const QString truncated = WriteFile(path(QStringLiteral("truncated.db")), bytes.left(bytes.size() / 2));
    const QString text = WriteFile(path(QStringLiteral("text.db")), QByteArray(4096, 'x'));
    const QString headerOnly = WriteFile(path(QStringLiteral("short.db")), bytes.left(50));
    // After each failed open the good file is opened again and must still count 3000 rows, which
    // shows that a failure leaves the connection reusable.
    for (const QString &bad : {text, truncated, headerOnly}) {
        prompts.clear();
        conn.setDatabase(bad);
        EXPECT_FALSE(dm.OpenDatabase(&conn, {})) << bad.toStdString();
        ASSERT_EQ(errors().size(), 1) << bad.toStdString();
        // A message is a title and a detail joined by '|'.
        EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("Error during open database:|"))) << errors()[0].toStdString();
        EXPECT_FALSE(conn.connected());
        EXPECT_EQ(conn.failedMark(), 0) << "the open itself sets no mark";
        conn.setDatabase(good);
        ASSERT_TRUE(dm.OpenDatabase(&conn, {}));
        EXPECT_EQ(dm.CountRows(&conn, QStringLiteral("t")), 3000);
    }
    // Pointing the driver at the text file, not the database, is expected to be rejected with "not
    // a SQLite library".
    conn.setDriver(text);
    prompts.clear();
    EXPECT_FALSE(dm.OpenDatabase(&conn, {}));
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].contains(QStringLiteral("not a SQLite library"))) << errors()[0].toStdString();
}

TEST_F(DmCatalogTest, a_database_locked_by_another_process_fails_after_the_busy_timeout)
{
    exec(QStringLiteral("create table t(a); insert into t values(1)"));
    QProcess holder;
    // The helper process takes an exclusive lock, inserts a row without committing, prints a line
    // and then blocks reading stdin.
    holder.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3,sys,time\nc=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                                 "c.execute('begin exclusive')\nc.execute('insert into t values(2)')\n"
                                 "print('locked',flush=True)\nsys.stdin.read()"),
                  conn.database()});
    // Waiting for the printed line makes sure the lock is held before the open is tried.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    prompts.clear();
    EXPECT_FALSE(dm.OpenDatabase(&conn, {}));
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Error during open database:|database is locked")});
    // Closing stdin lets the helper exit, which ends its transaction. The open then succeeds and
    // sees only the committed row.
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
    ASSERT_TRUE(dm.OpenDatabase(&conn, {}));
    EXPECT_EQ(dm.CountRows(&conn, QStringLiteral("t")), 1) << "the holder's insert was never committed";
}

// Tables, indexes and triggers whose names contain quotes, spaces, keywords and non-ASCII letters
// must be read back exactly. No error may be reported while doing so.
TEST_F(DmCatalogTest, catalog_reads_bind_and_quote_awkward_names)
{
    exec(kOddCreate);
    exec(QStringLiteral("CREATE INDEX \"i'x\" ON %1(\"select\"); CREATE TRIGGER \"t r\" AFTER INSERT ON %1 "
                        "BEGIN SELECT 1; END; INSERT INTO %1 VALUES (1, 'a', 1.5, 'q', x'01')")
             .arg(QuoteIdentifier(kOddTable)));
    auto info = dm.ReadTableInfo(&conn, kOddTable, false);
    ASSERT_TRUE(info->isOpen());
    QStringList columns;
    for (; !info->eof(); info->next())
        columns << info->text(QStringLiteral("name"));
    EXPECT_EQ(columns, (QStringList{QStringLiteral("id"), QStringLiteral("select"), QStringLiteral("sp ace"),
                                    QStringLiteral("quo\"te"), QStringLiteral("\u00fcn\u00ef")}));
    auto indexes = dm.ReadIndexes(&conn, kOddTable);
    EXPECT_EQ(indexes->text(QStringLiteral("name")), QStringLiteral("i'x"));
    auto triggers = dm.ReadTriggers(&conn, kOddTable);
    EXPECT_EQ(triggers->text(QStringLiteral("name")), QStringLiteral("t r"));
    EXPECT_EQ(dm.CountRows(&conn, kOddTable), 1);
    // ObjectKind answers 1 for a table, 3 for an index and 4 for a trigger.
    EXPECT_EQ(dm.ObjectKind(&conn, kOddTable), 1);
    EXPECT_EQ(dm.ObjectKind(&conn, QStringLiteral("i'x")), 3);
    EXPECT_EQ(dm.ObjectKind(&conn, QStringLiteral("t r")), 4);
    EXPECT_TRUE(dm.ObjectSQL(&conn, QStringLiteral("i'x")).startsWith(QStringLiteral("CREATE INDEX")));
    auto table = dm.OpenTable(&conn, kOddTable);
    ASSERT_TRUE(table->isOpen());
    EXPECT_EQ(table->text(QStringLiteral("quo\"te")), QStringLiteral("q"));
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
}

TEST_F(DmCatalogTest, meta_items_come_from_catalog_rows)
{
    exec(QStringLiteral("create table t(a unique); create view v as select * from t"));
    auto master = dm.ReadMaster(&conn);
    std::vector<std::unique_ptr<TMetaItem>> items;
    for (; !master->eof(); master->next())
        items.push_back(std::make_unique<TMetaItem>(master.get()));
    // sqlite_master also lists the automatic index made for the unique column, so there are three
    // items.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->Kind, 1);
    EXPECT_EQ(items[0]->SQL, QStringLiteral("CREATE TABLE t(a unique);"));
    // TMetaItem Kind numbers differ from ObjectKind: this automatic index is 4 and the view below
    // is 2.
    EXPECT_EQ(items[1]->Kind, 4);
    EXPECT_EQ(items[1]->TableName, QStringLiteral("t"));
    // An automatic index has no SQL text, so only the appended semicolon remains.
    EXPECT_EQ(items[1]->SQL, QStringLiteral(";")) << "automatic index";
    EXPECT_EQ(items[2]->Kind, 2);
    EXPECT_GT(items[0]->RootPage, 0);
    // An item built without a row starts unloaded. It counts as loaded, with Kind 0, only while it
    // has a parent, and clearing the parent unloads it again.
    TMetaItem column(nullptr);
    EXPECT_FALSE(column.Loaded);
    column.SetParent(items[0].get());
    EXPECT_TRUE(column.Loaded);
    EXPECT_EQ(column.Kind, 0);
    column.SetParent(nullptr);
    EXPECT_FALSE(column.Loaded);
}

TEST_F(DmCatalogTest, failures_show_their_instruction_and_answer_the_failure_value)
{
    // The failure values are 0 rows, a closed query and a closed table. The quiet ReadTableInfo
    // call adds nothing, so three calls give exactly the three messages below.
    EXPECT_EQ(dm.CountRows(&conn, QStringLiteral("missing")), 0);
    EXPECT_FALSE(dm.OpenQuery(&conn, QStringLiteral("select * from missing"))->isOpen());
    EXPECT_FALSE(dm.OpenTable(&conn, QStringLiteral("missing"))->isOpen());
    auto quiet = dm.ReadTableInfo(&conn, QStringLiteral("x)"), true);
    EXPECT_EQ(errors(), (QStringList{QStringLiteral("Query error:|no such table: missing"),
                                     QStringLiteral("Query error:|no such table: missing"),
                                     QStringLiteral("Table error:|no such table: missing")}));
    // A name with no catalog row answers 0 and an empty string without a message. With
    // dm.collation unset here, no failed mark remains.
    EXPECT_EQ(dm.ObjectKind(&conn, QStringLiteral("missing")), 0);
    EXPECT_EQ(dm.ObjectSQL(&conn, QStringLiteral("missing")), QString());
    EXPECT_EQ(conn.failedMark(), 0) << "no row is no failure";
}

TEST_F(DmCatalogTest, a_failed_operation_reopens_once_with_the_windows_collation)
{
    // With a collation and an owner window set, a failed operation leaves the failed mark at 1.
    dm.collation = "BYLOCALE";
    conn.setOwner(0x1234);
    dm.CountRows(&conn, QStringLiteral("missing"));
    ASSERT_EQ(conn.failedMark(), 1);
    // The next statement sends one message, operation 103, to the owner window and clears the
    // mark. A following healthy statement sends nothing more.
    exec(QStringLiteral("create table c(x text collate BYLOCALE)"));
    ASSERT_EQ(dm.messages.size(), 1u);
    EXPECT_EQ(dm.messages[0].window, 0x1234);
    EXPECT_EQ(dm.messages[0].operation, 103);
    EXPECT_EQ(conn.failedMark(), 0);
    exec(QStringLiteral("select 1"));
    EXPECT_EQ(dm.messages.size(), 1u) << "a healthy connection is not reopened";
}

// Inside an open transaction a failure still sets the mark, but no reopen happens. Both inserts
// therefore commit in the same transaction.
TEST_F(DmCatalogTest, the_failed_mark_keeps_an_open_transaction)
{
    exec(QStringLiteral("create table t(a); begin; insert into t values(1)"));
    EXPECT_FALSE(dm.ExecSQL(&conn, QStringLiteral("bogus"), true));
    ASSERT_EQ(conn.failedMark(), 1);
    exec(QStringLiteral("insert into t values(2); commit"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from t")), 2);
    EXPECT_TRUE(dm.messages.empty()) << "no reopen inside a transaction";
}

// One refresh case: the mode passed to RefreshTable, SQL run between locating and refreshing, and
// the value RefreshTable must return.
struct RefreshCase {
    int mode;
    const char *change;
    int64_t expectedRow; // rowid of the row shown afterwards
    int64_t answer;
};

class RefreshTableTest : public DbTest, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshTableTest, reloads_and_repositions)
{
    exec(QStringLiteral("create table t(a); insert into t(rowid, a) values(1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')"));
    auto table = dm.OpenTable(&conn, QStringLiteral("t"));
    ASSERT_TRUE(table->locate(2));
    exec(QString::fromLatin1(GetParam().change));
    EXPECT_EQ(dm.RefreshTable(table.get(), GetParam().mode), GetParam().answer);
    EXPECT_EQ(table->currentRowId(), GetParam().expectedRow);
}

// The table is located on rowid 2 before each change. Mode 0 shows rowid 1. Mode 1 stays on rowid
// 2, or shows rowid 4 once rowid 2 is deleted. Modes 0 and 1 both return 2, while mode 2 shows and
// returns the newly inserted rowid 3000.
INSTANTIATE_TEST_SUITE_P(Modes, RefreshTableTest,
                         ::testing::Values(RefreshCase{0, "select 1", 1, 2}, RefreshCase{1, "update t set a = 'x'", 2, 2},
                                           RefreshCase{1, "delete from t where rowid = 2", 4, 2},
                                           RefreshCase{2, "insert into t(rowid, a) values(3000, 'e')", 3000, 3000}));

TEST_F(DmCatalogTest, refresh_of_a_table_that_went_reports_its_name)
{
    exec(QStringLiteral("create table t(a); insert into t values(1)"));
    auto table = dm.OpenTable(&conn, QStringLiteral("t"));
    exec(QStringLiteral("drop table t"));
    // Refreshing a dropped table reports one error whose title quotes the table name.
    dm.RefreshTable(table.get(), 1);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("Refresh table \"t\" error:|"))) << errors()[0].toStdString();
    // A null table gives -1, and so does asking a plain query for its current rowid.
    EXPECT_EQ(dm.RefreshTable(nullptr, 0), -1);
    EXPECT_EQ(TdmCore::CurrentRowId(dm.OpenQuery(&conn, QStringLiteral("select 1")).get()), -1);
}

TEST_F(DmCatalogTest, confirm_and_info_use_the_warning_and_info_boxes)
{
    // Only one answer is queued, so the second Confirm finds the queue empty and returns false.
    prompts.enqueue(true);
    EXPECT_TRUE(dm.Confirm(QStringLiteral("Drop it?")));
    EXPECT_FALSE(dm.Confirm(QStringLiteral("Again?")));
    EXPECT_TRUE(dm.ShowInfo(QStringLiteral("Done:"), QStringLiteral("details")));
    // All three prompts are recorded. Confirm uses a box titled "Warning" with a fixed instruction
    // to press YES, and ShowInfo uses the info kind with the title "Info".
    ASSERT_EQ(prompts.records().size(), 3u);
    EXPECT_EQ(prompts.records()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(prompts.records()[0].content, QStringLiteral("Confirm clicking on the \"YES\"."));
    EXPECT_EQ(prompts.records()[2].kind, QStringLiteral("info"));
    EXPECT_EQ(prompts.records()[2].title, QStringLiteral("Info"));
}

} // namespace
