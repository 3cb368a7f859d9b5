#include "manager_fixture.h"
#include "qstring_print.h"

#include "table_designer.h"
#include "data_module.h"
#include "field_dialog_driver.h"
#include "sql_names.h"
#include "test_support.h"

#include "qsci.h"
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Shop schema for modify-mode tests. items has an INTEGER PRIMARY KEY, a NOT NULL column with a
// quoted default, a REAL column and a TEXT column, plus one index, one trigger and three rows.
// Tests pick fields by list position: 0 is id, 1 is name, 2 is price and 3 is note. The index and
// trigger are what the Depending page lists and what a rebuild must recreate.
const QString kShop = QStringLiteral(
    "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL DEFAULT 'none', price REAL, "
    "note TEXT);"
    "CREATE INDEX items_by_name ON items (name);"
    "CREATE TRIGGER items_check BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'no price') WHERE NEW.price < 0; END;"
    "INSERT INTO items (name, price, note) VALUES ('pen', 1.5, 'blue'), ('book', 12, NULL), ('cup', 3, 'x');");

// Definition file in the designer's load and save format. The first line is the table name, then
// eight CRLF-ended lines per field fill the row cells in order: name, NOT NULL mark, key mark,
// type, length, default, an empty cell and the note. A single blank stands for an unticked mark or
// an unused length. The apostrophe in it's is written raw here, and the generated SQL doubles it
// into DEFAULT('it''s'). Saving must reproduce these bytes exactly, CRLFs included.
const QByteArray kTwoFields = QByteArrayLiteral("orders\r\n"
                                                "id\r\n*\r\n*\r\nINTEGER\r\n \r\n\r\n\r\n\r\n"
                                                "what\r\n \r\n \r\nVARCHAR\r\n16\r\nit's\r\n\r\nthe goods\r\n");

// Fixture for working with the newest designer over the manager window. Its helpers look widgets
// and actions up by object name on every call, through designer(), so no pointer is kept past a
// close.
class TableDesignerTest : public ManagerFixture {
protected:
    // Returns the last direct TfSQL3table child of the manager window, or null when none is open.
    // Tests read a null result after Execute! as the designer having closed.
    TfSQL3table *designer() const
    {
        const auto found = window->findChildren<TfSQL3table *>(QString(), Qt::FindDirectChildrenOnly);
        return found.isEmpty() ? nullptr : found.last();
    }
    // Finds an action by object name inside the current designer. A missing name records a test
    // failure tagged with that name, and the null is still returned to the caller.
    QAction *designerAction(const char *name) const
    {
        QAction *found = designer()->findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Fires the action synchronously and then processes events, so posted work has been handled
    // before the test checks anything.
    void trigger(const char *name) const
    {
        designerAction(name)->trigger();
        ProcessEvents();
    }
    QTabWidget *pages() const { return designer()->findChild<QTabWidget *>(QStringLiteral("PageControl1")); }
    // Switching the PageControl1 tab is what makes the designer refresh the SQL on tsTable and the
    // enabled state of actRunSQL; the tests below rely on that.
    void showPage(const char *name) const
    {
        pages()->setCurrentWidget(designer()->findChild<QWidget *>(QString::fromLatin1(name)));
        ProcessEvents();
    }
    // Checks the tab's visibility flag, not whether the tab is current. tsDepending is hidden for
    // a new table and shown in modify mode.
    bool pageVisible(const char *name) const
    {
        return pages()->isTabVisible(pages()->indexOf(designer()->findChild<QWidget *>(QString::fromLatin1(name))));
    }
    // Returns the whole text of a QsciScintilla editor. The names used are SQLcmdTable, SQLcmdDep
    // and SQLresultTable.
    QString editorText(const char *name) const
    {
        return designer()->findChild<QsciScintilla *>(QString::fromLatin1(name))->text();
    }
    // Keys reach shortcuts only in the active window.
    void activate() const
    {
        designer()->raise();
        designer()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(designer(), 2000));
    }
    QWidget *editorTextWidget(const char *name) const
    {
        return designer()->findChild<QsciScintilla *>(QString::fromLatin1(name));
    }
    QString tableName() const { return designer()->findChild<QLineEdit *>(QStringLiteral("eTableName"))->text(); }
    // Sets the text directly, bypassing the box's key filter, so tests can enter blank or reserved
    // names. The change it causes is enough to re-enable actRunSQL after a refused name.
    void setTableName(const QString &name) const
    {
        designer()->findChild<QLineEdit *>(QStringLiteral("eTableName"))->setText(name);
    }
    // Opens the designer for a new table; the field dialog it opens at once
    // gets action, or is cancelled.
    void openNewTable(FieldDialogDriver::Action action = [](FieldDialogPage &page) { page.pressCancel(); })
    {
        // The driver is created before actNewTable runs, because that action opens the field
        // dialog straight away. done() then reports whether the scripted action was carried out.
        FieldDialogDriver driver(std::move(action));
        run("actNewTable");
        EXPECT_TRUE(driver.done());
    }
    // Runs a designer action whose field dialog gets action.
    void triggerWithDialog(const char *name, FieldDialogDriver::Action action)
    {
        // Same order as in openNewTable: first the driver, then the action that opens the dialog.
        FieldDialogDriver driver(std::move(action));
        trigger(name);
        EXPECT_TRUE(driver.done()) << name;
    }
    // Opens the designer for a new table and loads a definition file into it.
    void loadDefinition(const QByteArray &bytes)
    {
        // The first field dialog is cancelled, which leaves an empty list for the file to fill.
        openNewTable();
        loadFile(bytes);
    }
    // Loads a definition file into the open designer, whatever page shows.
    void loadFile(const QByteArray &bytes)
    {
        // The file is rewritten in the fixture folder on each load; Truncate drops any longer
        // earlier contents. If the open fails, ASSERT_TRUE returns from this void helper before
        // the action runs.
        const QString path = folder->filePath(QStringLiteral("def.tdf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // The queued path answers the file prompt that actLoadTmp raises.
        ScriptedPrompts().enqueue(path);
        trigger("actLoadTmp");
    }
    // Connects to the shop database and opens the designer on a table.
    QString openOn(const QString &table, const QString &script = kShop)
    {
        // Builds shop.db3 from the script, connects, selects the table's node under Tables in the
        // manager tree and opens the designer on it in modify mode. The path is returned so the
        // file can be checked afterwards.
        const QString path = makeDatabase(QStringLiteral("shop.db3"), script);
        connectTo(path);
        click({QStringLiteral("Tables"), table});
        run("actModifyTable");
        return path;
    }
    // Collects the prompt records of one kind as instruction|content. For example, an error titled
    // "Invalid table name:" with text "A table needs a name." becomes "Invalid table name:|A table
    // needs a name.".
    QStringList promptsOf(const char *kind) const
    {
        QStringList found;
        for (const PromptRecord &record : ScriptedPrompts().records()) {
            if (record.kind == QLatin1String(kind))
                found << record.instruction + u'|' + record.content;
        }
        return found;
    }
};

// A new table opens with its caption, the default name NEW_TABLE and no Depending page. The suite
// messages report the manager window as owner, the table designer kind and 1 for kShowSqlPage.
// With no fields defined, tsTable is the page in front.
TEST_F(TableDesignerTest, new_table_opens_in_create_mode_owned_by_the_manager_window)
{
    connectTo(makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);")));
    openNewTable();
    ASSERT_TRUE(designer());
    EXPECT_EQ(designer()->windowTitle(), QStringLiteral(" Create new table"));
    EXPECT_EQ(tableName(), QStringLiteral("NEW_TABLE"));
    EXPECT_FALSE(pageVisible("tsDepending"));
    EXPECT_EQ(SendSuiteMessage(HandleOf(designer()), suite::window::kOwner, 0), HandleOf(window.data()));
    EXPECT_EQ(SendSuiteMessage(HandleOf(designer()), suite::window::kKind, 0), suite::kTableDesigner);
    EXPECT_EQ(SendSuiteMessage(HandleOf(designer()), suite::window::kShowSqlPage, 0), 1);
    EXPECT_EQ(pages()->currentWidget()->objectName(), QStringLiteral("tsTable"));
}

// kSqlEditorTarget makes the designer give its front page's editor to the data module as the
// current editor. With the field list in front it sets none; resetting to null beforehand makes
// that visible.
TEST_F(TableDesignerTest, hands_the_editor_of_the_page_in_front_to_the_common_open_and_save)
{
    openOn(QStringLiteral("items"));
    Tdm *dm = DataModule();
    ASSERT_TRUE(dm);
    dm->setCurrentEditor(nullptr);
    SendSuiteMessage(HandleOf(designer()), suite::window::kSqlEditorTarget, 0);
    EXPECT_EQ(dm->currentEditor(), nullptr) << "the field list has no editor";
    // Each script page in turn: its own editor must become the data module's current editor.
    for (const char *page : {"tsTable", "tsDepending"}) {
        showPage(page);
        SendSuiteMessage(HandleOf(designer()), suite::window::kSqlEditorTarget, 0);
        EXPECT_EQ(dm->currentEditor(), editorTextWidget(page == std::string("tsTable") ? "SQLcmdTable" : "SQLcmdDep"));
    }
}

// With no rows there is nothing to edit, delete, create or run, while saving and loading a
// definition stay available.
TEST_F(TableDesignerTest, actions_follow_rows_page_and_mode)
{
    connectTo(makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);")));
    openNewTable();
    for (const char *name : {"actEditField", "actDeleteField", "actCreateTable", "actRunSQL"})
        EXPECT_FALSE(designerAction(name)->isEnabled()) << name;
    EXPECT_TRUE(designerAction("actSaveTmp")->isEnabled());
    EXPECT_TRUE(designerAction("actLoadTmp")->isEnabled());
    // Closing it lets the loaded case start in a fresh designer.
    designer()->close();
    ProcessEvents();

    loadDefinition(kTwoFields);
    // With two rows the UpDown1 mover shows on the field page, and actRunSQL stays off there. On
    // tsTable the mover hides and Execute! turns on. Deleting one of the two rows leaves nothing
    // to reorder, so the mover stays hidden afterwards.
    QWidget *mover = designer()->findChild<QWidget *>(QStringLiteral("UpDown1"));
    for (const char *name : {"actEditField", "actDeleteField", "actCreateTable"})
        EXPECT_TRUE(designerAction(name)->isEnabled()) << name;
    EXPECT_FALSE(designerAction("actRunSQL")->isEnabled()) << "field page in front";
    EXPECT_TRUE(mover->isVisible());
    showPage("tsTable");
    EXPECT_TRUE(designerAction("actRunSQL")->isEnabled());
    EXPECT_FALSE(mover->isVisible());
    showPage("tsFields");
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    list->setCurrentItem(list->topLevelItem(0));
    trigger("actDeleteField");
    EXPECT_FALSE(mover->isVisible()) << "one row left";
}

// Loading sets the name from the file's first line and adds the connected database path to the
// caption after the mode text. Loading also marks the designer modified. Column 7 of the second
// row holds the note, and column 6 stays empty.
TEST_F(TableDesignerTest, loads_a_definition_file_into_the_list_and_the_caption)
{
    const QString path = makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);"));
    connectTo(path);
    loadDefinition(kTwoFields);
    EXPECT_EQ(tableName(), QStringLiteral("orders"));
    EXPECT_EQ(designer()->windowTitle(), QStringLiteral(" Create new table, ") + path);
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 12);
    EXPECT_EQ(list->topLevelItem(1)->text(6), QString());
    EXPECT_EQ(list->topLevelItem(1)->text(7), QStringLiteral("the goods"));
    EXPECT_EQ(list->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 1);
    EXPECT_TRUE(designer()->isModified());
}

