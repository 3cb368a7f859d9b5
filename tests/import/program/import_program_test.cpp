// The whole import road in the real program: the launcher bar on a folder
// with the real manager plug-in and an import plug-in, a manager window on a
// database file, its Import menu, the plug-in's dialog driven to "Go!", and
// the table, its rows and the tree's selection afterwards.
#include "launcher_bar.h"
#include "modal_driver.h"
#include "platform/handle.h"
#include "platform/prompt_service.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tessaly::test {
namespace {

// Polls condition, letting events run for up to 20 ms and then sleeping 5 ms on each pass. It
// returns true as soon as the condition holds, which may be on the first check, and false once
// more than timeoutMs has passed with the condition still false.
bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Hidden windows with the same object name are skipped; the first visible match wins, and null
// means none is shown yet.
QWidget *VisibleTopLevel(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name && window->isVisible())
            return window;
    }
    return nullptr;
}

// Each result row becomes its values joined by '|', with SQL NULL as "<null>". Numbers come back
// through SQLite's text conversion, so REAL 1200.5 reads "1200.5" and 0 as a real reads "0.0". If
// the statement fails to prepare, it stays null and the list comes back empty.
QStringList Rows(const QString &path, const char *sql)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            values << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
        }
        rows << values.join(u'|');
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// What the user does in the import dialog once it is up.
struct DialogSteps {
    QString table;
    bool withData = true;
    QString target; // typed into the target-name prompt
};

