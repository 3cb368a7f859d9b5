#include "manager_fixture.h"

#include "table_designer.h"
#include "test_support.h"

#include "qsci.h"
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace tessaly;
using namespace tessaly::test;

namespace {

const QString kShop = QStringLiteral(
    "CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL DEFAULT 'none', price REAL, "
    "note TEXT);"
    "CREATE INDEX items_by_name ON items (name);"
    "CREATE TRIGGER items_check BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'no price') WHERE NEW.price < 0; END;"
    "INSERT INTO items (name, price, note) VALUES ('pen', 1.5, 'blue'), ('book', 12, NULL), ('cup', 3, 'x');");

const QByteArray kTwoFields = QByteArrayLiteral("orders\r\n"
                                                "id\r\n*\r\n*\r\nINTEGER\r\n \r\n\r\n\r\n\r\n"
                                                "what\r\n \r\n \r\nVARCHAR\r\n16\r\nit's\r\n\r\nthe goods\r\n");

class TableDesignerTest : public ManagerFixture {
protected:
    TfSQL3table *designer() const
    {
        const auto found = window->findChildren<TfSQL3table *>(QString(), Qt::FindDirectChildrenOnly);
        return found.isEmpty() ? nullptr : found.last();
    }
    QAction *designerAction(const char *name) const
    {
        QAction *found = designer()->findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    void trigger(const char *name) const
    {
        designerAction(name)->trigger();
        ProcessEvents();
    }
    QTabWidget *pages() const { return designer()->findChild<QTabWidget *>(QStringLiteral("PageControl1")); }
    void showPage(const char *name) const
    {
        pages()->setCurrentWidget(designer()->findChild<QWidget *>(QString::fromLatin1(name)));
        ProcessEvents();
    }
    bool pageVisible(const char *name) const
    {
        return pages()->isTabVisible(pages()->indexOf(designer()->findChild<QWidget *>(QString::fromLatin1(name))));
    }
    QString editorText(const char *name) const
    {
        return designer()->findChild<QsciScintilla *>(QString::fromLatin1(name))->text();
    }
    QString tableName() const { return designer()->findChild<QLineEdit *>(QStringLiteral("eTableName"))->text(); }
    void setTableName(const QString &name) const
    {
        designer()->findChild<QLineEdit *>(QStringLiteral("eTableName"))->setText(name);
    }
    // Opens the designer for a new table and loads a definition file into it.
    void loadDefinition(const QByteArray &bytes)
    {
        run("actNewTable");
        const QString path = folder->filePath(QStringLiteral("def.tdf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ScriptedPrompts().enqueue(path);
        trigger("actLoadTmp");
    }
    // Connects to the shop database and opens the designer on a table.
    QString openOn(const QString &table, const QString &script = kShop)
    {
        const QString path = makeDatabase(QStringLiteral("shop.db3"), script);
        connectTo(path);
        click({QStringLiteral("Tables"), table});
        run("actModifyTable");
        return path;
    }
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

TEST_F(TableDesignerTest, new_table_opens_in_create_mode_owned_by_the_manager_window)
{
    connectTo(makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);")));
    run("actNewTable");
    ASSERT_TRUE(designer());
    EXPECT_EQ(designer()->windowTitle(), QStringLiteral(" Create new table"));
    EXPECT_EQ(tableName(), QStringLiteral("NEW_TABLE"));
    EXPECT_FALSE(pageVisible("tsDepending"));
    EXPECT_EQ(SendSuiteMessage(HandleOf(designer()), suite::window::kOwner, 0), HandleOf(window.data()));
    EXPECT_EQ(SendSuiteMessage(HandleOf(designer()), suite::window::kKind, 0), suite::kTableDesigner);
    EXPECT_EQ(SendSuiteMessage(HandleOf(designer()), suite::window::kShowSqlPage, 0), 1);
    EXPECT_EQ(pages()->currentWidget()->objectName(), QStringLiteral("tsTable"));
}

TEST_F(TableDesignerTest, actions_follow_rows_page_and_mode)
{
    connectTo(makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);")));
    run("actNewTable");
    for (const char *name : {"actEditField", "actDeleteField", "actCreateTable", "actRunSQL"})
        EXPECT_FALSE(designerAction(name)->isEnabled()) << name;
    EXPECT_TRUE(designerAction("actSaveTmp")->isEnabled());
    EXPECT_TRUE(designerAction("actLoadTmp")->isEnabled());
    designer()->close();
    ProcessEvents();

    loadDefinition(kTwoFields);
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
    QPointer<TfSQL3table> opened = designer();
    trigger("actRunSQL");
    EXPECT_FALSE(opened);
    EXPECT_EQ(rowsOf(path, QStringLiteral("select name, type, \"notnull\", dflt_value, pk from pragma_table_info('orders')")),
              QStringList({"id|INTEGER|1||1", "what|VARCHAR(16)|0|'it''s'|0"}));
    EXPECT_TRUE(node({QStringLiteral("Tables"), QStringLiteral("orders")}));
}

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

TEST_F(TableDesignerTest, refuses_table_names_not_starting_with_a_letter)
{
    const QString path = makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);"));
    connectTo(path);
    loadDefinition(kTwoFields);
    for (const QString &name : {QStringLiteral(" 1orders "), QStringLiteral("_orders"), QStringLiteral("")}) {
        setTableName(name);
        showPage("tsFields");
        showPage("tsTable");
        ScriptedPrompts().clear();
        trigger("actRunSQL");
        EXPECT_EQ(promptsOf("error"), QStringList(QStringLiteral("Invalid table name:|") + name.trimmed()));
        EXPECT_EQ(tableName(), name.trimmed());
        EXPECT_FALSE(designerAction("actRunSQL")->isEnabled());
    }
    EXPECT_EQ(rowsOf(path, QStringLiteral("select count(*) from sqlite_master")), QStringList(QStringLiteral("1")));
}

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

TEST_F(TableDesignerTest, a_bad_definition_file_says_why_and_changes_nothing)
{
    connectTo(makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);")));
    loadDefinition(kTwoFields);
    const QString bad = folder->filePath(QStringLiteral("bad.tdf"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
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

TEST_F(TableDesignerTest, answers_busy_and_refuses_to_close_while_the_progress_panel_shows)
{
    connectTo(makeDatabase(QStringLiteral("a.db3"), QStringLiteral("CREATE TABLE t (a);")));
    run("actNewTable");
    QPointer<TfSQL3table> opened = designer();
    EXPECT_EQ(SendSuiteMessage(HandleOf(opened.data()), suite::window::kCloseQuery, 0), 0);
    QWidget *panel = opened->findChild<QWidget *>(QStringLiteral("pProgress"));
    panel->show();
    EXPECT_EQ(SendSuiteMessage(HandleOf(opened.data()), suite::window::kCloseQuery, 0), suite::kBusyAnswer);
    EXPECT_FALSE(opened->close());
    ProcessEvents();
    EXPECT_TRUE(opened);
    panel->hide();
    EXPECT_TRUE(opened->close());
    ProcessEvents();
    EXPECT_FALSE(opened);
}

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
    EXPECT_EQ(editorText("SQLcmdDep"),
              QStringLiteral("/* indexes */\r\nCREATE INDEX items_by_name ON items (name);\r\n\r\n/* triggers */\r\n"
                             "CREATE TRIGGER items_check BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'no price') "
                             "WHERE NEW.price < 0; END;\r\n\r\n"));
    EXPECT_FALSE(designerAction("actRunSQL")->isEnabled()) << "nothing changed yet";
}

TEST_F(TableDesignerTest, rebuilds_after_deleting_and_moving_fields_keeping_data_and_dependents)
{
    const QString path = openOn(QStringLiteral("items"));
    auto *list = designer()->findChild<QTreeWidget *>(QStringLiteral("lvFields"));
    list->setCurrentItem(list->topLevelItem(3));
    trigger("actDeleteField");
    list->setCurrentItem(list->topLevelItem(2));
    designer()->findChild<QToolButton *>(QStringLiteral("bMoveUp"))->click();
    ProcessEvents();
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("price"));
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 1);
    showPage("tsTable");
    QPointer<TfSQL3table> opened = designer();
    trigger("actRunSQL");
    EXPECT_FALSE(opened);
    EXPECT_EQ(promptsOf("confirm"), QStringList());
    EXPECT_EQ(rowsOf(path, QStringLiteral("select id, price, typeof(price), name from items order by id")),
              QStringList({"1|1.5|real|pen", "2|12.0|real|book", "3|3.0|real|cup"}));
    EXPECT_EQ(rowsOf(path, QStringLiteral("select name from sqlite_master where tbl_name = 'items' order by name")),
              QStringList({"items", "items_by_name", "items_check"}));
    EXPECT_EQ(selectedText(), QStringLiteral("items"));
}

} // namespace
