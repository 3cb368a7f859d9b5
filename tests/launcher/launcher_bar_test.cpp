/*
 * Tests the launcher bar through the LauncherTest fixture. Each test builds a bar on a chosen
 * folder: the build folder BinDir() with the real tools, or a PluginFolder with test plug-ins
 * placed under tool file names. activateBar stands in for the desktop's activation. The checks
 * then look up actions and visible top-level windows by object name, read the private settings
 * file, and inspect the records of the scripted prompts. Suite messages sent or posted to the
 * bar's handle drive the window list and the opening of databases, and requests to end the program
 * only raise m_quitRequests.
 */
#include "contracts/suite_contract.h"
#include "forms_tree.h"
#include "launcher_fixture.h"
#include "platform/suite_message.h"
#include "sqlite/sqlite_connection.h"
#include "suite_window.h"
#include "test_support.h"
#include "window_list.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QDialog>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QLabel>
#include <QMenu>
#include <QTimer>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Looks up an action by object name among the bar's children. The tests depend on these object
// names, not on the texts.
QAction *Action(QWidget *bar, const char *name)
{
    return bar->findChild<QAction *>(QString::fromLatin1(name));
}

// sqlmgr.so here is a library without the tool export and sqlarch.so is plain text, so neither
// tool is usable: both run actions stay hidden and no file of the folder stays mapped.
TEST_F(LauncherTest, without_usable_tools_loads_nothing_and_ends_800_ms_after_activation)
{
    PluginFolder folder;
    folder.addTestPlugin(QStringLiteral("feed_t3"), QStringLiteral("sqlmgr.so")); // a library without the export
    folder.addText(QStringLiteral("sqlarch.so"));
    TfSQLite3Main &bar = createBar(folder.path());
    EXPECT_FALSE(Action(&bar, "actRunManager")->isVisible());
    EXPECT_FALSE(Action(&bar, "actRunCase")->isVisible());
    // On failure the message lists the mapped files, separated by spaces.
    EXPECT_TRUE(MappedFilesUnder(folder.path()).isEmpty()) << MappedFilesUnder(folder.path()).join(u' ').toStdString();

    QElapsedTimer clock;
    clock.start();
    activateBar();
    EXPECT_TRUE(bar.inspector()->isVisible());
    EXPECT_EQ(bar.inspector()->y(), 88);
    // The bar does not end at the moment of activation. The end must come between 800 ms and the
    // 3000 ms that WaitFor polls, and exactly once.
    EXPECT_EQ(m_quitRequests, 0);
    ASSERT_TRUE(WaitFor([this] { return m_quitRequests > 0; }, 3000));
    EXPECT_GE(clock.elapsed(), 800);
    EXPECT_EQ(m_quitRequests, 1);
}

// One case of the stored last tool: the INIT/LAST_WIN text to write, and which tool window the
// first activation should show.
struct LastWinCase {
    const char *name;
    const char *lastWin; // nullptr: no settings file
    const char *opened;  // window expected at the first activation, nullptr: none
};

class LastWin : public LauncherTest, public ::testing::WithParamInterface<LastWinCase> {};

