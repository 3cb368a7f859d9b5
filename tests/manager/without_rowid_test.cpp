// Tables without rowid in a manager window: their records are added, edited,
// deleted and their BLOBs opened by the primary key, like any other table's.
#include "blob_manager.h"
#include "field_editor.h"
#include "manager_fixture.h"
#include "modal_driver.h"
#include "qstring_print.h"
#include "test_support.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tessaly::test {
namespace {

// A one-column key with an awkward table and column name, a composite key
// with a descending part and a collation, a key of each storage class, a
// table longer than the grid's window, and a view over one of them.
const QString kSingle = QStringLiteral("k\u00e9y \"t\" 1");
const QString kScript = QStringLiteral(
    "CREATE TABLE \"k\u00e9y \"\"t\"\" 1\" (\"nom \u00e9\" VARCHAR(20) PRIMARY KEY, v VARCHAR(20), pic BLOB) WITHOUT ROWID;"
    "INSERT INTO \"k\u00e9y \"\"t\"\" 1\" VALUES ('b', 'bee', x'0102'), ('a''s', 'quote', x'ff'),"
    " ('\u00fc', 'umlaut', NULL);"
    "CREATE TABLE pairs (\"gr oup\" VARCHAR(10) COLLATE NOCASE, \"n\u00b0\" INTEGER, v VARCHAR(20),"
    " PRIMARY KEY (\"gr oup\", \"n\u00b0\" DESC)) WITHOUT ROWID;"
    "INSERT INTO pairs VALUES ('b', 1, 'b1'), ('A', 2, 'a2'), ('a', 1, 'a1'), ('B', 3, 'b3');"
    "CREATE TABLE mixed (k PRIMARY KEY, v VARCHAR(20), b BLOB) WITHOUT ROWID;"
    "INSERT INTO mixed VALUES (-7, 'integer', x'07'), (1.5, 'real', x'15'), ('1', 'text', x'31'),"
    " (x'01', 'blob', x'01');"
    "CREATE TABLE many (k VARCHAR(10) PRIMARY KEY, v INTEGER) WITHOUT ROWID;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
    " INSERT INTO many SELECT printf('k%04d', i), i FROM n;"
    "CREATE TABLE empty_keyed (k INTEGER PRIMARY KEY, v) WITHOUT ROWID;"
    "CREATE TABLE numeric_key (k NUMERIC PRIMARY KEY, v VARCHAR(5)) WITHOUT ROWID;"
    "INSERT INTO numeric_key VALUES (1, 'one'), (10, 'ten');"
    "CREATE VIEW vw AS SELECT * FROM pairs;");

// Every row of a table in key order, its values' classes and texts ("|" between).
const QString kSingleRows = QStringLiteral(
    "SELECT \"nom \u00e9\" || '|' || v || '|' || hex(pic) FROM \"k\u00e9y \"\"t\"\" 1\" "
    "ORDER BY 1");

std::vector<PromptRecord> Errors()
{
    std::vector<PromptRecord> found;
    for (const PromptRecord &record : ScriptedPrompts().records()) {
        if (record.kind == QLatin1String("error"))
            found.push_back(record);
    }
    return found;
}

class WithoutRowIdTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        path = makeDatabase(QStringLiteral("keys.db3"), kScript);
        connectTo(path);
    }

    void show(const QString &table, const QString &root = QStringLiteral("Tables"))
    {
        click({root, table});
        ProcessEvents();
    }
    // Makes the cell of the grid row whose column 0 shows text current.
    void selectRow(const QString &text, int column)
    {
        for (int row = 0; row < grid()->model()->rowCount(); ++row) {
            if (grid()->model()->index(row, 0).data().toString() == text) {
                grid()->setFocus();
                grid()->setCurrentIndex(grid()->model()->index(row, column));
                ProcessEvents();
                return;
            }
        }
        ADD_FAILURE() << "no row " << text.toStdString();
    }
    QString current(int column) const
    {
        return grid()->model()->index(grid()->currentIndex().row(), column).data().toString();
    }
    QStringList rows(const QString &sql) const { return rowsOf(path, sql); }
    // Runs "Edit selected field" and types text into the editor's box.
    void editTo(const QString &text)
    {
        ModalDriver<TfEditField> driver([&](TfEditField &editor) {
            auto *box = qobject_cast<QLineEdit *>(editor.valueControl());
            ASSERT_TRUE(box);
            box->setText(text);
            editor.findChild<QPushButton *>(QStringLiteral("bok"))->click();
            EXPECT_FALSE(editor.isVisible()) << "OK closes the editor";
        });
        run("actEditRec");
        EXPECT_TRUE(driver.ran());
    }
    // Runs "Append new record", fills the boxes by field name and presses OK;
    // answers whether the dialog closed.
    bool append(const std::vector<std::pair<QString, QString>> &typed)
    {
        bool came = false;
        bool closed = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("TfSQL3editrec"))
                return;
            poll.stop();
            came = true;
            for (const auto &[field, text] : typed) {
                auto *box = dialog->findChild<QLineEdit *>(field);
                ASSERT_TRUE(box) << field.toStdString();
                box->setText(text);
            }
            dialog->findChild<QPushButton *>(QStringLiteral("bok"))->click();
            closed = !dialog->isVisible();
            if (!closed)
                dialog->reject();
        });
        poll.start();
        run("actNewRec");
        EXPECT_TRUE(came);
        return closed;
    }

    QString path;
};

