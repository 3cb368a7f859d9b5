/*
 * Behaviour tests for the SQLite manager window, driven through the fixture's actions, tree clicks
 * and suite messages against real database files. They cover connecting and failed connects, how
 * the schema tree, memo and data grid follow the selection, which actions each kind of node
 * enables, and the SQL texts the actions open in SQL windows. They also cover exports, record
 * deletion, sliding over large tables, name queries from other tools, the recent-database menu and
 * the import protocol with its row batches and error reporting. Dialogs are answered from the
 * scripted prompt queue, and the tests check what those prompts recorded.
 */
#include "manager_fixture.h"

#include "close_protocol.h"
#include "export_params_dialog.h"
#include "sql_text.h"
#include "window_utils.h"
#include "platform/settings_file.h"
#include "sqlite/sqlite_connection.h"
#include "test_support.h"

#include "qsci.h"
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QThread>
#include <QToolButton>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QFileInfo>
#include <QStatusBar>
#include <functional>
#include <stdexcept>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// The shared sample schema. items holds three rows, ids 1 to 3: pen 1.5, book 12, cup 3. It has
// one index and one BEFORE INSERT trigger. empty_one has no rows. The view cheap matches pen and
// cup and has an INSTEAD OF trigger. Every tree root therefore has children, and the tables sort
// as empty_one, items.
const QString kShop = QStringLiteral(
    "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), price REAL);"
    "CREATE INDEX items_by_name ON items (name);"
    "CREATE TRIGGER items_check BEFORE INSERT ON items BEGIN SELECT 1; END;"
    "CREATE TABLE empty_one (a TEXT);"
    "CREATE VIEW cheap AS SELECT * FROM items WHERE price < 5;"
    "CREATE TRIGGER cheap_insert INSTEAD OF INSERT ON cheap BEGIN INSERT INTO items (name) VALUES (NEW.name); END;"
    "INSERT INTO items (name, price) VALUES ('pen', 1.5), ('book', 12), ('cup', 3);");

class ManagerWindowTest : public ManagerFixture {};

// The window shows four roots even before any connection. The database field is prefilled with the
// plug-in's sample path.
TEST_F(ManagerWindowTest, opens_with_the_connect_panel_and_every_plain_action_disabled)
{
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SQLite3: Not connected."));
    EXPECT_TRUE(window->findChild<QWidget *>(QStringLiteral("pConnect"))->isVisible());
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("stDriver"))->text(), QStringLiteral("  driver version"));
    EXPECT_TRUE(enabled("actLogin"));
    EXPECT_TRUE(enabled("actCancelConnect"));
    for (const char *name : {"actRefresh", "actGoSQL", "actDrop", "actSelectMaster", "actNewTriggerInsteadOf"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_EQ(tree()->topLevelItemCount(), 4);
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("eDatabase"))->text(), PluginPath(QStringLiteral("sample.db3")));
}

TEST_F(ManagerWindowTest, new_database_shows_four_empty_roots_and_nothing_selected)
{
    // The true flag ticks the create box, so the missing file is made as an empty database.
    connectTo(folder->filePath(QStringLiteral("new.db3")), true);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SQLite3: new.db3"));
    ASSERT_EQ(tree()->topLevelItemCount(), 4);
    const QStringList roots{QStringLiteral("Tables"), QStringLiteral("Views"), QStringLiteral("Triggers"),
                            QStringLiteral("Indexes")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tree()->topLevelItem(i)->text(0), roots[i]);
        EXPECT_EQ(tree()->topLevelItem(i)->childCount(), 0);
    }
    EXPECT_EQ(tree()->selectedNode(), nullptr);
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("pConnect"))->isVisible());
    EXPECT_TRUE(enabled("actGoSQL"));
}

TEST_F(ManagerWindowTest, missing_database_without_create_flag_stays_in_the_connect_panel)
{
    // Without the create box, a missing file gives an error prompt, which ScriptedPrompts records,
    // and the window stays unconnected.
    connectTo(folder->filePath(QStringLiteral("absent.db3")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SQLite3: Not connected."));
    EXPECT_TRUE(window->findChild<QWidget *>(QStringLiteral("pConnect"))->isVisible());
    ASSERT_FALSE(ScriptedPrompts().records().empty());
    EXPECT_EQ(ScriptedPrompts().records().back().instruction, QStringLiteral("Error during open database:"));
    EXPECT_FALSE(enabled("actRefresh"));
}

TEST_F(ManagerWindowTest, a_failed_connect_keeps_the_open_database_with_its_tree_and_grid)
{
    const QString path = makeDatabase(QStringLiteral("shop.db3"), kShop);
    // A file that exists but holds plain text, so opening it as a database fails in a different
    // way from a missing file.
    QFile notes(folder->filePath(QStringLiteral("notes.db3")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray("These are notes, not a database. ").repeated(40));
    notes.close();
    connectTo(path);
    click({QStringLiteral("Tables"), QStringLiteral("items")});
    // Tries both bad targets after a good connect: a missing file without the create flag, and the
    // text file. Each attempt must raise exactly one error prompt and leave the connection, title,
    // tree, selection, memo, grid and stored last database as they were. Cancelling the panel then
    // brings the connected actions back.
    for (const QString &target : {folder->filePath(QStringLiteral("shoop.db3")), notes.fileName()}) {
        ScriptedPrompts().clear();
        run("actLogin");
        connectTo(target);
        ASSERT_EQ(ScriptedPrompts().records().size(), 1u) << target.toStdString();
        EXPECT_EQ(ScriptedPrompts().records().back().instruction, QStringLiteral("Error during open database:"));
        EXPECT_TRUE(window->connection()->connected());
        EXPECT_EQ(window->connection()->database(), path);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("SQLite3: shop.db3"));
        EXPECT_EQ(tree()->childTexts(SchemaTree::kTables), (QStringList{QStringLiteral("empty_one"), QStringLiteral("items")}));
        EXPECT_EQ(selectedText(), QStringLiteral("items"));
        EXPECT_TRUE(memo().startsWith(QStringLiteral("CREATE TABLE items")));
        EXPECT_EQ(grid()->model()->rowCount(), 3);
        EXPECT_EQ(OpenSettings()->value(QStringLiteral("DATABASE/DB")).toString(), path);
        EXPECT_TRUE(window->findChild<QWidget *>(QStringLiteral("pConnect"))->isVisible());
        run("actCancelConnect");
        EXPECT_TRUE(enabled("actSelectMaster"));
    }
    run("navLast");
    EXPECT_EQ(grid()->currentRowId(), 3);
    // The failed attempt on the missing path must not have created the file.
    EXPECT_FALSE(QFile::exists(folder->filePath(QStringLiteral("shoop.db3"))));
}

TEST_F(ManagerWindowTest, editors_opened_before_a_table_was_made_highlight_its_name)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    run("actGoSQL");
    QPointer<TfSQL3Window2> early = lastSqlWindow();
    early->editor()->setText(QStringLiteral("select * from items, later_one"));
    run("actGoSQL");
    lastSqlWindow()->editor()->setText(QStringLiteral("CREATE TABLE later_one (x)"));
    executeLastSqlWindow();
    click({QStringLiteral("Tables"), QStringLiteral("later_one")});
    auto *memoEditor = window->findChild<QsciScintilla *>(QStringLiteral("memo"));
    // Recolours the editor, finds the word's first occurrence and returns the style there, or -1
    // when the word is absent. The texts are ASCII, so the character index equals the byte
    // position Scintilla expects.
    const auto styleOf = [](QsciScintilla *editor, const QString &word) {
        editor->recolor();
        const qsizetype at = editor->text().indexOf(word);
        return at < 0 ? -1 : int(editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(at)));
    };
    ASSERT_TRUE(early);
    // The early window was opened before later_one existed, yet both table names must carry the
    // table-name style, as in the memo.
    EXPECT_EQ(styleOf(early->editor(), QStringLiteral("later_one")), int(QsciLexerSQL::KeywordSet6));
    EXPECT_EQ(styleOf(early->editor(), QStringLiteral("items")), int(QsciLexerSQL::KeywordSet6));
    EXPECT_EQ(styleOf(memoEditor, QStringLiteral("later_one")), int(QsciLexerSQL::KeywordSet6));
    // A database without those tables takes the names away again.
    connectTo(makeDatabase(QStringLiteral("other.db3"), QStringLiteral("CREATE TABLE other (y);")));
    EXPECT_NE(styleOf(early->editor(), QStringLiteral("later_one")), int(QsciLexerSQL::KeywordSet6));
}