// actCreateTable brings tsTable to the front with the generated CREATE TABLE. The row with both
// marks becomes NOT NULL PRIMARY KEY; the second row becomes VARCHAR(16) with its default and its
// note as a trailing -- comment. Running it closes the designer and adds the table to the manager
// tree.
TEST_F(TableDesignerTest, creates_the_table_refreshes_the_tree_and_closes)
{
    const QString path = makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);"));
    connectTo(path);
    loadDefinition(kTwoFields);
    trigger("actCreateTable");
    EXPECT_EQ(pages()->currentWidget()->objectName(), QStringLiteral("tsTable"));
    EXPECT_EQ(editorText("SQLcmdTable"), QStringLiteral("/* create table SQL */\r\n"
                                                       "CREATE TABLE orders (\r\n"
                                                       "  id INTEGER NOT NULL PRIMARY KEY,\r\n"
                                                       "  what VARCHAR(16) DEFAULT('it''s') -- the goods\r\n"
                                                       ");\r\n"));
    // The QPointer turns null once the designer is deleted after a successful run.
    QPointer<TfSQL3table> opened = designer();
    trigger("actRunSQL");
    EXPECT_FALSE(opened);
    EXPECT_EQ(rowsOf(path, QStringLiteral("select name, type, \"notnull\", dflt_value, pk from pragma_table_info('orders')")),
              QStringList({"id|INTEGER|1||1", "what|VARCHAR(16)|0|'it''s'|0"}));
    EXPECT_TRUE(node({QStringLiteral("Tables"), QStringLiteral("orders")}));
}

// orders already exists here, so the CREATE fails. The engine's message lands in SQLresultTable
// and the designer stays open.
TEST_F(TableDesignerTest, a_failing_create_keeps_the_designer_open_with_the_error)
{
    const QString path = makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE orders (a);"));
    connectTo(path);
    loadDefinition(kTwoFields);
    showPage("tsTable");
    trigger("actRunSQL");
    ASSERT_TRUE(designer());
    EXPECT_TRUE(editorText("SQLresultTable").contains(QLatin1String("already exists")));
}

// Each case is refused with one error prompt. Names are trimmed before checking, so "
// sqlite_orders " is reported as sqlite_orders. The sqlite_ prefix check ignores case, so it
// catches SQLite_Stat9.
TEST_F(TableDesignerTest, refuses_blank_names_and_names_the_engine_keeps_for_itself)
{
    const QString path = makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);"));
    connectTo(path);
    loadDefinition(kTwoFields);
    const QString reserved = QStringLiteral("\nNames beginning with \"sqlite_\" are reserved for SQLite's own tables.");
    const struct {
        QString name;
        QString content;
    } cases[] = {
        {QStringLiteral(""), QStringLiteral("A table needs a name.")},
        {QStringLiteral("   "), QStringLiteral("A table needs a name.")},
        {QStringLiteral(" sqlite_orders "), QStringLiteral("sqlite_orders") + reserved},
        {QStringLiteral("SQLite_Stat9"), QStringLiteral("SQLite_Stat9") + reserved},
    };
    for (const auto &c : cases) {
        // Switching pages away and back regenerates the SQL for the name just set before Execute!
        // is tried.
        setTableName(c.name);
        showPage("tsFields");
        showPage("tsTable");
        // Cleared so that promptsOf sees only this case's prompt.
        ScriptedPrompts().clear();
        trigger("actRunSQL");
        EXPECT_EQ(promptsOf("error"), QStringList(QStringLiteral("Invalid table name:|") + c.content));
        // After the refusal the name box holds the trimmed name, e.g. " sqlite_orders " becomes
        // "sqlite_orders".
        EXPECT_EQ(tableName(), c.name.trimmed());
        EXPECT_FALSE(designerAction("actRunSQL")->isEnabled());
        showPage("tsFields");
        showPage("tsTable");
        EXPECT_FALSE(designerAction("actRunSQL")->isEnabled()) << "until the name changes";
    }
    // Only the table t from the setup script exists, so no refused name reached the file.
    EXPECT_EQ(rowsOf(path, QStringLiteral("select count(*) from sqlite_master")), QStringList(QStringLiteral("1")));
}

// After a refusal, actRunSQL stays off until the name changes. A valid name turns it back on
// without a page switch, and running creates orders2 next to t.
TEST_F(TableDesignerTest, fixing_a_refused_name_enables_execute_for_the_fixed_name)
{
    const QString path = makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);"));
    connectTo(path);
    loadDefinition(kTwoFields);
    setTableName(QStringLiteral("  "));
    showPage("tsTable");
    trigger("actRunSQL");
    ASSERT_FALSE(designerAction("actRunSQL")->isEnabled());
    setTableName(QStringLiteral("orders2"));
    EXPECT_TRUE(designerAction("actRunSQL")->isEnabled());
    QPointer<TfSQL3table> opened = designer();
    trigger("actRunSQL");
    EXPECT_FALSE(opened);
    EXPECT_EQ(rowsOf(path, QStringLiteral("select name from sqlite_master order by name")),
              QStringList({"orders2", "t"}));
}

// While tsTable is in front, name edits, file loads and field edits each rewrite SQLcmdTable at
// once, and Execute! runs the latest text. The table therefore ends up named loaded, with its
// single column renamed ident.
TEST_F(TableDesignerTest, the_table_page_follows_name_edits_loads_and_field_edits_while_it_shows)
{
    const QString path = makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);"));
    connectTo(path);
    loadDefinition(kTwoFields);
    showPage("tsTable");
    setTableName(QStringLiteral("renamed"));
    EXPECT_TRUE(editorText("SQLcmdTable").contains(QLatin1String("CREATE TABLE renamed (")));
    // The loaded file has one field k with blank marks and no length, which gives the bare line "k
    // INTEGER".
    loadFile(QByteArrayLiteral("loaded\r\nk\r\n \r\n \r\nINTEGER\r\n \r\n\r\n\r\n\r\n"));
    EXPECT_EQ(editorText("SQLcmdTable"),
              QStringLiteral("/* create table SQL */\r\nCREATE TABLE loaded (\r\n  k INTEGER\r\n);\r\n"));
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    list->setCurrentItem(list->topLevelItem(0));
    triggerWithDialog("actEditField", [](FieldDialogPage &page) {
        page.retype(page.name(), QStringLiteral("ident"));
        page.pressOk();
    });
    EXPECT_TRUE(editorText("SQLcmdTable").contains(QLatin1String("  ident INTEGER")));
    QPointer<TfSQL3table> opened = designer();
    trigger("actRunSQL");
    EXPECT_FALSE(opened);
    EXPECT_EQ(rowsOf(path, QStringLiteral("select name from sqlite_master order by name")),
              QStringList({"loaded", "t"}));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select name from pragma_table_info('loaded')")),
              QStringList(QStringLiteral("ident")));
}