TEST_F(WithoutRowIdTest, record_actions_are_on_for_tables_without_rowid_and_off_for_views)
{
    for (const QString &table : {kSingle, QStringLiteral("pairs"), QStringLiteral("mixed")}) {
        SCOPED_TRACE(table.toStdString());
        show(table);
        grid()->setCurrentIndex(grid()->model()->index(0, 1));
        ProcessEvents();
        for (const char *name : {"actNewRec", "actEditRec", "actDeleteRec", "actGetInsertSQL", "actEmptyTable",
                                 "actExportData"})
            EXPECT_TRUE(enabled(name)) << name;
        EXPECT_FALSE(enabled("actBlob"));
    }
    show(kSingle);
    selectRow(QStringLiteral("b"), 2);
    EXPECT_TRUE(enabled("actBlob"));
    EXPECT_TRUE(enabled("actDeleteRec"));
    EXPECT_FALSE(enabled("actEditRec"));
    show(QStringLiteral("empty_keyed"));
    EXPECT_TRUE(enabled("actNewRec"));
    for (const char *name : {"actEditRec", "actDeleteRec", "actGetInsertSQL", "actEmptyTable"})
        EXPECT_FALSE(enabled(name)) << name;
    show(QStringLiteral("vw"), QStringLiteral("Views"));
    grid()->setCurrentIndex(grid()->model()->index(0, 1));
    ProcessEvents();
    for (const char *name : {"actNewRec", "actEditRec", "actDeleteRec", "actBlob", "actGetInsertSQL", "actEmptyTable"})
        EXPECT_FALSE(enabled(name)) << name;
}

// The INSERT text of a table without rowid, run into a copy of its table,
// gives back every row with every storage class; "Empty table" empties it.
TEST_F(WithoutRowIdTest, insert_text_and_empty_table_work_on_tables_without_rowid)
{
    show(QStringLiteral("mixed"));
    run("actGetInsertSQL");
    EXPECT_EQ(lastSqlText(), QStringLiteral("INSERT INTO mixed VALUES(\r\n-7, 'integer', X'07');\r\n\r\n"
                                            "INSERT INTO mixed VALUES(\r\n1.5, 'real', X'15');\r\n\r\n"
                                            "INSERT INTO mixed VALUES(\r\n'1', 'text', X'31');\r\n\r\n"
                                            "INSERT INTO mixed VALUES(\r\nX'01', 'blob', X'01');\r\n"));
    const QString copy = makeDatabase(QStringLiteral("copy.db3"),
                                      QStringLiteral("CREATE TABLE mixed (k PRIMARY KEY, v VARCHAR(20), b BLOB) WITHOUT ROWID;") +
                                          lastSqlText());
    const QString classes = QStringLiteral("SELECT typeof(k) || '|' || quote(k) || '|' || v || '|' || hex(b) FROM mixed");
    EXPECT_EQ(rowsOf(copy, classes), rows(classes));

    show(kSingle);
    run("actEmptyTable");
    EXPECT_EQ(lastSqlText(), QStringLiteral("/* make sure the erasure of data */\r\nDELETE FROM \"k\u00e9y \"\"t\"\" 1\""));
    executeLastSqlWindow();
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM \"k\u00e9y \"\"t\"\" 1\"")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM pairs")), QStringList{QStringLiteral("4")});
}