TEST_F(ManagerWindowTest, connect_selects_the_first_table_and_shows_its_sql_and_rows)
{
    const QString path = makeDatabase(QStringLiteral("shop.db3"), kShop);
    connectTo(path);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SQLite3: shop.db3"));
    // The first table in sorted order is selected on connect.
    EXPECT_EQ(selectedText(), QStringLiteral("empty_one"));
    click({QStringLiteral("Tables"), QStringLiteral("items")});
    // A table's memo joins its CREATE TABLE, its indexes and its triggers, separated by a blank
    // CRLF line.
    EXPECT_EQ(memo(), QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20), price REAL);"
                                     "\r\n\r\nCREATE INDEX items_by_name ON items (name);"
                                     "\r\n\r\nCREATE TRIGGER items_check BEFORE INSERT ON items BEGIN SELECT 1; END;"));
    EXPECT_EQ(grid()->model()->rowCount(), 3);
    EXPECT_EQ(grid()->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("name"));
    // Row 1 is the second row, book; row 0 is pen.
    EXPECT_EQ(grid()->model()->index(1, 1).data().toString(), QStringLiteral("book"));
    EXPECT_EQ(window->gridHint(), QStringLiteral("items"));
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("stFile"))->text(),
              QStringLiteral("  database file: ") + path);
    const auto settings = OpenSettings();
    EXPECT_EQ(settings->value(QStringLiteral("DATABASE/DB")).toString(), path);
    // The tree: columns with key icons, the table's folders, sorted roots.
    const QTreeWidgetItem *items = node({QStringLiteral("Tables"), QStringLiteral("items")});
    // Five children: the three columns, then the Triggers folder at index 3 and the Indexes folder
    // at index 4.
    ASSERT_EQ(items->childCount(), 5);
    EXPECT_EQ(items->child(3)->text(0), QStringLiteral("Triggers"));
    EXPECT_EQ(items->child(3)->child(0)->text(0), QStringLiteral("items_check"));
    EXPECT_EQ(items->child(4)->child(0)->text(0), QStringLiteral("items_by_name"));
    EXPECT_EQ(tree()->childTexts(SchemaTree::kTables), (QStringList{QStringLiteral("empty_one"), QStringLiteral("items")}));
    EXPECT_EQ(tree()->childTexts(SchemaTree::kTriggers),
              (QStringList{QStringLiteral("cheap_insert"), QStringLiteral("items_check")}));
}

TEST_F(ManagerWindowTest, the_memo_takes_its_sql_styles_with_its_first_text)
{
    open();
    auto *editor = window->findChild<QsciScintilla *>(QStringLiteral("memo"));
    // The memo starts with no lexer at all and must gain one with its first text.
    EXPECT_EQ(editor->lexer(), nullptr) << "an empty memo is shown without styles";
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    click({QStringLiteral("Tables"), QStringLiteral("items")});
    ASSERT_TRUE(qobject_cast<QsciLexerSQL *>(editor->lexer()));
    // Styling the whole document, 0 to -1, makes position 0, the C of CREATE, a keyword.
    editor->SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
    EXPECT_EQ(editor->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, 0UL), QsciLexerSQL::Keyword);
}

TEST_F(ManagerWindowTest, a_view_memo_carries_its_instead_of_triggers)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    click({QStringLiteral("Views"), QStringLiteral("cheap")});
    EXPECT_TRUE(memo().startsWith(QStringLiteral("CREATE VIEW cheap AS SELECT * FROM items WHERE price < 5;\r\n\r\n"
                                                 "CREATE TRIGGER cheap_insert INSTEAD OF INSERT ON cheap")));
    run("actModifyView");
    // The modify-view text drops the view, puts a dashed separator line, recreates it and carries
    // its INSTEAD OF trigger along.
    EXPECT_TRUE(lastSqlText().startsWith(QStringLiteral("DROP VIEW cheap;\r\n----------\r\nCREATE VIEW cheap")));
    EXPECT_TRUE(lastSqlText().contains(QStringLiteral("CREATE TRIGGER cheap_insert INSTEAD OF INSERT")));
    executeLastSqlWindow();
    EXPECT_EQ(selectedText(), QStringLiteral("cheap"));
    // After the script runs, the view stays selected and the trigger exists once, recreated rather
    // than duplicated.
    EXPECT_EQ(tree()->childTexts(SchemaTree::kTriggers).count(QStringLiteral("cheap_insert")), 1);
}

TEST_F(ManagerWindowTest, a_table_named_Tables_is_coloured_as_a_table_while_the_root_is_bold)
{
    connectTo(makeDatabase(QStringLiteral("t.db3"), QStringLiteral("CREATE TABLE Tables (x); CREATE VIEW v AS SELECT 1;")));
    const QTreeWidgetItem *root = tree()->root(SchemaTree::kTables);
    // The path first matches the Tables root, then its child table of the same name.
    const QTreeWidgetItem *table = node({QStringLiteral("Tables"), QStringLiteral("Tables")});
    ASSERT_TRUE(table);
    EXPECT_TRUE(root->font(0).bold());
    EXPECT_FALSE(table->font(0).bold());
    // itemOf gives an object for the table node but nothing for the root of the same text.
    EXPECT_NE(SchemaTree::itemOf(table), nullptr);
    EXPECT_EQ(SchemaTree::itemOf(root), nullptr);
    EXPECT_EQ(table->foreground(0).color(), QColor(Qt::black));
    EXPECT_EQ(node({QStringLiteral("Views"), QStringLiteral("v")})->foreground(0).color(), QColor(Qt::blue));
    EXPECT_EQ(tree()->root(SchemaTree::kViews)->foreground(0).color(), QColor(Qt::blue));
}

TEST_F(ManagerWindowTest, creating_a_table_from_SQL_command_expands_tables_with_nothing_selected)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    run("actGoSQL");
    EXPECT_EQ(lastSqlText(), QStringLiteral("/* enter SQL command */"));
    EXPECT_EQ(lastSqlWindow()->windowTitle(), QStringLiteral("   SQL commands"));
    lastSqlWindow()->editor()->setText(QStringLiteral("CREATE TABLE abc (x)"));
    executeLastSqlWindow();
    // A table made through an SQL window appears in the tree, but nothing becomes selected and the
    // Tables root is left expanded.
    EXPECT_NE(node({QStringLiteral("Tables"), QStringLiteral("abc")}), nullptr);
    EXPECT_EQ(tree()->selectedNode(), nullptr);
    EXPECT_TRUE(tree()->root(SchemaTree::kTables)->isExpanded());
}

TEST_F(ManagerWindowTest, dropping_the_second_of_three_views_selects_the_former_third)
{
    connectTo(makeDatabase(QStringLiteral("v.db3"), QStringLiteral("CREATE VIEW v1 AS SELECT 1; CREATE VIEW v2 AS "
                                                                   "SELECT 2; CREATE VIEW v3 AS SELECT 3;")));
    click({QStringLiteral("Views"), QStringLiteral("v2")});
    run("actDrop");
    // The drop text names the view, and the SQL window carries the view's name as its object name.
    EXPECT_EQ(lastSqlText(), QStringLiteral("DROP VIEW v2"));
    EXPECT_EQ(lastSqlWindow()->sqlObjectName(), QStringLiteral("v2"));
    executeLastSqlWindow();
    EXPECT_EQ(tree()->childTexts(SchemaTree::kViews), (QStringList{QStringLiteral("v1"), QStringLiteral("v3")}));
    // Dropping v2 moves the selection to the view that followed it, and the memo shows that view.
    EXPECT_EQ(selectedText(), QStringLiteral("v3"));
    EXPECT_TRUE(memo().startsWith(QStringLiteral("CREATE VIEW v3")));
}

