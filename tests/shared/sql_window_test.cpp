/*
 * Drives the SQL command window through its actions, editor and result panes against a real SQLite
 * connection whose database file lives in a temporary directory. The fixture links three parties:
 * Bar records inspector notices, Owner is the window's parent and has Bar as its host, and Owner
 * records schema-change messages and answers completion queries from a fixed list. Prompts come
 * from test::ScriptedPrompts, whose queue supplies file names and whose records show which
 * messages were raised. Each test opens a window through open(), which processes events so the
 * window is shown before anything is checked. TearDown deletes the windows left under Owner and
 * removes the settings file, so saved sizes do not pass from one test to the next.
 */
#include "sql_text.h"
#include "data_module.h"
#include "sql_window.h"
#include "platform/suite_message.h"
#include "sql_completion.h"
#include "sqlite/sqlite_connection.h"
#include "suite_window.h"
#include "test_support.h"

// The QScintilla headers use the bare slots and signals keywords; defining them as Qt's macros
// lets those headers compile, and the undefs afterwards free the names for the rest of the file.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexer.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

// Readable failures for texts, control characters escaped.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"';
    // Characters below 32 print as hex escapes, so line breaks and NUL bytes in a failing
    // comparison stay visible.
    for (const QChar c : text) {
        if (c.unicode() < 32)
            *out << "\\x" << std::hex << int(c.unicode()) << std::dec;
        else
            *out << QString(c).toStdString();
    }
    *out << '"';
}

using namespace tessaly;

namespace {

// Stands for the launcher bar: records what suite windows tell it.
class Bar final : public SuiteWindow<QWidget> {
public:
    // Each (operation, argument) pair in the order it arrived, so tests read the latest notice
    // with back().
    std::vector<std::pair<int, intptr_t>> received;

protected:
    int suiteKind() const override { return -1; }
    intptr_t suiteMessage(int operation, intptr_t argument) override
    {
        // Every operation is recorded and answered with 0.
        received.emplace_back(operation, argument);
        return 0;
    }
};

// Stands for the manager main window: its host is the bar, it records tree
// refreshes (0) and answers the completion queries (1, 2) from a fixed schema.
class Owner final : public SuiteWindow<QWidget> {
public:
    // The argument of each kSchemaChanged message, for example kTableChanged after a CREATE TABLE
    // ran.
    std::vector<intptr_t> refreshes;
    // The operation and table name of each completion query, in order.
    std::vector<std::pair<int, QString>> queries;

protected:
    int suiteKind() const override { return suite::kManagerWindow; }
    intptr_t suiteMessage(int operation, intptr_t argument) override
    {
        if (operation == suite::manager::kSchemaChanged) {
            refreshes.push_back(argument);
            return 0;
        }
        if (operation != suite::manager::kCompleteColumns && operation != suite::manager::kCompleteNames)
            return 0;
        // For the two completion operations the argument is the address of a TTableParams owned by
        // the caller; the answer is written into its list and the entry count is returned.
        auto *params = reinterpret_cast<TTableParams *>(argument);
        queries.emplace_back(operation, params->name);
        params->list.clear();
        // Only a column query for the exact name CUSTOMERS gets columns; the completion test types
        // "customers." and expects the query to arrive upper-cased. Every other query gets the
        // same three names.
        if (operation == suite::manager::kCompleteColumns && params->name == QStringLiteral("CUSTOMERS"))
            params->list << QStringLiteral("ID") << QStringLiteral("NAME") << QStringLiteral("NOTE");
        else
            params->list << QStringLiteral("SELECT") << QStringLiteral("CUSTOMERS") << QStringLiteral("ORDERS");
        return params->list.size();
    }
};

class SqlWindowTest : public ::testing::Test {
protected:
    // One DataModuleLifetime spans the whole suite: created before the first test, destroyed after
    // the last.
    static void SetUpTestSuite() { s_dataModule = std::make_unique<DataModuleLifetime>(); }
    static void TearDownTestSuite() { s_dataModule.reset(); }
    static inline std::unique_ptr<DataModuleLifetime> s_dataModule;