// Names starting with an underscore, a digit or a non-ASCII letter, or holding double quotes, must
// create without an error. Each successful run closes its designer, so each pass opens a new one.
TEST_F(TableDesignerTest, creates_tables_whose_names_begin_outside_a_to_z)
{
    const QString path = makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);"));
    connectTo(path);
    for (const QString &name : {QStringLiteral("_t"), QStringLiteral("1st"), QStringLiteral("Ärger"),
                                QStringLiteral("Übersicht \"quoted\"")}) {
        SCOPED_TRACE(name.toStdString());
        // A definition file carries names the name box's keys cannot type.
        loadDefinition(name.toUtf8() + "\r\nk\r\n \r\n \r\nINTEGER\r\n \r\n\r\n\r\n\r\n");
        showPage("tsTable");
        ScriptedPrompts().clear();
        trigger("actRunSQL");
        EXPECT_EQ(promptsOf("error"), QStringList());
        EXPECT_FALSE(designer());
        EXPECT_EQ(rowsOf(path, QStringLiteral("select count(*) from pragma_table_info(%1)").arg(QuoteString(name))),
                  QStringList(QStringLiteral("1")));
    }
}

// The designer keeps the file it was opened for. After the manager connects to b.db3, Execute! is
// refused with an error naming a.db3, and neither file gets an orders table.
TEST_F(TableDesignerTest, refuses_to_run_once_the_manager_has_connected_to_another_file)
{
    const QString first = makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);"));
    const QString second = makeDatabase(QStringLiteral("b.db3"), QStringLiteral("CREATE TABLE u (a);"));
    connectTo(first);
    loadDefinition(kTwoFields);
    showPage("tsTable");
    connectTo(second);
    ScriptedPrompts().clear();
    trigger("actRunSQL");
    ASSERT_TRUE(designer());
    ASSERT_EQ(promptsOf("error").size(), 1);
    EXPECT_TRUE(promptsOf("error").front().contains(first));
    for (const QString &path : {first, second})
        EXPECT_EQ(rowsOf(path, QStringLiteral("select count(*) from sqlite_master where name = 'orders'")),
                  QStringList(QStringLiteral("0")));
}

// Saving writes the same bytes that were loaded, so the format round-trips, including CRLF line
// ends and the raw apostrophe.
TEST_F(TableDesignerTest, saves_a_definition_file_that_loads_back_the_same)
{
    connectTo(makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);")));
    loadDefinition(kTwoFields);
    const QString saved = folder->filePath(QStringLiteral("saved.tdf"));
    ScriptedPrompts().enqueue(saved);
    trigger("actSaveTmp");
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kTwoFields);
}

// A file that fails to load raises one "Load from file error:" prompt and leaves the two loaded
// rows and the name orders as they were.
TEST_F(TableDesignerTest, a_bad_definition_file_says_why_and_changes_nothing)
{
    connectTo(makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);")));
    loadDefinition(kTwoFields);
    const QString bad = folder->filePath(QStringLiteral("bad.tdf"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The explicit length 5 is needed because the literal holds an embedded NUL, and without it
    // the byte array would stop at that NUL.
    file.write(QByteArray("x\0y\r\n", 5));
    file.close();
    ScriptedPrompts().clear();
    ScriptedPrompts().enqueue(bad);
    trigger("actLoadTmp");
    ASSERT_EQ(promptsOf("error").size(), 1);
    EXPECT_TRUE(promptsOf("error").front().startsWith(QLatin1String("Load from file error:|")));
    EXPECT_EQ(designer()->rows().size(), 2);
    EXPECT_EQ(tableName(), QStringLiteral("orders"));
}

// With pProgress hidden, kCloseQuery answers 0. Showing the panel makes it answer kBusyAnswer,
// refuse its own close and make the manager window refuse as well. Once the panel hides, the close
// succeeds and the designer is deleted after events run.
TEST_F(TableDesignerTest, answers_busy_and_refuses_to_close_while_the_progress_panel_shows)
{
    connectTo(makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);")));
    openNewTable();
    QPointer<TfSQL3table> opened = designer();
    EXPECT_EQ(SendSuiteMessage(HandleOf(opened.data()), suite::window::kCloseQuery, 0), 0);
    QWidget *panel = opened->findChild<QWidget *>(QStringLiteral("pProgress"));
    panel->show();
    EXPECT_EQ(SendSuiteMessage(HandleOf(opened.data()), suite::window::kCloseQuery, 0), suite::kBusyAnswer);
    EXPECT_FALSE(opened->close());
    EXPECT_FALSE(window->close()) << "the manager window waits for the rebuild";
    ProcessEvents();
    EXPECT_TRUE(opened);
    panel->hide();
    EXPECT_TRUE(opened->close());
    ProcessEvents();
    EXPECT_FALSE(opened);
}

TEST_F(TableDesignerTest, the_manager_window_stays_open_while_the_field_dialog_runs)
{
    openOn(QStringLiteral("items"));
    QPointer<TfSQL3table> opened = designer();
    QPointer<TfSQL3Window> manager = window;
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    // Row 3 is note; unlike the key row, its dialog accepts OK.
    list->setCurrentItem(list->topLevelItem(3));
    bool refused = false;
    // The launcher asks its tool windows to close while the dialog is up.
    triggerWithDialog("actEditField", [&refused, manager](FieldDialogPage &page) {
        SendSuiteMessage(HandleOf(manager.data()), suite::window::kCloseRequest, 0);
        ProcessEvents();
        // Flushing deferred deletes makes any deleteLater caused by the close request take effect
        // now, so the QPointer shows whether the manager survived.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        refused = manager;
        page.retype(page.note(), QStringLiteral("kept"));
        page.pressOk();
    });
    ASSERT_TRUE(refused) << "the manager window closed under the field dialog";
    ASSERT_TRUE(opened);
    EXPECT_EQ(designer()->rows()[3].cell(tabledef::kNote), QStringLiteral("kept"));
    // Once the dialog has ended, the designer reports not busy, and the manager window closes
    // normally, taking the designer with it.
    EXPECT_EQ(SendSuiteMessage(HandleOf(opened.data()), suite::window::kCloseQuery, 0), 0);
    EXPECT_TRUE(window->close());
    ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(opened);
}

// Modify mode reads the table back: the caption, a disabled name box, load and save turned off,
// the Depending page shown and nothing modified. The row cells give NOT NULL as *, the length
// split out of VARCHAR(20) as 20, and the default as written, 'none' with its quotes.
TEST_F(TableDesignerTest, modify_mode_loads_types_lengths_defaults_and_dependents)
{
    openOn(QStringLiteral("items"));
    ASSERT_TRUE(designer());
    EXPECT_EQ(designer()->windowTitle(), QStringLiteral(" Modify table: items"));
    EXPECT_FALSE(designer()->findChild<QLineEdit *>(QStringLiteral("eTableName"))->isEnabled());
    EXPECT_FALSE(designerAction("actSaveTmp")->isEnabled());
    EXPECT_FALSE(designerAction("actLoadTmp")->isEnabled());
    EXPECT_TRUE(pageVisible("tsDepending"));
    EXPECT_FALSE(designer()->isModified());
    const tabledef::FieldRows &rows = designer()->rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].cells, QStringList({"id", "", "*", "INTEGER", "", "", "", ""}));
    EXPECT_EQ(rows[1].cells, QStringList({"name", "*", "", "VARCHAR", "20", "'none'", "", ""}));
    showPage("tsDepending");
    // SQLcmdDep lists indexes, then triggers, each under its comment header, with the stored SQL
    // and a blank line after each statement.
    EXPECT_EQ(editorText("SQLcmdDep"),
              QStringLiteral("/* indexes */\r\nCREATE INDEX items_by_name ON items (name);\r\n\r\n/* triggers */\r\n"
                             "CREATE TRIGGER items_check BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'no price') "
                             "WHERE NEW.price < 0; END;\r\n\r\n"));
    EXPECT_FALSE(designerAction("actRunSQL")->isEnabled()) << "nothing changed yet";
}

// Deleting note and moving price above name forces a rebuild. It must ask nothing, keep the rows
// in id order with the new column order, recreate the index and trigger, and leave items selected
// in the tree.
TEST_F(TableDesignerTest, rebuilds_after_deleting_and_moving_fields_keeping_data_and_dependents)
{
    const QString path = openOn(QStringLiteral("items"));
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    list->setCurrentItem(list->topLevelItem(3));
    trigger("actDeleteField");
    list->setCurrentItem(list->topLevelItem(2));
    designer()->findChild<QToolButton *>(QStringLiteral("bMoveUp"))->click();
    ProcessEvents();
    // bMoveUp moves the current row and keeps it current, so price goes from index 2 to 1.
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("price"));
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 1);
    showPage("tsTable");
    QPointer<TfSQL3table> opened = designer();
    trigger("actRunSQL");
    EXPECT_FALSE(opened);
    EXPECT_EQ(promptsOf("confirm"), QStringList());
    // price was declared REAL, so 12 and 3 were stored as reals on insert; after the copy they
    // still read 12.0 and 3.0 with storage class real.
    EXPECT_EQ(rowsOf(path, QStringLiteral("select id, price, typeof(price), name from items order by id")),
              QStringList({"1|1.5|real|pen", "2|12.0|real|book", "3|3.0|real|cup"}));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select name from sqlite_master where tbl_name = 'items' order by name")),
              QStringList({"items", "items_by_name", "items_check"}));
    EXPECT_EQ(selectedText(), QStringLiteral("items"));
}