// Each test gets a fresh temporary folder holding copies of the manager plug-in, the SQLite
// library and the feed plug-in, plus target.db3 with one empty table "existing". The launcher bar
// is built over that folder.
class ImportProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Prompt records are cleared so that the checks on boxes see only what this test produced.
        ScriptedPrompts().clear();
        for (const char *name : {"sqlmgr.so", "libsqlite3.so"})
            ASSERT_TRUE(QFile::copy(BinDir() + u'/' + QLatin1String(name), m_folder.filePath(QLatin1String(name))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(FEED_TEST_PLUGIN), m_folder.filePath(QStringLiteral("feed_tf.so"))));
        m_database = m_folder.filePath(QStringLiteral("target.db3"));
        sqlite3 *db = nullptr;
        sqlite3_open(m_database.toUtf8().constData(), &db);
        // "existing" is the entry openManager waits for in the tree, and the name the
        // rejected-create test collides with.
        sqlite3_exec(db, "CREATE TABLE existing (x);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        LauncherConfig config{m_folder.path(), m_folder.filePath(QStringLiteral("tessaly.ini")),
                              m_folder.filePath(QStringLiteral("tessaly.html")), [] {}};
        m_bar = std::make_unique<TfSQLite3Main>(std::move(config));
    }
    void TearDown() override
    {
        // The manager window goes before the bar, with events processed after each step so
        // deferred deletions run in that order. If the window is already gone, the QPointer is
        // null and the delete does nothing.
        delete m_manager.data();
        ProcessEvents();
        m_bar.reset();
        ProcessEvents();
        ScriptedPrompts().clear();
    }

    // Opens a manager window from the bar and connects it to the database.
    void openManager()
    {
        m_bar->findChild<QAction *>(QStringLiteral("actRunManager"))->trigger();
        // The condition also stores the window it finds in m_manager for the later steps.
        ASSERT_TRUE(WaitFor([this] { return (m_manager = VisibleTopLevel(QStringLiteral("TfSQL3Window"))) != nullptr; }));
        m_manager->findChild<QLineEdit *>(QStringLiteral("eDatabase"))->setText(m_database);
        m_manager->findChild<QLineEdit *>(QStringLiteral("eDriver"))->setText(m_folder.filePath(QStringLiteral("libsqlite3.so")));
        m_manager->findChild<QAction *>(QStringLiteral("actConnect"))->trigger();
        // The tree listing "existing" is what shows that the connection to target.db3 succeeded.
        ASSERT_TRUE(WaitFor([this] { return !tree()->findItems(QStringLiteral("existing"), Qt::MatchRecursive).isEmpty(); }));
    }

    // Runs sql in a SQL window of the manager, on the manager's connection, as the user does.
    void runInSqlWindow(const QString &sql)
    {
        // The SQL runs on the manager's own connection, so a connection setting made here also
        // holds for the import that follows through that manager.
        m_manager->findChild<QAction *>(QStringLiteral("actGoSQL"))->trigger();
        QWidget *window = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (window = VisibleTopLevel(QStringLiteral("TfSQL3Window2"))) != nullptr; }));
        QObject *editor = window->findChild<QObject *>(QStringLiteral("SQLcmd"));
        ASSERT_NE(editor, nullptr);
        // setText is reached through the meta-object system, so the editor only needs to be a
        // QObject with an invokable setText.
        ASSERT_TRUE(QMetaObject::invokeMethod(editor, "setText", Q_ARG(QString, sql)));
        window->findChild<QAction *>(QStringLiteral("actRunSQL"))->trigger();
        ProcessEvents();
        window->close();
        ProcessEvents();
    }

    QTreeWidget *tree() const { return m_manager->findChild<QTreeWidget *>(QStringLiteral("tree")); }
    QString selected() const
    {
        const auto items = tree()->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text(0);
    }
    QAction *importEntry() const
    {
        // The entry's text is built from the name the feed plug-in reports from get_import_items,
        // "Test feed".
        for (QAction *action : m_manager->findChildren<QAction *>()) {
            if (action->text() == QStringLiteral("Import table from Test feed"))
                return action;
        }
        return nullptr;
    }

    // Clicks the Import menu's entry and drives the dialog; true when the dialog closed itself.
    bool importThroughTheMenu(const DialogSteps &steps)
    {
        QAction *entry = importEntry();
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return false;
        bool closedItself = false;
        std::unique_ptr<ModalDriver<QDialog>> prompt;
        // The script runs while the import dialog is modal. It connects to source "feed" and picks
        // the table. activated is emitted by hand because setCurrentIndex does not emit it. It
        // then picks structure-only or structure-and-data, arms the answer to the target-name
        // prompt and clicks Go.
        ModalDriver<QDialog> dialog([&](QDialog &import) {
            EXPECT_EQ(HandleOf(import.parentWidget()), m_bar->applicationWindow()); // the launcher's application window
            import.findChild<QLineEdit *>(QStringLiteral("dbname"))->setText(QStringLiteral("feed"));
            import.findChild<QPushButton *>(QStringLiteral("bcon"))->click();
            auto *tablist = import.findChild<QComboBox *>(QStringLiteral("tablist"));
            const int index = tablist->findText(steps.table);
            // A failed ASSERT here leaves only this script; the dialog is not driven to Go and the
            // outcome is reported by the caller's checks.
            ASSERT_GE(index, 0);
            tablist->setCurrentIndex(index);
            Q_EMIT tablist->activated(index);
            import.findChild<QRadioButton *>(steps.withData ? "strucdata" : "struconly")->click();
            // prompt lives outside the script, so its driver stays in place while clicking "bgo"
            // raises the target-name prompt.
            prompt = std::make_unique<ModalDriver<QDialog>>([&](QDialog &ask) {
                ask.findChild<QLineEdit *>(QStringLiteral("edit_val"))->setText(steps.target);
                ask.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
            });
            import.findChild<QPushButton *>(QStringLiteral("bgo"))->click();
            // In these tests a successful import closes the dialog, and a failed one leaves it
            // open.
            closedItself = !import.isVisible();
        });
        entry->trigger();
        EXPECT_TRUE(dialog.ran());
        return closedItself;
    }

    QTemporaryDir m_folder;
    QString m_database;
    std::unique_ptr<TfSQLite3Main> m_bar;
    QPointer<QWidget> m_manager;
};

