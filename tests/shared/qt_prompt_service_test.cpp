/*
 * Checks the Qt message boxes that QtPromptService shows for errors and confirmations. WhileShown
 * queues a zero-delay timer before calling the prompt. The prompt blocks in the box's modal loop,
 * the timer fires inside that loop, reads the box's title, texts, icon, buttons and wrapped line
 * count, and then presses the chosen answer.
 */
#include "platform/qt_prompt_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace tessaly;

namespace {

// What the shown message box held, read while it was up.
struct Shown {
    QString title;
    QString text;
    QString content;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int contentLines = 0;
};

// Runs prompt while a timer reads the message box it shows and presses the
// button answer.
Shown WhileShown(const std::function<void()> &prompt, QMessageBox::StandardButton answer)
{
    Shown shown;
    // A zero-delay single shot runs only once control reaches an event loop, which here is the
    // modal box's own loop.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.content = box->informativeText();
        shown.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            shown.buttons << button->text().remove(u'&');
        // This is the object name of Qt's informative-text label. Its line count is its height
        // divided by the line spacing, so a 40-pixel label with 20-pixel spacing counts as 2.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            shown.contentLines = label->height() / label->fontMetrics().lineSpacing();
        // If the box has no button for the answer, it is closed with Cancel so the prompt still
        // returns.
        if (QAbstractButton *button = box->button(answer))
            button->click();
        else
            box->done(QMessageBox::Cancel);
    });
    prompt();
    return shown;
}

TEST(QtPromptService, the_error_dialog_closes_with_close_and_is_wide_enough_to_read)
{
    QtPromptService prompts;
    const QString message =
        QStringLiteral("near \"SELEC\": syntax error in the statement typed into the SQL window a moment ago");
    const Shown shown =
        WhileShown([&] { prompts.error(QStringLiteral("SQL command error:"), message, QStringLiteral("Error")); },
                   QMessageBox::Close);
    EXPECT_EQ(shown.title, QStringLiteral("Error"));
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("Close")});
    EXPECT_EQ(shown.content, message);
    EXPECT_GE(shown.contentLines, 1);
    // One or two lines means the long message is laid out wide rather than wrapped into a narrow
    // column.
    EXPECT_LE(shown.contentLines, 2) << "the message wraps into a column of words";
}

TEST(QtPromptService, the_confirmation_shows_its_content_and_answers_yes_or_no)
{
    QtPromptService prompts;
    bool answer = true;
    const Shown shown = WhileShown(
        [&] {
            answer = prompts.confirm(QStringLiteral("Delete selected record?"), QStringLiteral("Warning"),
                                     QStringLiteral("Confirm clicking on the \"YES\"."));
        },
        QMessageBox::No);
    EXPECT_FALSE(answer);
    EXPECT_EQ(shown.title, QStringLiteral("Warning"));
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    EXPECT_EQ(shown.text, QStringLiteral("Delete selected record?"));
    EXPECT_EQ(shown.content, QStringLiteral("Confirm clicking on the \"YES\"."));
    EXPECT_EQ(shown.buttons.size(), 2);
    EXPECT_TRUE(shown.buttons.contains(QStringLiteral("Yes")) && shown.buttons.contains(QStringLiteral("No")));

    // An empty title and empty content must still give a box, and pressing Yes must make confirm
    // return true.
    WhileShown([&] { answer = prompts.confirm(QStringLiteral("Sure?"), {}, {}); }, QMessageBox::Yes);
    EXPECT_TRUE(answer);
}

} // namespace
