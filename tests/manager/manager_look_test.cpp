/*
 * Checks how the manager window looks rather than what it does. The eight trigger actions must
 * have icons that differ pixel for pixel at normal and double resolution. Actions and the Triggers
 * and Indexes folders need icons, and the folders need colours. The tests also cover how first and
 * stored window sizes are chosen, how new manager and SQL windows cascade, and how long tool-tips
 * stay up. Extra manager windows belong to the test and are destroyed in TearDown before the
 * fixture deletes its own window.
 */
#include "manager_fixture.h"

#include "sql_text.h"
#include "test_support.h"
#include "window_utils.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <memory>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// The eight trigger-template actions whose icons are compared pairwise.
const char *const kTriggerActions[8] = {
    "actNewTriggerBeforeDelete", "actNewTriggerAfterDelete",  "actNewTriggerBeforeInsert", "actNewTriggerAfterInsert",
    "actNewTriggerBeforeUpdate", "actNewTriggerAfterUpdate", "actNewTriggerUpdateOf",     "actNewTriggerInsteadOf"};

class ManagerLookTest : public ManagerFixture {
protected:
    // A second manager window, opened as the plug-in's export opens one.
    TfSQL3Window *openAnother()
    {
        // Built with the same host handle and tool kind as the fixture's window, then only shown.
        // The unique_ptr in m_others owns it.
        auto *another = new TfSQL3Window(HandleOf(&host), suite::kToolManager);
        m_others.emplace_back(another);
        another->show();
        return another;
    }

    void TearDown() override
    {
        // Extra windows go first, before the base TearDown deletes the fixture's window.
        m_others.clear();
        ManagerFixture::TearDown();
    }

private:
    std::vector<std::unique_ptr<TfSQL3Window>> m_others;
};

QImage Shown(const QIcon &icon, qreal ratio)
{
    // Converting to one pixel format means QImage equality compares pixels only. At ratio 2.0 the
    // rendered image is 32 by 32.
    return icon.pixmap(QSize(16, 16), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Asks the widget for its tool-tip as the mouse resting on it does.
int ToolTipDurationAfterHover(QWidget *widget)
{
    // A ToolTip help event at (2,2) in widget coordinates, with its global position, is the event
    // Qt sends when the mouse rests there; the duration is read after the widget has handled it.
    // The tip is hidden first so it does not linger into later checks.
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &hover);
    QToolTip::hideText();
    return widget->toolTipDuration();
}

QToolButton *ButtonOf(QWidget *window, const char *actionName)
{
    // Searches every toolbar in the window for the action by object name and returns its button.
    // Returns null when no toolbar holds the action or its widget is no tool button.
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            if (action->objectName() == QLatin1String(actionName))
                return qobject_cast<QToolButton *>(bar->widgetForAction(action));
        }
    }
    return nullptr;
}

TEST_F(ManagerLookTest, the_eight_trigger_actions_have_icons_told_apart_at_a_glance)
{
    open();
    // For each ratio all 28 pairs of the eight icons are compared, and each icon must render at 16
    // by 16 times the ratio.
    for (qreal ratio : {1.0, 2.0}) {
        std::vector<QImage> shown;
        for (const char *name : kTriggerActions) {
            const QIcon icon = action(name)->icon();
            ASSERT_FALSE(icon.isNull()) << name;
            shown.push_back(Shown(icon, ratio));
            EXPECT_EQ(shown.back().size(), QSize(16, 16) * ratio) << name;
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_NE(shown[i], shown[j]) << kTriggerActions[i] << " looks like " << kTriggerActions[j];
        }
    }
}

TEST_F(ManagerLookTest, every_toolbar_and_menu_action_has_an_icon)
{
    open();
    for (QAction *each : window->actions()) {
        // actMenu is the only action exempt from the icon check.
        if (each->objectName() == QLatin1String("actMenu"))
            continue;
        EXPECT_FALSE(each->icon().isNull()) << each->objectName().toStdString();
    }
}