// Each record goes by its own key, whatever its storage class, and only it.
TEST_F(WithoutRowIdTest, delete_removes_exactly_the_record_its_key_finds)
{
    struct Case {
        QString table;
        QString shown;  // column 0 of the row to delete, as the grid shows it
        QString check;  // the table's rows
        QStringList left;
    };
    const QString mixedRows = QStringLiteral("SELECT typeof(k) || ':' || v FROM mixed ORDER BY k");
    const QString pairRows = QStringLiteral("SELECT \"gr oup\" || \"n\u00b0\" FROM pairs ORDER BY 1");
    const Case cases[] = {
        {kSingle, QStringLiteral("a's"), kSingleRows,
         {QStringLiteral("b|bee|0102"), QStringLiteral("\u00fc|umlaut|")}},
        {QStringLiteral("pairs"), QStringLiteral("a"), pairRows,
         {QStringLiteral("A2"), QStringLiteral("B3"), QStringLiteral("b1")}},
        {QStringLiteral("mixed"), QStringLiteral("1.5"), mixedRows,
         {QStringLiteral("integer:integer"), QStringLiteral("text:text"), QStringLiteral("blob:blob")}},
        {QStringLiteral("mixed"), QStringLiteral("1"), mixedRows,
         {QStringLiteral("integer:integer"), QStringLiteral("blob:blob")}},
        {QStringLiteral("mixed"), QString(QChar(1)), mixedRows, {QStringLiteral("integer:integer")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.table + u' ' + c.shown).toStdString());
        show(c.table);
        selectRow(c.shown, 1);
        ScriptedPrompts().enqueue(true);
        run("actDeleteRec");
        EXPECT_EQ(rows(c.check), c.left);
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(grid()->model()->rowCount(), c.left.size());
    }
    // A record deleted behind the window's back is an error, not a silent success.
    show(QStringLiteral("pairs"));
    selectRow(QStringLiteral("b"), 1);
    makeDatabase(QStringLiteral("keys.db3"), QStringLiteral("DELETE FROM pairs WHERE v = 'b1';"));
    ScriptedPrompts().enqueue(true);
    run("actDeleteRec");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].instruction, QStringLiteral("SQL command error:"));
}