// For a new table the field dialog opens at once, defaulting to VARCHAR of length 8 with both the
// key and NOT NULL boxes available. Once a key exists, the next dialog no longer offers a key.
TEST_F(TableDesignerTest, asks_for_the_first_field_at_once_and_creates_the_table_defined)
{
    const QString path = makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);"));
    connectTo(path);
    FieldDialogState first, second;
    openNewTable([&first](FieldDialogPage &page) {
        first = page.state();
        page.retype(page.name(), QStringLiteral("id"));
        page.chooseType(QStringLiteral("INTEGER"));
        page.setTicked(page.primaryKey(), true);
        page.pressOk();
    });
    EXPECT_EQ(first.type, QStringLiteral("VARCHAR"));
    EXPECT_EQ(first.length, 8);
    EXPECT_TRUE(first.primaryKeyEnabled);
    EXPECT_TRUE(first.notNullEnabled);
    ASSERT_EQ(designer()->rows().size(), 1);
    // Unticked NOT NULL and an unused length are stored as a single blank, as in the definition
    // file format.
    EXPECT_EQ(designer()->rows()[0].cells, QStringList({"id", " ", "*", "INTEGER", " ", "", "", ""}));
    triggerWithDialog("actAddField", [&second](FieldDialogPage &page) {
        second = page.state();
        page.retype(page.name(), QStringLiteral("title"));
        page.retype(page.defaultValue(), QStringLiteral("it's"));
        page.retype(page.note(), QStringLiteral("the title"));
        page.pressOk();
    });
    EXPECT_FALSE(second.primaryKeyEnabled) << "the table has its key";
    EXPECT_FALSE(second.primaryKey);
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
    setTableName(QStringLiteral("books"));
    showPage("tsTable");
    // id comes out as INTEGER PRIMARY KEY without NOT NULL, since only the key box was ticked.
    // title keeps the dialog's default type, VARCHAR(8).
    EXPECT_EQ(editorText("SQLcmdTable"), QStringLiteral("/* create table SQL */\r\n"
                                                       "CREATE TABLE books (\r\n"
                                                       "  id INTEGER PRIMARY KEY,\r\n"
                                                       "  title VARCHAR(8) DEFAULT('it''s') -- the title\r\n"
                                                       ");\r\n"));
    QPointer<TfSQL3table> opened = designer();
    activate();
    // Ctrl+Return on the SQL editor runs the page like Execute!; the shortcut needs the active
    // window, hence activate() first.
    QTest::keyClick(editorTextWidget("SQLcmdTable"), Qt::Key_Return, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_FALSE(opened);
    // sqlite_master keeps the statement as it ran, CRLFs and the -- comment included, without the
    // header comment and the closing semicolon.
    EXPECT_EQ(rowsOf(path, QStringLiteral("select sql from sqlite_master where name = 'books'")),
              QStringList(QStringLiteral("CREATE TABLE books (\r\n  id INTEGER PRIMARY KEY,\r\n"
                                         "  title VARCHAR(8) DEFAULT('it''s') -- the title\r\n)")));
    EXPECT_TRUE(node({QStringLiteral("Tables"), QStringLiteral("books")}));
}

// Covers the list's keys: Enter in the name box moves focus on, Return on a row edits it, Insert
// adds a row at the end and Delete removes the current row. Each key needs the designer active and
// the widget focused.
TEST_F(TableDesignerTest, list_keys_add_edit_and_delete_fields)
{
    connectTo(makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);")));
    loadDefinition(kTwoFields);
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    auto *name = designer()->findChild<QLineEdit *>(QStringLiteral("eTableName"));
    activate();
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_FALSE(name->hasFocus()) << "Enter in the name box moves on";
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(1));
    {
        // Each driver lives in its own scope so each dialog gets its own script, and it is set up
        // before the key that opens the dialog.
        FieldDialogDriver driver([](FieldDialogPage &page) {
            page.retype(page.name(), QStringLiteral("goods"));
            page.pressOk();
        });
        QTest::keyClick(list, Qt::Key_Return);
        ProcessEvents();
        EXPECT_TRUE(driver.done());
    }
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("goods"));
    // Renaming the field through the dialog leaves its note untouched.
    EXPECT_EQ(list->topLevelItem(1)->text(7), QStringLiteral("the goods"));
    {
        FieldDialogDriver driver([](FieldDialogPage &page) {
            page.retype(page.name(), QStringLiteral("more"));
            page.pressOk();
        });
        activate();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Insert);
        ProcessEvents();
        EXPECT_TRUE(driver.done());
    }
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("more"));
    list->setCurrentItem(list->topLevelItem(0));
    activate();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    ProcessEvents();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("goods"));
}

// The key field's dialog only shows the field, with OK and the key box off, and looking changes
// nothing. Renaming name to title and adding extra INTEGER DEFAULT 7 then carries the rows across,
// fills extra with 7, and rewrites items_by_name on title while the trigger stays.
TEST_F(TableDesignerTest, renames_and_adds_fields_of_a_table_with_rows_and_moves_its_index_along)
{
    const QString path = openOn(QStringLiteral("items"));
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    FieldDialogState key, added;
    list->setCurrentItem(list->topLevelItem(0));
    triggerWithDialog("actEditField", [&key](FieldDialogPage &page) { key = page.state(); });
    EXPECT_FALSE(key.okEnabled) << "a key field can only be looked at";
    EXPECT_FALSE(key.primaryKeyEnabled);
    EXPECT_FALSE(designer()->isModified());
    list->setCurrentItem(list->topLevelItem(1));
    triggerWithDialog("actEditField", [](FieldDialogPage &page) {
        page.retype(page.name(), QStringLiteral("title"));
        page.pressOk();
    });
    triggerWithDialog("actAddField", [&added](FieldDialogPage &page) {
        added = page.state();
        page.retype(page.name(), QStringLiteral("extra"));
        page.chooseType(QStringLiteral("INTEGER"));
        page.retype(page.defaultValue(), QStringLiteral("7"));
        page.pressOk();
    });
    EXPECT_TRUE(added.notNullEnabled) << "a NOT NULL field with a default may join rows";
    showPage("tsDepending");
    // The Depending page already shows the index on the renamed column before anything runs.
    EXPECT_TRUE(editorText("SQLcmdDep").contains(QLatin1String("CREATE INDEX items_by_name ON items (title);")));
    QPointer<TfSQL3table> opened = designer();
    trigger("actRunSQL");
    EXPECT_FALSE(opened);
    EXPECT_EQ(rowsOf(path, QStringLiteral("select id, title, price, note, extra from items order by id")),
              QStringList({"1|pen|1.5|blue|7", "2|book|12.0||7", "3|cup|3.0|x|7"}));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select sql from sqlite_master where name = 'items_by_name'")),
              QStringList(QStringLiteral("CREATE INDEX items_by_name ON items (title)")));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select count(*) from sqlite_master where name = 'items_check'")),
              QStringList(QStringLiteral("1")));
}

// Setting the text directly, as a paste would, gives " c ". The column must still come out as c,
// keeping its data, with the t_a index following it.
TEST_F(TableDesignerTest, a_pasted_name_with_blanks_around_it_keeps_the_column_data_and_its_index)
{
    const QString path = openOn(QStringLiteral("t"), QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b TEXT);"
                                                                    "CREATE INDEX t_a ON t (a);"
                                                                    "INSERT INTO t VALUES (1, 'x', 'y'), (2, 'z', 'w');"));
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    list->setCurrentItem(list->topLevelItem(1));
    // Pasting passes the name box's key filter, blanks and all.
    triggerWithDialog("actEditField", [](FieldDialogPage &page) {
        page.name()->setText(QStringLiteral(" c "));
        page.pressOk();
    });
    showPage("tsTable");
    trigger("actRunSQL");
    EXPECT_FALSE(designer());
    EXPECT_EQ(promptsOf("error"), QStringList());
    EXPECT_EQ(rowsOf(path, QStringLiteral("select id, c, b from t order by id")), QStringList({"1|x|y", "2|z|w"}));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select sql from sqlite_master where name = 't_a'")),
              QStringList(QStringLiteral("CREATE INDEX t_a ON t (c)")));
}

// Two designers are open on items. The second adds extra, runs and closes; then data fills extra
// and another index is made outside the designer. The first designer, loaded before all that, must
// refuse to run: data and schema stay unchanged, one "Modify table error:" prompt appears and the
// designer stays open.
TEST_F(TableDesignerTest, refuses_to_rebuild_a_table_changed_since_it_was_loaded)
{
    const QString path = openOn(QStringLiteral("items"));
    QPointer<TfSQL3table> first = designer();
    run("actModifyTable");
    QPointer<TfSQL3table> second = designer();
    ASSERT_NE(first, second);
    // The second designer adds a field; the first one, loaded before, would
    // drop it with its values.
    triggerWithDialog("actAddField", [](FieldDialogPage &page) {
        page.retype(page.name(), QStringLiteral("extra"));
        page.chooseType(QStringLiteral("INTEGER"));
        page.pressOk();
    });
    showPage("tsTable");
    trigger("actRunSQL");
    ASSERT_FALSE(second);
    // rowsOf is also used for statements that return no rows, here to change the file behind the
    // first designer.
    rowsOf(path, QStringLiteral("update items set extra = id * 10"));
    // An index made elsewhere meanwhile counts as well.
    rowsOf(path, QStringLiteral("create index items_by_price on items (price)"));
    const QStringList before = rowsOf(path, QStringLiteral("select * from items order by id"));
    const QStringList schema = rowsOf(path, QStringLiteral("select sql from sqlite_master order by name"));
    ASSERT_TRUE(first);
    auto *list = first->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    list->setCurrentItem(list->topLevelItem(3));
    triggerWithDialog("actEditField", [](FieldDialogPage &page) {
        page.retype(page.note(), QStringLiteral("changed"));
        page.pressOk();
    });
    showPage("tsTable");
    ScriptedPrompts().clear();
    trigger("actRunSQL");
    EXPECT_EQ(rowsOf(path, QStringLiteral("select * from items order by id")), before);
    EXPECT_EQ(rowsOf(path, QStringLiteral("select sql from sqlite_master order by name")), schema);
    ASSERT_TRUE(first) << "the designer stays open";
    ASSERT_EQ(promptsOf("error").size(), 1);
    EXPECT_TRUE(promptsOf("error").front().startsWith(QLatin1String("Modify table error:|")));
}