    void SetUp() override
    {
        // Removing the settings file first makes each window open at its default size, not at one
        // saved by an earlier test.
        QFile::remove(OpenSettings()->fileName());
        // The window's host is reached through Owner, so Owner's host is set to Bar before any
        // window opens.
        owner.setHost(HandleOf(&bar));
        owner.setGeometry(300, 150, 400, 300);
        // The driver library is loaded from the test binary directory, and the database file is
        // created inside the temporary directory.
        conn.setDriver(test::BinDir() + QStringLiteral("/libsqlite3.so"));
        conn.setDatabase(dir.filePath(QStringLiteral("test.db3")));
        conn.setOwner(HandleOf(&owner));
        conn.open();
        // Prompts queued or recorded by an earlier test are dropped.
        test::ScriptedPrompts().clear();
    }
    void TearDown() override
    {
        // The windows are deleted here while conn still exists: members are destroyed in reverse
        // order, conn first, so leaving the windows to Owner's destructor would let them outlive
        // the connection they point at.
        for (QWidget *w : owner.findChildren<TfSQL3Window2 *>())
            delete w;
        QFile::remove(OpenSettings()->fileName());
    }

    // Open creates the window under owner; processing events lets its showing, layout and
    // inspector notice finish before the caller looks at it.
    TfSQL3Window2 *open(SqliteConnection *connection, const QString &text, const QString &name)
    {
        TfSQL3Window2 *window = TfSQL3Window2::Open(&owner, connection, text, name);
        test::ProcessEvents();
        return window;
    }

    template <class T> T *child(QWidget *window, const char *name)
    {
        // Finds a child by object name and returns null when there is none.
        return window->findChild<T *>(QLatin1String(name));
    }

    // Destruction runs conn, owner, bar, dir: the database closes before the temporary directory
    // holding its file is removed.
    QTemporaryDir dir;
    Bar bar;
    Owner owner;
    SqliteConnection conn;
};

TEST_F(SqlWindowTest, opens_with_the_caption_text_and_object_name_and_tells_the_inspector)
{
    TfSQL3Window2 *window = open(&conn, QStringLiteral("SELECT 1;"), QStringLiteral("CUSTOMERS"));
    // The caption is three spaces and "SQL commands", followed by ", " and the name when a name is
    // given.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("   SQL commands, CUSTOMERS"));
    EXPECT_EQ(window->editor()->text(), QStringLiteral("SELECT 1;"));
    // The object name is the class name, not the name passed to Open.
    EXPECT_EQ(window->objectName(), QStringLiteral("TfSQL3Window2"));
    EXPECT_EQ(window->parent(), &owner);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->host(), HandleOf(&bar));
    // Only lower bounds are checked on the window position.
    EXPECT_GE(window->y(), 88);
    EXPECT_GE(window->x(), 208);
    ASSERT_FALSE(bar.received.empty());
    // Showing the window sent Bar, its host through Owner, a kInspectorShow message carrying the
    // window's handle, and it was the last one Bar received.
    EXPECT_EQ(bar.received.back(), std::make_pair(int(suite::launcher::kInspectorShow), HandleOf(window)));
}

TEST_F(SqlWindowTest, without_a_connection_shows_no_run_no_open_no_result_but_can_save)
{
    TfSQL3Window2 *window = open(nullptr, QStringLiteral("/* schema */"), QString());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("   SQL commands"));
    // Without a connection the run and open actions are hidden and no result panel shows, while
    // save stays visible and enabled.
    EXPECT_FALSE(child<QAction>(window, "actRunSQL")->isVisible());
    EXPECT_FALSE(child<QAction>(window, "actLoadSQL")->isVisible());
    EXPECT_FALSE(window->resultPanel()->isVisible());
    QAction *save = child<QAction>(window, "actSaveSQL");
    EXPECT_TRUE(save->isVisible());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(save->text(), QStringLiteral("Save sql command"));

    // "Execute!" without a connection does nothing.
    window->runAction()->trigger();
    // Owner received no refresh, so triggering the run action ran no statement.
    EXPECT_TRUE(owner.refreshes.empty());
}

