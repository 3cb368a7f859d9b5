/*
 * Exercises the modeler window's file work end to end: saving and reopening models, guarding
 * unsaved changes, rejecting damaged files, loading the start-up model, producing the
 * create-database script and database, and exporting the diagram. Each test opens a window through
 * ModelerFixture and drives it only by triggering named actions or emitting canvas signals. Every
 * dialog is answered from the ScriptedPrompts queue, which must be filled in the order the window
 * asks. Results are checked against the model writer's bytes, against the recorded prompts, and,
 * for databases, by querying the created file with SQLite directly.
 */
#include "modeler_fixture.h"

#include "create_db_dialog.h"
#include "data_module.h"
#include "modal_driver.h"
#include "model_file.h"
#include "platform/settings_file.h"
#include "script_gen.h"
#include "sql_text.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QXmlStreamReader>
#include <sqlite3.h>
// slots and signals are mapped to Qt's macros only while the QScintilla header is read, and are
// undefined afterwards so the mapping does not reach the rest of this file.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

namespace tessaly::test {
namespace {

using ModelerFiles = ModelerFixture;

// These texts are compared with the instruction text of recorded prompts, so they must match the
// window's wording exactly.
const QString kDamaged = QStringLiteral("The file type is not correct, or is damaged!");
const QString kNotSaved = QStringLiteral("The current model is not saved, the changes will be lost. Continue?");

// Replaces any file at path and returns the path so the call can feed straight into a prompt or a
// later read; a failed open is recorded as a test failure but the test goes on.
QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Round trip: a model with two linked tables and a database name is saved, dropped, reloaded and
// saved again, and at each step the file must equal the model writer's bytes for the window's
// current model.
TEST_F(ModelerFiles, saves_as_and_reopens_the_same_model_byte_for_byte)
{
    open();
    Ttable *a = addTable(QStringLiteral("ORDERS"));
    Ttable *b = addTable(QStringLiteral("ITEMS"));
    addLink(a, b);
    window->findChild<QLineEdit *>(QStringLiteral("eDBName"))->setText(QStringLiteral("shop"));

    // The save dialog's answer gets the model extension.
    ScriptedPrompts().enqueue(path(QStringLiteral("shop")));
    run("actSaveAs");
    // The answer had no extension, so the file written is expected to be shop.da3.
    const QString file = path(QStringLiteral("shop.da3"));
    EXPECT_EQ(window->projectPath(), file);
    EXPECT_EQ(pathLabel(), file);
    // Save project turns off right after a save because nothing is left unsaved.
    EXPECT_FALSE(enabled("actSave"));
    const QByteArray saved = FileBytes(file);
    EXPECT_EQ(saved, ModelBytes(window->model()));

    // No confirmation is queued: the model was just saved, so New project must not ask.
    run("actNewProject");
    EXPECT_TRUE(window->model().tables().empty());
    ScriptedPrompts().enqueue(file);
    run("actLoad");
    EXPECT_EQ(ModelBytes(window->model()), saved);
    EXPECT_EQ(dbNameText(), QStringLiteral("shop"));
    // The title is the database name, two spaces, then the tool caption.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("shop  SQLite3 Database architect"));
    EXPECT_FALSE(window->isModified());

    // "Save project" writes to the project path without asking.
    addTable(QStringLiteral("MORE"));
    // Clearing also drops the earlier prompt records, so any save dialog opened now would show up
    // in prompts("save").
    ScriptedPrompts().clear();
    run("actSave");
    EXPECT_TRUE(prompts(QStringLiteral("save")).empty());
    EXPECT_EQ(FileBytes(file), ModelBytes(window->model()));
    EXPECT_FALSE(enabled("actSave"));
}

// The database name box limits typing, but a longer name coming from a file must load, show and
// save unshortened.
TEST_F(ModelerFiles, a_database_name_longer_than_the_box_takes_is_shown_and_saved_whole)
{
    open();
    // 10 + 50 + 5 = 65 characters; the assertion below checks that this is above the box's limit
    // rather than assuming it.
    const QString longName = QStringLiteral("warehouse_") + QString(50, u'n') + QStringLiteral("_2024");
    ASSERT_GT(longName.size(), kDatabaseNameLength);
    // The model is written by the model writer directly, so the name never passes through the
    // box's limit.
    Tmodel model;
    model.setDatabaseName(longName);
    const QString file = WriteFile(path(QStringLiteral("long.da3")), ModelBytes(model));
    ScriptedPrompts().enqueue(file);
    run("actLoad");
    EXPECT_EQ(dbNameText(), longName);
    EXPECT_EQ(window->model().databaseName(), longName);
    EXPECT_FALSE(window->isModified());

    addTable(QStringLiteral("A")); // something to save
    // The loaded file is the project path, so Save writes back to it without a dialog.
    run("actSave");
    Tmodel saved;
    ASSERT_TRUE(ReadModelFile(file, saved).read);
    EXPECT_EQ(saved.databaseName(), longName);

    // The limit still holds for typing in a new model.
    ScriptedPrompts().enqueue(true);
    run("actNewProject");
    auto *box = window->findChild<QLineEdit *>(QStringLiteral("eDBName"));
    // keyClicks goes through focus, so the window is activated and the box focused first; the 40
    // typed characters must stop at kDatabaseNameLength.
    window->activateWindow();
    box->setFocus();
    QTest::keyClicks(box, QString(40, u'x'));
    EXPECT_EQ(box->text(), QString(kDatabaseNameLength, u'x'));
}

// A 1500-character table comment is longer than the file holds; the save still completes and sets
// the project path, and reports the cut texts in exactly one non-empty warning, not an error.
TEST_F(ModelerFiles, saving_tells_the_user_which_texts_were_too_long_for_the_file)
{
    open();
    Ttable *table = addTable(QStringLiteral("A"));
    table->comment = QString(1500, u'c');
    ScriptedPrompts().enqueue(path(QStringLiteral("cut.da3")));
    run("actSaveAs");
    const auto warnings = prompts(QStringLiteral("warning"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_FALSE(warnings[0].content.isEmpty());
    EXPECT_TRUE(prompts(QStringLiteral("error")).empty());
    EXPECT_EQ(window->projectPath(), path(QStringLiteral("cut.da3")));
}

// For both New project and Open project, a "no" to the unsaved-changes question must leave the
// model's bytes untouched and skip the open dialog; a "yes" then lets Open replace the model.
TEST_F(ModelerFiles, new_and_open_ask_before_dropping_unsaved_changes)
{
    const QString other = WriteFile(path(QStringLiteral("other.da3")), SmallModelBytes());
    open();
    addTable(QStringLiteral("MINE"));
    const QByteArray mine = ModelBytes(window->model());

    for (const char *name : {"actNewProject", "actLoad"}) {
        ScriptedPrompts().clear();
        ScriptedPrompts().enqueue(false);
        run(name);
        EXPECT_EQ(ModelBytes(window->model()), mine) << name;
        ASSERT_EQ(prompts(QStringLiteral("confirm")).size(), 1u) << name;
        EXPECT_EQ(prompts(QStringLiteral("confirm"))[0].instruction, kNotSaved);
        EXPECT_TRUE(prompts(QStringLiteral("open")).empty()) << name;
    }

    ScriptedPrompts().clear();
    // Answers are consumed in the order asked: first the confirmation, then the open dialog's
    // path.
    ScriptedPrompts().enqueue(true);
    ScriptedPrompts().enqueue(other);
    run("actLoad");
    ASSERT_EQ(prompts(QStringLiteral("open")).size(), 1u);
    EXPECT_EQ(ModelBytes(window->model()), SmallModelBytes());
    EXPECT_EQ(window->projectPath(), other);

    // An unchanged model is dropped without a question.
    ScriptedPrompts().clear();
    run("actNewProject");
    EXPECT_TRUE(prompts(QStringLiteral("confirm")).empty());
    EXPECT_TRUE(window->model().tables().empty());
    // "***" is the label shown when there is no project path.
    EXPECT_EQ(pathLabel(), QStringLiteral("***"));
    EXPECT_EQ(dbNameText(), QString());
    EXPECT_TRUE(window->projectPath().isEmpty());
}

// Four kinds of damage: a file that is not a model, two cut at different points, and one whose
// only change is an oversized text count. Each must give one error with kDamaged, log it, leave
// the file and the project path alone and keep the window usable.
TEST_F(ModelerFiles, a_damaged_file_shows_the_message_and_the_window_goes_on_working)
{
    const QByteArray good = SmallModelBytes();
    QByteArray hugeCount = good;
    // Only these four bytes differ from the good file, so any failure comes from the count itself.
    hugeCount.replace(8, 4, QByteArray::fromHex("ffffff7f")); // the name's byte count
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"wrong magic", QByteArray("not a model file at all")},
        {"cut inside a table", good.left(good.size() / 2)},
        {"cut before the comments", good.left(good.size() - 20)},
        {"huge text count", hugeCount},
    };
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = WriteFile(path(QStringLiteral("bad.da3")), c.bytes);
        // Removing the settings file each round makes the LAST_ERROR/MSG entry read below come
        // from this load alone.
        QFile::remove(SettingsFilePath());
        ScriptedPrompts().clear();
        ScriptedPrompts().enqueue(file);
        run("actLoad");
        const auto errors = prompts(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].instruction, kDamaged);
        const auto settings = OpenSettingsFile(SettingsFilePath());
        EXPECT_TRUE(settings->value(QStringLiteral("LAST_ERROR/MSG")).toString().contains(kDamaged));
        // Nothing points at the damaged file: a save asks for a new one.
        EXPECT_TRUE(window->projectPath().isEmpty());
        EXPECT_EQ(FileBytes(file), c.bytes);