// Changes made from the tool bar while a script page is in front still reach the scripts. The
// rename shows in SQLcmdDep, and the deletion shows as an in-place DROP COLUMN in SQLcmdTable.
TEST_F(TableDesignerTest, fields_changed_from_the_tool_bar_while_a_script_page_is_in_front_reach_the_scripts)
{
    const QString path = openOn(QStringLiteral("items"));
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    list->setCurrentItem(list->topLevelItem(1));
    showPage("tsDepending");
    triggerWithDialog("actEditField", [](FieldDialogPage &page) {
        page.retype(page.name(), QStringLiteral("title"));
        page.pressOk();
    });
    EXPECT_TRUE(editorText("SQLcmdDep").contains(QLatin1String("ON items (title);")));
    showPage("tsTable");
    list->setCurrentItem(list->topLevelItem(3));
    trigger("actDeleteField");
    EXPECT_TRUE(editorText("SQLcmdTable").contains(QLatin1String("ALTER TABLE items DROP COLUMN note;")))
        << editorText("SQLcmdTable").toStdString();
    trigger("actRunSQL");
    EXPECT_FALSE(designer());
    EXPECT_EQ(rowsOf(path, QStringLiteral("select name from pragma_table_info('items')")),
              QStringList({"id", "title", "price"}));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select id, title from items order by id")),
              QStringList({"1|pen", "2|book", "3|cup"}));
}

// big has 20000 rows, so the copy in a rebuild drives ProgressBar1 through several steps. Each
// value change is logged as a percent of the maximum, together with the panel's visibility.
TEST_F(TableDesignerTest, the_progress_bar_follows_the_copy_and_the_panel_goes_away)
{
    const QString path = openOn(QStringLiteral("big"),
                                QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, v TEXT, gone TEXT);"
                                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                               "INSERT INTO big (v) SELECT 'v' || i FROM n;"));
    auto *bar = designer()->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    QWidget *panel = designer()->findChild<QWidget *>(QStringLiteral("pProgress"));
    std::vector<std::pair<int, bool>> seen; // value, panel shown
    QObject::connect(bar, &QProgressBar::valueChanged, bar,
                     [&seen, bar, panel](int value) { seen.emplace_back(value * 100 / bar->maximum(), panel->isVisible()); });
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    // A field moved needs the rebuild; a field deleted would go in place.
    list->setCurrentItem(list->topLevelItem(2));
    designer()->findChild<QToolButton *>(QStringLiteral("bMoveUp"))->click();
    ProcessEvents();
    showPage("tsTable");
    trigger("actRunSQL");
    EXPECT_FALSE(designer());
    ASSERT_FALSE(seen.empty());
    // The last step reaches 100 while pProgress is still shown, and the panel is gone once the
    // designer closes.
    EXPECT_EQ(seen.back(), std::make_pair(100, true));
    // max(v) compares text, so 'v9999' sorts above 'v20000'. A count of 20000 shows no row was
    // lost.
    EXPECT_EQ(rowsOf(path, QStringLiteral("select count(*), max(v) from big")), QStringList(QStringLiteral("20000|v9999")));
}

// Every column of every row with its storage class, in a stable order.
QString ValuesQuery(const QStringList &columns, const QString &table)
{
    QStringList parts;
    for (const QString &column : columns) {
        const QString quoted = QuoteIdentifier(column);
        // For columns a and b, a row reads like 1:integer|'x':text. quote() writes strings in
        // single quotes and blobs in X'..' form, so both the exact value and the storage class
        // show. order by 1 sorts on that whole string.
        parts << QStringLiteral("quote(%1) || ':' || typeof(%1)").arg(quoted);
    }
    return QStringLiteral("select %1 from %2 order by 1").arg(parts.join(QStringLiteral(" || '|' || ")),
                                                              QuoteIdentifier(table));
}

QString InfoQuery(const QString &table)
{
    return QStringLiteral("select name, type, \"notnull\", dflt_value, pk from pragma_table_info(%1)")
        .arg(QuoteString(table));
}

QString DependentsQuery(const QString &table)
{
    // Everything in sqlite_master on the table except the table itself, sorted by name. This
    // includes automatic indexes made for UNIQUE or key constraints, whose sql is null.
    return QStringLiteral("select type, name, sql from sqlite_master where tbl_name = %1 and type <> 'table' "
                          "order by name")
        .arg(QuoteString(table));
}

TEST_F(TableDesignerTest, keeps_defaults_types_and_lengths_as_the_table_declares_them)
{
    const QString path = openOn(QStringLiteral("odd"),
                                QStringLiteral("CREATE TABLE odd (id INTEGER PRIMARY KEY, t TEXT DEFAULT CURRENT_TIMESTAMP, "
                                               "n VARCHAR(5) DEFAULT NULL, i INTEGER DEFAULT -1, s TEXT DEFAULT 'a''b', "
                                               "v varchar(32) DEFAULT 'q', m numeric(10,2) DEFAULT 1.50, w VARCHAR, gone TEXT);"
                                               "INSERT INTO odd (id, gone) VALUES (1, 'x');"
                                               "INSERT INTO odd VALUES (2, 'then', 'nn', 7, 's', 'v', 3, 'w', 'y');"));
    QStringList info = rowsOf(path, InfoQuery(QStringLiteral("odd")));
    // gone is the last column, so dropping the last info row gives the info expected after the
    // delete.
    info.removeLast();
    const QStringList columns{"id", "t", "n", "i", "s", "v", "m", "w"};
    const QStringList values = rowsOf(path, ValuesQuery(columns, QStringLiteral("odd")));
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    list->setCurrentItem(list->topLevelItem(8));
    trigger("actDeleteField");
    showPage("tsTable");
    trigger("actRunSQL");
    EXPECT_FALSE(designer());
    EXPECT_EQ(rowsOf(path, InfoQuery(QStringLiteral("odd"))), info);
    EXPECT_EQ(rowsOf(path, ValuesQuery(columns, QStringLiteral("odd"))), values);
}

// CHECKs are read per column. One is kept as written; the two on b are joined as (first) AND
// (second). The comma and the closing parenthesis inside the string literals do not end a check
// early, and "c,d" has no check.
TEST_F(TableDesignerTest, reads_each_columns_own_checks_and_keeps_them_through_a_rebuild)
{
    const QString path = openOn(QStringLiteral("checked"),
                                QStringLiteral("CREATE TABLE checked (id INTEGER PRIMARY KEY, "
                                               "a INTEGER CHECK (a > 0 AND (a < 10)), "
                                               "b TEXT CHECK (b IN ('x,y', 'a)')) CHECK (length(b) < 5), "
                                               "\"c,d\" TEXT, gone TEXT);"
                                               "INSERT INTO checked (id, a, b) VALUES (1, 5, 'x,y');"));
    const tabledef::FieldRows &rows = designer()->rows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1].cell(tabledef::kCheck), QStringLiteral("a > 0 AND (a < 10)"));
    EXPECT_EQ(rows[2].cell(tabledef::kCheck), QStringLiteral("(b IN ('x,y', 'a)')) AND (length(b) < 5)"));
    EXPECT_EQ(rows[3].cell(tabledef::kCheck), QString());
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    list->setCurrentItem(list->topLevelItem(4));
    trigger("actDeleteField");
    showPage("tsTable");
    trigger("actRunSQL");
    EXPECT_FALSE(designer());
    EXPECT_EQ(rowsOf(path, QStringLiteral("select id, a, b from checked")), QStringList(QStringLiteral("1|5|x,y")));
    // Each CHECK still refuses what it refused before.
    const QString insert = QStringLiteral("insert into checked (a, b) values (%1)");
    // Only the last insert passes all checks: 11 breaks a < 10, 0 breaks a > 0, and 'q' is not in
    // the list, while 'a)' is listed and its length 2 is under 5. The table therefore ends with
    // the rows for 2 and 5.
    for (const char *values : {"11, 'a)'", "0, 'a)'", "1, 'q'", "2, 'a)'"})
        rowsOf(path, insert.arg(QLatin1String(values)));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select a, b from checked order by a")), QStringList({"2|a)", "5|x,y"}));
}