TEST_F(SqlWindowTest, save_sql_command_writes_the_text_of_a_window_without_connection)
{
    TfSQL3Window2 *window = open(nullptr, QStringLiteral("CREATE TABLE A (X);\nCREATE TABLE B (Y);"), QString());
    // The test requires this window to be the active one before saving and stops if it is not.
    QApplication::setActiveWindow(window);
    test::ProcessEvents();
    ASSERT_EQ(QApplication::activeWindow(), window);
    const QString path = dir.filePath(QStringLiteral("out.sql"));
    // The queued path answers the file prompt that the save action raises.
    test::ScriptedPrompts().enqueue(path);
    child<QAction>(window, "actSaveSQL")->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines are written with CRLF endings, and a final line break follows the second statement
    // although the editor text has none.
    EXPECT_EQ(file.readAll(), QByteArray("CREATE TABLE A (X);\r\nCREATE TABLE B (Y);\r\n"));
    ASSERT_FALSE(test::ScriptedPrompts().records().empty());
    // The save prompt was titled with the window caption.
    EXPECT_EQ(test::ScriptedPrompts().records().back().title, QStringLiteral("   SQL commands"));
}

TEST_F(SqlWindowTest, open_sql_command_loads_a_file_into_this_editor)
{
    const QString path = dir.filePath(QStringLiteral("in.sql"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file uses CRLF line ends; once loaded, the editor must hold LF only.
        file.write("SELECT 1;\r\nSELECT 2;\r\n");
    }
    // The editor starts with other text, which loading replaces rather than appends to.
    TfSQL3Window2 *window = open(&conn, QStringLiteral("old text"), QStringLiteral("SQL..."));
    QApplication::setActiveWindow(window);
    test::ProcessEvents();
    test::ScriptedPrompts().enqueue(path);
    child<QAction>(window, "actLoadSQL")->trigger();
    test::ProcessEvents();
    EXPECT_EQ(window->editor()->text(), QStringLiteral("SELECT 1;\nSELECT 2;\n"));
}

TEST_F(SqlWindowTest, with_a_connection_shows_run_open_and_the_result_panel_at_its_designed_height)
{
    TfSQL3Window2 *window = open(&conn, QString(), QString());
    EXPECT_TRUE(child<QAction>(window, "actRunSQL")->isVisible());
    EXPECT_TRUE(child<QAction>(window, "actLoadSQL")->isVisible());
    EXPECT_TRUE(window->resultPanel()->isVisible());
    EXPECT_EQ(window->resultPanel()->height(), 158);
    // The label text begins with a space.
    EXPECT_EQ(child<QLabel>(window, "lResult")->text(), QStringLiteral(" SQL result"));
    EXPECT_TRUE(window->resultMemo()->isReadOnly());
}

QStringList Texts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST_F(SqlWindowTest, toolbar_and_menus_hold_their_actions_and_shortcuts)
{
    TfSQL3Window2 *window = open(&conn, QString(), QString());
    QStringList toolbar = Texts(window->findChild<QToolBar *>(QStringLiteral("ToolBar1"))->actions());
    // Item 0 is taken from the text of the bMenu tool button rather than from the action's own
    // text.
    toolbar[0] = child<QToolButton>(window, "bMenu")->text();
    EXPECT_EQ(toolbar, (QStringList{"Menu (F8)", "-", "Execute!", "-", "Open sql command", "Save sql command"}));
    EXPECT_EQ(Texts(child<QMenu>(window, "PopupMenu1")->actions()),
              (QStringList{"Execute!", "-", "Open sql command", "Save sql command", "-", "Close"}));
    EXPECT_EQ(Texts(child<QMenu>(window, "PopupMenu2")->actions()),
              (QStringList{"Select all", "-", "Copy", "Paste", "-", "Clear all"}));
    QAction *run = child<QAction>(window, "actRunSQL");
    EXPECT_EQ(run->toolTip(), QStringLiteral("Run SQL command."));
    EXPECT_EQ(run->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_EQ(child<QAction>(window, "actMenu")->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(child<QAction>(window, "actSelectAll")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));

    window->editor()->setText(QStringLiteral("abc"));
    // Clear all empties the editor.
    child<QAction>(window, "actClearAll")->trigger();
    EXPECT_EQ(window->editor()->text(), QString());
}

TEST_F(SqlWindowTest, with_an_object_name_has_a_48_pixel_result_memo)
{
    TfSQL3Window2 *window = open(&conn, QString(), QStringLiteral("Create trigger"));
    EXPECT_EQ(window->resultMemo()->height(), 48);
}

TEST_F(SqlWindowTest, run_with_result_split_gives_the_result_the_rest_of_the_height_and_runs)
{
    TfSQL3Window2 *window = open(&conn, QStringLiteral("SELECT 1 AS ONE"), QStringLiteral("SQL..."));
    window->RunWithResultSplit(4);
    test::ProcessEvents();
    // The editor keeps a quarter of the height, rounded down, and the result panel takes the rest:
    // for a window 402 pixels high, 402 - 402 / 4 = 402 - 100 = 302.
    EXPECT_EQ(window->resultPanel()->height(), window->height() - window->height() / 4);
    // The statement ran: the result begins with its column name ONE.
    EXPECT_TRUE(window->resultMemo()->text().startsWith(QStringLiteral("ONE")));
}

TEST_F(SqlWindowTest, running_a_create_table_tells_the_owner_with_the_kind)
{
    TfSQL3Window2 *window = open(&conn, QStringLiteral("CREATE TABLE abc (id INTEGER)"), QStringLiteral("Create trigger"));
    window->runAction()->trigger();
    // A statement that returns no rows shows OK.
    EXPECT_EQ(window->resultMemo()->text(), QStringLiteral("OK"));
    ASSERT_EQ(owner.refreshes.size(), 1u);
    // Owner received exactly one schema-change message, whose argument is kTableChanged.
    EXPECT_EQ(owner.refreshes[0], kTableChanged);
    // The object name passed to Open became the pending selection name.
    EXPECT_EQ(PendingSelectionName(), QStringLiteral("Create trigger"));
    // The table now exists in the database file.
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from sqlite_master where name='abc'")), 1);
}

TEST_F(SqlWindowTest, a_failing_command_shows_the_error_in_the_result_pane)
{
    TfSQL3Window2 *window = open(&conn, QStringLiteral("CREATE TABLE (broken"), QString());
    window->runAction()->trigger();
    // The error appears both in the result pane, under its heading, and as a prompt whose
    // instruction is that same heading.
    EXPECT_TRUE(window->resultMemo()->text().startsWith(QStringLiteral("SQL command error:\n")));
    ASSERT_FALSE(test::ScriptedPrompts().records().empty());
    EXPECT_EQ(test::ScriptedPrompts().records().back().instruction, QStringLiteral("SQL command error:"));
}

TEST_F(SqlWindowTest, a_syntax_error_puts_the_caret_where_the_engine_found_it)
{
    TfSQL3Window2 *window = open(&conn, QStringLiteral("VACUUM;\r\n  SELEC 1"), QString());
    window->runAction()->trigger();
    EXPECT_EQ(window->resultMemo()->text(),
              QStringLiteral("VACUUM\nOK\n\nSELEC 1\nSQL command error:\nnear \"SELEC\": syntax error\n"
                             "The script stopped at line 2, column 3; the statement before it stays done."));
    int line = -1, index = -1;
    window->editor()->getCursorPosition(&line, &index);
    // The caret moved to the zero-based position (1, 2), the S of SELEC after the two leading
    // spaces.
    EXPECT_EQ(std::make_pair(line, index), std::make_pair(1, 2));
}

// A BLOB's bytes are its text: a NUL among them ends neither its cell, its
// line nor the rows after it.
TEST_F(SqlWindowTest, a_blob_with_a_nul_byte_keeps_its_row_and_the_rows_after_it)
{
    conn.execute(QStringLiteral("CREATE TABLE t(b, n)"));
    conn.execute(QStringLiteral("INSERT INTO t VALUES (X'0001FF', 1), ('after', 2)"));
    TfSQL3Window2 *window = open(&conn, QStringLiteral("SELECT * FROM t"), QString());
    window->runAction()->trigger();
    // \x00 and \x01 decode to one character each, and \xff, invalid as UTF-8, to one replacement
    // character, hence three.
    const QString blob = QString::fromUtf8(QByteArray("\x00\x01\xff", 3));
    ASSERT_EQ(blob.size(), 3);
    const int width = 5; // "after"; the BLOB counts no more
    // The expected rows are built with FormatCell, so only the widths are under test: 5 for column
    // b, set by "after", and 1 for column n.
    const QString header = FormatCell(QStringLiteral("b"), width, true) + FormatCell(QStringLiteral("n"), 1, true);
    const QStringList expected{header, QStringLiteral("------|---|-"),
                               FormatCell(blob, width, true) + FormatCell(QStringLiteral("1"), 1, true),
                               FormatCell(QStringLiteral("after"), width, true) + FormatCell(QStringLiteral("2"), 1, true)};
    QsciScintilla *pane = window->resultMemo();
    // The pane's raw bytes are read and cut to its length, so the NUL and everything after it are
    // compared as well.
    const QByteArray shown = pane->bytes(0, pane->length()).left(pane->length());
    EXPECT_EQ(QString::fromUtf8(shown).split(QLatin1Char('\n')), expected);
}

TEST_F(SqlWindowTest, refuses_to_run_once_the_owner_is_connected_to_another_database)
{
    TfSQL3Window2 *window = open(&conn, QStringLiteral("CREATE TABLE late (id)"), QString());
    // The same connection object is reopened on another file, while the window was opened against
    // the first one.
    conn.close();
    conn.setDatabase(dir.filePath(QStringLiteral("other.db3")));
    conn.open();
    window->runAction()->trigger();
    EXPECT_TRUE(window->resultMemo()->text().startsWith(QStringLiteral("SQL command error:\n")));
    // No refresh reached Owner and the new database holds no objects, so the statement ran
    // nowhere.
    EXPECT_TRUE(owner.refreshes.empty());
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from sqlite_master")), 0);
    EXPECT_EQ(test::ScriptedPrompts().records().back().instruction, QStringLiteral("SQL command error:"));
}

TEST_F(SqlWindowTest, running_a_select_shows_the_column_names_in_bold)
{
    conn.execute(QStringLiteral("CREATE TABLE CUSTOMERS (ID INTEGER, NAME TEXT)"));
    conn.execute(QStringLiteral("INSERT INTO CUSTOMERS VALUES (1, 'Ann')"));
    TfSQL3Window2 *window = open(&conn, QStringLiteral("SELECT ID, NAME FROM CUSTOMERS"), QString());
    // Ctrl+Return pressed in the editor runs the statement just as the run action does.
    QTest::keyClick(window->editor(), Qt::Key_Return, Qt::ControlModifier);
    test::ProcessEvents();
    const QStringList lines = window->resultMemo()->text().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << window->resultMemo()->text().toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ID")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("NAME")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("Ann")));
    // The column names of the result become its keywords.
    EXPECT_EQ(window->resultKeywords(), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME")}));

    QsciScintilla *memo = window->resultMemo();
    // The whole text is styled at once so that the style queries below read final styles.
    memo->SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
    const int name = int(lines[0].indexOf(QStringLiteral("NAME")));
    // The column name in the header has style 1, while the padding two characters before it has
    // style 0.
    EXPECT_EQ(memo->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(name)), 1);
    EXPECT_EQ(memo->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(name - 2)), 0);
    const int ann = int(lines[0].size() + lines[1].size() + 2 + lines[2].indexOf(QStringLiteral("Ann")));
    // A data cell that is no column name keeps style 0.
    EXPECT_EQ(memo->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(ann)), 0);
    // Style 1, the keyword style, is bold and style 0 is not.
    EXPECT_TRUE(memo->lexer()->font(1).bold());
    EXPECT_FALSE(memo->lexer()->font(0).bold());
}

