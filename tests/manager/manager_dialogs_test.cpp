// The index and rename dialogs, opened from a manager window on a real database.
#include "dialog_statements.h"
#include "index_dialog.h"
#include "manager_fixture.h"
#include "sql_text.h"
#include "rename_dialog.h"
#include "sql_panes.h"
#include "test_support.h"
#include "data_module.h"

#include "qsci.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tessaly::test {
namespace {

// Tests the index and rename SQL dialogs at two levels: the free functions that build CREATE INDEX
// and ALTER TABLE text, and the dialogs themselves, opened from a manager window connected to a
// temporary SQLite database. The fixture creates tables t (C, B, A) and u (id, name), clicks nodes
// in the tree and runs the window's actions. It then finds the newest dialog that is a direct
// child of the window. Tests tick and reorder fields, build with actCreateIndexSQL or
// actCreateRenSQL and run with actRunSQL. They check the outcome through separate database
// queries, the tree selection, prompts recorded by ScriptedPrompts and messages seen by the suite
// host.
struct StatementCase {
    const char *index;
    const char *table;
    QStringList fields;
    bool unique;
    const char *expected;
};

// Plain identifiers stay bare whatever their case. Names with spaces or quotes, and the keyword
// select, are double-quoted with inner quotes doubled. An empty field list yields "ON T );" with
// no opening parenthesis, which the failing-statement test below runs.
TEST(DialogStatements, build_index_statements_with_names_quoted_only_when_needed)
{
    const StatementCase cases[] = {
        {"IX", "T", {"A", "B"}, false, "CREATE INDEX IX ON T (A,B);"},
        {"ix_name", "t", {"c"}, true, "CREATE UNIQUE INDEX ix_name ON t (c);"},
        {"IX", "T", {}, false, "CREATE INDEX IX ON T );"},
        {"my idx", "order items", {"first name", "say \"hi\"", "select"}, false,
         "CREATE INDEX \"my idx\" ON \"order items\" (\"first name\",\"say \"\"hi\"\"\",\"select\");"},
    };
    for (const StatementCase &c : cases) {
        EXPECT_EQ(IndexStatement(QString::fromUtf8(c.index), QString::fromUtf8(c.table), c.fields, c.unique),
                  QString::fromUtf8(c.expected));
    }
}

TEST(DialogStatements, build_rename_statements_with_names_quoted_only_when_needed)
{
    // Renaming follows the same quoting rule: T1 and t2 stay bare, a name containing quotes is
    // wrapped with its quotes doubled, and group is quoted as a keyword.
    EXPECT_EQ(RenameStatement(QStringLiteral("T1"), QStringLiteral("t2")), QStringLiteral("ALTER TABLE T1 RENAME TO t2;"));
    EXPECT_EQ(RenameStatement(QStringLiteral("old \"one\""), QStringLiteral("group")),
              QStringLiteral("ALTER TABLE \"old \"\"one\"\"\" RENAME TO \"group\";"));
}

class ManagerDialogsTest : public ManagerFixture {
protected:
    // Each test gets a fresh dialogs.db3, where t holds one row and u is empty. The manager
    // connects to it before any dialog opens.
    void SetUp() override
    {
        ManagerFixture::SetUp();
        path = makeDatabase(QStringLiteral("dialogs.db3"),
                            QStringLiteral("CREATE TABLE t (C TEXT, B INTEGER, A REAL);"
                                           "INSERT INTO t VALUES ('x', 1, 2.5);"
                                           "CREATE TABLE u (id INTEGER PRIMARY KEY, name TEXT);"));
        connectTo(path);
    }