TEST_F(ManagerWindowTest, dropping_the_only_index_leaves_its_branch_expanded_with_nothing_selected)
{
    connectTo(makeDatabase(QStringLiteral("i.db3"), QStringLiteral("CREATE TABLE t (a); CREATE INDEX ix ON t (a);")));
    click({QStringLiteral("Indexes"), QStringLiteral("ix")});
    // An index node enables its own info action before the drop.
    EXPECT_TRUE(enabled("actSelectIndexInfo"));
    run("actDrop");
    EXPECT_EQ(lastSqlText(), QStringLiteral("DROP INDEX ix"));
    executeLastSqlWindow();
    // With the last index gone the Indexes root is empty but stays expanded, and nothing is
    // selected.
    EXPECT_EQ(tree()->root(SchemaTree::kIndexes)->childCount(), 0);
    EXPECT_TRUE(tree()->root(SchemaTree::kIndexes)->isExpanded());
    EXPECT_EQ(tree()->selectedNode(), nullptr);
}

TEST_F(ManagerWindowTest, drop_texts_name_objects_plainly_or_quoted)
{
    // The table's real name is it's a "t"; in SQL its double quotes are doubled inside a quoted
    // identifier. The tree shows the plain name.
    connectTo(makeDatabase(QStringLiteral("q.db3"), QStringLiteral("CREATE TABLE \"it's a \"\"t\"\"\" (a); CREATE TABLE plain (b);")));
    click({QStringLiteral("Tables"), QStringLiteral("plain")});
    run("actDrop");
    EXPECT_EQ(lastSqlText(),
              QStringLiteral("/* Warning!  Dropping the table will delete all the data. */\r\nDROP TABLE plain"));
    click({QStringLiteral("Tables"), QStringLiteral("it's a \"t\"")});
    run("actSelectTableInfo");
    EXPECT_EQ(lastSqlText(), QStringLiteral("PRAGMA table_info(\"it's a \"\"t\"\"\")"));
    EXPECT_TRUE(lastSqlWindow()->resultMemo()->text().contains(QStringLiteral("a")));
    run("actDropCreate");
    // The drop-and-create text keeps the drop commented out with -- and quotes the name as before.
    EXPECT_TRUE(lastSqlText().startsWith(QStringLiteral(
        "/* Warning!  Dropping the table will delete all the data. */\r\n--DROP TABLE \"it's a \"\"t\"\"\";\r\n\r\n")));
}

TEST_F(ManagerWindowTest, selection_values_a_and_b_decide_the_enabled_actions)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    struct Case {
        QStringList path;
        std::vector<const char *> on;
        std::vector<const char *> off;
    };
    // Each case gives a node path and the actions that must be on and off once it is clicked. A
    // column node enables record and export actions but not drop. A view allows select, export and
    // modify-view but no record editing. A trigger enables only trigger modify and drop. A table
    // enables its own actions but not index ones. A folder leaves only the general actions.
    const std::vector<Case> cases = {
        {{"Tables", "items", "name"},
         {"actModifyTable", "actNewRec", "actEditRec", "actDeleteRec", "actExportData", "actGetInsertSQL"},
         {"actDrop", "actDropCreate", "actSelectTableView", "actSelectTableInfo", "actModifyView"}},
        {{"Views", "cheap"},
         {"actSelectTableView", "actExportDataXML", "actExportDataCSV", "actModifyView", "actDrop", "actDropCreate"},
         {"actNewRec", "actEditRec", "actDeleteRec", "actExportData", "actModifyTable", "actEmptyTable"}},
        {{"Tables", "items", "Triggers", "items_check"},
         {"actModifyTrigger", "actDrop", "actDropCreate"},
         {"actNewRec", "actEditRec", "actDeleteRec", "actModifyTable", "actSelectTableView"}},
        {{"Tables", "items"},
         {"actSelectTableView", "actSelectTableInfo", "actModifyTable", "actDrop", "actEmptyTable"},
         {"actSelectIndexInfo", "actModifyIndex"}},
        {{"Tables", "items", "Indexes"},
         {"actGoSQL", "actRefresh"},
         {"actDrop", "actDropCreate", "actModifyTable"}},
    };
    for (const Case &c : cases) {
        click(c.path);
        for (const char *name : c.on)
            EXPECT_TRUE(enabled(name)) << c.path.join(u'/').toStdString() << ": " << name;
        for (const char *name : c.off)
            EXPECT_FALSE(enabled(name)) << c.path.join(u'/').toStdString() << ": " << name;
    }
    // A trigger under a table's folder shows the table's rows.
    click({QStringLiteral("Tables"), QStringLiteral("items"), QStringLiteral("Triggers"), QStringLiteral("items_check")});
    // The trigger under the table's folder keeps the table's three rows in the grid.
    EXPECT_EQ(grid()->model()->rowCount(), 3);
}

TEST_F(ManagerWindowTest, an_empty_table_disables_edit_insert_sql_and_empty_but_not_new_record)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    click({QStringLiteral("Tables"), QStringLiteral("empty_one")});
    // A table with no rows still lets a record be added, but every action that needs an existing
    // row is off.
    EXPECT_TRUE(enabled("actNewRec"));
    for (const char *name : {"actEditRec", "actGetInsertSQL", "actEmptyTable", "actDeleteRec", "actBlob"})
        EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(ManagerWindowTest, instead_of_template_takes_a_view_name_but_not_a_table_name)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    click({QStringLiteral("Tables"), QStringLiteral("items")});
    run("actNewTriggerInsteadOf");
    // With a table selected, the INSTEAD OF template keeps the view_name placeholder, since such
    // triggers go on views.
    EXPECT_TRUE(lastSqlText().startsWith(
        QStringLiteral("CREATE TRIGGER trigger_name INSTEAD OF {insert/update/delete} ON view_name\r\n")));
    EXPECT_EQ(lastSqlWindow()->sqlObjectName(), QStringLiteral("Create trigger"));
    run("actNewTriggerBeforeDelete");
    // The BEFORE DELETE template takes the selected table's name.
    EXPECT_TRUE(lastSqlText().startsWith(QStringLiteral("CREATE TRIGGER trigger_name BEFORE DELETE ON items\r\n")));
    click({QStringLiteral("Views"), QStringLiteral("cheap")});
    run("actNewTriggerInsteadOf");
    // Once the view is selected, INSTEAD OF takes its name, while the AFTER UPDATE template falls
    // back to the table_name placeholder.
    EXPECT_TRUE(lastSqlText().startsWith(
        QStringLiteral("CREATE TRIGGER trigger_name INSTEAD OF {insert/update/delete} ON cheap\r\n")));
    run("actNewTriggerAfterUpdate");
    EXPECT_TRUE(lastSqlText().startsWith(QStringLiteral("CREATE TRIGGER trigger_name AFTER UPDATE ON table_name\r\n")));
}

