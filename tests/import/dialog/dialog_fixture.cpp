/*
 * Drives a FeedDialog from tests as a user would: helpers build source columns and table
 * factories, and open() wires a channel that appends each SQL text to sent before answering it
 * through answer, and appends each ended target name to ended. Controls are reached by object name
 * and clicked, and go() installs a ModalDriver that fills or cancels the target-name prompt that
 * "bgo" raises. SetUp clears the scripted prompts and makes answer accept every text; TearDown
 * destroys the dialog and lets pending events run before clearing the prompts again.
 */
#include "dialog_fixture.h"

#include "modal_driver.h"

#include <QLineEdit>

namespace tessaly::import::test {

std::vector<SourceColumn> Columns(std::initializer_list<std::pair<const char *, SourceKind>> columns)
{
    std::vector<SourceColumn> list;
    for (const auto &[name, kind] : columns)
        list.push_back({QString::fromUtf8(name), kind, 0});
    return list;
}

// The factory keeps its own copies of columns and rows, so each call builds a new ListSource and
// opening the same table twice gives two separate sources.
std::function<std::unique_ptr<SourceTable>()> Table(std::vector<SourceColumn> columns,
                                                     std::vector<std::vector<SourceCell>> rows)
{
    return [columns, rows] { return std::make_unique<ListSource>(columns, rows); };
}

void DialogFixture::SetUp()
{
    ScriptedPrompts().clear();
    answer = [](const QByteArray &) { return true; };
}

void DialogFixture::TearDown()
{
    dialog.reset();
    ProcessEvents();
    ScriptedPrompts().clear();
}

void DialogFixture::open(FeedDatabase database)
{
    ImportChannel channel;
    // The channel captures this, so it must not outlive the fixture; answer is looked up at each
    // send, so a test may replace it after open.
    channel.send = [this](const QByteArray &sql) {
        sent.push_back(sql);
        return answer(sql);
    };
    channel.ended = [this](const QString &target) { ended << target; };
    dialog = std::make_unique<FeedDialog>(0, channel, std::move(database));
    dialog->start();
    dialog->show();
    ProcessEvents();
}

void DialogFixture::connectSource(const QString &name)
{
    dialog->dbname()->setText(name);
    button("bcon")->click();
}

void DialogFixture::pick(const QString &name)
{
    const int index = tablist()->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand to take the path a real pick takes.
    tablist()->setCurrentIndex(index);
    Q_EMIT tablist()->activated(index);
}

void DialogFixture::go(const std::optional<QString> &name)
{
    proposedName.clear();
    // The callback runs on the modal prompt while the click below is still on the stack, so
    // capturing name by reference is valid. It records the proposed text first, then cancels with
    // Button2 or types name and presses Button1.
    ModalDriver<QDialog> driver([&](QDialog &prompt) {
        auto *edit = prompt.findChild<QLineEdit *>(QStringLiteral("edit_val"));
        proposedName = edit->text();
        if (!name) {
            prompt.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
            return;
        }
        edit->setText(*name);
        prompt.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
    button("bgo")->click();
    EXPECT_TRUE(driver.ran());
}

} // namespace tessaly::import::test