        // The window must still accept a new table after the failed load, whatever it held before.
        const size_t before = window->model().tables().size();
        ASSERT_NE(addTable(QStringLiteral("AFTER")), nullptr);
        EXPECT_EQ(window->model().tables().size(), before + 1);
        const QString saved = path(QStringLiteral("after.da3"));
        // With no project path, Save asks for a file, which this answer supplies; the saved file
        // must then read back without error.
        ScriptedPrompts().enqueue(saved);
        run("actSave");
        EXPECT_EQ(FileBytes(saved), ModelBytes(window->model()));
        Tmodel again;
        EXPECT_TRUE(ReadModelFile(saved, again).read);
        EXPECT_EQ(window->model().tables().back()->name, QStringLiteral("AFTER"));
    }
}

// The window loads sample.da3 from the plug-in folder as its start-up model and takes it as the
// project path, unmodified; the test restores or removes that file afterwards so the folder is
// left as it was found.
TEST_F(ModelerFiles, reads_the_start_up_model_from_the_plug_in_folder)
{
    const QString sample = PluginPath(QStringLiteral("sample.da3"));
    const bool hadSample = QFile::exists(sample);
    const QByteArray previous = FileBytes(sample);
    WriteFile(sample, SmallModelBytes());
    open();
    EXPECT_EQ(ModelBytes(window->model()), SmallModelBytes());
    EXPECT_EQ(window->projectPath(), sample);
    EXPECT_EQ(dbNameText(), QStringLiteral("shop"));
    EXPECT_FALSE(window->isModified());
    // Save as is on because the model has objects; Save is off because nothing changed since
    // loading.
    EXPECT_TRUE(enabled("actSaveAs"));
    EXPECT_FALSE(enabled("actSave"));
    if (hadSample)
        WriteFile(sample, previous);
    else
        QFile::remove(sample);
}