TEST_F(ManagerWindowTest, action_captions_hints_tags_and_keys)
{
    open();
    EXPECT_EQ(action("actSQLbuider")->text(), QStringLiteral("SQL builder (create view)"));
    EXPECT_EQ(action("actSQLbuider")->toolTip(), QStringLiteral("Create select SQL command (or Create View)..."));
    EXPECT_EQ(action("actNewTriggerUpdateOf")->toolTip(), QStringLiteral("Create new Trigger - Update Of..."));
    EXPECT_EQ(action("actNewTriggerAfterInsert")->toolTip(), QStringLiteral("Create new Trigger - After Insert."));
    // Tags are read from the actions: the INSTEAD OF trigger carries 7 and login 1000.
    EXPECT_EQ(ActionTag(action("actNewTriggerInsteadOf")), 7);
    EXPECT_EQ(ActionTag(action("actLogin")), 1000);
    EXPECT_EQ(action("actMenu")->shortcut(), QKeySequence(Qt::Key_F8));
    const QMenu *sql = window->findChild<QMenu *>(QStringLiteral("mSQL"));
    QStringList names;
    // Separators are written as "-" so the menu's order and grouping compare as one string.
    for (const QAction *entry : sql->actions())
        names << (entry->isSeparator() ? QStringLiteral("-") : entry->objectName());
    EXPECT_EQ(names.join(u' '), QStringLiteral("actSelectMaster actExportDBSchema - actSelectTableView actGetInsertSQL "
                                               "actSelectTableInfo actSelectIndexInfo - actDropCreate"));
}

TEST_F(ManagerWindowTest, select_actions_run_at_once_in_an_sql_window)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    click({QStringLiteral("Tables"), QStringLiteral("items")});
    run("actSelectTableView");
    // Select actions open an SQL window and run it at once, so the result pane already holds the
    // row values.
    EXPECT_EQ(lastSqlText(), QStringLiteral("SELECT * FROM items"));
    EXPECT_TRUE(lastSqlWindow()->resultMemo()->text().contains(QStringLiteral("book")));
    run("actSelectMaster");
    EXPECT_EQ(lastSqlText(), QStringLiteral("select * from sqlite_master"));
    run("actEmptyTable");
    EXPECT_EQ(lastSqlText(), QStringLiteral("/* make sure the erasure of data */\r\nDELETE FROM items"));
    run("actGetInsertSQL");
    // The insert-SQL window hides its run action, and its text begins with the first row, id 1.
    EXPECT_FALSE(lastSqlWindow()->runAction()->isVisible());
    EXPECT_TRUE(lastSqlText().startsWith(QStringLiteral("INSERT INTO items VALUES(\r\n1, 'pen', 1.5);")));
    run("actExportDBSchema");
    EXPECT_TRUE(lastSqlText().startsWith(QStringLiteral("CREATE TABLE items")));
}

TEST_F(ManagerWindowTest, file_exports_say_in_the_status_bar_that_they_are_done_and_how_many_rows_they_wrote)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    click({QStringLiteral("Tables"), QStringLiteral("items")});
    // The export-parameters dialog is replaced by a runner that accepts at once. It is cleared at
    // the end so later tests do not inherit it.
    SetExportParamsRunner([](TfExportParams &) { return true; });
    QStatusBar *bar = window->statusBar();
    const std::vector<std::pair<const char *, const char *>> exports = {
        {"actExportData", "items.sql"}, {"actExportDataXML", "items.xml"}, {"actExportDataCSV", "items.csv"}};
    for (const auto &[name, fileName] : exports) {
        const QString file = folder->filePath(QString::fromLatin1(fileName));
        // The queued path answers the save-file prompt that the export raises.
        ScriptedPrompts().enqueue(file);
        bar->clearMessage();
        run(name);
        EXPECT_TRUE(QFileInfo::exists(file)) << name;
        // Each format reports all three rows of items and the file's path.
        EXPECT_EQ(bar->currentMessage(), QStringLiteral("Export done: 3 rows written to %1").arg(file)) << name;
    }
    // A failed export shows its error and no note.
    for (const char *name : {"actExportData", "actExportDataCSV"}) {
        // The path lies in a folder that does not exist, so writing fails.
        ScriptedPrompts().enqueue(folder->filePath(QStringLiteral("no/such/folder.csv")));
        bar->clearMessage();
        run(name);
        EXPECT_EQ(ScriptedPrompts().records().back().kind, QStringLiteral("error")) << name;
        EXPECT_EQ(bar->currentMessage(), QString()) << name;
    }
    SetExportParamsRunner(nullptr);
}

TEST_F(ManagerWindowTest, select_from_a_table_shows_the_rows_after_a_blob_with_a_nul_byte)
{
    connectTo(makeDatabase(QStringLiteral("blobs.db3"),
                           QStringLiteral("CREATE TABLE t(b); INSERT INTO t VALUES (X'0001FF'), ('after');")));
    click({QStringLiteral("Tables"), QStringLiteral("t")});
    run("actSelectTableView");
    QsciScintilla *pane = lastSqlWindow()->resultMemo();
    // The pane is read as raw bytes up to its length rather than as text, so the NUL byte cannot
    // cut it short. The row after the blob must still appear.
    const QStringList lines = QString::fromUtf8(pane->bytes(0, pane->length()).left(pane->length())).split(u'\n');
    ASSERT_EQ(lines.size(), 4);
    // The expected prefix goes through the same UTF-8 conversion, so the invalid 0xFF byte maps
    // the same way on both sides.
    EXPECT_TRUE(lines[2].startsWith(QString::fromUtf8(QByteArray("\x00\x01\xff", 3))));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("after")));
}

TEST_F(ManagerWindowTest, delete_record_binds_the_rowid_and_reloads)
{
    const QString path = makeDatabase(QStringLiteral("shop.db3"), kShop);
    connectTo(path);
    click({QStringLiteral("Tables"), QStringLiteral("items")});
    // Grid row 1 is book, whose rowid is 2.
    grid()->setCurrentIndex(grid()->model()->index(1, 1));
    // The queued true answers the confirmation with yes.
    ScriptedPrompts().enqueue(true);
    run("actDeleteRec");
    EXPECT_EQ(ScriptedPrompts().records().back().instruction, QStringLiteral("Delete selected record?"));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select name from items order by id")),
              (QStringList{QStringLiteral("pen"), QStringLiteral("cup")}));
    EXPECT_EQ(grid()->model()->rowCount(), 2);
    // A declined question deletes nothing.
    run("actDeleteRec");
    EXPECT_EQ(rowsOf(path, QStringLiteral("select count(*) from items")), QStringList{QStringLiteral("2")});
}

TEST_F(ManagerWindowTest, deleting_a_row_that_is_already_gone_is_an_error)
{
    const QString path = makeDatabase(QStringLiteral("shop.db3"), kShop);
    connectTo(path);
    click({QStringLiteral("Tables"), QStringLiteral("items")});
    grid()->setCurrentIndex(grid()->model()->index(0, 0));
    // The row is deleted through a separate connection after it became current, so the window's
    // delete finds nothing and reports an SQL error.
    makeDatabase(QStringLiteral("shop.db3"), QStringLiteral("DELETE FROM items WHERE id = 1;"));
    ScriptedPrompts().enqueue(true);
    run("actDeleteRec");
    EXPECT_EQ(ScriptedPrompts().records().back().kind, QStringLiteral("error"));
    EXPECT_EQ(ScriptedPrompts().records().back().instruction, QStringLiteral("SQL command error:"));
}