    template <class Dialog>
    Dialog *dialog() const
    {
        // Only direct children of the manager window are searched, and the last one found is
        // returned. An empty search gives null, which the tests check with ASSERT_TRUE.
        const QList<Dialog *> found = window->findChildren<Dialog *>(QString(), Qt::FindDirectChildrenOnly);
        return found.isEmpty() ? nullptr : found.last();
    }
    TfSQL3index *openIndex(const QStringList &selected)
    {
        // With nothing to select, the tree's selection is cleared so the dialog opens with no
        // table chosen. Otherwise the path of node texts, such as Tables then t, is clicked first.
        if (selected.isEmpty())
            tree()->selectNode(nullptr);
        else
            click(selected);
        run("actCreateIndex");
        return dialog<TfSQL3index>();
    }
    TfSQL3rename *openRename(const QStringList &selected)
    {
        click(selected);
        run("actRenameTable");
        return dialog<TfSQL3rename>();
    }
    // This helper uses EXPECT_TRUE because gtest's ASSERT macros can only be used in functions
    // returning void. A missing action is reported by name and returned as null.
    static QAction *act(QWidget *dialog, const char *name)
    {
        QAction *found = dialog->findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static void trigger(QWidget *dialog, const char *name)
    {
        act(dialog, name)->trigger();
        // Pending events are processed so the action's effects, such as a page switch or the
        // dialog closing, are visible before the test checks them.
        ProcessEvents();
    }
    // Ticked items get a trailing '+', so one list shows both order and ticks, e.g. {"A+", "C+",
    // "B"}.
    static QStringList listed(const TfSQL3index *index)
    {
        QStringList items;
        for (int i = 0; i < index->fields()->count(); ++i) {
            const QListWidgetItem *item = index->fields()->item(i);
            items << item->text() + (item->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
        }
        return items;
    }
    static void tick(TfSQL3index *index, const QString &field)
    {
        const QList<QListWidgetItem *> items = index->fields()->findItems(field, Qt::MatchExactly);
        // ASSERT inside a void helper returns only from the helper, so a missing or duplicated
        // field skips the tick and fails the test without ending it.
        ASSERT_EQ(items.size(), 1) << field.toStdString();
        items.first()->setCheckState(Qt::Checked);
    }
    static void select(TfSQL3index *index, const QString &field)
    {
        // value(0) gives null instead of failing when no item matches the text.
        index->fields()->setCurrentItem(index->fields()->findItems(field, Qt::MatchExactly).value(0));
    }
    static void clickMove(TfSQL3index *index, const char *button)
    {
        // The move buttons are found by object name, bFieldUp or bFieldDown.
        index->findChild<QToolButton *>(QString::fromLatin1(button))->click();
    }
    static QString result(SqlCommandDialog *dialog) { return sqlpane::ResultText(dialog->resultPane()); }

    QString path;
};

// Opened on t, the field list keeps the table's column order C, B, A instead of sorting it, and
// every field starts unticked. The table combo offers both t and u. Building stays disabled until
// a name is typed, the name is capped at 24 characters, and the dialog's top edge is aligned with
// the manager window.
TEST_F(ManagerDialogsTest, index_dialog_opened_on_a_selected_table_lists_its_columns_unticked)
{
    TfSQL3index *index = openIndex({QStringLiteral("Tables"), QStringLiteral("t")});
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->isVisible());
    EXPECT_EQ(index->windowTitle(), QStringLiteral("Create new index"));
    EXPECT_EQ(index->tables()->objectName(), QStringLiteral("eTables"));
    EXPECT_EQ(index->tables()->currentText(), QStringLiteral("t"));
    EXPECT_EQ(index->tables()->count(), 2);
    EXPECT_EQ(listed(index), (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(index->indexName()->maxLength(), 24);
    EXPECT_EQ(index->pages()->currentIndex(), 0);
    EXPECT_FALSE(act(index, "actCreateIndexSQL")->isEnabled()); // no index name yet
    EXPECT_FALSE(act(index, "actRunSQL")->isEnabled());
    EXPECT_EQ(act(index, "actCreateIndexSQL")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(act(index, "actMenu")->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(act(index, "actRunSQL")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_EQ(index->y(), window->y());
}

// Flattens a menu to its entry texts, with "-" for separators, so a whole menu layout can be
// compared as one list.
QStringList Entries(const QList<QAction *> &actions)
{
    QStringList entries;
    for (const QAction *action : actions)
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

// The rename dialog's pop-up groups build, execute, open and save, and close between separators.
// The SQL editor and the result pane each carry their own menu with only Select all and Copy.
TEST_F(ManagerDialogsTest, tool_bar_and_pop_up_menus_offer_build_run_open_and_save)
{
    TfSQL3rename *rename = openRename({QStringLiteral("Tables"), QStringLiteral("t")});
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->findChild<QToolButton *>(QStringLiteral("bMenu"))->text(), QStringLiteral("Menu (F8)"));
    EXPECT_EQ(Entries(rename->findChild<QMenu *>(QStringLiteral("PopupMenu1"))->actions()),
              (QStringList{QStringLiteral("Create rename table SQL command"), QStringLiteral("-"),
                           QStringLiteral("Execute!"), QStringLiteral("-"), QStringLiteral("Open sql command"),
                           QStringLiteral("Save sql command"), QStringLiteral("-"), QStringLiteral("Close")}));
    const QStringList copy{QStringLiteral("Select all"), QStringLiteral("Copy")};
    EXPECT_EQ(Entries(rename->editor()->findChild<QMenu *>()->actions()), copy);
    EXPECT_EQ(Entries(rename->resultPane()->findChild<QMenu *>()->actions()), copy);
    EXPECT_EQ(rename->findChild<QLabel *>(QStringLiteral("lSQL"))->text(), QStringLiteral("Rename table SQL command"));
    EXPECT_EQ(rename->findChild<QLabel *>(QStringLiteral("lResult"))->text(), QStringLiteral(" SQL result"));
}

TEST_F(ManagerDialogsTest, open_sql_command_loads_the_file_into_the_editor_and_shows_its_page)
{
    // The file is written with a CRLF ending, and the editor is expected to hold it with a plain
    // LF, so line ends are converted on load.
    const QString file = folder->filePath(QStringLiteral("ix.sql"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("CREATE INDEX IX_FILE ON t (B);\r\n");
    }
    TfSQL3index *index = openIndex({QStringLiteral("Tables"), QStringLiteral("t")});
    ASSERT_TRUE(index);
    // The dialog is made active before loading, and the queued prompt answer supplies the file
    // name that the open prompt returns. Loading switches to the SQL page and enables execute.
    index->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(index));
    ScriptedPrompts().enqueue(file);
    trigger(index, "actLoadSQL");
    EXPECT_EQ(index->editor()->text(), QStringLiteral("CREATE INDEX IX_FILE ON t (B);\n"));
    EXPECT_EQ(index->pages()->currentIndex(), 1);
    EXPECT_TRUE(act(index, "actRunSQL")->isEnabled());
}

// Opened with nothing selected, no table is current and the field list is empty, so a name alone
// cannot enable building. The test emits activated as well as setting the index, as a user's pick
// would. After that, u's columns are listed and building is allowed.
TEST_F(ManagerDialogsTest, index_dialog_without_a_table_lists_fields_once_one_is_chosen)
{
    TfSQL3index *index = openIndex({});
    ASSERT_TRUE(index);
    EXPECT_EQ(index->tables()->currentIndex(), -1);
    EXPECT_EQ(index->fields()->count(), 0);
    index->indexName()->setText(QStringLiteral("IX"));
    EXPECT_FALSE(act(index, "actCreateIndexSQL")->isEnabled()); // no table

    const int u = index->tables()->findText(QStringLiteral("u"));
    index->tables()->setCurrentIndex(u);
    Q_EMIT index->tables()->activated(u);
    EXPECT_EQ(listed(index), (QStringList{QStringLiteral("id"), QStringLiteral("name")}));
    EXPECT_TRUE(act(index, "actCreateIndexSQL")->isEnabled());
}

// Ticks travel with their items. A moves from row 2 to row 0 in two steps and stays current, and a
// third Up at the top changes nothing. Only ticked fields enter the statement, in list order, so
// the index is built on (A,C) and not (C,A).
TEST_F(ManagerDialogsTest, moving_a_ticked_field_keeps_its_tick_and_sets_the_index_order)
{
    TfSQL3index *index = openIndex({QStringLiteral("Tables"), QStringLiteral("t")});
    ASSERT_TRUE(index);
    tick(index, QStringLiteral("C"));
    tick(index, QStringLiteral("A"));
    select(index, QStringLiteral("A"));
    clickMove(index, "bFieldUp");
    clickMove(index, "bFieldUp");
    EXPECT_EQ(listed(index), (QStringList{QStringLiteral("A+"), QStringLiteral("C+"), QStringLiteral("B")}));
    EXPECT_EQ(index->fields()->currentItem()->text(), QStringLiteral("A"));
    clickMove(index, "bFieldUp"); // already at the top
    EXPECT_EQ(listed(index), (QStringList{QStringLiteral("A+"), QStringLiteral("C+"), QStringLiteral("B")}));

    index->indexName()->setText(QStringLiteral("ix_ac"));
    trigger(index, "actCreateIndexSQL");
    EXPECT_EQ(index->editor()->text(), QStringLiteral("CREATE INDEX ix_ac ON t (A,C);"));
    EXPECT_EQ(index->pages()->currentIndex(), 1);
    // On the SQL page the build action is disabled and execute is enabled.
    EXPECT_FALSE(act(index, "actCreateIndexSQL")->isEnabled());
    EXPECT_TRUE(act(index, "actRunSQL")->isEnabled());

    // A QPointer turns null once the dialog is deleted, which happens after a successful run.
    const QPointer<TfSQL3index> open = index;
    trigger(index, "actRunSQL");
    EXPECT_TRUE(open.isNull()); // closed and freed
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT name FROM pragma_index_info('ix_ac') ORDER BY seqno")),
              (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(selectedText(), QStringLiteral("ix_ac")); // lower case, as typed
    // The new index is selected in the tree under the Indexes node.
    EXPECT_EQ(tree()->selectedNode()->parent(), node({QStringLiteral("Indexes")}));
}

// With no current row, Down does nothing. B reaches the end in one step, and a second Down leaves
// it there as current row 2.
TEST_F(ManagerDialogsTest, moving_down_stops_at_the_end_and_needs_a_selection)
{
    TfSQL3index *index = openIndex({QStringLiteral("Tables"), QStringLiteral("t")});
    ASSERT_TRUE(index);
    index->fields()->setCurrentRow(-1);
    clickMove(index, "bFieldDown");
    EXPECT_EQ(listed(index), (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    select(index, QStringLiteral("B"));
    clickMove(index, "bFieldDown");
    clickMove(index, "bFieldDown");
    EXPECT_EQ(listed(index), (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(index->fields()->currentRow(), 2);
}

TEST_F(ManagerDialogsTest, unique_index_refuses_duplicates_afterwards)
{
    TfSQL3index *index = openIndex({QStringLiteral("Tables"), QStringLiteral("u")});
    ASSERT_TRUE(index);
    tick(index, QStringLiteral("name"));
    index->unique()->setChecked(true);
    index->indexName()->setText(QStringLiteral("UX_NAME"));
    trigger(index, "actCreateIndexSQL");
    EXPECT_EQ(index->editor()->text(), QStringLiteral("CREATE UNIQUE INDEX UX_NAME ON u (name);"));
    trigger(index, "actRunSQL");
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT \"unique\" FROM pragma_index_list('u') WHERE name = 'UX_NAME'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(selectedText(), QStringLiteral("UX_NAME"));
}

// Running "CREATE INDEX IX_NONE ON t );" fails. The dialog stays open, the result pane starts with
// the error heading, an error prompt is recorded, and no index is created.
TEST_F(ManagerDialogsTest, a_failing_statement_keeps_the_dialog_open_with_the_error)
{
    TfSQL3index *index = openIndex({QStringLiteral("Tables"), QStringLiteral("t")});
    ASSERT_TRUE(index);
    index->indexName()->setText(QStringLiteral("IX_NONE"));
    trigger(index, "actCreateIndexSQL"); // no field ticked
    EXPECT_EQ(index->editor()->text(), QStringLiteral("CREATE INDEX IX_NONE ON t );"));
    trigger(index, "actRunSQL");
    EXPECT_TRUE(index->isVisible());
    EXPECT_TRUE(result(index).startsWith(QStringLiteral("SQL command error:\n"))) << result(index).toStdString();
    ASSERT_FALSE(ScriptedPrompts().records().empty());
    EXPECT_EQ(ScriptedPrompts().records().back().kind, QStringLiteral("error"));
    EXPECT_EQ(ScriptedPrompts().records().back().instruction, QStringLiteral("SQL command error:"));
    EXPECT_TRUE(rowsOf(path, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'IX_NONE'")).isEmpty());

    // The user mends the text on the page and runs it again.
    index->editor()->setText(QStringLiteral("CREATE INDEX IX_NONE ON t (B);"));
    // Execute runs the edited editor text rather than rebuilding from the ticks, and the dialog
    // closes once the statement succeeds.
    const QPointer<TfSQL3index> open = index;
    trigger(index, "actRunSQL");
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(selectedText(), QStringLiteral("IX_NONE"));
}

// A name of only spaces keeps building disabled, so blank names do not count. Emptying the SQL
// text disables execute, and going back to page 0 enables building again. Executing renames u to
// people and selects it under Tables.
TEST_F(ManagerDialogsTest, rename_dialog_builds_only_with_a_new_name_and_selects_the_renamed_table)
{
    TfSQL3rename *rename = openRename({QStringLiteral("Tables"), QStringLiteral("u")});
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->windowTitle(), QStringLiteral("Rename existing table"));
    EXPECT_EQ(rename->tables()->currentText(), QStringLiteral("u"));
    EXPECT_EQ(rename->tableName()->objectName(), QStringLiteral("eTable"));
    EXPECT_EQ(rename->tableName()->maxLength(), 24);
    EXPECT_EQ(act(rename, "actCreateRenSQL")->text(), QStringLiteral("Create rename table SQL command"));
    EXPECT_FALSE(act(rename, "actCreateRenSQL")->isEnabled());
    rename->tableName()->setText(QStringLiteral("   "));
    EXPECT_FALSE(act(rename, "actCreateRenSQL")->isEnabled());
    rename->tableName()->setText(QStringLiteral("people"));
    EXPECT_TRUE(act(rename, "actCreateRenSQL")->isEnabled());

    trigger(rename, "actCreateRenSQL");
    EXPECT_EQ(rename->editor()->text(), QStringLiteral("ALTER TABLE u RENAME TO people;"));
    EXPECT_EQ(rename->pages()->currentIndex(), 1);
    rename->editor()->setText(QStringLiteral("  \n"));
    EXPECT_FALSE(act(rename, "actRunSQL")->isEnabled());
    rename->pages()->setCurrentIndex(0);
    EXPECT_TRUE(act(rename, "actCreateRenSQL")->isEnabled());
    trigger(rename, "actCreateRenSQL");
    EXPECT_TRUE(act(rename, "actRunSQL")->isEnabled());
    const QPointer<TfSQL3rename> open = rename;
    trigger(rename, "actRunSQL");
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")),
              (QStringList{QStringLiteral("people"), QStringLiteral("t")}));
    EXPECT_EQ(selectedText(), QStringLiteral("people"));
    EXPECT_EQ(tree()->selectedNode()->parent(), node({QStringLiteral("Tables")}));
}

TEST_F(ManagerDialogsTest, names_with_spaces_quotes_and_keywords_work_end_to_end)
{
    // The extra table is created in the already-connected file, and actRefresh reloads the tree so
    // the new node can be clicked.
    makeDatabase(QStringLiteral("dialogs.db3"),
                 QStringLiteral("CREATE TABLE \"order items\" (\"first name\" TEXT, \"say \"\"hi\"\"\" TEXT, \"select\" INT);"));
    run("actRefresh");
    TfSQL3index *index = openIndex({QStringLiteral("Tables"), QStringLiteral("order items")});
    ASSERT_TRUE(index);
    EXPECT_EQ(listed(index), (QStringList{QStringLiteral("first name"), QStringLiteral("say \"hi\""),
                                          QStringLiteral("select")}));
    // The ticks are made as select then say "hi", but the index follows list order, so its columns
    // come out as say "hi" then select.
    tick(index, QStringLiteral("select"));
    tick(index, QStringLiteral("say \"hi\""));
    index->indexName()->setText(QStringLiteral("by \"what\""));
    trigger(index, "actCreateIndexSQL");
    const QPointer<TfSQL3index> indexAlive = index;
    trigger(index, "actRunSQL");
    EXPECT_TRUE(indexAlive.isNull());
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT name FROM pragma_index_info('by \"what\"') ORDER BY seqno")),
              (QStringList{QStringLiteral("say \"hi\""), QStringLiteral("select")}));
    EXPECT_EQ(selectedText(), QStringLiteral("by \"what\""));

    // After the rename, the index built above now belongs to table group, as its tbl_name shows.
    TfSQL3rename *rename = openRename({QStringLiteral("Tables"), QStringLiteral("order items")});
    ASSERT_TRUE(rename);
    rename->tableName()->setText(QStringLiteral("group"));
    trigger(rename, "actCreateRenSQL");
    EXPECT_EQ(rename->editor()->text(), QStringLiteral("ALTER TABLE \"order items\" RENAME TO \"group\";"));
    const QPointer<TfSQL3rename> renameAlive = rename;
    trigger(rename, "actRunSQL");
    EXPECT_TRUE(renameAlive.isNull());
    EXPECT_EQ(selectedText(), QStringLiteral("group"));
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE name = 'by \"what\"'")),
              QStringList{QStringLiteral("group")});
}

// The dialog keeps the database it was opened for. After the manager connects to other.db3,
// execute fails with an error naming the first file's path, and neither database changes.
TEST_F(ManagerDialogsTest, execute_is_refused_once_the_manager_has_connected_to_another_file)
{
    TfSQL3rename *rename = openRename({QStringLiteral("Tables"), QStringLiteral("u")});
    ASSERT_TRUE(rename);
    rename->tableName()->setText(QStringLiteral("people"));
    trigger(rename, "actCreateRenSQL");

    const QString other = makeDatabase(QStringLiteral("other.db3"), QStringLiteral("CREATE TABLE u (x);"));
    connectTo(other);
    trigger(rename, "actRunSQL");
    EXPECT_TRUE(rename->isVisible());
    EXPECT_TRUE(result(rename).startsWith(QStringLiteral("SQL command error:\n")));
    EXPECT_TRUE(result(rename).contains(path));
    EXPECT_EQ(rowsOf(other, QStringLiteral("SELECT name FROM sqlite_master")), QStringList{QStringLiteral("u")});
    EXPECT_EQ(rowsOf(path, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'people'")), QStringList());
}

TEST_F(ManagerDialogsTest, dialogs_answer_the_suite_operations_and_tell_the_inspector)
{
    TfSQL3index *index = openIndex({QStringLiteral("Tables"), QStringLiteral("t")});
    TfSQL3rename *rename = openRename({QStringLiteral("Tables"), QStringLiteral("t")});
    ASSERT_TRUE(index && rename);
    // Each dialog is checked against the kind value the suite uses to identify it.
    const std::pair<SqlCommandDialog *, int> dialogs[] = {{index, suite::kIndexDialog}, {rename, suite::kRenameDialog}};
    for (const auto &[dialog, kind] : dialogs) {
        const Handle handle = HandleOf(dialog);
        // The suite messages answer with the owner window's handle, the dialog's kind and 0 for
        // kSqlEditorTarget. kShowSqlPage switches to page 1 and returns 1. Opening the dialog made
        // its editor the data module's current editor and told the host to show it in the
        // inspector.
        EXPECT_EQ(SendSuiteMessage(handle, suite::window::kOwner, 0), HandleOf(window));
        EXPECT_EQ(SendSuiteMessage(handle, suite::window::kKind, 0), kind);
        EXPECT_EQ(SendSuiteMessage(handle, suite::window::kSqlEditorTarget, 0), 0);
        EXPECT_EQ(DataModule()->currentEditor(), dialog->editor());
        EXPECT_EQ(dialog->pages()->currentIndex(), 0);
        EXPECT_EQ(SendSuiteMessage(handle, suite::window::kShowSqlPage, 3), 1);
        EXPECT_EQ(dialog->pages()->currentIndex(), 1);
        EXPECT_NE(std::find(host.received.begin(), host.received.end(),
                            std::make_pair(int(suite::launcher::kInspectorShow), handle)),
                  host.received.end());

        dialog->resize(410, 333);
        dialog->close();
        ProcessEvents();
        // Posted deferred deletes are flushed so the dialog is fully deleted before the last host
        // message, the inspector removal, is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(host.received.back(), std::make_pair(int(suite::launcher::kInspectorRemove), handle));
    }
    // Each dialog saves its size under SIZE keys when it closes, and a reopened rename dialog
    // starts at the saved 410 by 333.
    EXPECT_EQ(OpenSettings()->value(QStringLiteral("SIZE/S3INDEX_WIDTH")).toInt(), 410);
    EXPECT_EQ(OpenSettings()->value(QStringLiteral("SIZE/S3REN_HEIGHT")).toInt(), 333);
    TfSQL3rename *again = openRename({QStringLiteral("Tables"), QStringLiteral("t")});
    EXPECT_EQ(again->size(), QSize(410, 333));
}

// Return moves focus forward: from the table combo to the name, from the name to the field list,
// and from the unique box to the build button. Keypad Enter also moves focus out of the field
// list. F5 builds from the name field, and Ctrl+Return in the editor runs the statement and closes
// the dialog.
TEST_F(ManagerDialogsTest, enter_moves_to_the_next_control_and_the_keys_run_the_actions)
{
    TfSQL3index *index = openIndex({QStringLiteral("Tables"), QStringLiteral("t")});
    ASSERT_TRUE(index);
    index->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(index));
    QTest::keyClicks(index->indexName(), QStringLiteral("ix_b"));
    const std::pair<QWidget *, QWidget *> steps[] = {{index->tables(), index->indexName()},
                                                     {index->indexName(), index->fields()},
                                                     {index->unique(), index->findChild<QToolButton *>(QStringLiteral("bBuild"))}};
    for (const auto &[from, to] : steps) {
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(index->focusWidget(), to) << from->objectName().toStdString();
    }
    index->fields()->setFocus();
    QTest::keyClick(index->fields(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(index->focusWidget(), index->fields());

    index->indexName()->setFocus();
    tick(index, QStringLiteral("B"));
    QTest::keyClick(index->indexName(), Qt::Key_F5);
    EXPECT_EQ(index->editor()->text(), QStringLiteral("CREATE INDEX ix_b ON t (B);"));
    const QPointer<TfSQL3index> open = index;
    QTest::keyClick(index->editor(), Qt::Key_Return, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(selectedText(), QStringLiteral("ix_b"));
}

} // namespace
} // namespace tessaly::test