// Dropping gone removes the table CHECK and the index that name it. The confirm lists just those
// two, not the UNIQUE or COLLATE clauses or the CHECK on id. Answering no runs nothing and leaves
// the file's bytes unchanged. Answering yes drops them and keeps the rest of the statement as
// written.
TEST_F(TableDesignerTest, asks_only_about_what_the_change_removes_and_no_runs_nothing)
{
    const QString path = openOn(QStringLiteral("uniq"),
                                QStringLiteral("CREATE TABLE uniq (id INTEGER PRIMARY KEY, code TEXT UNIQUE, "
                                               "name TEXT COLLATE NOCASE, gone TEXT, CHECK (id < 100), CHECK (gone <> 'x'));"
                                               "CREATE INDEX uniq_gone ON uniq (gone);"
                                               "INSERT INTO uniq VALUES (1, 'a', 'b', 'c');"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    list->setCurrentItem(list->topLevelItem(3));
    trigger("actDeleteField");
    showPage("tsTable");
    ScriptedPrompts().clear();
    ScriptedPrompts().enqueue(false);
    trigger("actRunSQL");
    ASSERT_TRUE(designer());
    const QStringList asked = promptsOf("confirm");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().endsWith(QLatin1String("Removed by the change:\ntable constraint: CHECK (gone <> 'x')\n"
                                                     "index uniq_gone")))
        << asked.front().toStdString();
    EXPECT_EQ(ScriptedPrompts().records().size(), 1u) << "nothing ran, so nothing failed";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before) << "the file changed";
    file.close();

    // Yes drops the column with what names it and keeps the rest as written.
    ScriptedPrompts().clear();
    ScriptedPrompts().enqueue(true);
    trigger("actRunSQL");
    EXPECT_FALSE(designer());
    EXPECT_EQ(promptsOf("error"), QStringList());
    EXPECT_EQ(rowsOf(path, QStringLiteral("select sql from sqlite_master where name = 'uniq'")),
              QStringList(QStringLiteral("CREATE TABLE uniq (id INTEGER PRIMARY KEY, code TEXT UNIQUE, "
                                         "name TEXT COLLATE NOCASE, CHECK (id < 100))")));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select * from uniq")), QStringList(QStringLiteral("1|a|b")));
}

// Adding a nullable column goes in place as one ALTER TABLE, so the REFERENCES clause,
// AUTOINCREMENT and the sqlite_sequence counter stay. The counter remains 5 although the largest
// id is 2, because row 5 was inserted and then deleted.
TEST_F(TableDesignerTest, adds_a_field_in_place_keeping_references_and_autoincrement_without_a_question)
{
    const QString path = openOn(QStringLiteral("child"),
                                QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                                               "CREATE TABLE child (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                               "pid INTEGER REFERENCES parent(id) ON DELETE CASCADE);"
                                               "INSERT INTO parent VALUES (1); INSERT INTO child VALUES (5, 1);"
                                               "DELETE FROM child; INSERT INTO child VALUES (2, 1);"));
    triggerWithDialog("actAddField", [](FieldDialogPage &page) {
        page.retype(page.name(), QStringLiteral("extra"));
        page.chooseType(QStringLiteral("INTEGER"));
        page.pressOk();
    });
    showPage("tsTable");
    EXPECT_EQ(editorText("SQLcmdTable"),
              QStringLiteral("/* change the table in place */\r\nALTER TABLE child ADD COLUMN extra INTEGER;\r\n"));
    ScriptedPrompts().clear();
    trigger("actRunSQL");
    EXPECT_FALSE(designer());
    EXPECT_EQ(ScriptedPrompts().records().size(), 0u) << "no question, no error";
    EXPECT_EQ(rowsOf(path, QStringLiteral("select sql from sqlite_master where name = 'child'")),
              QStringList(QStringLiteral("CREATE TABLE child (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                         "pid INTEGER REFERENCES parent(id) ON DELETE CASCADE, extra INTEGER)")));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select seq from sqlite_sequence where name = 'child'")),
              QStringList(QStringLiteral("5")));
}

// Hand-typed statements replace the generated ones: the first adds extra and the second fails on a
// missing column. The whole run is undone together: the schema matches its snapshot, both the
// error prompt and the result pane say rolled back, and Execute! stays on.
TEST_F(TableDesignerTest, a_failing_change_rolls_all_of_it_back_says_so_and_keeps_the_designer_open)
{
    const QString path = openOn(QStringLiteral("items"));
    const QStringList schema = rowsOf(path, QStringLiteral("select sql from sqlite_master order by name"));
    triggerWithDialog("actAddField", [](FieldDialogPage &page) {
        page.retype(page.name(), QStringLiteral("extra"));
        page.chooseType(QStringLiteral("INTEGER"));
        page.pressOk();
    });
    showPage("tsTable");
    // Statements typed over the page run as they stand, the second one failing.
    designer()->findChild<QsciScintilla *>(QStringLiteral("SQLcmdTable"))
        ->setText(QStringLiteral("ALTER TABLE items ADD COLUMN extra INTEGER;\r\nALTER TABLE items DROP COLUMN missing;"));
    ScriptedPrompts().clear();
    trigger("actRunSQL");
    ASSERT_TRUE(designer()) << "the designer stays with its list";
    ASSERT_EQ(promptsOf("error").size(), 1);
    EXPECT_TRUE(promptsOf("error").front().contains(QLatin1String("no such column"))) << promptsOf("error").front().toStdString();
    EXPECT_TRUE(promptsOf("error").front().contains(QLatin1String("rolled back"))) << promptsOf("error").front().toStdString();
    EXPECT_TRUE(editorText("SQLresultTable").contains(QLatin1String("rolled back")));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select sql from sqlite_master order by name")), schema);
    EXPECT_TRUE(designerAction("actRunSQL")->isEnabled()) << "it can be tried again";
}

// Declared types with precision keep their spelling through the dialog and a rebuild. NUMERIC(10,
// 2) shows length 10 and 2 decimals in the dialog, while the SQL keeps the space as written. The
// note is written as a trailing comment, and a new designer reads it back into the note cell.
TEST_F(TableDesignerTest, keeps_declared_types_as_written_through_the_field_dialog_and_a_rebuild)
{
    const QString path = openOn(QStringLiteral("typed"),
                                QStringLiteral("CREATE TABLE typed (id INTEGER PRIMARY KEY, c CHAR(2), d DECIMAL(10,2), "
                                               "n NUMERIC(10, 2), f FLOAT(8), note TEXT);"
                                               "INSERT INTO typed VALUES (1, 'ab', 1.25, 2.5, 3.5, 'x');"));
    const QStringList types = rowsOf(path, QStringLiteral("select type from pragma_table_info('typed')"));
    ASSERT_EQ(types, QStringList({"INTEGER", "CHAR(2)", "DECIMAL(10,2)", "NUMERIC(10, 2)", "FLOAT(8)", "TEXT"}));
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    list->setCurrentItem(list->topLevelItem(3));
    FieldDialogState numeric;
    triggerWithDialog("actEditField", [&numeric](FieldDialogPage &page) {
        numeric = page.state();
        page.retype(page.note(), QStringLiteral("amount"));
        page.pressOk();
    });
    EXPECT_EQ(numeric.length, 10);
    EXPECT_EQ(numeric.decimals, 2);
    showPage("tsTable");
    EXPECT_TRUE(editorText("SQLcmdTable").contains(QLatin1String("n NUMERIC(10, 2), -- amount")))
        << editorText("SQLcmdTable").toStdString();
    trigger("actRunSQL");
    EXPECT_FALSE(designer());
    EXPECT_EQ(promptsOf("error"), QStringList());
    EXPECT_EQ(rowsOf(path, QStringLiteral("select type from pragma_table_info('typed')")), types);
    EXPECT_EQ(rowsOf(path, QStringLiteral("select * from typed")), QStringList(QStringLiteral("1|ab|1.25|2.5|3.5|x")));
    // The note comes back into the field list.
    click({QStringLiteral("Tables"), QStringLiteral("typed")});
    run("actModifyTable");
    ASSERT_TRUE(designer());
    EXPECT_EQ(designer()->rows()[3].cell(tabledef::kNote), QStringLiteral("amount"));
}