TEST_F(ManagerWindowTest, odd_schemas_are_all_shown_and_only_views_keep_record_actions_off)
{
    // legacy_alter_table makes the rename leave the view's text pointing at base. That view then
    // cannot resolve its columns. The UNIQUE column gives an automatic index, kv has no rowid, and
    // two table names need quoting or clash with a root's text.
    connectTo(makeDatabase(QStringLiteral("odd.db3"), QStringLiteral(
        "CREATE TABLE base (a INTEGER, b TEXT UNIQUE);"
        "CREATE VIEW broken AS SELECT a FROM base;"
        "CREATE TABLE \"quote'd\" (x);"
        "CREATE TABLE Tables (y);"
        "CREATE TABLE kv (k TEXT PRIMARY KEY, v) WITHOUT ROWID;"
        "INSERT INTO kv VALUES ('one', 1);"
        "INSERT INTO base VALUES (1, 'x');"
        "PRAGMA legacy_alter_table = ON; ALTER TABLE base RENAME TO base2;")));
    // The sort ignores case: Tables comes after quote'd, which it would not do in a byte-wise
    // order.
    EXPECT_EQ(tree()->childTexts(SchemaTree::kTables),
              (QStringList{QStringLiteral("base2"), QStringLiteral("kv"), QStringLiteral("quote'd"),
                           QStringLiteral("Tables")}));
    EXPECT_EQ(tree()->childTexts(SchemaTree::kViews), QStringList{QStringLiteral("broken")});
    const QTreeWidgetItem *broken = node({QStringLiteral("Views"), QStringLiteral("broken")});
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->childCount(), 1); // its "Triggers" folder, no columns
    EXPECT_TRUE(tree()->childTexts(SchemaTree::kIndexes).contains(QStringLiteral("sqlite_autoindex_base2_1")));
    click({QStringLiteral("Indexes"), QStringLiteral("sqlite_autoindex_base2_1")});
    // The automatic index has no SQL text of its own, so its memo starts with the separator alone.
    EXPECT_TRUE(memo().startsWith(QStringLiteral(";")));
    // A table without rowid finds its rows by its primary key.
    click({QStringLiteral("Tables"), QStringLiteral("kv")});
    EXPECT_EQ(grid()->model()->rowCount(), 1);
    for (const char *name : {"actNewRec", "actEditRec", "actDeleteRec", "actGetInsertSQL", "actEmptyTable"})
        EXPECT_TRUE(enabled(name)) << name;
    // Record actions still work by primary key, but the blob action stays off here.
    EXPECT_FALSE(enabled("actBlob"));
    click({QStringLiteral("Tables"), QStringLiteral("quote'd")});
    EXPECT_TRUE(enabled("actNewRec"));
    click({QStringLiteral("Views"), QStringLiteral("broken")});
    for (const char *name : {"actNewRec", "actEditRec", "actDeleteRec", "actBlob"})
        EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(ManagerWindowTest, the_grid_slides_over_a_large_table_in_bounded_windows)
{
    connectTo(makeDatabase(QStringLiteral("big.db3"), QStringLiteral(
        "CREATE TABLE big (id INTEGER PRIMARY KEY, v TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO big SELECT i, 'v' || i FROM n;")));
    // Selects and signals by hand without processing events, so the first check sees only the
    // first read, before the later rows arrive.
    QTreeWidgetItem *big = node({QStringLiteral("Tables"), QStringLiteral("big")});
    tree()->selectNode(big);
    Q_EMIT tree()->itemClicked(big, 0);
    // The first read takes a screen of rows; the rows after it come next.
    EXPECT_GT(grid()->model()->rowCount(), 0);
    // The first read is smaller than one chunk, and processing events loads more than a chunk.
    EXPECT_LT(grid()->model()->rowCount(), TableRowModel::kChunk);
    ProcessEvents();
    EXPECT_GT(grid()->model()->rowCount(), TableRowModel::kChunk);
    grid()->setColumnWidth(1, 77);
    run("navLast");
    EXPECT_EQ(grid()->currentRowId(), 5000);
    // A column width set by hand survives the jump to the end.
    EXPECT_EQ(grid()->columnWidth(1), 77);
    run("navPrior");
    EXPECT_EQ(grid()->currentRowId(), 4999);
    run("navFirst");
    EXPECT_EQ(grid()->currentRowId(), 1);
    // Stepping 4999 times from rowid 1 reaches 5000. The model never holds more than kCapacity
    // rows, so it slides rather than grows.
    for (int i = 0; i < 4999; ++i)
        grid()->next();
    EXPECT_EQ(grid()->currentRowId(), 5000);
    EXPECT_LE(grid()->model()->rowCount(), TableRowModel::kCapacity);
    for (int i = 0; i < 2000; ++i)
        grid()->prior();
    EXPECT_EQ(grid()->currentRowId(), 3000);
    // 2000 steps back from 5000 reach rowid 3000, and the cell beside it must read v3000, proving
    // the slid window holds the right rows.
    EXPECT_EQ(grid()->model()->index(grid()->currentIndex().row(), 1).data().toString(), QStringLiteral("v3000"));
}

TEST_F(ManagerWindowTest, refresh_keeps_the_selected_node_and_reopens_the_grid)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    // A column node stays selected with its parent intact after the tree is rebuilt.
    click({QStringLiteral("Tables"), QStringLiteral("items"), QStringLiteral("price")});
    run("actRefresh");
    EXPECT_EQ(selectedText(), QStringLiteral("price"));
    EXPECT_EQ(tree()->selectedNode()->parent()->text(0), QStringLiteral("items"));
    EXPECT_EQ(grid()->model()->rowCount(), 3);
    EXPECT_TRUE(window->gridDataset()->isOpen());
}

TEST_F(ManagerWindowTest, a_second_click_on_a_table_shows_its_rows_as_they_are_now)
{
    const QString path = makeDatabase(QStringLiteral("shop.db3"), kShop);
    connectTo(path);
    click({QStringLiteral("Tables"), QStringLiteral("items")});
    grid()->setColumnWidth(1, 77);
    grid()->setCurrentIndex(grid()->model()->index(2, 2));
    // The update and insert go through a separate connection after the first click.
    makeDatabase(QStringLiteral("shop.db3"), QStringLiteral("UPDATE items SET name = 'ink' WHERE id = 1;"
                                                            "INSERT INTO items (name, price) VALUES ('mug', 4);"));
    click({QStringLiteral("Tables"), QStringLiteral("items")});
    ASSERT_EQ(grid()->model()->rowCount(), 4);
    EXPECT_EQ(grid()->model()->index(0, 1).data().toString(), QStringLiteral("ink"));
    EXPECT_EQ(grid()->model()->index(3, 1).data().toString(), QStringLiteral("mug"));
    // The widths follow the rule again (VARCHAR(20): 20 x 5; a column without
    // a size: its title and 8) and the first row is current.
    EXPECT_EQ(grid()->columnWidth(1), 100);
    EXPECT_EQ(grid()->columnWidth(0), grid()->fontMetrics().horizontalAdvance(QStringLiteral("id")) + 8);
    // The second click resets the current cell to the first row and first column, and the data set
    // is open again.
    EXPECT_EQ(grid()->currentIndex(), grid()->model()->index(0, 0));
    EXPECT_TRUE(window->gridDataset()->isOpen());
}

TEST_F(ManagerWindowTest, tables_with_the_same_column_names_show_their_own_rows_and_kinds)
{
    connectTo(makeDatabase(QStringLiteral("twins.db3"), QStringLiteral(
        "CREATE TABLE a (id INTEGER PRIMARY KEY, v TEXT);"
        "CREATE TABLE b (id INTEGER PRIMARY KEY, v TEXT);"
        "CREATE TABLE c (id INTEGER PRIMARY KEY, v BLOB);"
        "INSERT INTO a (v) VALUES ('a1'), ('a2');"
        "INSERT INTO b (v) VALUES ('b1');"
        "INSERT INTO c (v) VALUES (x'00ff');")));
    click({QStringLiteral("Tables"), QStringLiteral("a")});
    EXPECT_EQ(grid()->model()->rowCount(), 2);
    // b shares a and c's column names, yet must show only its own single row and its own header.
    click({QStringLiteral("Tables"), QStringLiteral("b")});
    ASSERT_EQ(grid()->model()->rowCount(), 1);
    EXPECT_EQ(grid()->model()->index(0, 1).data().toString(), QStringLiteral("b1"));
    EXPECT_EQ(grid()->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("v"));
    click({QStringLiteral("Tables"), QStringLiteral("c")});
    ASSERT_EQ(grid()->model()->rowCount(), 1);
    // A BLOB column shows a placeholder instead of its bytes.
    EXPECT_EQ(grid()->model()->index(0, 1).data().toString(), QStringLiteral("(BLOB)"));
    EXPECT_EQ(window->gridHint(), QStringLiteral("c"));
}