// Create database script opens a script window with no connection. Its text must be exactly
// CreateScript's output for the model and the name derived from the project path, and it must
// carry the Create database action in its popup menu and on a toolbar.
TEST_F(ModelerFiles, the_script_goes_into_a_connectionless_sql_window_that_runs_create_database)
{
    open();
    Ttable *a = addTable(QStringLiteral("ORDERS"));
    a->fields.push_back({window->model().newId(), Tfield_item{0, "ID", "INTEGER", "", "", "", 0, 0, true, true}});
    // "My Shop.da3" becomes the database name myshop: the space is dropped and the letters
    // lowercased.
    ScriptedPrompts().enqueue(path(QStringLiteral("My Shop.da3")));
    run("actSaveAs");

    run("actCreateScript");
    TfSQL3Window2 *script = window->scriptWindow();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->connection(), nullptr);
    EXPECT_EQ(script->windowTitle(), QStringLiteral("Create database SQL script."));
    EXPECT_EQ(dbNameText(), QStringLiteral("myshop"));
    QStringList lines;
    // The expected text is built independently from the same model and name, joined with newlines
    // as the editor holds it.
    CreateScript(window->model(), QStringLiteral("myshop"), lines);
    EXPECT_EQ(script->editor()->text(), lines.join(u'\n'));
    QAction *createDb = action("actCreateDB");
    EXPECT_TRUE(script->findChild<QMenu *>(QStringLiteral("PopupMenu1"))->actions().contains(createDb));
    bool onToolbar = false;
    // The action only has to appear on one of the window's toolbars.
    for (QToolBar *bar : script->findChildren<QToolBar *>())
        onToolbar = onToolbar || bar->actions().contains(createDb);
    EXPECT_TRUE(onToolbar);

    // A second request reuses the window with a fresh script.
    script->editor()->setText(QStringLiteral("edited"));
    run("actCreateScript");
    EXPECT_EQ(window->scriptWindow(), script);
    EXPECT_EQ(script->editor()->text(), lines.join(u'\n'));

    // When the script window goes, its 89 makes the window forget it and
    // reaches the launcher.
    const Handle scriptHandle = HandleOf(script);
    // Cleared so the search below sees only messages sent because of the deletion.
    host.received.clear();
    delete script;
    // Lets the window's reaction to the deletion run before the checks.
    ProcessEvents();
    EXPECT_EQ(window->scriptWindow(), nullptr);
    EXPECT_NE(std::find(host.received.begin(), host.received.end(),
                        std::pair<int, intptr_t>(suite::launcher::kInspectorRemove, scriptHandle)),
              host.received.end());
    host.received.clear();
    // With the script window gone, Create database must not offer any database to the launcher.
    run("actCreateDB");
    EXPECT_TRUE(host.openedDatabases.isEmpty());
}