// A database of awkward definitions: names with quotes, blanks, keywords and
// non-ASCII letters, a composite key, foreign keys (with actions, to itself,
// of two columns), UNIQUE and COLLATE, AUTOINCREMENT with its counter above
// the largest key, WITHOUT ROWID, STRICT, generated columns, a column named
// rowid, partial, expression and DESC indexes and triggers.
const QString kAwkward = QStringLiteral(
    "PRAGMA foreign_keys = on;"
    "CREATE TABLE \"Maß \"\"quoted\"\" table's\" (\"a b\" INTEGER PRIMARY KEY, \"it's\" TEXT, "
    "\"select\" VARCHAR(10) DEFAULT 'x', \"Größe\" REAL, note TEXT);"
    "CREATE INDEX \"by Größe\" ON \"Maß \"\"quoted\"\" table's\" (\"Größe\", \"select\");"
    "CREATE TRIGGER \"keep \"\"it\"\"\" AFTER UPDATE OF \"it's\" ON \"Maß \"\"quoted\"\" table's\" "
    "BEGIN SELECT 1; END;"
    "INSERT INTO \"Maß \"\"quoted\"\" table's\" VALUES (1, 'x''y', 'sel', 1.5, 'n'), (2, 42, x'00ff', 7, NULL), "
    "(3, NULL, 2.5, 'text', x'');"
    "CREATE TABLE pairs (a INTEGER NOT NULL, b TEXT NOT NULL, v BLOB, note TEXT, PRIMARY KEY (b, a));"
    "CREATE INDEX pairs_v ON pairs (v);"
    "INSERT INTO pairs VALUES (1, 'one', x'01', 'a'), (2, 'one', 3.25, NULL), (1, 'two', 'txt', 'c');"
    "CREATE TABLE parent (id INTEGER PRIMARY KEY, name TEXT, note TEXT);"
    "INSERT INTO parent VALUES (1, 'p1', NULL), (2, 'p2', 'x');"
    "CREATE TABLE child_cascade (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES parent(id) ON DELETE CASCADE, note TEXT);"
    "CREATE TABLE child_plain (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES parent(id), note TEXT);"
    "INSERT INTO child_cascade VALUES (1, 1, 'c'); INSERT INTO child_plain VALUES (1, 2, 'p');"
    "CREATE TABLE uniq (id INTEGER PRIMARY KEY, code TEXT UNIQUE, name TEXT COLLATE NOCASE, note TEXT);"
    "INSERT INTO uniq VALUES (1, 'a', 'B', NULL);"
    "CREATE TABLE seq (id INTEGER PRIMARY KEY AUTOINCREMENT, note TEXT);"
    "INSERT INTO seq (note) VALUES ('a'), ('b'); DELETE FROM seq WHERE id = 2;"
    "CREATE TABLE norowid (k TEXT PRIMARY KEY, v INTEGER, note TEXT) WITHOUT ROWID;"
    "INSERT INTO norowid VALUES ('k', 1, NULL);"
    "CREATE TABLE rowidcol (rowid INTEGER, v TEXT, note TEXT);"
    "INSERT INTO rowidcol VALUES (10, 'ten', NULL), (-1, x'10', 'neg');"
    "CREATE TABLE \"order\" (\"group\" INTEGER, \"from\" TEXT, note TEXT);"
    "INSERT INTO \"order\" VALUES (1, 'a', 'b');"
    "CREATE TABLE strict_gen (id INTEGER PRIMARY KEY, a INTEGER NOT NULL, v INTEGER AS (a * 2), "
    "s TEXT GENERATED ALWAYS AS ('s' || a) STORED, note TEXT) STRICT;"
    "CREATE INDEX sg_partial ON strict_gen (a) WHERE a > 1;"
    "CREATE INDEX sg_expr ON strict_gen (lower(note));"
    "CREATE INDEX sg_desc ON strict_gen (a DESC, id);"
    "CREATE TRIGGER sg_touch AFTER INSERT ON strict_gen BEGIN UPDATE strict_gen SET note = upper(note) "
    "WHERE id = NEW.id; END;"
    "INSERT INTO strict_gen (id, a, note) VALUES (1, 1, 'one'), (2, 5, NULL);"
    "CREATE TABLE tree (id INTEGER PRIMARY KEY, up INTEGER REFERENCES tree(id) ON DELETE SET NULL, note TEXT);"
    "INSERT INTO tree VALUES (1, NULL, 'root'), (2, 1, 'leaf');"
    "CREATE TABLE pair_ref (x INTEGER, y TEXT, note TEXT, FOREIGN KEY (y, x) REFERENCES pairs(b, a) ON UPDATE CASCADE);"
    "INSERT INTO pair_ref VALUES (1, 'two', 'r');");

// Round trips over kAwkward's tables: each change goes through the designer window, and the schema
// and data are then compared with a snapshot. Every table in kAwkward has a column named note,
// which the helpers look up by name.
class AwkwardRoundTrip : public TableDesignerTest {
protected:
    // What must survive: the table's definition, its declared and generated
    // columns, every value with its storage class, its indexes, triggers and
    // foreign keys and its AUTOINCREMENT counter.
    QStringList snapshot(const QString &path, const QString &table) const
    {
        const QString quoted = QuoteString(table);
        const QStringList columns =
            rowsOf(path, QStringLiteral("select name from pragma_table_xinfo(%1)").arg(quoted));
        // The parts are joined in a fixed order. The sqlite_sequence part is empty for tables
        // without AUTOINCREMENT.
        return rowsOf(path, QStringLiteral("select sql from sqlite_master where name = %1").arg(quoted)) +
               rowsOf(path, QStringLiteral("select name, type, \"notnull\", dflt_value, pk, hidden "
                                           "from pragma_table_xinfo(%1)").arg(quoted)) +
               rowsOf(path, ValuesQuery(columns, table)) + rowsOf(path, DependentsQuery(table)) +
               rowsOf(path, QStringLiteral("select \"table\", \"from\", \"to\", on_update, on_delete "
                                           "from pragma_foreign_key_list(%1)").arg(quoted)) +
               rowsOf(path, QStringLiteral("select name, \"unique\", origin, partial from pragma_index_list(%1) "
                                           "order by name").arg(quoted)) +
               rowsOf(path, QStringLiteral("select seq from sqlite_sequence where name = %1").arg(quoted));
    }
    // The columns, values with their storage classes and dependents, without
    // the statement text (a note is a comment in it).
    QStringList contentSnapshot(const QString &path, const QString &table) const
    {
        const QStringList columns =
            rowsOf(path, QStringLiteral("select name from pragma_table_info(%1)").arg(QuoteString(table)));
        return rowsOf(path, InfoQuery(table)) + rowsOf(path, ValuesQuery(columns, table)) +
               rowsOf(path, DependentsQuery(table));
    }
    // Changes the note of the field called "note" through the field dialog.
    void changeNote(const QString &note)
    {
        // field() also makes the row current, which actEditField works on.
        QTreeWidgetItem *item = field(QStringLiteral("note"));
        ASSERT_TRUE(item);
        triggerWithDialog("actEditField", [note](FieldDialogPage &page) {
            page.retype(page.note(), note);
            page.pressOk();
        });
        ASSERT_TRUE(designer()->isModified());
        ASSERT_EQ(item->text(tabledef::kNote), note);
    }
    QTreeWidgetItem *field(const QString &name) const
    {
        auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
        // Matches column 0 text exactly. A name found zero times or more than once fails the test,
        // and nothing is selected when the name is absent.
        const QList<QTreeWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        if (found.isEmpty())
            return nullptr;
        list->setCurrentItem(found.front());
        return found.front();
    }
    // One change through the designer window: the Table page shows the
    // statements of a change in place or a rebuild, Execute! runs them and
    // asks nothing.
    void change(const QString &path, const QString &table, const char *how,
                const std::function<void()> &edit)
    {
        // Opens a fresh designer from the tree on every call, so each change starts from the file
        // as it is at that moment.
        SCOPED_TRACE(how);
        click({QStringLiteral("Tables"), table});
        run("actModifyTable");
        ASSERT_TRUE(designer());
        edit();
        showPage("tsTable");
        // The header comment shows which path the designer chose: kInPlace for ALTER statements,
        // kRebuild for a full create and copy.
        EXPECT_TRUE(editorText("SQLcmdTable").startsWith(QLatin1String(how))) << editorText("SQLcmdTable").toStdString();
        ScriptedPrompts().clear();
        trigger("actRunSQL");
        EXPECT_EQ(ScriptedPrompts().records().size(), 0u) << "no question, no error: "
                                                          << promptsOf("confirm").join(u'\n').toStdString()
                                                          << promptsOf("error").join(u'\n').toStdString();
        EXPECT_FALSE(designer());
        // A designer left open is closed so that designer() finds the new one in the next change.
        if (designer()) {
            designer()->close();
            ProcessEvents();
        }
        // The file is checked after every step for dangling foreign keys and overall integrity.
        EXPECT_EQ(rowsOf(path, QStringLiteral("pragma foreign_key_check")), QStringList());
        EXPECT_EQ(rowsOf(path, QStringLiteral("pragma integrity_check")), QStringList(QStringLiteral("ok")));
    }
};

// Header comments that SQLcmdTable begins with, naming the path the designer takes.
const char *const kInPlace = "/* change the table in place */";
const char *const kRebuild = "/* create table SQL */";

TEST_F(AwkwardRoundTrip, adds_renames_retypes_and_drops_keeping_everything_else_without_a_question)
{
    const QString path = makeDatabase(QStringLiteral("awkward.db3"), kAwkward);
    connectTo(path);
    // Names as stored, not quoted; the first holds doubled quotes, an apostrophe, blanks and ß.
    const QStringList tables{QStringLiteral("Maß \"quoted\" table's"), QStringLiteral("pairs"), QStringLiteral("parent"),
                             QStringLiteral("child_cascade"), QStringLiteral("child_plain"), QStringLiteral("uniq"),
                             QStringLiteral("seq"), QStringLiteral("norowid"), QStringLiteral("rowidcol"),
                             QStringLiteral("order"), QStringLiteral("strict_gen"), QStringLiteral("tree"),
                             QStringLiteral("pair_ref")};
    for (const QString &table : tables) {
        SCOPED_TRACE(table.toStdString());
        QStringList expected = snapshot(path, table);
        // The \b bounds keep the replacement to the whole word note.
        expected.replaceInStrings(QRegularExpression(QStringLiteral("\\bnote\\b")), QStringLiteral("remark"));
        // Adding a nullable INTEGER column goes in place.
        change(path, table, kInPlace, [this] {
            triggerWithDialog("actAddField", [](FieldDialogPage &page) {
                page.retype(page.name(), QStringLiteral("added"));
                page.chooseType(QStringLiteral("INTEGER"));
                page.pressOk();
            });
        });
        // Renaming note goes in place as well.
        change(path, table, kInPlace, [this] {
            ASSERT_TRUE(field(QStringLiteral("note")));
            triggerWithDialog("actEditField", [](FieldDialogPage &page) {
                page.retype(page.name(), QStringLiteral("remark"));
                page.pressOk();
            });
        });
        // Changing the added column's type needs the rebuild.
        change(path, table, kRebuild, [this] {
            ASSERT_TRUE(field(QStringLiteral("added")));
            triggerWithDialog("actEditField", [](FieldDialogPage &page) {
                page.chooseType(QStringLiteral("REAL"));
                page.pressOk();
            });
        });
        // After the rebuild, the added column reads REAL before it is dropped again.
        EXPECT_EQ(rowsOf(path, QStringLiteral("select type from pragma_table_info(%1) where name = 'added'")
                                   .arg(QuoteString(table))),
                  QStringList(QStringLiteral("REAL")));
        // Dropping the added column goes in place, bringing the table back to its starting
        // columns.
        change(path, table, kInPlace, [this] {
            ASSERT_TRUE(field(QStringLiteral("added")));
            trigger("actDeleteField");
        });
        EXPECT_EQ(snapshot(path, table), expected);
    }
    // Only seq uses AUTOINCREMENT, and its counter stays 2 after the deleted row and the rebuild.
    EXPECT_EQ(rowsOf(path, QStringLiteral("select name, seq from sqlite_sequence")), QStringList(QStringLiteral("seq|2")));
}