TEST_F(ManagerWindowTest, a_second_click_shows_the_memo_from_its_start)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    click({QStringLiteral("Tables"), QStringLiteral("items")});
    const QString text = memo();
    auto *editor = window->findChild<QsciScintilla *>(QStringLiteral("memo"));
    editor->setSelection(2, 0, 4, 6);
    ASSERT_TRUE(editor->hasSelectedText());
    click({QStringLiteral("Tables"), QStringLiteral("items")});
    EXPECT_FALSE(editor->hasSelectedText());
    int line = -1;
    int index = -1;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(memo(), text);
}

TEST_F(ManagerWindowTest, jumps_to_either_end_show_the_row_and_leave_the_grid_drawing)
{
    connectTo(makeDatabase(QStringLiteral("big.db3"), QStringLiteral(
        "CREATE TABLE big (id INTEGER PRIMARY KEY, v TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO big SELECT i, 'v' || i FROM n;")));
    click({QStringLiteral("Tables"), QStringLiteral("big")});
    ProcessEvents();
    for (const char *jump : {"navLast", "navFirst"}) {
        run(jump);
        // After each jump the viewport must still draw, and the current cell's centre must lie
        // inside it.
        EXPECT_TRUE(grid()->viewport()->updatesEnabled()) << jump;
        const QRect cell = grid()->visualRect(grid()->currentIndex());
        EXPECT_TRUE(grid()->viewport()->rect().contains(cell.center())) << jump;
    }
    EXPECT_EQ(grid()->currentRowId(), 1);
    run("navLast");
    EXPECT_EQ(grid()->currentRowId(), 3000);
}

TEST_F(ManagerWindowTest, name_queries_answer_columns_names_and_tables)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    // The name differs from the table's in case, and the list starts with an entry that must be
    // replaced.
    TTableParams params{QStringLiteral("ITEMS"), {QStringLiteral("old")}};
    EXPECT_EQ(SendSuiteMessage(HandleOf(window), suite::manager::kCompleteColumns, reinterpret_cast<intptr_t>(&params)), 3);
    // Three columns are answered, and the old entry is gone.
    EXPECT_EQ(params.list, (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("price")}));
    params = {QStringLiteral("nothing"), {}};
    const intptr_t all = SendSuiteMessage(HandleOf(window), suite::manager::kCompleteColumns, reinterpret_cast<intptr_t>(&params));
    EXPECT_EQ(all, 75 + 2 + 1 + 2 + 1);
    EXPECT_EQ(params.list.first(), QStringLiteral("PRAGMA"));
    EXPECT_EQ(params.list.last(), QStringLiteral("items_by_name"));
    params = {QString(), {QStringLiteral("kept")}};
    EXPECT_EQ(SendSuiteMessage(HandleOf(window), suite::manager::kTableNames, reinterpret_cast<intptr_t>(&params)), 3);
    // Table names are appended after the kept entry, and the answer counts the whole list.
    EXPECT_EQ(params.list, (QStringList{QStringLiteral("kept"), QStringLiteral("empty_one"), QStringLiteral("items")}));
    params = {QStringLiteral("cheap"), {}};
    // A view gives no column answer for this query.
    EXPECT_EQ(SendSuiteMessage(HandleOf(window), suite::manager::kTableColumns, reinterpret_cast<intptr_t>(&params)), 0);
}

TEST_F(ManagerWindowTest, operation_886_fills_the_database_field_and_connect_needs_an_existing_engine)
{
    open();
    auto *driver = window->findChild<QLineEdit *>(QStringLiteral("eDriver"));
    driver->setText(folder->filePath(QStringLiteral("no-engine.so")));
    // The path is sent as a UTF-8 C string, and the answer is the manager's tool kind.
    const QByteArray path = folder->filePath(QStringLiteral("x.db3")).toUtf8();
    EXPECT_EQ(SendSuiteMessage(HandleOf(window), suite::manager::kDatabasePath, reinterpret_cast<intptr_t>(path.constData())),
              suite::kToolManager);
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("eDatabase"))->text(), QString::fromUtf8(path));
    // Connect stays disabled while the engine field names a file that does not exist, and it is
    // enabled once the field names the real library.
    EXPECT_FALSE(enabled("actConnect"));
    driver->setText(EngineLibrary());
    EXPECT_TRUE(enabled("actConnect"));
}

TEST_F(ManagerWindowTest, operation_886_with_an_existing_database_connects_to_it_at_once)
{
    const QString made = makeDatabase(QStringLiteral("made.db3"), QStringLiteral("CREATE TABLE fresh(id INTEGER);"));
    open();
    auto *database = window->findChild<QLineEdit *>(QStringLiteral("eDatabase"));
    window->findChild<QLineEdit *>(QStringLiteral("eDriver"))->setText(EngineLibrary());

    // A path that names no file only fills the panel: nothing is created.
    const QByteArray missing = folder->filePath(QStringLiteral("missing.db3")).toUtf8();
    SendSuiteMessage(HandleOf(window), suite::manager::kDatabasePath, reinterpret_cast<intptr_t>(missing.constData()));
    EXPECT_FALSE(window->connection()->connected());
    EXPECT_EQ(database->text(), QString::fromUtf8(missing));
    EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(missing)));

    const QByteArray path = made.toUtf8();
    EXPECT_EQ(SendSuiteMessage(HandleOf(window), suite::manager::kDatabasePath, reinterpret_cast<intptr_t>(path.constData())),
              suite::kToolManager);
    ASSERT_TRUE(window->connection()->connected());
    EXPECT_EQ(window->connection()->database(), made);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SQLite3: made.db3"));
    // An existing file is connected to at once: the title, tree and hidden panel all follow.
    EXPECT_NE(node({QStringLiteral("Tables"), QStringLiteral("fresh")}), nullptr);
    EXPECT_FALSE(database->isVisible()); // the panel went
}

TEST_F(ManagerWindowTest, collation_answer_is_the_trimmed_text_or_zero)
{
    open();
    auto *collate = window->findChild<QComboBox *>(QStringLiteral("eCollate"));
    collate->setEditText(QStringLiteral("  "));
    // Text that is blank after trimming answers 0.
    EXPECT_EQ(SendSuiteMessage(HandleOf(window), suite::manager::kCollation, 0), 0);
    collate->setEditText(QStringLiteral(" WIN1252 "));
    const intptr_t answer = SendSuiteMessage(HandleOf(window), suite::manager::kCollation, 0);
    ASSERT_NE(answer, 0);
    // Otherwise the answer points at the trimmed text as a C string.
    EXPECT_STREQ(reinterpret_cast<const char *>(answer), "WIN1252");
}

TEST_F(ManagerWindowTest, recent_menu_lists_each_database_once_newest_first)
{
    const QString first = makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE a (x);"));
    const QString second = makeDatabase(QStringLiteral("b.db3"), QStringLiteral("CREATE TABLE b (x);"));
    connectTo(first);
    QThread::msleep(2);
    connectTo(second);
    QThread::msleep(2);
    // first is connected twice, and the menu must still list it once, ahead of second.
    connectTo(first);
    auto *history = window->findChild<QMenu *>(QStringLiteral("mHistory"));
    // The menu is filled when it is about to show, so the signal is emitted by hand.
    Q_EMIT history->aboutToShow();
    QStringList entries;
    for (const QAction *entry : history->actions())
        entries << entry->text();
    EXPECT_EQ(entries, (QStringList{first, second}));
    // Choosing an entry fills the database field with its path.
    history->actions().at(1)->trigger();
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("eDatabase"))->text(), second);
}

TEST_F(ManagerWindowTest, a_connect_attempt_posts_the_new_caption_and_the_inspector_entry)
{
    const QString path = makeDatabase(QStringLiteral("shop.db3"), kShop);
    open();
    ProcessEvents();
    // Messages from opening the window are flushed and cleared, so only those caused by the
    // connect remain.
    host.received.clear();
    connectTo(path);
    ProcessEvents();
    std::vector<int> operations;
    for (const auto &[operation, argument] : host.received) {
        // Only messages whose argument is this window's handle are kept.
        if (argument == HandleOf(window))
            operations.push_back(operation);
    }
    EXPECT_EQ(operations, (std::vector<int>{suite::launcher::kWindowRetitled, suite::launcher::kInspectorShow}));
}

