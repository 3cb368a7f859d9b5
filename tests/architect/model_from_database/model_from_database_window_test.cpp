// "Model from database..." in the modeler window, driven as a user would.
#include "modeler_fixture.h"

#include "schema_fixture.h"
#include "sql_text.h"
#include "test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QGraphicsObject>
#include <QMenu>
#include <QToolBar>

namespace tessaly::test {
namespace {

using ModelFromDatabaseWindow = ModelerFixture;

// Path of the sample database, set by SAMPLE_DATABASE at build time; the tests below expect it to
// give 6 tables and 5 links and a note that names album_summary.
const QString kSample = QStringLiteral(SAMPLE_DATABASE);

TEST_F(ModelFromDatabaseWindow, the_action_sits_in_the_toolbar_and_the_menu)
{
    open();
    // The engine is loaded from this library, so a missing file would make every later step fail
    // for a reason unrelated to the action.
    ASSERT_TRUE(QFileInfo::exists(PluginPath(QStringLiteral("libsqlite3.so"))));
    QAction *fromDb = action("actModelFromDb");
    ASSERT_NE(fromDb, nullptr);
    EXPECT_EQ(fromDb->text(), QStringLiteral("Model from database..."));
    EXPECT_TRUE(fromDb->isEnabled());
    // The toolbar and the menu must hold the very same QAction, so that enabling it or renaming it
    // changes both places at once.
    EXPECT_TRUE(window->findChild<QToolBar *>(QStringLiteral("ToolChild"))->actions().contains(fromDb));
    EXPECT_TRUE(window->findChild<QMenu *>(QStringLiteral("popup"))->actions().contains(fromDb));
}

TEST_F(ModelFromDatabaseWindow, reads_the_chosen_database_into_panels_and_links_and_says_what_it_left_out)
{
    open();
    // Only one answer is queued because a window that is not modified asks no confirmation first;
    // the path answers the open-file prompt.
    ScriptedPrompts().enqueue(kSample);
    run("actModelFromDb");

    const auto opened = prompts(QStringLiteral("open"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, QStringLiteral("Model from database"));
    EXPECT_EQ(opened[0].instruction, QStringLiteral("Database files (*.db3 *.sdb *.sqb);;All files (*)")); // the filter
    const Tmodel &model = window->model();
    ASSERT_EQ(model.tables().size(), 6u);
    EXPECT_EQ(model.links().items().size(), 5u);
    for (const auto &table : model.tables()) {
        // Every table needs a visible panel placed at the left and top the reader stored in the
        // model, so the canvas shows the layout the import computed.
        const QGraphicsObject *panel = window->canvas()->panelOf(table.get());
        ASSERT_NE(panel, nullptr) << table->name.toStdString();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->pos(), QPointF(table->left, table->top));
    }
    // The database name comes from the file's base name, and the title joins that name to the
    // program name with two spaces.
    EXPECT_EQ(dbNameText(), QStringLiteral("sample"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("sample  SQLite3 Database architect"));
    // "***" and an empty project path show the model has no project file yet; it is marked
    // modified and Save is enabled so the user can keep it.
    EXPECT_EQ(pathLabel(), QStringLiteral("***"));
    EXPECT_EQ(window->projectPath(), QString());
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(enabled("actSave"));

    const auto infos = prompts(QStringLiteral("info"));
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].instruction, QStringLiteral("Some parts of the database could not be expressed in the model:"));
    EXPECT_TRUE(infos[0].content.contains(QStringLiteral("album_summary")));
    // Fifteen newlines is the ceiling the notes must stay under, one line per kind of object left
    // out.
    EXPECT_LE(infos[0].content.count(u'\n'), 15) << "the message stays short";
    EXPECT_TRUE(prompts(QStringLiteral("error")).empty());
}

TEST_F(ModelFromDatabaseWindow, a_table_referring_to_itself_and_a_broken_view_leave_the_window_working)
{
    open();
    const QString database = path(QStringLiteral("staff.db3"));
    // Exec returns an empty string on success; the view reads from a table that does not exist, so
    // it cannot compile and must be left out.
    ASSERT_EQ(Exec(database, QStringLiteral("CREATE TABLE staff (id INTEGER PRIMARY KEY, boss INTEGER "
                                            "REFERENCES staff(id) ON DELETE SET NULL);"
                                            "CREATE VIEW bosses AS SELECT boss FROM missing;")),
              QString());
    ScriptedPrompts().enqueue(database);
    run("actModelFromDb");
    ASSERT_EQ(window->model().tables().size(), 1u);
    const Ttable &staff = *window->model().tables().front();
    ASSERT_EQ(window->model().links().items().size(), 1u);
    const Trel_def &link = *window->model().links().items().front();
    EXPECT_EQ(link.masterTableId, staff.id);
    EXPECT_EQ(link.slaveTableId, staff.id);
    // ON DELETE SET NULL maps to kRuleSetNull, while the unwritten update rule defaults to NO
    // ACTION, which is why the note names staff -> staff.
    EXPECT_EQ(link.pairs[0].deleteRule, kRuleSetNull);
    const auto infos = prompts(QStringLiteral("info"));
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].content, QStringLiteral("Views that no longer compile left out: bosses\n"
                                               "Foreign key rules NO ACTION and RESTRICT made \"raise exception\": "
                                               "staff -> staff"));

    // The window goes on: the script of the model is made.
    run("actCreateScript");
    ASSERT_NE(window->scriptWindow(), nullptr);
}

