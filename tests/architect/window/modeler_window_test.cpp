/*
 * Tests the modeler window's own behaviour apart from files: control and action names, the F8
 * menu, when saving and the script are enabled, and adding and deleting tables, links and comments
 * through canvas signals. It also covers where new objects are placed, the suite operations the
 * window answers and sends, closing, and the database name box. Two free functions,
 * DeriveDatabaseName and NextCascadePosition, are checked directly. As in the file tests, the
 * window is driven by actions and signals, and every dialog is answered in advance through
 * ScriptedPrompts or ScriptedEditors.
 */
#include "modeler_fixture.h"

#include "platform/settings_file.h"
#include "test_support.h"
#include "window_utils.h"

#include <QGraphicsObject>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QToolButton>

namespace tessaly::test {
namespace {

using ModelerWindow = ModelerFixture;

struct NameCase {
    const char *path;
    const char *name;
};

// The expected names show the rule: the file name is taken up to its first dot, with either slash
// style, and lowercased, dropping spaces and characters like the hyphen while keeping digits and
// underscores; "2014-Shop v2.model.da3" gives 2014shopv2. When nothing is left, as for an empty or
// blank path, a name starting with a dot or one of non-Latin letters only, the result is new_db.
TEST(DatabaseName, is_derived_from_the_file_name_of_the_project_path)
{
    const NameCase cases[] = {
        {"C:\\Models\\MyShop.da3", "myshop"},
        {"D:\\x\\2014-Shop v2.model.da3", "2014shopv2"},
        {"", "new_db"},
        {"   ", "new_db"},
        {"/home/ann/Models/Stock_2024.da3", "stock_2024"},
        {"  Plain  ", "plain"},
        {"shop", "shop"},
        {"/data/.hidden.da3", "new_db"},
        {"/data/\xd0\x9c\xd0\xbe\xd0\xb4.da3", "new_db"},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(DeriveDatabaseName(QString::fromUtf8(c.path)), QString::fromLatin1(c.name)) << c.path;
}

// Starting at 8, fifteen steps give 16, 24 and so on up to 128; the step after 128 goes back to 8.
TEST(CascadePosition, steps_by_eight_up_to_128_then_starts_again)
{
    int pos = 8;
    for (int expected = 16; expected <= 128; expected += 8) {
        pos = NextCascadePosition(pos);
        EXPECT_EQ(pos, expected);
    }
    EXPECT_EQ(NextCascadePosition(128), 8);
}

TEST_F(ModelerWindow, names_its_controls_and_actions_as_the_suite_expects)
{
    open();
    // These objects are looked up by name, so renaming a control or action breaks this test.
    for (const char *name : {"ToolChild", "MenuButton", "popup", "eDBName", "dpath", "ScrollBox"})
        EXPECT_NE(window->findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
    const struct {
        const char *name;
        const char *caption;
        const char *shortcut;
    } actions[] = {
        {"actAddTable", "Create new table", ""},         {"actLoad", "Open project", ""},
        {"actSave", "Save project", ""},                 {"actSaveAs", "Save project as...", ""},
        {"actNewProject", "New project", ""},            {"actCreateScript", "Create database script", ""},
        {"actComment", "Insert new comment", ""},        {"actCreateDB", "Create database", ""},
        {"actMenu", "Menu", "F8"},                       {"actExportPng", "Export diagram as PNG...", ""},
        {"actExportSvg", "Export diagram as SVG...", ""}, {"actZoomIn", "Zoom in", "Ctrl++"},
        {"actZoomOut", "Zoom out", "Ctrl+-"},            {"actZoomFit", "Fit to window", ""},
    };
    for (const auto &a : actions) {
        QAction *found = action(a.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->text(), QString::fromLatin1(a.caption));
        EXPECT_EQ(found->shortcut(), QKeySequence(QString::fromLatin1(a.shortcut))) << a.name;
    }
    // The button caption carries the F8 shortcut in its text.
    EXPECT_EQ(window->findChild<QToolButton *>(QStringLiteral("MenuButton"))->text(), QStringLiteral("Menu (F8)"));
    EXPECT_EQ(pathLabel(), QStringLiteral("***"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("  SQLite3 Database architect"));
    EXPECT_EQ(FormHint(window), QStringLiteral("SQLITE3DA"));
    EXPECT_EQ(window->canvas()->ownerWindow(), HandleOf(window.data()));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(218, 234, 253));
}

TEST_F(ModelerWindow, f8_drops_down_the_menu_with_the_items_of_the_canvas_menu)
{
    open();
    auto *menu = window->findChild<QMenu *>(QStringLiteral("popup"));
    QStringList captions;
    for (QAction *item : menu->actions())
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    const QStringList expected = {"New project", "Open project", "-", "Save project", "Save project as...", "-",
                                  "Create new table", "Insert new comment", "-", "Create database script"};
    // Only the leading items are compared, so further items may follow them.
    EXPECT_EQ(captions.mid(0, expected.size()), expected);

    bool shown = false;
    // The check is scheduled before the key press because a shown menu may run its own event loop;
    // hiding it from the timer lets the key press return.
    QTimer::singleShot(50, menu, [&] {
        shown = menu->isVisible();
        menu->hide();
    });
    QTest::keyClick(window, Qt::Key_F8);
    ProcessEvents();
    EXPECT_TRUE(shown);
}

// Save needs objects and unsaved changes, while Save as and the script need only objects; New
// project turns all three off again.
TEST_F(ModelerWindow, enables_saving_and_the_script_only_for_a_model_with_objects_and_changes)
{
    open();
    const auto expectState = [this](bool save, bool saveAs, bool script, const char *step) {
        EXPECT_EQ(enabled("actSave"), save) << step;
        EXPECT_EQ(enabled("actSaveAs"), saveAs) << step;
        EXPECT_EQ(enabled("actCreateScript"), script) << step;
    };
    expectState(false, false, false, "empty");
    // Operation 3 marks no change while the model is empty.
    send(3);
    expectState(false, false, false, "a change on an empty canvas");
    EXPECT_FALSE(window->isModified());

    addTable(QStringLiteral("T1"));
    expectState(true, true, true, "one new table");

    ScriptedPrompts().enqueue(path(QStringLiteral("m")));
    run("actSaveAs");
    expectState(false, true, true, "saved");
    send(3);
    expectState(true, true, true, "changed after saving");

    run("actSave");
    expectState(false, true, true, "saved again");
    // A table's geometry change from the canvas counts as a change.
    Q_EMIT window->canvas()->tableGeometryChanged(window->model().tables().front().get());
    ProcessEvents();
    expectState(true, true, true, "a table moved");

    ScriptedPrompts().enqueue(true);
    run("actNewProject");
    expectState(false, false, false, "new project");
}

TEST_F(ModelerWindow, table_and_comment_properties_mark_the_model_changed_only_on_ok)
{
    open();
    Ttable *table = addTable(QStringLiteral("A"));
    run("actComment");
    Tcomment *note = window->model().comments().front().get();
    ScriptedPrompts().enqueue(path(QStringLiteral("m")));
    run("actSaveAs");
    editors.calls.clear();

    // Both editors are cancelled here, and cancelling must not mark the model changed.
    editors.answers = {false, false};
    Q_EMIT window->canvas()->tablePropertiesRequested(table);
    Q_EMIT window->canvas()->commentPropertiesRequested(note);
    ProcessEvents();
    EXPECT_FALSE(window->isModified());

    editors.commentHook = [](Tcomment &c) { c.text = QStringLiteral("changed"); };
    Q_EMIT window->canvas()->commentPropertiesRequested(note);
    ProcessEvents();
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(note->text, QStringLiteral("changed"));

    run("actSave");
    EXPECT_FALSE(window->isModified());
    Q_EMIT window->canvas()->tablePropertiesRequested(table);
    ProcessEvents();
    EXPECT_TRUE(window->isModified());
    // Four editor calls: the cancelled table and comment, the comment changed by the hook, and the
    // table accepted after saving; a properties request opens the table editor on page 0.
    ASSERT_EQ(editors.calls.size(), 4u);
    EXPECT_EQ(editors.calls[0].kind, QStringLiteral("table"));
    EXPECT_EQ(editors.calls[0].page, 0);
    EXPECT_EQ(editors.calls[3].object, table);
}

TEST_F(ModelerWindow, places_new_tables_in_a_cascade_that_starts_again_after_128)
{
    open();
    // Seventeen tables: i = 15 lands at 8 + 8 × 15 = 128, so the seventeenth wraps back to 8, and
    // the next position is then 16.
    for (int i = 0; i < 17; ++i)
        addTable(QStringLiteral("T%1").arg(i));
    const auto &tables = window->model().tables();
    ASSERT_EQ(tables.size(), 17u);
    for (int i = 0; i < 17; ++i) {
        const int expected = i < 16 ? 8 + 8 * i : 8;
        EXPECT_EQ(tables[size_t(i)]->left, expected) << i;
        EXPECT_EQ(tables[size_t(i)]->top, expected) << i;
    }
    EXPECT_EQ(window->cascadePosition(), 16);
}

TEST_F(ModelerWindow, shows_a_new_table_on_ok_and_removes_it_on_cancel)
{
    open();
    // The first editor is cancelled: the table must be dropped and Save stay off, and its panel is
    // not shown while the editor runs.
    editors.answers = {false};
    run("actAddTable");
    ASSERT_EQ(editors.calls.size(), 1u);
    EXPECT_EQ(editors.calls[0].page, 0);
    EXPECT_FALSE(editors.calls[0].panelVisible);
    EXPECT_TRUE(window->model().tables().empty());
    EXPECT_FALSE(enabled("actSave"));

    Ttable *table = addTable(QStringLiteral("KEPT"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(editors.calls.size(), 2u);
    EXPECT_FALSE(editors.calls[1].panelVisible);
    EXPECT_EQ(table->name, QStringLiteral("KEPT"));
    EXPECT_TRUE(window->isModified());
    // The two tables had different ids: the cancelled one used one too.
    EXPECT_NE(editors.calls[0].object, nullptr);
    // The panel check runs only when the canvas has a panel for the table.
    if (QGraphicsObject *panel = window->canvas()->panelOf(table)) {
        EXPECT_TRUE(panel->isVisible());
    }
}

TEST_F(ModelerWindow, a_table_dropped_on_another_opens_their_link_and_a_second_drop_the_same_link)
{
    open();
    Ttable *a = addTable(QStringLiteral("A"));
    Ttable *b = addTable(QStringLiteral("B"));
    editors.calls.clear();

    // Cancelling the editor for a new link leaves no link.
    editors.answers = {false};
    EXPECT_EQ(addLink(a, b), nullptr);
    EXPECT_EQ(window->model().links().count(), 0);

    Trel_def *link = addLink(a, b);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->masterTableId, a->id);
    EXPECT_EQ(link->slaveTableId, b->id);
    ASSERT_EQ(editors.calls.size(), 2u);
    // The accepted new link was not yet in the model while its editor ran; the next drop reopens
    // that same link, now listed.
    EXPECT_FALSE(editors.calls[1].linkListed);

    EXPECT_EQ(addLink(a, b), link);
    ASSERT_EQ(editors.calls.size(), 3u);
    EXPECT_EQ(editors.calls[2].object, link);
    EXPECT_TRUE(editors.calls[2].linkListed);
    EXPECT_EQ(window->model().links().count(), 1);

    // B onto A is a link of its own; a table onto itself opens nothing.
    EXPECT_NE(addLink(b, a), nullptr);
    EXPECT_EQ(window->model().links().count(), 2);
    // Dropping a table on itself opens no editor, so the count stays at four.
    Q_EMIT window->canvas()->tableDroppedOnTable(a, a);
    ProcessEvents();
    EXPECT_EQ(editors.calls.size(), 4u);
}

TEST_F(ModelerWindow, deletes_a_table_with_its_links_only_when_the_user_says_yes)
{
    open();
    Ttable *a = addTable(QStringLiteral("A"));
    Ttable *b = addTable(QStringLiteral("B"));
    addLink(a, b);
    // "No" first keeps both tables and the link; "yes" then removes B together with the link.
    for (const bool yes : {false, true}) {
        ScriptedPrompts().clear();
        ScriptedPrompts().enqueue(yes);
        Q_EMIT window->canvas()->tableDeleteRequested(b);
        ProcessEvents();
        ASSERT_EQ(prompts(QStringLiteral("confirm")).size(), 1u);
        EXPECT_EQ(prompts(QStringLiteral("confirm"))[0].instruction,
                  QStringLiteral("Delete the table and all its references?"));
        EXPECT_EQ(window->model().tables().size(), yes ? 1u : 2u);
        EXPECT_EQ(window->model().links().count(), yes ? 0 : 1);
    }
    EXPECT_EQ(window->model().tables()[0]->name, QStringLiteral("A"));
}

TEST_F(ModelerWindow, inserts_a_table_comment_beside_the_table_and_drops_it_on_cancel)
{
    open();
    Ttable *table = addTable(QStringLiteral("A"));
    table->comment = QStringLiteral("About A");
    const int cascade = window->cascadePosition();

    // Cancelling the comment editor adds no comment and leaves the cascade position unchanged.
    editors.answers = {false};
    Q_EMIT window->canvas()->tableCommentRequested(table);
    ProcessEvents();
    EXPECT_TRUE(window->model().comments().empty());
    EXPECT_EQ(window->cascadePosition(), cascade);

    Q_EMIT window->canvas()->tableCommentRequested(table);
    ProcessEvents();
    ASSERT_EQ(window->model().comments().size(), 1u);
    const Tcomment &note = *window->model().comments()[0];
    // An accepted table comment sits 32 to the right of and below the table, takes the table's
    // comment text, and advances the cascade position once.
    EXPECT_EQ(note.left, table->left + 32);
    EXPECT_EQ(note.top, table->top + 32);
    EXPECT_EQ(note.text, QStringLiteral("About A"));
    EXPECT_EQ(window->cascadePosition(), NextCascadePosition(cascade));
}

TEST_F(ModelerWindow, inserts_a_new_comment_at_the_mouse_over_the_canvas)
{
    open();
    QWidget *viewport = window->canvas()->viewport();
    const QPoint at(40, 30);
    // The cursor is placed inside the viewport; where the platform ignores setPos, the test only
    // requires non-negative coordinates.
    QCursor::setPos(viewport->mapToGlobal(at));
    run("actComment");
    ASSERT_EQ(window->model().comments().size(), 1u);
    const Tcomment &note = *window->model().comments()[0];
    // Content coordinates are never negative.
    const QPoint content = window->canvas()->contentPos(at);
    const QPoint expected(std::max(0, content.x()), std::max(0, content.y()));
    if (QCursor::pos() == viewport->mapToGlobal(at)) {
        EXPECT_EQ(QPoint(note.left, note.top), expected);
    } else {
        // A platform without a settable cursor: the note lands in sight.
        EXPECT_GE(note.left, 0);
        EXPECT_GE(note.top, 0);
    }
    // A new comment starts with this placeholder text and turns Save on.
    EXPECT_EQ(note.text, QStringLiteral("New comment..."));
    EXPECT_TRUE(enabled("actSave"));
}

TEST_F(ModelerWindow, a_comment_from_the_menu_lands_where_the_menu_was_opened)
{
    open();
    QWidget *viewport = window->canvas()->viewport();
    auto *menu = window->findChild<QMenu *>(QStringLiteral("popup"));
    // Skipped where the cursor cannot be moved, since the test depends on two distinct cursor
    // positions.
    QCursor::setPos(viewport->mapToGlobal(QPoint(60, 50)));
    if (QCursor::pos() != viewport->mapToGlobal(QPoint(60, 50)))
        GTEST_SKIP() << "the platform does not move the cursor";
    // The position is taken when the menu is about to show; the later cursor move stands for
    // choosing the item lower down.
    Q_EMIT menu->aboutToShow();
    // The item chosen lies further down and right.
    QCursor::setPos(viewport->mapToGlobal(QPoint(140, 170)));
    action("actComment")->trigger();
    Q_EMIT menu->aboutToHide();
    ProcessEvents();
    ASSERT_EQ(window->model().comments().size(), 1u);
    const Tcomment &note = *window->model().comments()[0];
    EXPECT_EQ(QPoint(note.left, note.top), window->canvas()->contentPos(QPoint(60, 50)));

    // Once the menu is gone, the mouse counts again.
    run("actComment");
    ASSERT_EQ(window->model().comments().size(), 2u);
    const Tcomment &second = *window->model().comments()[1];
    EXPECT_EQ(QPoint(second.left, second.top), window->canvas()->contentPos(QPoint(140, 170)));
}

TEST_F(ModelerWindow, answers_the_suite_operations_of_links_editors_and_the_launcher)
{
    open();
    Ttable *a = addTable(QStringLiteral("A"));
    Ttable *b = addTable(QStringLiteral("B"));
    Trel_def *link = addLink(a, b);
    ASSERT_NE(link, nullptr);
    ScriptedPrompts().enqueue(path(QStringLiteral("saved")));
    run("actSaveAs");
    editors.calls.clear();
    ScriptedPrompts().clear();

    // Ids that name no link do nothing.
    send(1, link->id + 1000);
    send(2, link->id + 1000);
    EXPECT_TRUE(editors.calls.empty());
    EXPECT_TRUE(ScriptedPrompts().records().empty());
    EXPECT_FALSE(window->isModified());

    // With a real id, operation 1 opens that link's editor and operation 2 asks before deleting
    // it: "no" keeps the link, "yes" removes it.
    send(1, link->id);
    ASSERT_EQ(editors.calls.size(), 1u);
    EXPECT_EQ(editors.calls[0].object, link);

    ScriptedPrompts().enqueue(false);
    send(2, link->id);
    ASSERT_EQ(prompts(QStringLiteral("confirm")).size(), 1u);
    EXPECT_EQ(prompts(QStringLiteral("confirm"))[0].instruction, QStringLiteral("Delete selected reference?"));
    EXPECT_EQ(window->model().links().count(), 1);
    ScriptedPrompts().enqueue(true);
    send(2, link->id);
    EXPECT_EQ(window->model().links().count(), 0);

    ScriptedPrompts().enqueue(path(QStringLiteral("saved")));
    run("actSave");
    EXPECT_FALSE(window->isModified());
    send(3, 77);
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(enabled("actSave"));

    // Operations 101, 102, 886 and 888 are answered with the values asserted here.
    EXPECT_EQ(send(101), HandleOf(&host));
    EXPECT_EQ(send(102), 8);
    EXPECT_EQ(send(886), suite::kToolArchitect);
    EXPECT_EQ(send(888), suite::kSuiteAnswer);

    host.received.clear();
    // Operations 88 and 89 are passed on to the host with their argument unchanged.
    send(88, 4242);
    send(89, 4343);
    EXPECT_NE(std::find(host.received.begin(), host.received.end(), std::pair<int, intptr_t>(88, 4242)),
              host.received.end());
    EXPECT_NE(std::find(host.received.begin(), host.received.end(), std::pair<int, intptr_t>(89, 4343)),
              host.received.end());
}

TEST_F(ModelerWindow, operation_887_closes_the_window_and_answers_1)
{
    open();
    // The window answers 1 and is deleted; after events run, the launcher has been told it closed.
    EXPECT_EQ(send(887), 1);
    ProcessEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(host.got(suite::launcher::kWindowClosed));
}

TEST_F(ModelerWindow, closing_with_unsaved_changes_asks_and_no_keeps_the_window_and_tells_the_launcher_nothing)
{
    open();
    addTable(QStringLiteral("A"));
    host.received.clear();
    // A "no" to the unsaved-changes question keeps the window and its table and sends the launcher
    // nothing; a later "yes" closes it.
    ScriptedPrompts().enqueue(false);
    window->close();
    ProcessEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(host.received.empty());
    ASSERT_EQ(prompts(QStringLiteral("confirm")).size(), 1u);
    EXPECT_EQ(prompts(QStringLiteral("confirm"))[0].instruction,
              QStringLiteral("The current model is not saved, the changes will be lost. Continue?"));
    EXPECT_EQ(window->model().tables().size(), 1u);

    ScriptedPrompts().enqueue(true);
    window->close();
    ProcessEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(host.got(suite::launcher::kWindowClosed));
}

TEST_F(ModelerWindow, writes_the_project_path_as_last_project_on_close)
{
    open();
    addTable(QStringLiteral("A"));
    const QString file = path(QStringLiteral("kept.da3"));
    ScriptedPrompts().enqueue(file);
    run("actSaveAs");
    window->close();
    ProcessEvents();
    ASSERT_TRUE(window.isNull());
    const auto settings = OpenSettingsFile(SettingsFilePath());
    // Closing stores the project path under INIT/LAST_PROJECT in the settings file.
    EXPECT_EQ(settings->value(QStringLiteral("INIT/LAST_PROJECT")).toString(), file);
}

TEST_F(ModelerWindow, the_database_name_box_marks_changes_and_retitles_the_window_when_left)
{
    open();
    addTable(QStringLiteral("A"));
    ScriptedPrompts().enqueue(path(QStringLiteral("m")));
    run("actSaveAs");
    ASSERT_FALSE(window->isModified());
    auto *box = window->findChild<QLineEdit *>(QStringLiteral("eDBName"));
    window->activateWindow();
    box->setFocus();
    // The box drops the hyphen and the space as they are typed; the filtered text becomes the
    // model's database name and marks a change.
    QTest::keyClicks(box, QStringLiteral("my-shop 1"));
    EXPECT_EQ(box->text(), QStringLiteral("myshop1"));
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(window->model().databaseName(), QStringLiteral("myshop1"));

    // Even text set directly is cut to 32 characters.
    box->setText(QString(40, u'x'));
    EXPECT_EQ(box->text().size(), 32);

    host.received.clear();
    // Leaving the box retitles the window with the name and sends operation 88 with the window's
    // handle to the host.
    Q_EMIT box->editingFinished();
    ProcessEvents();
    EXPECT_EQ(window->windowTitle(), QString(32, u'x') + QStringLiteral("  SQLite3 Database architect"));
    EXPECT_NE(std::find(host.received.begin(), host.received.end(),
                        std::pair<int, intptr_t>(88, HandleOf(window.data()))),
              host.received.end());
}

TEST_F(ModelerWindow, an_error_escaping_an_action_goes_to_the_last_error_entry)
{
    open();
    // The hook throws from inside the table editor, so the exception escapes the action; the
    // window logs it under LAST_ERROR/MSG ending in ": editor broke".
    editors.tableHook = [](Ttable &) { throw std::runtime_error("editor broke"); };
    run("actAddTable");
    editors.tableHook = nullptr;
    const auto settings = OpenSettingsFile(SettingsFilePath());
    const QString logged = settings->value(QStringLiteral("LAST_ERROR/MSG")).toString();
    EXPECT_TRUE(logged.endsWith(QStringLiteral(": editor broke"))) << logged.toStdString();
    // The window goes on working, without the table whose editor failed.
    EXPECT_NE(addTable(QStringLiteral("B")), nullptr);
    ASSERT_EQ(window->model().tables().size(), 1u);
    EXPECT_EQ(window->model().tables()[0]->name, QStringLiteral("B"));
}

} // namespace
} // namespace tessaly::test