TEST_F(SqlWindowTest, completion_after_a_table_name_and_a_full_stop_lists_its_columns_and_narrows)
{
    TfSQL3Window2 *window = open(&conn, QString(), QString());
    QsciScintilla *editor = window->editor();
    editor->setFocus();
    // Typing the full stop after a table name opens the list and asks Owner for that name's
    // columns, upper-cased.
    QTest::keyClicks(editor, QStringLiteral("SELECT customers."));
    test::ProcessEvents();
    ASSERT_FALSE(owner.queries.empty());
    EXPECT_EQ(owner.queries.back(), std::make_pair(int(suite::manager::kCompleteColumns), QStringLiteral("CUSTOMERS")));
    EXPECT_TRUE(window->completion()->active());
    EXPECT_EQ(window->completion()->shown(), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("NOTE")}));

    // Each further letter narrows the list by prefix, ignoring case: n keeps NAME and NOTE, a then
    // keeps NAME.
    QTest::keyClicks(editor, QStringLiteral("n"));
    test::ProcessEvents();
    EXPECT_EQ(window->completion()->shown(), (QStringList{QStringLiteral("NAME"), QStringLiteral("NOTE")}));
    QTest::keyClicks(editor, QStringLiteral("a"));
    test::ProcessEvents();
    EXPECT_EQ(window->completion()->shown(), (QStringList{QStringLiteral("NAME")}));
    // Tab replaces the typed prefix "na" with the chosen entry NAME.
    QTest::keyClick(editor, Qt::Key_Tab);
    test::ProcessEvents();
    EXPECT_EQ(editor->text(), QStringLiteral("SELECT customers.NAME"));
    EXPECT_FALSE(window->completion()->active());
}