// Both exports take a chosen name without an extension, add the format's extension and write a
// file that starts with that format's usual leading bytes, with no error prompt.
TEST_F(ModelerFiles, exports_the_diagram_as_png_and_svg_under_the_chosen_name)
{
    open();
    addTable(QStringLiteral("ORDERS"));
    const struct {
        const char *action;
        const char *file;
        QByteArray start;
    } cases[] = {
        {"actExportPng", "diagram.png", QByteArray("\x89PNG")},
        {"actExportSvg", "diagram.svg", QByteArray("<?xml")},
    };
    for (const auto &c : cases) {
        ScriptedPrompts().clear();
        // The name without an extension gets the format's.
        ScriptedPrompts().enqueue(path(QStringLiteral("diagram")));
        run(c.action);
        EXPECT_TRUE(prompts(QStringLiteral("error")).empty()) << c.action;
        EXPECT_TRUE(FileBytes(path(QString::fromLatin1(c.file))).startsWith(c.start)) << c.action;
    }
}

// The names of the tables in a database file, read straight through SQLite.
QStringList TablesOf(const QString &database)
{
    QStringList names;
    sqlite3 *db = nullptr;
    // Opens read-only so the check cannot change the file; if the file cannot be opened, the list
    // stays empty.
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *query = nullptr;
        // If preparing fails, query stays null and the loop guard stops before any step.
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &query,
                           nullptr);
        while (query && sqlite3_step(query) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 0)));
        sqlite3_finalize(query);
    }
    // Close runs even after a failed open because sqlite3_open_v2 can still hand back a handle;
    // both finalize and close accept a null pointer.
    sqlite3_close(db);
    return names;
}