// Tables named with a leading non-ASCII letter, an underscore, a digit or blanks. The designer
// keeps each name as it stands, so oldTableName equals it, blanks included. A note change then
// rebuilds with the content unchanged and the note written into the stored SQL.
TEST_F(AwkwardRoundTrip, modifies_tables_whose_names_begin_outside_a_to_z)
{
    const QStringList names{QStringLiteral("Ärger"), QStringLiteral("_t"), QStringLiteral("Übersicht"),
                            QStringLiteral("1st"), QStringLiteral(" padded ")};
    QString script;
    for (const QString &name : names) {
        const QString quoted = QuoteIdentifier(name);
        script += QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, v TEXT, note TEXT);"
                                 "INSERT INTO %1 VALUES (1, 'a', NULL), (2, x'00', 'n');")
                      .arg(quoted);
    }
    const QString path = makeDatabase(QStringLiteral("names.db3"), script);
    connectTo(path);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QStringList before = contentSnapshot(path, name);
        click({QStringLiteral("Tables"), name});
        run("actModifyTable");
        ASSERT_TRUE(designer());
        EXPECT_EQ(designer()->oldTableName(), name);
        changeNote(QStringLiteral("changed"));
        showPage("tsTable");
        ScriptedPrompts().clear();
        trigger("actRunSQL");
        EXPECT_EQ(promptsOf("error"), QStringList());
        EXPECT_FALSE(designer());
        EXPECT_EQ(contentSnapshot(path, name), before);
        const QStringList sql =
            rowsOf(path, QStringLiteral("select sql from sqlite_master where name = %1").arg(QuoteString(name)));
        ASSERT_EQ(sql.size(), 1);
        EXPECT_TRUE(sql.front().contains(QLatin1String("-- changed"))) << sql.front().toStdString();
    }
}

TEST_F(AwkwardRoundTrip, a_column_without_a_type_keeps_none_when_its_note_changes)
{
    const QString path = openOn(QStringLiteral("loose"),
                                QStringLiteral("CREATE TABLE loose (a, b TEXT, c);"
                                               "INSERT INTO loose VALUES (1, 'x', x'00'), ('2', 3, 2.5), "
                                               "(NULL, NULL, 'z');"));
    const QStringList before = contentSnapshot(path, QStringLiteral("loose"));
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(tabledef::kType), QStringLiteral("(no type)"));
    EXPECT_EQ(list->topLevelItem(1)->text(tabledef::kType), QStringLiteral("TEXT"));
    list->setCurrentItem(list->topLevelItem(0));
    FieldDialogState shown;
    triggerWithDialog("actEditField", [&shown](FieldDialogPage &page) {
        shown = page.state();
        page.retype(page.note(), QStringLiteral("anything"));
        page.pressOk();
    });
    EXPECT_EQ(shown.type, QStringLiteral("(no type)"));
    EXPECT_TRUE(shown.okEnabled);
    const tabledef::FieldRow &row = designer()->rows()[0];
    EXPECT_EQ(row.cell(tabledef::kNote), QStringLiteral("anything"));
    EXPECT_EQ(row.cell(tabledef::kType), QString());
    EXPECT_EQ(list->topLevelItem(0)->text(tabledef::kType), QStringLiteral("(no type)"));
    showPage("tsTable");
    trigger("actRunSQL");
    EXPECT_EQ(promptsOf("error"), QStringList());
    EXPECT_FALSE(designer());
    EXPECT_EQ(contentSnapshot(path, QStringLiteral("loose")), before);
    EXPECT_EQ(rowsOf(path, QStringLiteral("select name || ':' || type from pragma_table_info('loose')")),
              QStringList({"a:", "b:TEXT", "c:"}));
    EXPECT_TRUE(rowsOf(path, QStringLiteral("select sql from sqlite_master where name = 'loose'"))
                    .join(QString())
                    .contains(QLatin1String("-- anything")));
}

// A NOT NULL field added to a table that holds rows needs a default. With the box ticked and no
// default, OK is off and the reason mentions the default; typing 1 allows it. Each existing row
// then gets qty 1.
TEST_F(TableDesignerTest, adds_a_not_null_field_with_a_default_to_a_table_that_holds_rows)
{
    const QString path = openOn(QStringLiteral("items"));
    FieldDialogState refused;
    triggerWithDialog("actAddField", [&refused](FieldDialogPage &page) {
        page.retype(page.name(), QStringLiteral("qty"));
        page.chooseType(QStringLiteral("INTEGER"));
        page.setTicked(page.notNull(), true);
        // The state is taken before the default is typed.
        refused = page.state();
        page.retype(page.defaultValue(), QStringLiteral("1"));
        page.pressOk();
    });
    EXPECT_TRUE(refused.notNull);
    EXPECT_FALSE(refused.okEnabled) << "no value for the rows without a default";
    EXPECT_TRUE(refused.reason.contains(QLatin1String("default"))) << refused.reason.toStdString();
    ASSERT_EQ(designer()->rows().size(), 5);
    // Edited again before it is added, the field still needs its default.
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    // Row 4 is the added qty field, not yet in the file.
    list->setCurrentItem(list->topLevelItem(4));
    FieldDialogState cleared;
    triggerWithDialog("actEditField", [&cleared](FieldDialogPage &page) {
        page.retype(page.defaultValue(), QString());
        cleared = page.state();
        // OK is off here, so pressing it leaves the row as it was, default 1 included.
        page.pressOk();
    });
    EXPECT_TRUE(cleared.notNullEnabled);
    EXPECT_FALSE(cleared.okEnabled);
    EXPECT_EQ(designer()->rows()[4].cell(tabledef::kDefault), QStringLiteral("1"));
    showPage("tsTable");
    trigger("actRunSQL");
    EXPECT_EQ(promptsOf("error"), QStringList());
    EXPECT_FALSE(designer());
    EXPECT_EQ(rowsOf(path, QStringLiteral("select \"notnull\", dflt_value from pragma_table_info('items') "
                                          "where name = 'qty'")),
              QStringList(QStringLiteral("1|1")));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select id, qty from items order by id")),
              QStringList({"1|1", "2|1", "3|1"}));
}

// Renaming parent.code to ref and note to remark in one rebuild must carry over to the child's
// REFERENCES target, to the view over code and to the trigger body. There NEW.note becomes
// NEW.remark, while log's own note column keeps its name.
TEST_F(AwkwardRoundTrip, a_rename_in_a_rebuild_reaches_other_tables_foreign_keys_views_and_triggers)
{
    const QString path = makeDatabase(QStringLiteral("renamed.db3"), QStringLiteral(
        "PRAGMA foreign_keys = on;"
        "CREATE TABLE parent (id INTEGER PRIMARY KEY, code TEXT UNIQUE, note TEXT);"
        "CREATE TABLE child (id INTEGER PRIMARY KEY, pc TEXT REFERENCES parent(code));"
        "CREATE TABLE log (note TEXT);"
        "CREATE TRIGGER logged AFTER UPDATE ON parent BEGIN INSERT INTO log (note) VALUES (NEW.note); END;"
        "CREATE VIEW codes AS SELECT code FROM parent;"
        "INSERT INTO parent VALUES (1, 'a', 'n'); INSERT INTO child VALUES (1, 'a');"));
    connectTo(path);
    // A new note with the new name needs the rebuild.
    change(path, QStringLiteral("parent"), kRebuild, [this] {
        ASSERT_TRUE(field(QStringLiteral("code")));
        triggerWithDialog("actEditField", [](FieldDialogPage &page) {
            page.retype(page.name(), QStringLiteral("ref"));
            page.retype(page.note(), QStringLiteral("the reference"));
            page.pressOk();
        });
        ASSERT_TRUE(field(QStringLiteral("note")));
        triggerWithDialog("actEditField", [](FieldDialogPage &page) {
            page.retype(page.name(), QStringLiteral("remark"));
            page.pressOk();
        });
    });
    EXPECT_EQ(rowsOf(path, QStringLiteral("select \"to\" from pragma_foreign_key_list('child')")),
              QStringList(QStringLiteral("ref")));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select * from codes")), QStringList(QStringLiteral("a")));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select sql from sqlite_master where name = 'logged'")),
              QStringList(QStringLiteral("CREATE TRIGGER logged AFTER UPDATE ON parent BEGIN INSERT INTO log (note) "
                                         "VALUES (NEW.remark); END")));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select * from parent")), QStringList(QStringLiteral("1|a|n")));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select name from pragma_table_info('parent')")),
              QStringList({"id", "ref", "remark"}));
}

} // namespace