TEST_F(SqlWindowTest, completion_on_ctrl_space_lists_every_name_and_a_space_ends_it)
{
    TfSQL3Window2 *window = open(&conn, QString(), QString());
    QsciScintilla *editor = window->editor();
    QTest::keyClicks(editor, QStringLiteral("SELECT * FROM OR"));
    // Ctrl+Space asks for every name and filters by the word before the caret, OR, which leaves
    // only ORDERS.
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    test::ProcessEvents();
    EXPECT_EQ(owner.queries.back().first, suite::manager::kCompleteNames);
    EXPECT_TRUE(window->completion()->active());
    EXPECT_EQ(window->completion()->shown(), QStringList{QStringLiteral("ORDERS")});
    QTest::qWait(200); // a Return soon after the last key would break the line
    // Return, pressed after the wait, accepts the entry instead of breaking the line.
    QTest::keyClick(editor, Qt::Key_Return);
    test::ProcessEvents();
    EXPECT_EQ(editor->text(), QStringLiteral("SELECT * FROM ORDERS"));

    // After a space there is no prefix, so all three names show.
    QTest::keyClicks(editor, QStringLiteral(" "));
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    test::ProcessEvents();
    EXPECT_TRUE(window->completion()->active());
    EXPECT_EQ(window->completion()->shown().size(), 3);
    // A character that cannot belong to a name closes the list.
    QTest::keyClicks(editor, QStringLiteral("("));
    test::ProcessEvents();
    EXPECT_FALSE(window->completion()->active());
}