// An edit writes the row its key finds, whatever the key's storage class;
// an edited key finds the row by its old values and the grid follows it.
TEST_F(WithoutRowIdTest, the_field_editor_finds_the_row_by_its_key_and_follows_an_edited_key)
{
    show(QStringLiteral("mixed"));
    const std::pair<QString, QString> edits[] = {{QStringLiteral("-7"), QStringLiteral("by integer")},
                                                 {QStringLiteral("1.5"), QStringLiteral("by real")},
                                                 {QStringLiteral("1"), QStringLiteral("by text")},
                                                 {QString(QChar(1)), QStringLiteral("by blob")}};
    for (const auto &[shown, text] : edits) {
        SCOPED_TRACE(text.toStdString());
        selectRow(shown, 1);
        editTo(text);
        EXPECT_EQ(current(1), text);
        EXPECT_EQ(current(0), shown);
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT typeof(k) || ':' || v FROM mixed ORDER BY k")),
              (QStringList{QStringLiteral("integer:by integer"), QStringLiteral("real:by real"),
                           QStringLiteral("text:by text"), QStringLiteral("blob:by blob")}));

    show(QStringLiteral("pairs"));
    selectRow(QStringLiteral("a"), 1);
    EXPECT_EQ(current(2), QStringLiteral("a1"));
    editTo(QStringLiteral("7"));
    EXPECT_EQ(rows(QStringLiteral("SELECT \"gr oup\" || \"n\u00b0\" || v FROM pairs ORDER BY 1")),
              (QStringList{QStringLiteral("A2a2"), QStringLiteral("B3b3"), QStringLiteral("a7a1"),
                           QStringLiteral("b1b1")}));
    EXPECT_EQ(current(2), QStringLiteral("a1")) << "the grid shows the row under its new key";
    EXPECT_EQ(current(1), QStringLiteral("7"));

    // The label names the row by its key.
    show(kSingle);
    selectRow(QStringLiteral("a's"), 0);
    ModalDriver<TfEditField> look([](TfEditField &editor) {
        EXPECT_EQ(editor.findChild<QLabel *>(QStringLiteral("lRowId"))->text(), QStringLiteral("key: 'a''s'"));
    });
    run("actEditRec");
    EXPECT_TRUE(look.ran());
    selectRow(QStringLiteral("a's"), 0);
    editTo(QStringLiteral("z \"new\""));
    EXPECT_EQ(rows(kSingleRows), (QStringList{QStringLiteral("b|bee|0102"), QStringLiteral("z \"new\"|quote|FF"),
                                              QStringLiteral("\u00fc|umlaut|")}));
    EXPECT_EQ(current(0), QStringLiteral("z \"new\""));
    EXPECT_TRUE(Errors().empty());
}

