// The import dialog's controls, state rules, connection and table handling.
#include "dialog_fixture.h"

#include "import_settings.h"
#include "input_value_dialog.h"
#include "modal_driver.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

namespace tessaly::import::test {
namespace {

// SalesDatabase lists three table names, but only "2010 sales" has a table behind it. Picking
// "ghost" therefore fails with "no such table", and " " is a blank name. Between them the tests
// reach the success, failure and blank-name paths.
FeedDatabase SalesDatabase()
{
    FeedDatabase database;
    // The connect test expects the table list in exactly this order, so reordering these names
    // breaks it.
    database.names = {QStringLiteral("2010 sales"), QStringLiteral("ghost"), QStringLiteral(" ")};
    database.tables[QStringLiteral("2010 sales")] =
        Table(Columns({{"ID", SourceKind::Integer}, {"REGION", SourceKind::String}}),
              {{SourceCell::fromInteger(1), SourceCell::fromText("North")},
               {SourceCell::fromInteger(2), SourceCell::fromText("South")}});
    return database;
}

using ImportDialogTest = DialogFixture;

// Checks every control right after open and before any connection: object names, captions, the
// initially checked radio button, fonts, colours, the preview's scrolling, and the fixed dialog
// size.
TEST_F(ImportDialogTest, common_controls_carry_their_names_captions_and_looks)
{
    open(SalesDatabase());
    // Buttons are found by object name, and each name is streamed into the failure message so that
    // a failing row shows which button it was.
    const std::vector<std::pair<const char *, QString>> captions = {
        {"bcon", "Connect!"},
        {"bdis", "Disconnect"},
        {"bgo", "Go!"},
        {"bcan", "Cancel"},
    };
    for (const auto &[name, caption] : captions)
        EXPECT_EQ(button(name)->text(), caption) << name;
    EXPECT_EQ(find<QLabel>("Label6")->text(), "Select table:");
    EXPECT_EQ(find<QLabel>("Label8")->text(), "Content of selected table (first 32 records)");
    EXPECT_EQ(find<QLabel>("Label10")->text(), "Structure only:");
    EXPECT_EQ(find<QLabel>("Label9")->text(), "Test feed connection params:");
    EXPECT_EQ(find<QRadioButton>("struconly")->text(), "Import structure only");
    EXPECT_EQ(find<QRadioButton>("strucdata")->text(), "Import structure + data");
    // Structure only starts checked, which matches the "Structure only:" caption that Label10
    // shows at open.
    EXPECT_TRUE(find<QRadioButton>("struconly")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("strucdata")->isChecked());
    for (const char *bold : {"Label9", "Label6"})
        EXPECT_TRUE(find<QLabel>(bold)->font().bold()) << bold;
    EXPECT_TRUE(button("bgo")->font().bold());
    EXPECT_TRUE(button("bgo")->isDefault());
    EXPECT_TRUE(find<QLabel>("Label8")->font().italic());
    // These radio colours are the same ones the status label takes later: red for structure only
    // and (0, 128, 0) for structure plus data.
    EXPECT_EQ(find<QRadioButton>("struconly")->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(find<QRadioButton>("strucdata")->palette().color(QPalette::ButtonText), QColor(0, 128, 0));
    EXPECT_EQ(find<QLabel>("Label10")->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(find<QLabel>("information")->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // The table list cannot be edited, so only names that the source listed can be picked.
    EXPECT_FALSE(tablist()->isEditable());

    auto *table = find<QPlainTextEdit>("table");
    EXPECT_TRUE(table->isReadOnly());
    // The font the dialog chose, whatever fonts the machine has.
    EXPECT_EQ(table->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_EQ(table->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // 442 x 416, taller only where the source's fields would squeeze the preview.
    EXPECT_EQ(dialog->width(), 442);
    EXPECT_GE(dialog->height(), 416);
    // However tall the dialog grows, the preview must keep room for at least seven lines in its
    // own font.
    EXPECT_GE(table->height(), QFontMetrics(table->font()).lineSpacing() * 7);
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
}

// After each step, which controls are enabled.
struct StateCase {
    const char *step;
    // Steps run in order and build on each other: each one starts from the state the previous step
    // left.
    std::function<void()> act;
    // The tablist flag also covers Label6. The dbname flag also covers the name's label and its
    // background colour.
    bool bcon, bdis, bgo, tablist, dbname;
};

TEST_F(ImportDialogTest, state_rules_follow_fields_connection_and_open_table)
{
    open(SalesDatabase());
    // The failing pick comes right after a good one. It shows that a failed open closes the
    // earlier table and disables bgo again, while the connection stays up.
    const std::vector<StateCase> steps = {
        {"start, blank database name", [] {}, false, false, false, false, true},
        {"database name typed", [this] { dialog->dbname()->setText(QStringLiteral("feed")); }, true, false, false, false, true},
        {"connected", [this] { button("bcon")->click(); }, false, true, false, true, false},
        {"table picked", [this] { pick(QStringLiteral("2010 sales")); }, false, true, true, true, false},
        {"table that fails picked", [this] { pick(QStringLiteral("ghost")); }, false, true, false, true, false},
        {"disconnected", [this] { button("bdis")->click(); }, true, false, false, false, true},
    };
    for (const StateCase &c : steps) {
        c.act();
        EXPECT_EQ(button("bcon")->isEnabled(), c.bcon) << c.step;
        EXPECT_EQ(button("bdis")->isEnabled(), c.bdis) << c.step;
        EXPECT_EQ(button("bgo")->isEnabled(), c.bgo) << c.step;
        EXPECT_EQ(tablist()->isEnabled(), c.tablist) << c.step;
        EXPECT_EQ(find<QLabel>("Label6")->isEnabled(), c.tablist) << c.step;
        EXPECT_EQ(dialog->dbname()->isEnabled(), c.dbname) << c.step;
        EXPECT_EQ(dialog->dbnameLabel()->isEnabled(), c.dbname) << c.step;
        // A disabled name field takes the palette's Button colour as its background so that it
        // looks greyed. An enabled field keeps the normal Base colour.
        const QColor base = dialog->dbname()->palette().color(QPalette::Base);
        EXPECT_EQ(base, QApplication::palette().color(c.dbname ? QPalette::Base : QPalette::Button)) << c.step;
    }
}

TEST_F(ImportDialogTest, connect_needs_the_required_fields_and_fills_the_table_list)
{
    open(SalesDatabase());
    // Empty, space-only and tab-only names all count as blank, and each leaves connect disabled.
    for (const char *blank : {"", "   ", "\t"}) {
        dialog->dbname()->setText(QString::fromLatin1(blank));
        EXPECT_FALSE(button("bcon")->isEnabled()) << '"' << blank << '"';
    }
    connectSource();
    EXPECT_TRUE(dialog->isConnected());
    // isConnected is the dialog's own flag and sourceConnected is the source's state; after a
    // connect both must hold.
    EXPECT_TRUE(dialog->sourceConnected());
    QStringList listed;
    for (int i = 0; i < tablist()->count(); ++i)
        listed << tablist()->itemText(i);
    EXPECT_EQ(listed, QStringList({"2010 sales", "ghost", " "}));
    // A successful connect keeps the fields for the next dialog.
    EXPECT_EQ(ImportSettings().readString(QStringLiteral("TESTFEED"), QStringLiteral("DATABASENAME")), "feed");
    // Connecting picks no table, so the preview stays empty and no prompt box appears.
    EXPECT_TRUE(preview().isEmpty());
    EXPECT_TRUE(ScriptedPrompts().records().empty());
}

TEST_F(ImportDialogTest, a_failed_connect_shows_its_error_and_stays_disconnected)
{
    open(SalesDatabase());
    // The "bad" database makes the source refuse. The refusal reaches the user as a single error
    // box carrying the source's message.
    connectSource(QStringLiteral("bad"));
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    const PromptRecord &box = ScriptedPrompts().records().front();
    EXPECT_EQ(box.kind, "error");
    EXPECT_EQ(box.title, "Connect error");
    EXPECT_EQ(box.instruction, "unavailable database");
    EXPECT_FALSE(dialog->isConnected());
    EXPECT_TRUE(dialog->dbname()->isEnabled());
    EXPECT_TRUE(button("bcon")->isEnabled());
    EXPECT_FALSE(button("bdis")->isEnabled());
    EXPECT_EQ(tablist()->count(), 0);
    // A failed connect writes nothing, so the stored name stays empty.
    EXPECT_EQ(ImportSettings().readString(QStringLiteral("TESTFEED"), QStringLiteral("DATABASENAME")), "");
}

TEST_F(ImportDialogTest, disconnect_empties_the_list_and_preview_and_closes_the_source)
{
    open(SalesDatabase());
    connectSource();
    // Picking "ghost" first fills the preview with error text. The test then opens a real table,
    // so disconnect must clear both the preview text and an open table.
    pick(QStringLiteral("ghost"));
    EXPECT_FALSE(preview().isEmpty());
    pick(QStringLiteral("2010 sales"));
    EXPECT_TRUE(dialog->sourceTableOpen());
    button("bdis")->click();
    EXPECT_EQ(tablist()->count(), 0);
    EXPECT_TRUE(preview().isEmpty());
    EXPECT_FALSE(dialog->sourceTableOpen());
    EXPECT_FALSE(dialog->sourceConnected());
    EXPECT_FALSE(dialog->isConnected());
    EXPECT_TRUE(ScriptedPrompts().records().empty());
}

// The disconnect error is shown, yet the dialog still clears the list, preview and table and
// re-enables connect, so the user is not left stuck half connected.
TEST_F(ImportDialogTest, a_failed_disconnect_shows_its_error_and_still_empties_the_dialog)
{
    FeedDatabase database = SalesDatabase();
    database.failDisconnect = true;
    open(database);
    connectSource();
    pick(QStringLiteral("2010 sales"));
    button("bdis")->click();
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    EXPECT_EQ(ScriptedPrompts().records().front().title, "Disconnect error");
    EXPECT_EQ(ScriptedPrompts().records().front().instruction, "connection lost");
    EXPECT_EQ(tablist()->count(), 0);
    EXPECT_TRUE(preview().isEmpty());
    EXPECT_FALSE(dialog->sourceTableOpen());
    EXPECT_TRUE(button("bcon")->isEnabled());
}

TEST_F(ImportDialogTest, picked_tables_that_fail_or_are_blank_show_in_the_preview)
{
    open(SalesDatabase());
    connectSource();
    const std::vector<std::pair<QString, QString>> cases = {
        {"ghost", "Table error: no such table: ghost"},
        {" ", "???"},
    };
    for (const auto &[name, shown] : cases) {
        // Each case first opens the good table, so the failing pick must also close that table and
        // disable bgo.
        pick(QStringLiteral("2010 sales"));
        ASSERT_TRUE(dialog->isTableOpen());
        pick(name);
        EXPECT_EQ(preview(), shown) << name.toStdString();
        EXPECT_FALSE(dialog->isTableOpen()) << name.toStdString();
        EXPECT_FALSE(dialog->sourceTableOpen()) << name.toStdString();
        EXPECT_FALSE(button("bgo")->isEnabled()) << name.toStdString();
    }
    EXPECT_TRUE(ScriptedPrompts().records().empty());
}

// strucdata is clicked first because struconly is already checked, and clicking it first would
// prove no change.
TEST_F(ImportDialogTest, the_status_label_follows_the_checked_radio_button)
{
    open(SalesDatabase());
    auto *status = find<QLabel>("Label10");
    const std::vector<std::tuple<const char *, QString, QColor>> cases = {
        {"strucdata", "Structure + data:", QColor(0, 128, 0)},
        {"struconly", "Structure only:", QColor(Qt::red)},
    };
    for (const auto &[radio, text, colour] : cases) {
        find<QRadioButton>(radio)->click();
        EXPECT_EQ(status->text(), text) << radio;
        EXPECT_EQ(status->palette().color(QPalette::WindowText), colour) << radio;
    }
}

// go(std::nullopt) answers the target-table prompt with cancel. Afterwards nothing is sent, no end
// is reported, and the dialog stays open with its buttons usable for another try.
TEST_F(ImportDialogTest, cancelling_the_target_prompt_sends_nothing_and_keeps_the_buttons)
{
    open(SalesDatabase());
    connectSource();
    pick(QStringLiteral("2010 sales"));
    go(std::nullopt);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    for (const char *name : {"bgo", "bdis", "bcan"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    EXPECT_TRUE(find<QRadioButton>("struconly")->isEnabled());
    EXPECT_TRUE(find<QRadioButton>("strucdata")->isEnabled());
}

// Closing the window releases both the open table and the source connection, and the result counts
// as Rejected.
TEST_F(ImportDialogTest, closing_while_connected_closes_the_table_and_the_connection)
{
    open(SalesDatabase());
    connectSource();
    pick(QStringLiteral("2010 sales"));
    ASSERT_TRUE(dialog->sourceTableOpen());
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->sourceTableOpen());
    EXPECT_FALSE(dialog->sourceConnected());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(ended.isEmpty());
}

TEST_F(ImportDialogTest, cancel_and_escape_close_without_sending)
{
    // Both paths run against a freshly opened dialog. The checks on sent and ended after the loop
    // cover both of them.
    for (const bool escape : {false, true}) {
        open(SalesDatabase());
        connectSource();
        pick(QStringLiteral("2010 sales"));
        if (escape)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            button("bcan")->click();
        EXPECT_FALSE(dialog->isVisible()) << escape;
        EXPECT_FALSE(dialog->sourceConnected()) << escape;
        EXPECT_EQ(dialog->result(), QDialog::Rejected) << escape;
    }
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(ended.isEmpty());
}

// Tool tips are suppressed for widgets inside the dialog. The separate outside widget proves that
// tips work at all in this environment, so the first check cannot pass only because no tip ever
// shows.
TEST_F(ImportDialogTest, tool_tips_stay_off_inside_the_dialog)
{
    open(SalesDatabase());
    auto *radio = find<QRadioButton>("strucdata");
    radio->setToolTip(QStringLiteral("a tip"));
    QHelpEvent inside(QEvent::ToolTip, QPoint(2, 2), radio->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(radio, &inside);
    EXPECT_FALSE(QToolTip::isVisible());

    QWidget outside;
    outside.setToolTip(QStringLiteral("outside tip"));
    outside.show();
    QHelpEvent there(QEvent::ToolTip, QPoint(2, 2), outside.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&outside, &there);
    EXPECT_TRUE(QToolTip::isVisible());
    // The tip is hidden so that later tests do not start with a visible tool tip.
    QToolTip::hideText();
}

// The prompt on its own.
TEST(InputValueTest, ok_on_blank_text_does_nothing_and_a_typed_value_comes_back_as_typed)
{
    struct Case {
        const char *typed;
        bool accepted;
        QString value;
    };
    // Blank or space-only text makes OK do nothing: the prompt stays open and the value keeps
    // "start". Typed text comes back untrimmed, with its leading and trailing spaces.
    const std::vector<Case> cases = {
        {"", false, "start"},
        {"   ", false, "start"},
        {"  leading kept ", true, "  leading kept "},
    };
    for (const Case &c : cases) {
        QString value = QStringLiteral("start");
        bool stayedOpen = false;
        QString title, label;
        // The callback receives the prompt while AskValue has it open. It records the title and
        // label, checks the fixed 350 x 94 size, and types the case text.
        ModalDriver<QDialog> driver([&](QDialog &prompt) {
            title = prompt.windowTitle();
            label = prompt.findChild<QLabel *>(QStringLiteral("label_caption"))->text();
            EXPECT_EQ(prompt.size(), QSize(350, 94));
            EXPECT_EQ(prompt.findChild<QPushButton *>(QStringLiteral("Button1"))->text(), "OK");
            EXPECT_EQ(prompt.findChild<QPushButton *>(QStringLiteral("Button2"))->text(), "Cancel");
            auto *edit = prompt.findChild<QLineEdit *>(QStringLiteral("edit_val"));
            EXPECT_EQ(edit->text(), "start");
            edit->setText(QString::fromUtf8(c.typed));
            QTest::keyClick(edit, Qt::Key_Return); // Enter presses OK
            // Read right after Enter: a prompt that is still visible means OK was refused.
            stayedOpen = prompt.isVisible();
        });
        // AskValue returns whether the prompt was accepted and writes the typed text into value
        // only on acceptance.
        const bool accepted = AskValue(nullptr, QStringLiteral("Caption"), QStringLiteral("Prompt text"), value);
        EXPECT_EQ(accepted, c.accepted) << c.typed;
        EXPECT_EQ(stayedOpen, !c.accepted) << c.typed;
        EXPECT_EQ(value, c.value) << c.typed;
        EXPECT_EQ(title, "Caption");
        EXPECT_EQ(label, "Prompt text");
    }
}

TEST(InputValueTest, escape_cancels_and_leaves_the_value)
{
    QString value = QStringLiteral("kept");
    // The text is changed before Escape is pressed, so an unchanged value proves that cancel
    // discards the edit.
    ModalDriver<QDialog> driver([](QDialog &prompt) {
        prompt.findChild<QLineEdit *>(QStringLiteral("edit_val"))->setText(QStringLiteral("other"));
        QTest::keyClick(&prompt, Qt::Key_Escape);
        EXPECT_FALSE(prompt.isVisible());
    });
    EXPECT_FALSE(AskValue(nullptr, QStringLiteral("c"), QStringLiteral("p"), value));
    // ran() confirms the callback actually executed; otherwise the checks inside it would pass
    // without ever running.
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(value, "kept");
}

} // namespace
} // namespace tessaly::import::test
