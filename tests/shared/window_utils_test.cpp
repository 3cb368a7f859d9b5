/*
 * Tests the window helpers. It covers form sizes stored in settings under a per-form hint, the
 * first-start size and fitting a window to the screen, reading a caption through a handle,
 * enabling actions while honouring a tag, toolbar caption styles and plugin paths. The
 * FormSizeTest fixture deletes the settings file before and after each test, so every case starts
 * with no stored size. Expected sizes are taken from the primary screen's full geometry, so the
 * numbers follow the screen the tests run on.
 */
#include "sql_text.h"
#include "window_utils.h"
#include "test_support.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tessaly;

namespace {

// Full geometry of the primary screen, not the available area, because the half-screen default and
// the fitting checks are measured against it.
QSize Screen()
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

// Removing the file in both SetUp and TearDown keeps sizes from one test, or from an earlier run,
// from leaking into the next.
class FormSizeTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(OpenSettings()->fileName()); }
    void TearDown() override { QFile::remove(OpenSettings()->fileName()); }
};

// With nothing stored the window gets half the screen in each direction. After a save, the width
// is stored under the key "SIZE/" plus the hint plus "_WIDTH", and a new window with the same hint
// is given the saved size.
TEST_F(FormSizeTest, defaults_to_half_the_screen_and_restores_what_was_saved)
{
    QWidget window;
    SetFormHint(&window, QStringLiteral("S3TEST"));
    LoadFormSize(&window);
    EXPECT_EQ(window.size(), QSize(Screen().width() / 2, Screen().height() / 2));

    window.resize(333, 222);
    SaveFormSize(&window);
    EXPECT_EQ(OpenSettings()->value(QStringLiteral("SIZE/S3TEST_WIDTH")).toInt(), 333);
    QWidget again;
    SetFormHint(&again, QStringLiteral("S3TEST"));
    LoadFormSize(&again);
    EXPECT_EQ(again.size(), QSize(333, 222));
}

// A maximised window leaves no stored width. A stored width that is not a number is ignored, so
// the window keeps its current 123 by 45 size.
TEST_F(FormSizeTest, skips_saving_a_maximised_window_and_ignores_garbage)
{
    QWidget window;
    SetFormHint(&window, QStringLiteral("S3TEST"));
    window.resize(300, 200);
    window.setWindowState(Qt::WindowMaximized);
    SaveFormSize(&window);
    EXPECT_FALSE(OpenSettings()->contains(QStringLiteral("SIZE/S3TEST_WIDTH")));

    OpenSettings()->setValue(QStringLiteral("SIZE/S3TEST_WIDTH"), QStringLiteral("wide"));
    QWidget other;
    SetFormHint(&other, QStringLiteral("S3TEST"));
    other.resize(123, 45);
    LoadFormSize(&other);
    EXPECT_EQ(other.size(), QSize(123, 45));
}

// The size passed to LoadFormSize applies only while nothing is stored. Once width and height
// exist in settings they win over it.
TEST_F(FormSizeTest, takes_the_size_given_for_a_first_start_until_one_is_stored)
{
    QWidget window;
    SetFormHint(&window, QStringLiteral("S3TEST"));
    LoadFormSize(&window, QSize(640, 420));
    EXPECT_EQ(window.size(), QSize(640, 420));
    OpenSettings()->setValue(QStringLiteral("SIZE/S3TEST_WIDTH"), 333);
    OpenSettings()->setValue(QStringLiteral("SIZE/S3TEST_HEIGHT"), 222);
    LoadFormSize(&window, QSize(640, 420));
    EXPECT_EQ(window.size(), QSize(333, 222));
}

// The first two cases are exactly three quarters of the width and four fifths of the height. The
// small and very large screens expect other values, so the rule is not one plain ratio.
TEST(WindowPlacement, a_first_size_is_a_comfortable_share_of_the_screen)
{
    const struct {
        QSize available;
        QSize first;
    } cases[] = {
        {{1600, 1000}, {1200, 800}}, // three quarters wide, four fifths high
        {{1920, 1080}, {1440, 864}},
        {{800, 500}, {576, 396}},    // the same screen at twice the scale: clear of the bar and inspector
        {{3840, 2160}, {1680, 1050}}, // not all of a very large screen
    };
    for (const auto &each : cases)
        EXPECT_EQ(ComfortableSize(each.available), each.first) << each.available.width();
}

TEST(WindowPlacement, fits_into_the_screen_and_keeps_clear_of_the_bar)
{
    QWidget window;
    // The window starts 10 pixels from the bottom-right corner and is 50 pixels wider than the
    // screen. FitToScreen is expected to cut the width to the screen, move it to x 0, and keep the
    // height of 100 by lifting it to the screen's bottom edge.
    window.setGeometry(Screen().width() - 10, Screen().height() - 10, Screen().width() + 50, 100);
    FitToScreen(&window);
    EXPECT_EQ(window.geometry(), QRect(0, Screen().height() - 100, Screen().width(), 100));

    QWidget small;
    small.move(10, 300);
    // Only the x position changes, from 10 to 208. The y of 300 is left as it was.
    KeepClearOfBar(&small);
    EXPECT_EQ(small.pos(), QPoint(208, 300));
}

// A 300-character title comes back cut to 255 characters, and a handle whose widget was destroyed
// gives an empty caption.
TEST(WindowCaption, cuts_at_255_characters_and_answers_empty_for_dead_handles)
{
    QWidget window;
    window.setWindowTitle(QString(300, u'c'));
    EXPECT_EQ(WindowCaption(HandleOf(&window)).size(), 255);
    Handle stale = 0;
    {
        // The inner scope destroys this widget, so the handle kept in stale refers to a window
        // that no longer exists.
        QWidget gone;
        stale = HandleOf(&gone);
    }
    EXPECT_TRUE(WindowCaption(stale).isEmpty());
}

// An action tagged kAlwaysEnabledTag keeps its enabled state when a list of actions is disabled
// together. The untagged action is disabled.
TEST(EnableActions, leaves_actions_tagged_1000_alone)
{
    QAction normal, always;
    SetActionTag(&always, kAlwaysEnabledTag);
    always.setEnabled(true);
    EnableActions({&normal, &always}, false);
    EXPECT_FALSE(normal.isEnabled());
    EXPECT_TRUE(always.isEnabled());
}

// Buttons without a menu switch to icon only. A button whose action has a menu shows its text
// beside the icon.
TEST(HideButtonCaptions, plain_buttons_show_icons_and_menu_buttons_keep_captions)
{
    QToolBar bar;
    QAction *plain = bar.addAction(QStringLiteral("Plain"));
    QMenu menu;
    QAction *withMenu = bar.addAction(QStringLiteral("Menu"));
    withMenu->setMenu(&menu);
    HideButtonCaptions(&bar);
    auto *plainButton = qobject_cast<QToolButton *>(bar.widgetForAction(plain));
    auto *menuButton = qobject_cast<QToolButton *>(bar.widgetForAction(withMenu));
    ASSERT_TRUE(plainButton && menuButton);
    EXPECT_EQ(plainButton->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(menuButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

// The argument begins with a separator, yet the joined path must contain no doubled slash. The
// settings file is expected to be named platform_test.ini.
TEST(PluginPath, joins_the_module_folder_without_doubled_separators)
{
    const QString path = PluginPath(QStringLiteral("/sample.db3"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/sample.db3")));
    EXPECT_FALSE(path.contains(QStringLiteral("//")));
    EXPECT_TRUE(OpenSettings()->fileName().endsWith(QStringLiteral("/platform_test.ini")));
}

} // namespace