TEST_F(ModelFromDatabaseWindow, asks_before_dropping_unsaved_changes_and_keeps_them_on_no)
{
    open();
    addTable(QStringLiteral("MINE"));
    ASSERT_TRUE(window->isModified());

    // False answers the confirmation about unsaved changes; after No the file prompt must never
    // appear and MINE must survive.
    ScriptedPrompts().enqueue(false);
    run("actModelFromDb");
    EXPECT_EQ(prompts(QStringLiteral("confirm")).size(), 1u);
    EXPECT_TRUE(prompts(QStringLiteral("open")).empty()) << "no file is asked for after No";
    ASSERT_EQ(window->model().tables().size(), 1u);
    EXPECT_EQ(window->model().tables().front()->name, QStringLiteral("MINE"));

    // clear() empties the queued answers and also the prompts recorded so far; the loops below
    // rely on each pass starting with no recorded errors.
    ScriptedPrompts().clear();
    ScriptedPrompts().enqueue(true);
    ScriptedPrompts().enqueue(kSample);
    run("actModelFromDb");
    EXPECT_EQ(window->model().tables().size(), 6u);
    // genres comes first among the sample's tables, which proves MINE was replaced rather than
    // kept alongside them.
    EXPECT_EQ(window->model().tables().front()->name, QStringLiteral("genres"));
}

TEST_F(ModelFromDatabaseWindow, a_file_that_is_no_database_shows_the_error_and_keeps_the_model)
{
    open();
    addTable(QStringLiteral("MINE"));
    window->model().setDatabaseName(QStringLiteral("mine"));
    const QString bogus = path(QStringLiteral("bogus.db3"));
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 2048 bytes of 'z' cannot be a database header, so the reader must fail and report the file's
    // path in the error.
    file.write(QByteArray(2048, 'z'));
    file.close();

    // An empty QString stands for a cancelled file dialog: that pass must show no error and leave
    // the model untouched.
    for (const QString &chosen : {bogus, QString()}) { // a damaged file, then a cancelled dialog
        SCOPED_TRACE(chosen.toStdString());
        ScriptedPrompts().clear();
        ScriptedPrompts().enqueue(true);
        ScriptedPrompts().enqueue(chosen);
        run("actModelFromDb");
        ASSERT_EQ(window->model().tables().size(), 1u);
        EXPECT_EQ(window->model().tables().front()->name, QStringLiteral("MINE"));
        EXPECT_TRUE(window->isModified());
        const auto errors = prompts(QStringLiteral("error"));
        if (chosen.isEmpty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].instruction, QStringLiteral("The model could not be read from the database."));
            EXPECT_TRUE(errors[0].content.contains(bogus));
        }
    }
}

TEST_F(ModelFromDatabaseWindow, a_database_without_tables_says_so_and_keeps_the_model)
{
    open();
    addTable(QStringLiteral("MINE"));
    const QString empty = path(QStringLiteral("empty.db3"));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A zero-byte file opens as a database with no schema, and the reader reports it as an empty
    // file rather than as a damaged one.
    file.close();
    // The space in the file name checks that paths with blanks reach the engine intact.
    const QString viewOnly = path(QStringLiteral("view only.db3"));
    ASSERT_EQ(Exec(viewOnly, QStringLiteral("CREATE VIEW answer AS SELECT 42 AS a;")), QString());

    const std::pair<QString, QString> cases[] = {
        {empty, QStringLiteral("The file is empty: it holds no tables to make a model of.")},
        {viewOnly, QStringLiteral("The database holds no tables to make a model of.\nViews left out: answer")},
    };
    for (const auto &[database, message] : cases) {
        SCOPED_TRACE(database.toStdString());
        ScriptedPrompts().clear();
        ScriptedPrompts().enqueue(true);
        ScriptedPrompts().enqueue(database);
        run("actModelFromDb");
        const auto errors = prompts(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].instruction, QStringLiteral("The model could not be read from the database."));
        // The error's content is the specific message, then a newline, then "File: " and the full
        // path.
        EXPECT_EQ(errors[0].content, message + QStringLiteral("\nFile: ") + database);
        EXPECT_TRUE(prompts(QStringLiteral("info")).empty());
        ASSERT_EQ(window->model().tables().size(), 1u);
        EXPECT_EQ(window->model().tables().front()->name, QStringLiteral("MINE"));
    }
    // The empty file must still be zero bytes, proving that opening it created no schema on disk.
    EXPECT_EQ(QFileInfo(empty).size(), 0) << "reading never writes";
}

} // namespace
} // namespace tessaly::test