// Typed fast, a Return ends the line even while the list shows: it was
// meant for the text, not for the list.
TEST_F(SqlWindowTest, a_return_typed_right_after_a_key_breaks_the_line_and_closes_the_list)
{
    TfSQL3Window2 *window = open(&conn, QString(), QString());
    QsciScintilla *editor = window->editor();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("SELECT customers."));
    test::ProcessEvents();
    ASSERT_TRUE(window->completion()->active());
    QTest::keyClicks(editor, QStringLiteral("n"));
    // n and Return arrive back to back with no wait between them, unlike the 200 ms pause in the
    // test above.
    QTest::keyClick(editor, Qt::Key_Return);
    test::ProcessEvents();
    EXPECT_FALSE(window->completion()->active());
    EXPECT_EQ(editor->text(), QStringLiteral("SELECT customers.n\n"));
}

TEST_F(SqlWindowTest, a_script_shows_every_result_under_its_statement)
{
    TfSQL3Window2 *window = open(&conn, QStringLiteral("SELECT 1 AS one;\nEXPLAIN QUERY PLAN SELECT 2 AS two;\n"
                                                       "VALUES ('x');\nSELECT 3 AS three"),
                                 QString());
    window->runAction()->trigger();
    const QStringList lines = window->resultMemo()->text().split(QLatin1Char('\n'));
    // Each statement gets a heading of its text, a dash and what it produced, then its result,
    // with a blank line between statements and none after the last; the query plan shows as a
    // tree, not as a table. Widths come from the longer of header and values: 3 for one, 7 for
    // column1, 5 for three.
    const QStringList expected{QStringLiteral("SELECT 1 AS one \u2014 1 row"),
                               FormatCell(QStringLiteral("one"), 3, true),
                               QStringLiteral("----|-"),
                               FormatCell(QStringLiteral("1"), 3, true),
                               QString(),
                               QStringLiteral("EXPLAIN QUERY PLAN SELECT 2 AS two \u2014 query plan"),
                               QStringLiteral("QUERY PLAN"),
                               QStringLiteral("`--SCAN CONSTANT ROW"),
                               QString(),
                               QStringLiteral("VALUES ('x') \u2014 1 row"),
                               FormatCell(QStringLiteral("column1"), 7, true),
                               QStringLiteral("--------|-"),
                               FormatCell(QStringLiteral("x"), 7, true),
                               QString(),
                               QStringLiteral("SELECT 3 AS three \u2014 1 row"),
                               FormatCell(QStringLiteral("three"), 5, true),
                               QStringLiteral("------|-"),
                               FormatCell(QStringLiteral("3"), 5, true)};
    EXPECT_EQ(lines, expected);
    // Only column names of row results become keywords; the query plan adds none.
    EXPECT_EQ(window->resultKeywords(),
              (QStringList{QStringLiteral("one"), QStringLiteral("column1"), QStringLiteral("three")}));
}

