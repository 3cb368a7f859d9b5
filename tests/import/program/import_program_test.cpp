// The whole import road in the real program: the launcher bar on a folder
// with the real manager plug-in and an import plug-in, a manager window on a
// database file, its Import menu, the plug-in's dialog driven to "Go!", and
// the table, its rows and the tree's selection afterwards.
#include "launcher_bar.h"
#include "modal_driver.h"
#include "platform/handle.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tessaly::test {
namespace {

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

QWidget *VisibleTopLevel(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name && window->isVisible())
            return window;
    }
    return nullptr;
}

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

class ImportProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptedPrompts().clear();
        for (const char *name : {"sqlmgr.so", "libsqlite3.so"})
            ASSERT_TRUE(QFile::copy(BinDir() + u'/' + QLatin1String(name), m_folder.filePath(QLatin1String(name))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(FEED_TEST_PLUGIN), m_folder.filePath(QStringLiteral("feed_tf.so"))));
        m_database = m_folder.filePath(QStringLiteral("target.db3"));
        sqlite3 *db = nullptr;
        sqlite3_open(m_database.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE existing (x);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        LauncherConfig config{m_folder.path(), m_folder.filePath(QStringLiteral("tessaly.ini")),
                              m_folder.filePath(QStringLiteral("tessaly.html")), [] {}};
        m_bar = std::make_unique<TfSQLite3Main>(std::move(config));
    }
    void TearDown() override
    {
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
        ASSERT_TRUE(WaitFor([this] { return (m_manager = VisibleTopLevel(QStringLiteral("TfSQL3Window"))) != nullptr; }));
        m_manager->findChild<QLineEdit *>(QStringLiteral("eDatabase"))->setText(m_database);
        m_manager->findChild<QLineEdit *>(QStringLiteral("eDriver"))->setText(m_folder.filePath(QStringLiteral("libsqlite3.so")));
        m_manager->findChild<QAction *>(QStringLiteral("actConnect"))->trigger();
        ASSERT_TRUE(WaitFor([this] { return !tree()->findItems(QStringLiteral("existing"), Qt::MatchRecursive).isEmpty(); }));
    }

    QTreeWidget *tree() const { return m_manager->findChild<QTreeWidget *>(QStringLiteral("tree")); }
    QString selected() const
    {
        const auto items = tree()->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text(0);
    }
    QAction *importEntry() const
    {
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
        ModalDriver<QDialog> dialog([&](QDialog &import) {
            EXPECT_EQ(HandleOf(import.parentWidget()), m_bar->applicationWindow()); // the launcher's application window
            import.findChild<QLineEdit *>(QStringLiteral("dbname"))->setText(QStringLiteral("feed"));
            import.findChild<QPushButton *>(QStringLiteral("bcon"))->click();
            auto *tablist = import.findChild<QComboBox *>(QStringLiteral("tablist"));
            const int index = tablist->findText(steps.table);
            ASSERT_GE(index, 0);
            tablist->setCurrentIndex(index);
            Q_EMIT tablist->activated(index);
            import.findChild<QRadioButton *>(steps.withData ? "strucdata" : "struconly")->click();
            prompt = std::make_unique<ModalDriver<QDialog>>([&](QDialog &ask) {
                ask.findChild<QLineEdit *>(QStringLiteral("edit_val"))->setText(steps.target);
                ask.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
            });
            import.findChild<QPushButton *>(QStringLiteral("bgo"))->click();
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
    EXPECT_EQ(Rows(m_database, "SELECT sql FROM sqlite_master WHERE name = 'sales 2010'"),
              QStringList({"CREATE TABLE \"sales 2010\" (\r\nID INTEGER,\r\nREGION VARCHAR(20),\r\nAMOUNT REAL,\r\n"
                           "SOLD_ON DATE,\r\nPHOTO BLOB)"}));
    EXPECT_EQ(Rows(m_database, "SELECT ID, typeof(ID), REGION, AMOUNT, typeof(AMOUNT), SOLD_ON, hex(PHOTO), typeof(PHOTO) "
                               "FROM \"sales 2010\" ORDER BY ID"),
              QStringList({"1|integer|North|1200.5|real|2010-01-31|00FF10|blob",
                           QStringLiteral("2|integer|O'Brien's S\u00fcd|-3.25|real|2010-02-28||null"),
                           "3|integer|<null>|0.0|real|2010-03-31||blob"}));
    ASSERT_TRUE(WaitFor([this] { return selected() == QStringLiteral("sales 2010"); }));
    EXPECT_TRUE(ScriptedPrompts().records().empty());
}

TEST_F(ImportProgramTest, a_rejected_create_keeps_the_dialog_open_and_the_database_as_it_was)
{
    openManager();
    EXPECT_FALSE(importThroughTheMenu({QStringLiteral("2010 sales"), true, QStringLiteral("existing")}));
    ASSERT_FALSE(ScriptedPrompts().records().empty());
    EXPECT_EQ(ScriptedPrompts().records().front().instruction, "SQL command error:");
    EXPECT_EQ(Rows(m_database, "SELECT name FROM sqlite_master ORDER BY name"), QStringList({"existing"}));
    EXPECT_EQ(Rows(m_database, "SELECT count(*) FROM existing"), QStringList({"0"}));
}

} // namespace
} // namespace tessaly::test