TEST_F(ManagerWindowTest, clicking_a_column_makes_it_the_grid_s_current_column)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    click({QStringLiteral("Tables"), QStringLiteral("items"), QStringLiteral("price")});
    // price is the third column, index 2, of items; the memo still shows the table.
    EXPECT_EQ(grid()->currentIndex().column(), 2);
    EXPECT_TRUE(memo().startsWith(QStringLiteral("CREATE TABLE items")));
}

TEST_F(ManagerWindowTest, double_click_in_the_memo_modifies_the_object_or_opens_its_text)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    auto *memoEditor = window->findChild<QsciScintilla *>(QStringLiteral("memo"));
    click({QStringLiteral("Views"), QStringLiteral("cheap"), QStringLiteral("Triggers")});
    // A double click on the view's Triggers folder selects the view and opens its modify-view
    // text.
    Q_EMIT memoEditor->SCN_DOUBLECLICK(0, 0, 0);
    ProcessEvents();
    EXPECT_EQ(selectedText(), QStringLiteral("cheap"));
    EXPECT_TRUE(lastSqlText().startsWith(QStringLiteral("DROP VIEW cheap;\r\n----------\r\n")));
    // On a root there is no object to modify, so a new SQL window opens with the memo's text and a
    // generic object name.
    click({QStringLiteral("Tables")});
    const int windows = int(sqlWindows().size());
    Q_EMIT memoEditor->SCN_DOUBLECLICK(0, 0, 0);
    ProcessEvents();
    ASSERT_EQ(sqlWindows().size(), windows + 1);
    EXPECT_EQ(lastSqlWindow()->sqlObjectName(), QStringLiteral("SQL..."));
    EXPECT_EQ(lastSqlText(), memo());
}

TEST_F(ManagerWindowTest, the_window_size_is_kept_under_its_hint)
{
    open();
    window->resize(640, 480);
    // Closing stores the size under the SIZE keys, and reopening uses it.
    ASSERT_TRUE(window->close());
    ProcessEvents();
    const auto settings = OpenSettings();
    EXPECT_EQ(settings->value(QStringLiteral("SIZE/SQLITE3_WIDTH")).toInt(), 640);
    EXPECT_EQ(settings->value(QStringLiteral("SIZE/SQLITE3_HEIGHT")).toInt(), 480);
    open();
    EXPECT_EQ(window->size(), QSize(640, 480));
}

TEST_F(ManagerWindowTest, cancel_hides_the_panel_and_login_brings_it_back_with_actions_off)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    run("actLogin");
    // Login brings the panel back and turns the connected actions off until the panel is
    // cancelled.
    EXPECT_TRUE(window->findChild<QWidget *>(QStringLiteral("pConnect"))->isVisible());
    EXPECT_FALSE(enabled("actGoSQL"));
    run("actCancelConnect");
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("pConnect"))->isVisible());
    EXPECT_TRUE(enabled("actGoSQL"));
}

TEST_F(ManagerWindowTest, refreshing_the_rows_of_a_dropped_table_reports_it_and_marks_the_connection)
{
    const QString path = makeDatabase(QStringLiteral("shop.db3"), kShop);
    connectTo(path);
    click({QStringLiteral("Tables"), QStringLiteral("items")});
    grid()->setCurrentIndex(grid()->model()->index(1, 1));
    // The current cell is on row 1, rowid 2, and the refresh returns to it.
    run("navRefresh");
    EXPECT_EQ(grid()->currentRowId(), 2) << "back to the row shown";
    // cheap is dropped along with items, so only the table's disappearance is left for the refresh
    // to meet.
    makeDatabase(QStringLiteral("shop.db3"), QStringLiteral("DROP VIEW cheap; DROP TABLE items;"));
    ScriptedPrompts().clear();
    run("navRefresh");
    // Exactly one error prompt names the table, the connection is marked failed once, and the grid
    // is emptied. The error is shown rather than written to the settings log.
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    const PromptRecord &shown = ScriptedPrompts().records().back();
    EXPECT_EQ(shown.kind, QStringLiteral("error"));
    EXPECT_TRUE(shown.instruction.endsWith(QStringLiteral(" \"items\" error:"))) << shown.instruction.toStdString();
    EXPECT_TRUE(shown.content.contains(QStringLiteral("items"))) << shown.content.toStdString();
    EXPECT_EQ(window->connection()->failedMark(), 1);
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    const auto settings = OpenSettings();
    EXPECT_FALSE(settings->contains(QStringLiteral("LAST_ERROR/MSG")))
        << settings->value(QStringLiteral("LAST_ERROR/MSG")).toString().toStdString();
}

// Refuses every dialog by throwing, as a broken dialog would.
class ThrowingPrompts final : public PromptService {
public:
    // Installing in the constructor and restoring the scripted prompts in the destructor limits
    // the throwing to the object's scope.
    ThrowingPrompts() { InstallPromptService(this); }
    ~ThrowingPrompts() override { InstallPromptService(&ScriptedPrompts()); }
    void error(const QString &, const QString &, const QString &) override { refuse(); }
    void warning(const QString &, const QString &, const QString &) override { refuse(); }
    void info(const QString &, const QString &, const QString &) override { refuse(); }
    bool confirm(const QString &, const QString &, const QString &) override { refuse(); }
    QString openFileName(const QString &, const QString &, const QString &) override { refuse(); }
    QString saveFileName(const QString &, const QString &, const QString &) override { refuse(); }
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override { refuse(); }
    std::optional<QFont> chooseFont(const QFont &) override { refuse(); }
    std::optional<QColor> chooseColor(const QColor &) override { refuse(); }
    bool openDocument(const QString &) override { refuse(); }

private:
    // [[noreturn]] lets the overrides that return a value end in refuse() without a return
    // statement.
    [[noreturn]] static void refuse() { throw std::runtime_error("no dialog today"); }
};

TEST_F(ManagerWindowTest, errors_escaping_any_handler_go_to_the_manager_s_log)
{
    // An import caption makes import entries exist for the callback case.
    host.importCaptions = {QStringLiteral("MS SQL")};
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    // Login shows the connect panel, so its browse button can be clicked. The throwing prompts are
    // installed only after the connect succeeded.
    run("actLogin");
    ThrowingPrompts throwing;
    const std::vector<std::pair<const char *, std::function<void()>>> handlers = {
        {"connect panel", [this] { window->findChild<QToolButton *>(QStringLiteral("bBrowseDatabase"))->click(); }},
        {"import callback", [this] { EXPECT_EQ(window->importCommand(0, "broken sql"), 0); }},
    };
    for (const auto &[where, handler] : handlers) {
        // The LAST_ERROR group is removed before each handler, so the message read afterwards can
        // only come from it.
        OpenSettings()->remove(QStringLiteral("LAST_ERROR"));
        EXPECT_NO_THROW(handler()) << where;
        const QString logged = OpenSettings()->value(QStringLiteral("LAST_ERROR/MSG")).toString();
        // The exception must not leave the handler, and its text must end the logged message.
        EXPECT_TRUE(logged.endsWith(QStringLiteral(": no dialog today"))) << where << ": " << logged.toStdString();
    }
}

// A window that answers busy while it "rebuilds a table".
class BusyDesigner final : public SuiteWindow<QWidget> {
protected:
    int suiteKind() const override { return suite::kTableDesigner; }
    // Answers busy to every close query and 0 to everything else.
    intptr_t suiteMessage(int operation, intptr_t) override
    {
        return operation == suite::window::kCloseQuery ? suite::kBusyAnswer : 0;
    }
};