// A long statement shows a dialog naming it; Stop interrupts it. The dialog
// is application-modal, and timers wait: what they start could use the
// connection the engine is busy with.
TEST_F(SqlWindowTest, stop_interrupts_a_long_statement_and_the_window_says_what_is_left)
{
    const QString count =
        QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000000000) "
                       "SELECT count(*) FROM c");
    TfSQL3Window2 *window = open(&conn, count, QString());
    bool timerFired = false;
    QTimer::singleShot(1, window, [&] { timerFired = true; }); // a real timer: 0 ms would be a posted call
    QString shownText;
    Qt::WindowModality modality = Qt::NonModal;
    // Starts true so the check fails if the posted call never runs.
    bool timerFiredBeforeStop = true;
    // Posted events are let through while the statement runs: this one comes
    // once the dialog shows, and presses its Stop button.
    QMetaObject::invokeMethod(
        window,
        [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QProgressDialog *>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                shownText = dialog->labelText();
                modality = dialog->windowModality();
                timerFiredBeforeStop = timerFired;
                window->close(); // refused while the statement runs
                if (auto *stop = dialog->findChild<QPushButton *>())
                    QTest::mouseClick(stop, Qt::LeftButton);
            }
        },
        Qt::QueuedConnection);
    // Tells whether the close attempt made during the run destroyed the window.
    QPointer<TfSQL3Window2> alive(window);
    // trigger returns only once the statement has ended; the posted call above runs inside it
    // while the dialog shows.
    window->runAction()->trigger();
    EXPECT_TRUE(shownText.startsWith(QStringLiteral("Running for "))) << shownText.toStdString();
    // The dialog names the statement by its first 60 characters followed by "...".
    EXPECT_TRUE(shownText.endsWith(QStringLiteral("\n") + count.left(60) + QStringLiteral("...")))
        << shownText.toStdString();
    EXPECT_EQ(modality, Qt::ApplicationModal);
    // The one-millisecond timer had not fired when Stop was pressed.
    EXPECT_FALSE(timerFiredBeforeStop);
    ASSERT_TRUE(alive);
    EXPECT_EQ(window->resultMemo()->text(), QStringLiteral("Stopped by the user: the engine interrupted this statement.\n"
                                                           "This statement left the database unchanged."));
    EXPECT_TRUE(test::ScriptedPrompts().records().empty()) << "a stop is no error";
    // Once the run has returned, ordinary event processing delivers the timer that was held back.
    test::ProcessEvents();
    EXPECT_TRUE(timerFired);
    // No progress dialog stays visible afterwards.
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog *>(widget) && widget->isVisible());
}

// The editor knows the keywords of the library the connection opened with.
TEST_F(SqlWindowTest, the_editor_highlights_the_keywords_of_the_loaded_library)
{
    const QString text = QStringLiteral("WITH x AS (SELECT 1 AS a) SELECT a FROM x ORDER BY a DESC");
    TfSQL3Window2 *window = open(&conn, text, QString());
    // One window opens before OpenDatabase and one after; both must give the same words the
    // keyword style.
    ASSERT_TRUE(DataModule()->OpenDatabase(&conn, {}));
    TfSQL3Window2 *later = open(&conn, text, QString());
    for (TfSQL3Window2 *shown : {window, later}) {
        QsciScintilla *editor = shown->editor();
        editor->SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
        for (const char *word : {"WITH", "DESC", "SELECT"}) {
            const auto at = static_cast<unsigned long>(text.indexOf(QLatin1String(word)));
            EXPECT_EQ(editor->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, at), QsciLexerSQL::Keyword) << word;
        }
        // The x after WITH is a name, one character past the space found, and must not take the
        // keyword style.
        const auto name = static_cast<unsigned long>(text.indexOf(QStringLiteral(" x ")) + 1);
        EXPECT_NE(editor->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, name), QsciLexerSQL::Keyword);
    }
    EXPECT_TRUE(DataModule()->sqlKeywords().contains(QStringLiteral("RETURNING")));
}