TEST_F(ManagerLookTest, triggers_and_indexes_folders_of_a_table_are_bold_in_their_branch_colour)
{
    connectTo(makeDatabase(QStringLiteral("look.db3"),
                           QStringLiteral("CREATE TABLE t (a); CREATE INDEX t_a ON t (a);"
                                          "CREATE TRIGGER t_ins AFTER INSERT ON t BEGIN SELECT 1; END;"
                                          "CREATE VIEW v AS SELECT * FROM t;")));
    // Each folder path paired with its colour: Triggers folders under a table or view and the
    // Triggers root in red, the table's Indexes folder and the Indexes root in dark green.
    const struct {
        QStringList path;
        QColor colour;
    } folders[] = {
        {{QStringLiteral("Tables"), QStringLiteral("t"), QStringLiteral("Triggers")}, Qt::red},
        {{QStringLiteral("Tables"), QStringLiteral("t"), QStringLiteral("Indexes")}, Qt::darkGreen},
        {{QStringLiteral("Views"), QStringLiteral("v"), QStringLiteral("Triggers")}, Qt::red},
        {{QStringLiteral("Triggers")}, Qt::red},
        {{QStringLiteral("Indexes")}, Qt::darkGreen},
    };
    for (const auto &folder : folders) {
        const QTreeWidgetItem *found = node(folder.path);
        ASSERT_NE(found, nullptr) << folder.path.join(u'/').toStdString();
        EXPECT_EQ(found->foreground(0).color(), folder.colour) << folder.path.join(u'/').toStdString();
        EXPECT_TRUE(found->font(0).bold()) << folder.path.join(u'/').toStdString();
        EXPECT_FALSE(found->icon(0).isNull());
    }
}

TEST_F(ManagerLookTest, first_start_takes_a_comfortable_share_of_the_screen_and_a_stored_size_wins)
{
    open();
    // With no settings file the window opens at the comfortable size for the screen's available
    // area, which must be wider than half of that area.
    const QSize comfortable = ComfortableSize(AvailableSize(window));
    EXPECT_EQ(window->size(), comfortable);
    EXPECT_GT(comfortable.width(), AvailableSize(window).width() / 2);
    // The window is deleted before the settings are written, so the reopened window reads the
    // stored 500 by 400 and must use it.
    delete window.data();

    const auto settings = OpenSettings();
    settings->setValue(QStringLiteral("SIZE/SQLITE3_WIDTH"), 500);
    settings->setValue(QStringLiteral("SIZE/SQLITE3_HEIGHT"), 400);
    settings->sync();
    open();
    EXPECT_EQ(window->size(), QSize(500, 400));
}

TEST_F(ManagerLookTest, new_manager_windows_cascade_from_the_previous_one)
{
    open();
    TfSQL3Window *second = openAnother();
    // Each new manager window sits 32 pixels right of and below the one before. All three windows
    // must stay inside the screen's available area.
    EXPECT_EQ(second->pos(), window->pos() + QPoint(32, 32));
    TfSQL3Window *third = openAnother();
    EXPECT_EQ(third->pos(), second->pos() + QPoint(32, 32));
    const QRect screen = window->screen()->availableGeometry();
    for (const QWidget *each : {static_cast<QWidget *>(window.data()), static_cast<QWidget *>(second), static_cast<QWidget *>(third)})
        EXPECT_TRUE(screen.contains(each->geometry())) << "a cascaded window stays on the screen";
}

TEST_F(ManagerLookTest, new_sql_windows_cascade_from_the_previous_one_of_their_owner)
{
    connectTo(makeDatabase(QStringLiteral("look.db3"), QStringLiteral("CREATE TABLE t (a);")));
    run("actGoSQL");
    run("actGoSQL");
    const QList<TfSQL3Window2 *> windows = sqlWindows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->y(), window->y()) << "the first one opens level with its owner";
    EXPECT_EQ(windows[1]->pos(), windows[0]->pos() + QPoint(32, 32));
}

TEST_F(ManagerLookTest, tool_tips_stay_up_for_the_hint_time_in_the_manager_and_its_sql_windows)
{
    connectTo(makeDatabase(QStringLiteral("look.db3"), QStringLiteral("CREATE TABLE t (a);")));
    // The manager's refresh button must keep its tip up for kHintHidePauseMs after a hover.
    QToolButton *refresh = ButtonOf(window, "actRefresh");
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(ToolTipDurationAfterHover(refresh), kHintHidePauseMs);

    run("actGoSQL");
    QToolButton *save = ButtonOf(lastSqlWindow(), "actSaveSQL");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(ToolTipDurationAfterHover(save), kHintHidePauseMs);

    // A duration set on the widget beforehand must survive the hover unchanged.
    save->setToolTipDuration(700);
    EXPECT_EQ(ToolTipDurationAfterHover(save), 700) << "a widget's own time is kept";
}

} // namespace
