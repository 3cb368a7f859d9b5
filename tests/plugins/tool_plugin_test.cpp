#include "close_protocol.h"
#include "suite_window.h"
#include "test_support.h"
#include "text_buffer.h"
#include "tool_binding.h"

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

using namespace tessaly;

namespace {

// Stands in for the launcher bar: records what the tool windows announce and
// answers the import list.
class HostBar final : public SuiteWindow<QWidget> {
public:
    // Every (operation, argument) pair sent to the host, in arrival order; tests clear it to start
    // a fresh record.
    std::vector<std::pair<int, intptr_t>> received;
    // Captions written into the import buffer on kImportItems; their count is the answer to that
    // message.
    QStringList importCaptions;

    // Keeps operations whose argument is the given window handle, plus every kToolActivated
    // whatever its argument, since that message carries the tool code rather than a handle;
    // arrival order is kept.
    std::vector<int> operationsFrom(Handle window) const
    {
        std::vector<int> operations;
        for (const auto &[operation, argument] : received) {
            if (argument == window || operation == suite::launcher::kToolActivated)
                operations.push_back(operation);
        }
        return operations;
    }

protected:
    int suiteKind() const override { return -1; }
    intptr_t suiteMessage(int operation, intptr_t argument) override
    {
        // Every message is recorded before the answer is chosen, so kImportItems shows up in the
        // record too.
        received.emplace_back(operation, argument);
        if (operation != suite::launcher::kImportItems)
            return 0;
        // The argument is used as a char buffer of kImportListSize; with captions "Firebird
        // database" and "InterBase" each line is appended with CRLF and the answer is 2.
        for (const QString &caption : std::as_const(importCaptions))
            AppendToBuffer(caption + QStringLiteral("\r\n"), reinterpret_cast<char *>(argument), suite::kImportListSize);
        return importCaptions.size();
    }
};

class ToolPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed bind leaves the tool unavailable, and the ASSERT ends the test before any
        // window is opened.
        manager = BindTool(test::BinDir(), QStringLiteral("sqlmgr.so"));
        architect = BindTool(test::BinDir(), QStringLiteral("sqlarch.so"));
        ASSERT_TRUE(manager.available());
        ASSERT_TRUE(architect.available());
    }

    void TearDown() override
    {
        // Plug-in code must outlive its windows.
        QList<QPointer<QWidget>> windows;
        // QPointer guards each entry, since deleting one window may already have destroyed another
        // on the list; windows with a parent are left for that parent to delete.
        for (QWidget *window : QApplication::topLevelWidgets())
            windows.append(window);
        for (const QPointer<QWidget> &window : windows) {
            if (window && window != &host && !window->parent())
                delete window;
        }
        ReleaseTool(manager);
        ReleaseTool(architect);
    }

    // Each window is opened with the host as owner and the tool's own code; LiveWidget turns the
    // returned handle into the widget.
    QWidget *open(BoundTool &tool) { return LiveWidget(tool.openWindow(0, HandleOf(&host), tool.toolCode)); }

    HostBar host;
    BoundTool manager;
    BoundTool architect;
};

TEST_F(ToolPluginTest, ident_answers_caption_hint_picture_and_tool_code)
{
    EXPECT_EQ(manager.toolCode, suite::kToolManager);
    EXPECT_EQ(manager.caption, QStringLiteral("SQLite3 database manager"));
    EXPECT_EQ(manager.hint, QStringLiteral("Open SQLite3 database manager window."));
    EXPECT_EQ(architect.toolCode, suite::kToolArchitect);
    EXPECT_EQ(architect.caption, QStringLiteral("SQLite3 database architect"));
    EXPECT_EQ(architect.hint, QStringLiteral("SQLite3 database case studio."));
    ASSERT_TRUE(manager.picture && architect.picture);
    EXPECT_EQ(manager.picture->size(), QSize(16, 16));
    EXPECT_EQ(architect.picture->size(), QSize(16, 16));
}

TEST_F(ToolPluginTest, missing_file_leaves_the_tool_unavailable)
{
    BoundTool missing = BindTool(test::BinDir(), QStringLiteral("nothere.so"));
    EXPECT_FALSE(missing.available());
    EXPECT_EQ(missing.module, 0);
}

TEST_F(ToolPluginTest, every_manager_call_opens_a_new_window)
{
    QWidget *first = open(manager);
    QWidget *second = open(manager);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->objectName(), QStringLiteral("TfSQL3Window"));
    EXPECT_TRUE(first->isVisible());
}

TEST_F(ToolPluginTest, architect_second_call_returns_the_activated_window)
{
    QWidget *first = open(architect);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->objectName(), QStringLiteral("TfModelerWin"));
    QApplication::setActiveWindow(first);
    test::ProcessEvents();
    // A second architect open must return the already active window instead of making a new one;
    // the count below checks that only one TfModelerWin exists.
    EXPECT_EQ(open(architect), first);
    const auto windows = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget *w) { return w->objectName() == QStringLiteral("TfModelerWin"); }),
              1);
}