// A new record is stored and becomes the grid's current row, found by its
// key also far from the first rows; a key already taken is refused.
TEST_F(WithoutRowIdTest, a_new_record_is_added_and_shown_by_its_key)
{
    show(QStringLiteral("many"));
    ASSERT_TRUE(append({{QStringLiteral("k"), QStringLiteral("k1500x")}, {QStringLiteral("v"), QStringLiteral("-1")}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT typeof(v) || ':' || v FROM many WHERE k = 'k1500x'")),
              QStringList{QStringLiteral("integer:-1")});
    EXPECT_EQ(current(0), QStringLiteral("k1500x"));
    EXPECT_EQ(current(1), QStringLiteral("-1"));
    EXPECT_LE(grid()->model()->rowCount(), TableRowModel::kCapacity);
    run("navNext");
    EXPECT_EQ(current(0), QStringLiteral("k1501"));

    show(QStringLiteral("pairs"));
    ASSERT_TRUE(append({{QStringLiteral("gr oup"), QStringLiteral("\u00c4\u00e4")},
                        {QStringLiteral("n\u00b0"), QStringLiteral("4")},
                        {QStringLiteral("v"), QStringLiteral("new 'one'")}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT typeof(\"n\u00b0\") || ':' || v FROM pairs WHERE \"gr oup\" = '\u00c4\u00e4'")),
              QStringList{QStringLiteral("integer:new 'one'")});
    EXPECT_EQ(current(2), QStringLiteral("new 'one'"));

    // 'a' with 1 is taken under the key's NOCASE: the error, the dialog stays.
    EXPECT_FALSE(append({{QStringLiteral("gr oup"), QStringLiteral("A")}, {QStringLiteral("n\u00b0"), QStringLiteral("1")}}));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM pairs")), QStringList{QStringLiteral("5")});

    // Typed as text, stored as a number: the row is found as the table keeps it.
    show(QStringLiteral("numeric_key"));
    ASSERT_TRUE(append({{QStringLiteral("k"), QStringLiteral("7")}, {QStringLiteral("v"), QStringLiteral("seven")}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT typeof(k) FROM numeric_key WHERE v = 'seven'")),
              QStringList{QStringLiteral("integer")});
    EXPECT_EQ(current(1), QStringLiteral("seven"));
    EXPECT_EQ(grid()->currentKey().values().at(0).type, SqlValue::Integer);

    show(QStringLiteral("empty_keyed"));
    ASSERT_TRUE(append({{QStringLiteral("k"), QStringLiteral("42")}}));
    EXPECT_EQ(current(0), QStringLiteral("42"));
    EXPECT_TRUE(enabled("actEditRec"));
}

// The BLOB manager reads, saves and replaces the value of the row the key finds.
TEST_F(WithoutRowIdTest, blobs_are_shown_saved_and_loaded_by_the_key)
{
    show(kSingle);
    selectRow(QStringLiteral("a's"), 2);
    const QString saved = folder->filePath(QStringLiteral("saved.bin"));
    const QString source = folder->filePath(QStringLiteral("source.bin"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\0new'\xfe", 6));
    }
    ScriptedPrompts().enqueue(saved);
    ScriptedPrompts().enqueue(source);
    ModalDriver<TfBlobman> driver([&](TfBlobman &dialog) {
        EXPECT_EQ(dialog.bytes(), QByteArray("\xff"));
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lRowId"))->text(), QStringLiteral("key: 'a''s'"));
        dialog.findChild<QPushButton *>(QStringLiteral("bSave"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("bLoad"))->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    run("actBlob");
    ASSERT_TRUE(driver.ran());
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xff"));
    EXPECT_EQ(rows(kSingleRows), (QStringList{QStringLiteral("a's|quote|006E657727FE"), QStringLiteral("b|bee|0102"),
                                              QStringLiteral("\u00fc|umlaut|")}));
    EXPECT_EQ(current(0), QStringLiteral("a's"));
    const SqlValue *shown = grid()->rows()->valueAt(grid()->currentIndex().row(), 2);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->bytes, QByteArray("\0new'\xfe", 6));
    EXPECT_TRUE(Errors().empty());

    // A key of each storage class opens its own row's value.
    show(QStringLiteral("mixed"));
    const std::pair<QString, QByteArray> values[] = {
        {QStringLiteral("-7"), "\x07"}, {QStringLiteral("1.5"), "\x15"}, {QStringLiteral("1"), "1"}, {QString(QChar(1)), "\x01"}};
    for (const auto &value : values) {
        selectRow(value.first, 2);
        ModalDriver<TfBlobman> look([&](TfBlobman &dialog) { EXPECT_EQ(dialog.bytes(), value.second); });
        run("actBlob");
        EXPECT_TRUE(look.ran()) << value.first.toStdString();
    }
}

// Moving row by row slides the window along the key, both ways, in bounded memory.
TEST_F(WithoutRowIdTest, the_grid_walks_a_table_without_rowid_in_bounded_windows)
{
    show(QStringLiteral("many"));
    run("navLast");
    EXPECT_EQ(current(0), QStringLiteral("k2000"));
    for (int i = 0; i < 1500; ++i)
        grid()->prior();
    EXPECT_EQ(current(0), QStringLiteral("k0500"));
    EXPECT_LE(grid()->model()->rowCount(), TableRowModel::kCapacity);
    for (int i = 0; i < 1000; ++i)
        grid()->next();
    EXPECT_EQ(current(0), QStringLiteral("k1500"));
    EXPECT_EQ(current(1), QStringLiteral("1500"));
    EXPECT_LE(grid()->model()->rowCount(), TableRowModel::kCapacity);
}

// Refresh comes back to the row the grid showed, by its key.
TEST_F(WithoutRowIdTest, refresh_comes_back_to_the_current_row_by_its_key)
{
    show(QStringLiteral("many"));
    grid()->showRow(RowKey::byPrimaryKey(grid()->rows()->dataset()->keyColumns(),
                                         {SqlValue::fromText(QStringLiteral("k1234"))}));
    ProcessEvents();
    ASSERT_EQ(current(0), QStringLiteral("k1234"));
    makeDatabase(QStringLiteral("keys.db3"), QStringLiteral("DELETE FROM many WHERE k < 'k0100';"));
    run("navRefresh");
    EXPECT_EQ(current(0), QStringLiteral("k1234"));
    EXPECT_EQ(grid()->currentKey().values().at(0).text(), QStringLiteral("k1234"));
}

} // namespace
} // namespace tessaly::test