TEST_F(ManagerWindowTest, closing_is_refused_while_a_designer_rebuilds_a_table)
{
    open();
    {
        // While the designer object exists, the manager must refuse to close and survive.
        BusyDesigner designer;
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window);
    }
    EXPECT_TRUE(window->close());
    ProcessEvents();
    // Once the designer is gone, closing succeeds and the window deletes itself, leaving the
    // QPointer null.
    EXPECT_FALSE(window);
}

TEST_F(ManagerWindowTest, import_entries_and_callback_run_sql_and_select_the_new_table)
{
    host.importCaptions = {QStringLiteral("MS SQL"), QStringLiteral("MS Access")};
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    const QMenu *menu = window->findChild<QMenu *>(QStringLiteral("mImport"));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Import table from MS SQL"));
    EXPECT_TRUE(menu->actions().at(1)->isEnabled());
    EXPECT_EQ(window->findChild<QMenu *>(QStringLiteral("mImportButton"))->actions().size(), 2);
    // A null text is refused. A CREATE runs and answers 1, and broken SQL answers 0 with an error
    // prompt.
    EXPECT_EQ(window->importCommand(0, nullptr), 0);
    EXPECT_EQ(window->importCommand(0, "CREATE TABLE Imported (a)"), 1);
    EXPECT_EQ(window->importCommand(1, "broken sql"), 0);
    EXPECT_EQ(ScriptedPrompts().records().back().instruction, QStringLiteral("SQL command error:"));
    // Command 2 names the new table in another case. The selection and the grid follow once events
    // run.
    EXPECT_EQ(window->importCommand(2, "IMPORTED"), 0);
    ProcessEvents();
    EXPECT_EQ(selectedText(), QStringLiteral("Imported"));
    EXPECT_EQ(window->gridHint(), QStringLiteral("Imported"));
}

TEST_F(ManagerWindowTest, import_row_batches_go_in_bound_and_anything_else_is_refused)
{
    const QString path = makeDatabase(QStringLiteral("shop.db3"), kShop);
    connectTo(path);
    ASSERT_EQ(window->importCommand(0, "CREATE TABLE Imported (n, t, b)"), 1);
    const uint32_t rowsCommand = suite::import_command::kRunRows;
    // A null text with the rows command asks whether bound rows are taken, and it answers 1.
    EXPECT_EQ(window->importCommand(rowsCommand, nullptr), 1); // the question: rows are taken bound

    const char blob[] = {'\0', '\xff'};
    // Six values fill two rows of three, row by row. Row one is 42, it's and bytes 00 FF. Row two
    // is 0.1, NULL and a zero-length text with no data.
    const suite::ImportValue values[] = {
        {suite::ImportValue::Integer, 0, 42, 0, nullptr}, {suite::ImportValue::Text, 5, 0, 0, "it's"},
        {suite::ImportValue::Blob, 2, 0, 0, blob},        {suite::ImportValue::Real, 0, 0, 0.1, nullptr},
        {suite::ImportValue::Null, 0, 0, 0, nullptr},     {suite::ImportValue::Text, 0, 0, 0, nullptr},
    };
    suite::ImportRows batch{suite::kImportRowsMagic, sizeof(suite::ImportRows), "INSERT INTO Imported VALUES (?,?,?)",
                            3, 2, values};
    EXPECT_EQ(window->importCommand(rowsCommand, reinterpret_cast<const char *>(&batch)), 1);
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT typeof(n) || n, quote(t), quote(b) FROM Imported")),
              QStringList({QStringLiteral("integer42|'it''s'|X'00FF'"), QStringLiteral("real0.1|NULL|''")}));

    // Text that is no batch, a small unknown command and a failing row are refused without harm.
    batch.magic = 0;
    // A zeroed magic makes the block no batch, so it is refused.
    EXPECT_EQ(window->importCommand(rowsCommand, reinterpret_cast<const char *>(&batch)), 0);
    EXPECT_EQ(window->importCommand(3, "hello"), 0);
    batch.magic = suite::kImportRowsMagic;
    batch.sql = "INSERT INTO Missing VALUES (?,?,?)";
    // A valid batch against a missing table fails, answers 0 and shows the SQL error.
    EXPECT_EQ(window->importCommand(rowsCommand, reinterpret_cast<const char *>(&batch)), 0);
    EXPECT_EQ(ScriptedPrompts().records().back().instruction, QStringLiteral("SQL command error:"));
}

TEST_F(ManagerWindowTest, an_import_that_reports_its_own_failures_gets_the_engines_message_and_no_box)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    ScriptedPrompts().clear();
    // Once this command answers 1, failures are kept for the caller instead of being shown in a
    // box.
    EXPECT_EQ(window->importCommand(suite::import_command::kReportsErrors, nullptr), 1);
    char buffer[64];
    suite::ImportMessage message{suite::kImportMessageMagic, sizeof(suite::ImportMessage), buffer,
                                 int32_t(sizeof buffer)};
    const auto lastError = [&] {
        // The buffer is filled with x first, so a reply that did not end the text would show.
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        window->importCommand(suite::import_command::kLastError, reinterpret_cast<const char *>(&message));
        return QString::fromUtf8(buffer);
    };
    EXPECT_EQ(lastError(), QString());
    EXPECT_EQ(window->importCommand(0, "CREATE TABLE Imported (a)"), 1);
    // Creating the same table twice fails, and the reason is the engine's own message.
    EXPECT_EQ(window->importCommand(0, "CREATE TABLE Imported (a)"), 0);
    EXPECT_EQ(lastError(), QStringLiteral("table Imported already exists"));
    EXPECT_EQ(window->importCommand(0, "CREATE TABLE Another (a)"), 1);
    EXPECT_EQ(lastError(), QString()) << "a success leaves no earlier reason behind";

    const suite::ImportValue value{suite::ImportValue::Integer, 0, 1, 0, nullptr};
    const suite::ImportRows batch{suite::kImportRowsMagic, sizeof(suite::ImportRows), "INSERT INTO Missing VALUES (?)",
                                  1, 1, &value};
    // A failing row batch leaves its message in the same way.
    EXPECT_EQ(window->importCommand(suite::import_command::kRunRows, reinterpret_cast<const char *>(&batch)), 0);
    EXPECT_EQ(lastError(), QStringLiteral("no such table: Missing"));
    message.capacity = 17; // 16 bytes end inside the second byte of the first letter: it is left out whole
    window->importCommand(0, "SELECT * FROM \"\u00e9\u00e9\"");
    EXPECT_EQ(lastError(), QStringLiteral("no such table: "));
    EXPECT_TRUE(ScriptedPrompts().records().empty()) << ScriptedPrompts().records().front().content.toStdString();
}

TEST_F(ManagerWindowTest, an_empty_import_caption_keeps_the_positions_of_the_later_entries)
{
    host.importCaptions = {QStringLiteral("MS SQL"), QString(), QStringLiteral("ADO")};
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    // The window keeps the empty caption as an entry, so the later ones keep their positions.
    EXPECT_EQ(window->importItems(), host.importCaptions);
    for (const char *name : {"mImport", "mImportButton"}) {
        const QList<QAction *> entries = window->findChild<QMenu *>(QString::fromLatin1(name))->actions();
        ASSERT_EQ(entries.size(), 3) << name;
        EXPECT_EQ(entries.at(2)->text(), QStringLiteral("Import table from ADO")) << name;
        host.received.clear();
        entries.at(2)->trigger();
        // The third entry sends the import-module request with index 2 in both menus.
        EXPECT_EQ(host.received, (std::vector<std::pair<int, intptr_t>>{{suite::launcher::kImportModule, 2}})) << name;
    }
}

TEST_F(ManagerWindowTest, no_import_plug_ins_disable_the_import_menu_and_button)
{
    connectTo(makeDatabase(QStringLiteral("shop.db3"), kShop));
    // With no import captions from the host, the import menu and its button are both disabled.
    EXPECT_FALSE(window->findChild<QMenu *>(QStringLiteral("mImport"))->isEnabled());
    EXPECT_FALSE(window->findChild<QToolButton *>(QStringLiteral("bImport"))->isEnabled());
}

} // namespace