TEST_P(LastWin, first_activation_reopens_the_stored_tool_only)
{
    const LastWinCase &c = GetParam();
    // With nullptr nothing is written, so this case covers a settings file that has no stored
    // tool.
    if (c.lastWin)
        writeLastWin(QString::fromLatin1(c.lastWin));
    TfSQLite3Main &bar = createBar(BinDir());
    // Both real tools must load from the build folder, or the cases would not tell the tools
    // apart; ASSERT ends the test here.
    ASSERT_TRUE(bar.manager().available() && bar.architect().available());
    activateBar();
    const bool manager = visibleWindowNamed(QStringLiteral("TfSQL3Window"));
    const bool architect = visibleWindowNamed(QStringLiteral("TfModelerWin"));
    // The expected visibility follows from opened: "512" shows only TfModelerWin, "77" shows none,
    // and "abc" falls back to the manager like the case with no settings file.
    EXPECT_EQ(manager, c.opened && QByteArray(c.opened) == "TfSQL3Window");
    EXPECT_EQ(architect, c.opened && QByteArray(c.opened) == "TfModelerWin");
    // Activating again opens nothing more.
    QApplication::setActiveWindow(bar.inspector());
    // Moving activation to the inspector first gives the bar a fresh activation; the window list
    // then still holds at most the one window opened before.
    ProcessEvents();
    activateBar();
    EXPECT_EQ(bar.windowList()->menu()->actions().size(), c.opened ? 1 : 0);
    EXPECT_EQ(m_quitRequests, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LastWin,
                         ::testing::Values(LastWinCase{"default_manager", nullptr, "TfSQL3Window"},
                                           LastWinCase{"architect", "512", "TfModelerWin"},
                                           LastWinCase{"unknown_code", "77", nullptr},
                                           LastWinCase{"not_a_number", "abc", "TfSQL3Window"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LauncherTest, tools_answer_their_captions_hints_and_pictures_to_the_run_actions)
{
    // With the real tools, each run action takes its text, tooltip and icon from the matching tool
    // description, and the architect reports suite::kToolArchitect.
    TfSQLite3Main &bar = createBar(BinDir());
    QAction *manager = Action(&bar, "actRunManager");
    QAction *architect = Action(&bar, "actRunCase");
    EXPECT_TRUE(manager->isVisible() && architect->isVisible());
    EXPECT_EQ(manager->text(), bar.manager().caption);
    EXPECT_EQ(manager->toolTip(), bar.manager().hint);
    EXPECT_EQ(architect->text(), bar.architect().caption);
    EXPECT_EQ(architect->toolTip(), bar.architect().hint);
    EXPECT_FALSE(manager->icon().isNull());
    EXPECT_FALSE(architect->icon().isNull());
    EXPECT_EQ(bar.architect().toolCode, suite::kToolArchitect);
}

TEST_F(LauncherTest, tool_without_ident_runs_with_empty_texts_and_never_reopens_itself)
{
    PluginFolder folder;
    // The window_only plug-in under the manager's file name gives a tool that opens windows but
    // reports no caption, picture or tool code.
    folder.addTestPlugin(QStringLiteral("window_only"), QStringLiteral("sqlmgr.so"));
    TfSQLite3Main &bar = createBar(folder.path());
    QAction *run = Action(&bar, "actRunManager");
    EXPECT_TRUE(run->isVisible());
    EXPECT_TRUE(run->text().isEmpty());
    EXPECT_TRUE(run->icon().isNull());
    EXPECT_EQ(bar.manager().toolCode, 0);
    EXPECT_FALSE(Action(&bar, "actRunCase")->isVisible());
    activateBar();
    // With tool code 0 the first activation does not reopen this tool; only the run action opens
    // its window.
    EXPECT_EQ(visibleWindowNamed(QStringLiteral("PlainToolWindow")), nullptr);
    run->trigger();
    EXPECT_NE(visibleWindowNamed(QStringLiteral("PlainToolWindow")), nullptr);
}

// A tool main window as the window list sees it.
class ListedWindow final : public SuiteWindow<QWidget> {
protected:
    // Reports the manager window kind, which the window list takes as a tool main window.
    int suiteKind() const override { return suite::kManagerWindow; }
};

TEST_F(LauncherTest, window_list_follows_windows_announced_retitled_and_closed)
{
    TfSQLite3Main &bar = createBar(PluginFolder().path());
    QMenu *list = bar.windowList()->menu();
    // The list menu stays disabled while it has no entries.
    EXPECT_FALSE(list->menuAction()->isEnabled());
    const Handle host = HandleOf(&bar);
    auto untitled = std::make_unique<ListedWindow>();
    auto window = std::make_unique<ListedWindow>();
    window->setWindowTitle(QStringLiteral("SQLite3 database manager"));
    // SendSuiteMessage is handled before it returns, so the entry count can be checked at once; a
    // window with no title gets no entry.
    SendSuiteMessage(host, suite::launcher::kWindowCreated, HandleOf(untitled.get()));
    EXPECT_EQ(list->actions().size(), 0) << "a window without caption gets no entry";
    SendSuiteMessage(host, suite::launcher::kWindowCreated, HandleOf(window.get()));
    ASSERT_EQ(list->actions().size(), 1);
    EXPECT_TRUE(list->menuAction()->isEnabled());

    window->setWindowTitle(QStringLiteral("R&D.db3 - SQLite3 database manager"));
    // Posted messages wait in the queue until ProcessEvents. The untitled window gets its title
    // only now and still gets no entry, so the count stays 1.
    PostSuiteMessage(host, suite::launcher::kWindowRetitled, HandleOf(window.get()));
    untitled->setWindowTitle(QStringLiteral("late caption"));
    PostSuiteMessage(host, suite::launcher::kWindowRetitled, HandleOf(untitled.get()));
    ProcessEvents();
    ASSERT_EQ(list->actions().size(), 1);
    // The menu shows the caption as it is ("&" is no mnemonic mark).
    EXPECT_EQ(list->actions()[0]->iconText(), QStringLiteral("R&D.db3 - SQLite3 database manager"));

    // Triggering the entry of a hidden window must show it again.
    window->hide();
    list->actions()[0]->trigger();
    EXPECT_TRUE(window->isVisible()) << "choosing the entry brings the window to the front";

    // The closed message removes the entry, and an empty list disables the menu again.
    SendSuiteMessage(host, suite::launcher::kWindowClosed, HandleOf(window.get()));
    EXPECT_EQ(list->actions().size(), 0);
    EXPECT_FALSE(list->menuAction()->isEnabled());
}

TEST_F(LauncherTest, close_is_refused_while_a_tool_window_answers_then_stores_the_last_tool)
{
    // The activation opens the manager, the run action opens the architect, and making the
    // architect active sets lastTool to the architect's code.
    TfSQLite3Main &bar = createBar(BinDir());
    activateBar();
    QWidget *manager = visibleWindowNamed(QStringLiteral("TfSQL3Window"));
    ASSERT_TRUE(manager);
    Action(&bar, "actRunCase")->trigger();
    QWidget *architect = visibleWindowNamed(QStringLiteral("TfModelerWin"));
    ASSERT_TRUE(architect);
    QApplication::setActiveWindow(architect);
    ProcessEvents();
    EXPECT_EQ(bar.lastTool(), suite::kToolArchitect);

    // The first close is refused while tool windows are open: the program does not end and nothing
    // is stored, but the tool windows are closed once events run and the list empties.
    EXPECT_FALSE(bar.close());
    EXPECT_EQ(m_quitRequests, 0);
    EXPECT_TRUE(settingsValue(QStringLiteral("INIT/LAST_WIN")).isEmpty());
    ProcessEvents();
    EXPECT_EQ(visibleWindowNamed(QStringLiteral("TfSQL3Window")), nullptr);
    EXPECT_EQ(visibleWindowNamed(QStringLiteral("TfModelerWin")), nullptr);
    EXPECT_TRUE(bar.windowList()->menu()->actions().isEmpty());

    // With no tool window left, close succeeds: one request to end, bar and inspector hidden, and
    // LAST_WIN holds the same text as the architect case of LastWin.
    EXPECT_TRUE(bar.close());
    EXPECT_EQ(m_quitRequests, 1);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_FALSE(bar.inspector()->isVisible());
    EXPECT_EQ(settingsValue(QStringLiteral("INIT/LAST_WIN")), QStringLiteral("512"));
}

TEST_F(LauncherTest, open_database_hands_the_whole_path_to_a_new_manager_window)
{
    PluginFolder folder;
    folder.addTestPlugin(QStringLiteral("window_only"), QStringLiteral("sqlmgr.so"));
    TfSQLite3Main &bar = createBar(folder.path());
    // 11 + 300 + 12 = 323 characters, so the test fails if the path is cut to a short fixed length
    // on the way.
    const QString path = QStringLiteral("/home/user/") + QString(300, u'd') + QStringLiteral("/created.db3");
    const QByteArray bytes = path.toUtf8();
    // The message carries a pointer to the UTF-8 bytes; bytes must stay alive until the
    // synchronous send returns.
    SendSuiteMessage(HandleOf(&bar), suite::launcher::kOpenDatabase, reinterpret_cast<intptr_t>(bytes.constData()));
    QWidget *window = visibleWindowNamed(QStringLiteral("PlainToolWindow"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->property("databasePath").toString(), path);
}

// What the architect asks for after making a database: a manager window
// that shows the new file, not one that waits for Connect.
TEST_F(LauncherTest, open_database_with_the_real_manager_connects_the_new_window_to_the_file)
{
    // Uses the real manager from the build folder, with the real SQLite library, so the new window
    // must really open the file.
    TfSQLite3Main &bar = createBar(BinDir());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("created.db3"));
    {
        // The connection lives only inside this block, with setMustExist(false) so that open
        // creates the file, and the table exists before the message is sent.
        SqliteConnection made;
        made.setDriver(BinDir() + QStringLiteral("/libsqlite3.so"));
        made.setDatabase(path);
        made.setMustExist(false);
        made.open();
        made.execute(QStringLiteral("CREATE TABLE customers(id INTEGER PRIMARY KEY)"));
    }
    const QByteArray bytes = path.toUtf8();
    SendSuiteMessage(HandleOf(&bar), suite::launcher::kOpenDatabase, reinterpret_cast<intptr_t>(bytes.constData()));
    QWidget *manager = visibleWindowNamed(QStringLiteral("TfSQL3Window"));
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->windowTitle(), QStringLiteral("SQLite3: created.db3"));
    bool listed = false;
    // Every tree in the window is searched, recursively and for an exact name, because which tree
    // lists the tables is not fixed here.
    for (const QTreeWidget *tree : manager->findChildren<QTreeWidget *>())
        listed = listed || !tree->findItems(QStringLiteral("customers"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    EXPECT_TRUE(listed);
    // The window is closed and its events handled before the fixture's TearDown runs.
    manager->close();
    ProcessEvents();
}

TEST_F(LauncherTest, open_database_without_manager_does_nothing)
{
    PluginFolder folder;
    // An empty plug-in folder means there is no manager, so the message must not create any
    // top-level window.
    TfSQLite3Main &bar = createBar(folder.path());
    const int before = int(QApplication::topLevelWidgets().size());
    SendSuiteMessage(HandleOf(&bar), suite::launcher::kOpenDatabase, reinterpret_cast<intptr_t>("/tmp/x.db3"));
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before);
}

// The throwing plug-in under the manager's name fails when its window is made. The error must go
// to LAST_ERROR/MSG as "<short system date>...: window refused", and no prompt may be shown.
TEST_F(LauncherTest, error_in_a_handler_is_logged_instead_of_shown)
{
    PluginFolder folder;
    folder.addTestPlugin(QStringLiteral("throwing"), QStringLiteral("sqlmgr.so"));
    TfSQLite3Main &bar = createBar(folder.path());
    // Prompts recorded while the bar was built are cleared, so only the ones caused by the trigger
    // are counted.
    ScriptedPrompts().clear();
    Action(&bar, "actRunManager")->trigger();
    const QString logged = settingsValue(QStringLiteral("LAST_ERROR/MSG"));
    EXPECT_TRUE(logged.endsWith(QStringLiteral(": window refused"))) << logged.toStdString();
    EXPECT_TRUE(logged.startsWith(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)))
        << logged.toStdString();
    EXPECT_TRUE(ScriptedPrompts().records().empty());
}

// The miInspector check mark must follow the inspector's visibility whether it changes through
// actShowInspector, through the entry itself, or through closing the inspector.
TEST_F(LauncherTest, inspector_entry_check_mark_follows_its_visibility)
{
    TfSQLite3Main &bar = createBar(PluginFolder().path());
    QAction *entry = Action(&bar, "miInspector");
    activateBar();
    EXPECT_TRUE(bar.inspector()->isVisible());
    EXPECT_TRUE(entry->isChecked());
    Action(&bar, "actShowInspector")->trigger();
    EXPECT_FALSE(bar.inspector()->isVisible());
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(bar.inspector()->isVisible());
    EXPECT_TRUE(entry->isChecked());
    EXPECT_TRUE(bar.inspector()->close()) << "closing the inspector is not refused";
    EXPECT_FALSE(bar.inspector()->isVisible());
    EXPECT_FALSE(entry->isChecked());
}

TEST_F(LauncherTest, help_opens_the_help_page_with_the_desktop)
{
    TfSQLite3Main &bar = createBar(PluginFolder().path());
    ScriptedPrompts().clear();
    // Help gives one prompt record of kind "document" whose instruction is the fixture's help
    // path.
    Action(&bar, "actHelp")->trigger();
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    EXPECT_EQ(ScriptedPrompts().records()[0].kind, QStringLiteral("document"));
    EXPECT_EQ(ScriptedPrompts().records()[0].instruction, m_helpPath);
}

TEST_F(LauncherTest, help_without_a_browser_says_where_the_page_is)
{
    TfSQLite3Main &bar = createBar(PluginFolder().path());
    ScriptedPrompts().clear();
    // Opening documents is made to fail, then turned back on right after the trigger and before
    // any ASSERT could return early.
    ScriptedPrompts().setDocumentsOpen(false);
    Action(&bar, "actHelp")->trigger();
    ScriptedPrompts().setDocumentsOpen(true);
    // Two records: the failed document open, then the info that names the page.
    ASSERT_EQ(ScriptedPrompts().records().size(), 2u);
    const PromptRecord &told = ScriptedPrompts().records()[1];
    EXPECT_EQ(told.kind, QStringLiteral("info"));
    EXPECT_EQ(told.title, QStringLiteral("Help"));
    EXPECT_EQ(told.instruction, QStringLiteral("The help page could not be opened."));
    // The info text ends with the help path in native separators.
    EXPECT_TRUE(told.content.endsWith(QDir::toNativeSeparators(m_helpPath))) << told.content.toStdString();
}

} // namespace

namespace {

TEST_F(LauncherTest, about_box_names_the_suite_opens_links_and_closes_with_esc)
{
    TfSQLite3Main &bar = createBar(PluginFolder().path());
    ScriptedPrompts().clear();
    QString name;
    bool closedByEsc = false;
    // The about box is modal and its trigger does not return while it is open; a zero-delay timer
    // runs this check inside that modal loop. An ASSERT here returns only from the lambda.
    QTimer::singleShot(0, [&] {
        QWidget *about = QApplication::activeModalWidget();
        ASSERT_TRUE(about);
        name = about->findChild<QLabel *>(QStringLiteral("lName"))->text();
        QLabel *link = about->findChild<QLabel *>(QStringLiteral("lSqliteHome"));
        // The link signal is emitted by hand; the URL must reach the prompts as a document to
        // open.
        Q_EMIT link->linkActivated(QStringLiteral("https://www.sqlite.org/"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(about, &escape);
        // Visibility is read right after the Escape key press, while the box object still exists.
        closedByEsc = !about->isVisible();
    });
    Action(&bar, "actAbout")->trigger();
    EXPECT_EQ(name, QStringLiteral("Tessaly Manager"));
    EXPECT_TRUE(closedByEsc);
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    EXPECT_EQ(ScriptedPrompts().records()[0].instruction, QStringLiteral("https://www.sqlite.org/"));
    // After the call returns, no TfAbout dialog remains among the bar's children.
    EXPECT_EQ(bar.findChild<QDialog *>(QStringLiteral("TfAbout")), nullptr) << "closing frees the box";
}

} // namespace