// Create database runs the script into a new SQLite file chosen in the TfCreateDB dialog, then
// asks one question whether to open it in a manager; only a yes passes the file's path to the
// launcher.
TEST_F(ModelerFiles, creates_the_database_from_the_script_and_offers_it_to_the_manager)
{
    open();
    for (const char *name : {"CUSTOMERS", "ORDERS"}) {
        Ttable *table = addTable(QString::fromLatin1(name));
        table->fields.push_back(
            {window->model().newId(), Tfield_item{0, "ID", "INTEGER", "", "", "", 0, 0, true, true}});
    }
    run("actCreateScript");
    ASSERT_NE(window->scriptWindow(), nullptr);

    // The loop variable open is the queued answer to that question: false first, then true.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "opened" : "not opened");
        const QString target = path(open ? QStringLiteral("yes.db3") : QStringLiteral("no.db3"));
        host.openedDatabases.clear();
        ScriptedPrompts().clear();
        ScriptedPrompts().enqueue(open);
        QString proposed;
        // ModalDriver acts on the dialog once it is shown modally: it notes the proposed path,
        // fills in the target file and the SQLite library path, and confirms.
        ModalDriver<TfCreateDB> driver([&](TfCreateDB &dialog) {
            proposed = dialog.databasePath();
            dialog.findChild<QLineEdit *>(QStringLiteral("e_database"))->setText(target);
            dialog.findChild<QLineEdit *>(QStringLiteral("e_driver"))->setText(BinDir() +
                                                                               QStringLiteral("/libsqlite3.so"));
            dialog.findChild<QPushButton *>(QStringLiteral("AdvGlowButton1"))->click();
        });
        action("actCreateDB")->trigger();
        ProcessEvents();
        ASSERT_TRUE(driver.ran());
        EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("new_db.db3"));
        EXPECT_EQ(TablesOf(target), QStringList({"CUSTOMERS", "ORDERS"}));
        // A question, not a warning: nothing is at risk either way.
        EXPECT_TRUE(prompts(QStringLiteral("confirm")).empty());
        const auto questions = prompts(QStringLiteral("question"));
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].title, QStringLiteral("Info"));
        EXPECT_EQ(questions[0].instruction, QStringLiteral("The database was successfully created."));
        EXPECT_EQ(questions[0].content, QStringLiteral("Open it in a manager window?"));
        EXPECT_EQ(host.openedDatabases, open ? QStringList{target} : QStringList{});
    }
}