TEST_F(SqlWindowTest, answers_the_suite_operations_of_an_sql_window)
{
    TfSQL3Window2 *window = open(&conn, QString(), QString());
    const Handle handle = HandleOf(window);
    // The window answers kOwner with Owner's handle, its parent, not with Bar's.
    EXPECT_EQ(SendSuiteMessage(handle, suite::window::kOwner, 0), HandleOf(&owner));
    EXPECT_EQ(SendSuiteMessage(handle, suite::window::kKind, 0), suite::kSqlWindow);
    EXPECT_EQ(SendSuiteMessage(handle, suite::window::kSqlEditorTarget, 0), 0);
    EXPECT_EQ(SendSuiteMessage(handle, suite::window::kShowSqlPage, 7), 1);
    EXPECT_EQ(SendSuiteMessage(handle, suite::window::kCloseQuery, 0), 0);
}

TEST_F(SqlWindowTest, closing_saves_the_size_and_frees_the_window_which_tells_the_inspector)
{
    QPointer<TfSQL3Window2> window = open(&conn, QString(), QString());
    const Handle handle = HandleOf(window);
    window->resize(500, 321);
    window->close();
    test::ProcessEvents();
    // The window is freed through deferred deletion, which these posted events carry out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // The closing size is stored under these two keys and used by the next window opened.
    EXPECT_EQ(OpenSettings()->value(QStringLiteral("SIZE/S3SQL_WIDTH")).toInt(), 500);
    EXPECT_EQ(OpenSettings()->value(QStringLiteral("SIZE/S3SQL_HEIGHT")).toInt(), 321);
    // Freeing the window sent kInspectorRemove with the handle taken before it went.
    EXPECT_EQ(bar.received.back(), std::make_pair(int(suite::launcher::kInspectorRemove), handle));

    TfSQL3Window2 *again = open(&conn, QString(), QString());
    // The new window opens at the size the closed one saved.
    EXPECT_EQ(again->size(), QSize(500, 321));
}

TEST(SqlWindowOwner, freeing_the_owner_frees_its_sql_windows)
{
    auto owner = std::make_unique<Owner>();
    // These windows have no connection and no fixture around them; Owner is their only parent.
    QPointer<TfSQL3Window2> first = TfSQL3Window2::Open(owner.get(), nullptr, QString(), QString());
    QPointer<TfSQL3Window2> second = TfSQL3Window2::Open(owner.get(), nullptr, QString(), QString());
    test::ProcessEvents();
    EXPECT_FALSE(first.isNull());
    // Destroying Owner deletes both windows as its children, so both guarded pointers turn null.
    owner.reset();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST(SqlWindowArchitect, a_script_window_runs_the_bound_action_and_completes_from_a_fixed_list)
{
    QWidget architect;
    // The fifth argument names the architect widget as host, and host() reports it.
    TfSQL3Window2 *window = TfSQL3Window2::Open(&architect, nullptr, QStringLiteral("CREATE TABLE T (A);"), QString(),
                                                HandleOf(&architect));
    QAction create(QStringLiteral("Create database"));
    int runs = 0;
    QObject::connect(&create, &QAction::triggered, [&runs] { ++runs; });
    // The bound action shows as a visible toolbar button, and one click triggers it exactly once.
    window->bindRunAction(&create);
    // With a fixed list no owner is asked; "SE" matches both entries.
    window->setFixedCompletion({QStringLiteral("SELECT"), QStringLiteral("SET")});
    test::ProcessEvents();
    EXPECT_EQ(window->host(), HandleOf(&architect));
    auto *button = qobject_cast<QToolButton *>(window->findChild<QToolBar *>()->widgetForAction(&create));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    button->click();
    EXPECT_EQ(runs, 1);

    window->editor()->setText(QString());
    QTest::keyClicks(window->editor(), QStringLiteral("SE"));
    QTest::keyClick(window->editor(), Qt::Key_Space, Qt::ControlModifier);
    test::ProcessEvents();
    EXPECT_EQ(window->completion()->shown(), (QStringList{QStringLiteral("SELECT"), QStringLiteral("SET")}));
    // The window is deleted explicitly before its parent, a local widget, goes out of scope.
    delete window;
}

} // namespace
