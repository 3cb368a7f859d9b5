/*
 * Tests of the launcher's inspector tree. Windows announced to the bar by handle become nodes,
 * each with a picture number, and dialogs hang below the window they name as owner. ToolDialog
 * stands in for a tool window's dialog with a chosen owner and kind. Describe turns the tree
 * widget into nested Node values that compare with == and print through PrintTo in failures. The
 * tests post or send kInspectorShow and kInspectorRemove to the bar's handle, processing events
 * where a message was posted, and then compare the whole tree.
 */
#include "contracts/suite_contract.h"
#include "forms_tree.h"
#include "launcher_fixture.h"
#include "platform/suite_message.h"
#include "suite_window.h"
#include "test_support.h"

#include <QApplication>
#include <QDialog>
#include <QTreeWidget>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// A dialog of a tool window: it names that window as its owner.
class ToolDialog final : public SuiteWindow<QDialog> {
public:
    // The owner and kind given here are what the overrides below report, so a test can hang a
    // dialog of any kind below any window.
    ToolDialog(Handle host, Handle owner, int kind, const QString &title) : m_owner(owner), m_kind(kind)
    {
        setHost(host);
        setWindowTitle(title);
    }

protected:
    Handle suiteOwner() const override { return m_owner; }
    int suiteKind() const override { return m_kind; }

private:
    Handle m_owner;
    int m_kind;
};

// icon comes from TfInspect::kIconRole; the defaulted == compares text, icon and all children
// recursively.
struct Node {
    QString text;
    int icon;
    std::vector<Node> children;
    bool operator==(const Node &) const = default;
};

Node Describe(const QTreeWidgetItem *item)
{
    Node node{item->text(0), item->data(0, TfInspect::kIconRole).toInt(), {}};
    for (int i = 0; i < item->childCount(); ++i)
        node.children.push_back(Describe(item->child(i)));
    return node;
}

std::vector<Node> Describe(const QTreeWidget *tree)
{
    std::vector<Node> nodes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        nodes.push_back(Describe(tree->topLevelItem(i)));
    return nodes;
}

// Found by googletest through argument-dependent lookup; a node prints as "text/icon{child child
// }".
void PrintTo(const Node &node, std::ostream *out)
{
    *out << node.text.toStdString() << '/' << node.icon << '{';
    for (const Node &child : node.children)
        PrintTo(child, out), *out << ' ';
    *out << '}';
}

class Inspector : public LauncherTest {
protected:
    // The bar with the real manager, one manager window open.
    QWidget *openManager()
    {
        createBar(BinDir());
        activateBar();
        ProcessEvents();
        return visibleWindowNamed(QStringLiteral("TfSQL3Window"));
    }

    std::vector<Node> nodes() const { return Describe(m_bar->inspector()->tree()); }
};

TEST_F(Inspector, manager_window_and_its_dialogs_hang_below_the_launcher)
{
    QWidget *manager = openManager();
    ASSERT_TRUE(manager);
    const QString caption = manager->windowTitle().trimmed();
    // The launcher node carries picture 0 and the manager window's node carries picture 1.
    EXPECT_EQ(nodes(), (std::vector<Node>{{QStringLiteral("Tessaly Manager"), 0, {{caption, 1, {}}}}}));

    const Handle host = HandleOf(m_bar.get());
    std::vector<std::unique_ptr<ToolDialog>> dialogs;
    for (const auto &[kind, title] : {std::pair{suite::kSqlWindow, "  SQL window 1 "},
                                      std::pair{suite::kTableDesigner, "Table designer"},
                                      std::pair{suite::kBlobViewer, "BLOB"}}) {
        // Padded titles such as "  SQL window 1 " show trimmed. SQL window, table designer and
        // BLOB viewer kinds show pictures 2, 5 and 8.
        dialogs.push_back(std::make_unique<ToolDialog>(host, HandleOf(manager), kind, QString::fromLatin1(title)));
        dialogs.back()->show();
    }
    ProcessEvents();
    const std::vector<Node> children{{QStringLiteral("SQL window 1"), 2, {}},
                                     {QStringLiteral("Table designer"), 5, {}},
                                     {QStringLiteral("BLOB"), 8, {}}};
    EXPECT_EQ(nodes(), (std::vector<Node>{{QStringLiteral("Tessaly Manager"), 0, {{caption, 1, children}}}}));

    // Announced again after connecting: renamed, nothing added.
    manager->setWindowTitle(QStringLiteral("sample.db3"));
    // The show message is posted, so it takes effect only once ProcessEvents runs below, after the
    // designer dialog is already destroyed. The node is renamed in place and the remaining dialogs
    // are not listed twice.
    PostSuiteMessage(host, suite::launcher::kInspectorShow, HandleOf(manager));
    dialogs.erase(dialogs.begin() + 1); // the designer is destroyed (89)
    ProcessEvents();
    EXPECT_EQ(nodes(), (std::vector<Node>{{QStringLiteral("Tessaly Manager"), 0,
                                           {{QStringLiteral("sample.db3"), 1, {children[0], children[2]}}}}}));

    // The manager's node goes with the nodes of its remaining dialogs.
    SendSuiteMessage(host, suite::launcher::kInspectorRemove, HandleOf(manager));
    EXPECT_EQ(nodes(), (std::vector<Node>{{QStringLiteral("Tessaly Manager"), 0, {}}}));
}

TEST_F(Inspector, window_without_owner_is_a_top_level_node_and_dead_handles_add_nothing)
{
    TfSQLite3Main &bar = createBar(PluginFolder().path());
    QWidget stranger;
    stranger.setWindowTitle(QStringLiteral("Stranger"));
    auto gone = std::make_unique<QWidget>();
    const Handle goneHandle = HandleOf(gone.get());
    // The handle is posted and its widget destroyed before events run, so the message arrives with
    // a dead handle and must add no node.
    PostSuiteMessage(HandleOf(&bar), suite::launcher::kInspectorShow, goneHandle);
    gone.reset();
    SendSuiteMessage(HandleOf(&bar), suite::launcher::kInspectorShow, HandleOf(&stranger));
    ProcessEvents();
    EXPECT_EQ(nodes(), (std::vector<Node>{{QStringLiteral("Stranger"), 0, {}}}))
        << "the first top-level node always shows the launcher picture";

    auto second = std::make_unique<QWidget>();
    second->setWindowTitle(QStringLiteral("Second"));
    SendSuiteMessage(HandleOf(&bar), suite::launcher::kInspectorShow, HandleOf(second.get()));
    // Only the first top-level node gets picture 0; "Second" gets 1.
    EXPECT_EQ(nodes(), (std::vector<Node>{{QStringLiteral("Stranger"), 0, {}}, {QStringLiteral("Second"), 1, {}}}));
}

TEST_F(Inspector, clicking_a_node_brings_its_window_to_the_front)
{
    QWidget *manager = openManager();
    ASSERT_TRUE(manager);
    manager->showMinimized();
    ProcessEvents();
    QTreeWidget *tree = m_bar->inspector()->tree();
    QTreeWidgetItem *node = m_bar->inspector()->nodeOf(HandleOf(manager));
    ASSERT_TRUE(node);
    // itemClicked is emitted directly, as a user click would. The minimized manager must come back
    // restored and visible.
    Q_EMIT tree->itemClicked(node, 0);
    ProcessEvents();
    EXPECT_FALSE(manager->isMinimized());
    EXPECT_TRUE(manager->isVisible());
}

} // namespace