TEST_F(ToolPluginTest, windows_announce_created_shown_active_closed_destroyed_in_order)
{
    for (BoundTool *tool : {&manager, &architect}) {
        host.received.clear();
        QWidget *window = open(*tool);
        ASSERT_TRUE(window);
        const Handle handle = HandleOf(window);
        // Pending events run before activation, so the created and shown announcements come before
        // kToolActivated.
        test::ProcessEvents();
        QApplication::setActiveWindow(window);
        test::ProcessEvents();
        EXPECT_EQ(SendSuiteMessage(handle, suite::window::kOwner, 0), HandleOf(&host));
        ASSERT_TRUE(window->close());
        test::ProcessEvents();
        // Closing destroys the window, so its handle no longer maps to a live widget.
        EXPECT_EQ(LiveWidget(handle), nullptr);
        const std::vector<int> expected{suite::launcher::kWindowCreated, suite::launcher::kInspectorShow,
                                        suite::launcher::kToolActivated, suite::launcher::kWindowClosed,
                                        suite::launcher::kInspectorRemove};
        EXPECT_EQ(host.operationsFrom(handle), expected);
        // Each activation message carries the tool code as its argument.
        for (const auto &[operation, argument] : host.received) {
            if (operation == suite::launcher::kToolActivated) {
                EXPECT_EQ(argument, tool->toolCode);
            }
        }
    }
}

TEST_F(ToolPluginTest, windows_answer_kind_and_close_query)
{
    QWidget *managerWindow = open(manager);
    QWidget *architectWindow = open(architect);
    EXPECT_EQ(SendSuiteMessage(HandleOf(managerWindow), suite::window::kKind, 0), suite::kManagerWindow);
    EXPECT_EQ(SendSuiteMessage(HandleOf(architectWindow), suite::window::kKind, 0), suite::kArchitectWindow);
    EXPECT_EQ(SendSuiteMessage(HandleOf(managerWindow), suite::window::kCloseQuery, 0), suite::kSuiteAnswer);
    // An unknown operation is answered with 0.
    EXPECT_EQ(SendSuiteMessage(HandleOf(managerWindow), 9999, 0), 0);
}

TEST_F(ToolPluginTest, manager_builds_import_entries_from_the_launcher_list)
{
    host.importCaptions = {QStringLiteral("Firebird database"), QStringLiteral("InterBase")};
    QWidget *window = open(manager);
    ASSERT_TRUE(window);
    QMenu *menu = window->findChild<QMenu *>(QStringLiteral("mImport"));
    ASSERT_TRUE(menu);
    // One menu entry per launcher caption, each named with the prefix "Import table from ".
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Import table from InterBase"));
}

TEST_F(ToolPluginTest, launcher_close_protocol_asks_tool_windows_then_closes)
{
    Handle first = HandleOf(open(manager));
    Handle second = HandleOf(open(architect));
    // The first call returns false while tool windows are open. Once events run, those windows are
    // gone and a second call returns true.
    EXPECT_FALSE(LauncherMayClose());
    test::ProcessEvents();
    EXPECT_EQ(LiveWidget(first), nullptr);
    EXPECT_EQ(LiveWidget(second), nullptr);
    EXPECT_TRUE(LauncherMayClose());
}

// A window that answers busy while it "rebuilds a table".
class BusyDesigner final : public SuiteWindow<QWidget> {
public:
    bool busy = true;

protected:
    // Reports itself as a table designer and answers kBusyAnswer to a close query only while busy;
    // every other message gets 0.
    int suiteKind() const override { return suite::kTableDesigner; }
    intptr_t suiteMessage(int operation, intptr_t) override
    {
        return operation == suite::window::kCloseQuery && busy ? suite::kBusyAnswer : 0;
    }
};

TEST_F(ToolPluginTest, managers_refuse_to_close_while_a_designer_is_busy)
{
    BusyDesigner designer;
    Handle first = HandleOf(open(manager));
    Handle second = HandleOf(open(manager));
    // While the designer is busy, both the manager and launcher checks refuse, and both manager
    // windows survive the event pass.
    EXPECT_FALSE(ManagerMayClose());
    EXPECT_FALSE(LauncherMayClose());
    test::ProcessEvents();
    EXPECT_NE(LiveWidget(first), nullptr);
    EXPECT_NE(LiveWidget(second), nullptr);

    designer.busy = false;
    // Once the designer is idle, this call still returns false but lets the windows close; the
    // next call returns true.
    EXPECT_FALSE(LauncherMayClose());
    test::ProcessEvents();
    EXPECT_EQ(LiveWidget(first), nullptr);
    EXPECT_EQ(LiveWidget(second), nullptr);
    EXPECT_TRUE(LauncherMayClose());
}

} // namespace