TEST_F(ImportProgramTest, a_table_imported_from_the_menu_lands_in_the_database_and_is_selected)
{
    openManager();
    ASSERT_NE(importEntry(), nullptr);
    EXPECT_TRUE(importThroughTheMenu({QStringLiteral("2010 sales"), true, QStringLiteral("sales 2010")}));
    // The stored definition shows the mapping: a space in "SOLD ON" becomes SOLD_ON, Bcd becomes
    // REAL, a 20-character String becomes VARCHAR(20), and column lines are joined by "\r\n". The
    // table name is quoted because of its space.
    EXPECT_EQ(Rows(m_database, "SELECT sql FROM sqlite_master WHERE name = 'sales 2010'"),
              QStringList({"CREATE TABLE \"sales 2010\" (\r\nID INTEGER,\r\nREGION VARCHAR(20),\r\nAMOUNT REAL,\r\n"
                           "SOLD_ON DATE,\r\nPHOTO BLOB)"}));
    // "1200.50" and "0.00" land as reals and read back as 1200.5 and 0.0. hex() is empty both for
    // the NULL photo and for the empty blob; only typeof tells them apart.
    EXPECT_EQ(Rows(m_database, "SELECT ID, typeof(ID), REGION, AMOUNT, typeof(AMOUNT), SOLD_ON, hex(PHOTO), typeof(PHOTO) "
                               "FROM \"sales 2010\" ORDER BY ID"),
              QStringList({"1|integer|North|1200.5|real|2010-01-31|00FF10|blob",
                           QStringLiteral("2|integer|O'Brien's S\u00fcd|-3.25|real|2010-02-28||null"),
                           "3|integer|<null>|0.0|real|2010-03-31||blob"}));
    // The selection is polled, because it may follow the import only after further events.
    ASSERT_TRUE(WaitFor([this] { return selected() == QStringLiteral("sales 2010"); }));
    // A successful import records no prompt box at all.
    EXPECT_TRUE(ScriptedPrompts().records().empty());
}

// One box per failure: the plug-in's, naming what failed and the engine's reason.
TEST_F(ImportProgramTest, a_rejected_create_shows_one_box_and_keeps_the_dialog_open_and_the_database_as_it_was)
{
    openManager();
    // Both modes fail on the name clash. Only the mode with data appends " Nothing was imported."
    // to the message.
    for (const bool withData : {true, false}) {
        ScriptedPrompts().clear();
        EXPECT_FALSE(importThroughTheMenu({QStringLiteral("2010 sales"), withData, QStringLiteral("existing")}));
        ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
        const PromptRecord box = ScriptedPrompts().records().front();
        EXPECT_EQ(box.kind, "error");
        EXPECT_EQ(box.title, "Import error");
        const QString what = "The table existing could not be created: table existing already exists.";
        EXPECT_EQ(box.instruction, withData ? what + " Nothing was imported." : what);
    }
    // The database must still hold only the table "existing", and that table must still be empty.
    EXPECT_EQ(Rows(m_database, "SELECT name FROM sqlite_master ORDER BY name"), QStringList({"existing"}));
    EXPECT_EQ(Rows(m_database, "SELECT count(*) FROM existing"), QStringList({"0"}));
}

TEST_F(ImportProgramTest, a_full_disk_shows_one_box_with_the_reason_and_imports_nothing)
{
    openManager();
    // The manager's connection may grow the file by a few pages only: writes fail with SQLITE_FULL.
    runInSqlWindow(QStringLiteral("PRAGMA max_page_count = 8;"));
    ScriptedPrompts().clear();
    EXPECT_FALSE(importThroughTheMenu({QStringLiteral("big"), true, QStringLiteral("big")}));
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    const PromptRecord box = ScriptedPrompts().records().front();
    EXPECT_EQ(box.title, "Import error");
    static const QRegularExpression what(
        QStringLiteral("^Writing to the target table failed at row [0-9]+: database or disk is full\\. Nothing was "
                       "imported\\.$"));
    EXPECT_TRUE(what.match(box.instruction).hasMatch()) << box.instruction.toStdString();
    // No table "big" remains and the file passes its integrity check, so the rows written before
    // the failure did not persist.
    EXPECT_EQ(Rows(m_database, "SELECT name FROM sqlite_master ORDER BY name"), QStringList({"existing"}));
    EXPECT_EQ(Rows(m_database, "PRAGMA integrity_check"), QStringList({"ok"}));
}

} // namespace
} // namespace tessaly::test