// Names with spaces, quotes, markup characters and non-Latin letters, in tables, fields, a folder
// and file names, must survive a save and reload byte for byte, become the created database's
// table names, and appear as text in the SVG.
TEST_F(ModelerFiles, odd_names_survive_save_reopen_and_database_creation)
{
    open();
    const QStringList names = {QStringLiteral("order items"), QStringLiteral("it's \"q\""), QStringLiteral("<b>x</b>"),
                               QStringLiteral("Gr\u00f6\u00dfe \u8868")};
    std::vector<Ttable *> tables;
    for (const QString &name : names) {
        Ttable *table = addTable(name);
        table->fields.push_back(
            {window->model().newId(), Tfield_item{0, "ID", "INTEGER", "", "", "", 0, 0, true, true}});
        table->fields.push_back({window->model().newId(), Tfield_item{0, "n\u00e4me 'x'", "TEXT", "", "", "", 0, 0,
                                                                       false, false}});
        tables.push_back(table);
    }
    // The link's first field pair ties the master's ID field to the slave's second field, so the
    // odd field name takes part in the link too.
    Trel_def *link = addLink(tables[0], tables[1]);
    link->pairs[0].masterField = tables[0]->fields[0].id;
    link->pairs[0].slaveField = tables[1]->fields[1].id;

    // The folder and file names carry an accent, a quote and a space, so paths with such
    // characters are exercised as well.
    const QDir folder(path(QStringLiteral("a folder \u00e9 'x'")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const QString file = folder.filePath(QStringLiteral("m\u00f6del.da3"));
    ScriptedPrompts().enqueue(file);
    run("actSaveAs");
    const QByteArray saved = FileBytes(file);
    run("actNewProject");
    ScriptedPrompts().enqueue(file);
    run("actLoad");
    EXPECT_EQ(ModelBytes(window->model()), saved);

    run("actCreateScript");
    ASSERT_NE(window->scriptWindow(), nullptr);
    const QString target = folder.filePath(QStringLiteral("cr\u00e9\u00e9 \"db\".db3"));
    ScriptedPrompts().clear();
    ScriptedPrompts().enqueue(false);
    ModalDriver<TfCreateDB> driver([&](TfCreateDB &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("e_database"))->setText(target);
        dialog.findChild<QLineEdit *>(QStringLiteral("e_driver"))->setText(BinDir() + QStringLiteral("/libsqlite3.so"));
        dialog.findChild<QPushButton *>(QStringLiteral("AdvGlowButton1"))->click();
    });
    action("actCreateDB")->trigger();
    ProcessEvents();
    ASSERT_TRUE(driver.ran());
    EXPECT_TRUE(prompts(QStringLiteral("error")).empty());
    // Both lists are sorted by QString's order, since SQLite's ORDER BY in TablesOf may place
    // non-ASCII names differently.
    QStringList expected = names;
    expected.sort();
    QStringList created = TablesOf(target);
    created.sort();
    EXPECT_EQ(created, expected);

    // The drawing is well-formed and shows the names as typed.
    const QString drawing = folder.filePath(QStringLiteral("dr\u00e4wing.svg"));
    ScriptedPrompts().enqueue(drawing);
    run("actExportSvg");
    QFile svg(drawing);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    // Only character data is collected, so "<b>x</b>" must appear escaped as text rather than as
    // elements.
    QXmlStreamReader reader(&svg);
    QString shownText;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::Characters)
            shownText += reader.text();
    }
    EXPECT_FALSE(reader.hasError()) << qPrintable(reader.errorString());
    // Runs of another font (the CJK glyph) are text elements of their own.
    const auto unspaced = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (const QString &name : names)
        EXPECT_TRUE(unspaced(shownText).contains(unspaced(name))) << qPrintable(name);
}

// Deleting the modeler window itself, not only the script window, must still send kInspectorRemove
// with the script window's handle.
TEST_F(ModelerFiles, the_script_window_tells_the_launcher_it_is_gone_when_the_modeler_goes)
{
    open();
    addTable(QStringLiteral("A"));
    run("actCreateScript");
    ASSERT_NE(window->scriptWindow(), nullptr);
    const Handle scriptHandle = HandleOf(window->scriptWindow());
    host.received.clear();
    // window is a QPointer, so it becomes null here and TearDown's delete of it does nothing.
    delete window.data();
    ProcessEvents();
    EXPECT_NE(std::find(host.received.begin(), host.received.end(),
                        std::pair<int, intptr_t>(suite::launcher::kInspectorRemove, scriptHandle)),
              host.received.end());
}

// A path inside a folder that does not exist makes the write fail: each export must ask for
// exactly one file name and then show exactly one error.
TEST_F(ModelerFiles, an_export_that_cannot_be_written_shows_the_error_dialog)
{
    open();
    addTable(QStringLiteral("A"));
    for (const char *name : {"actExportPng", "actExportSvg"}) {
        ScriptedPrompts().clear();
        ScriptedPrompts().enqueue(path(QStringLiteral("missing/folder/diagram")));
        run(name);
        ASSERT_EQ(prompts(QStringLiteral("save")).size(), 1u) << name;
        EXPECT_EQ(prompts(QStringLiteral("error")).size(), 1u) << name;
    }
}

// Zooming only changes the view; the model's bytes must stay the same.
TEST_F(ModelerFiles, zoom_leaves_the_model_untouched)
{
    open();
    addTable(QStringLiteral("A"));
    const QByteArray before = ModelBytes(window->model());
    for (const char *name : {"actZoomIn", "actZoomOut", "actZoomFit"})
        run(name);
    EXPECT_EQ(ModelBytes(window->model()), before);
}

} // namespace
} // namespace tessaly::test
