/*
 * Tests the import messages of the launcher bar. kImportItems fills a caller's buffer with
 * CRLF-ended captions and answers the item count. kImportModule answers a module handle for a list
 * index, and kImportItemIndex answers the item's id inside its own plug-in. The LauncherImports
 * fixture keeps its PluginFolder as a member, so the plug-ins stay on disk for the whole test.
 */
#include "contracts/suite_contract.h"
#include "launcher_fixture.h"
#include "platform/suite_message.h"

#include <QAction>
#include <QMenu>
#include <array>
#include <cstring>
#include <limits>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Sends synchronously to the bar's handle and returns its answer.
intptr_t Send(TfSQLite3Main &bar, int operation, intptr_t argument)
{
    return SendSuiteMessage(HandleOf(&bar), operation, argument);
}

class LauncherImports : public LauncherTest {
protected:
    // Two import plug-ins: three items and one item (it answers 0).
    TfSQLite3Main &createWithTwoPlugins()
    {
        m_folder.addTestPlugin(QStringLiteral("feed_t3"), QStringLiteral("feed_t3.so"));
        m_folder.addTestPlugin(QStringLiteral("feed_z0"), QStringLiteral("feed_z0.so"));
        return createBar(m_folder.path());
    }

    PluginFolder m_folder;
};

TEST_F(LauncherImports, manager_gets_the_items_of_two_plugins_in_directory_order)
{
    TfSQLite3Main &bar = createWithTwoPlugins();
    QByteArray expected;
    // The expected text follows the readdir order of the two files.
    for (const QString &name : m_folder.directoryOrder("feed_")) {
        if (name == QStringLiteral("feed_t3.so"))
            expected += "Three #0 (call 1)\r\nThree #1 (call 2)\r\nThree #2 (call 3)\r\n";
        else
            expected += "Zero #0 (call 1)\r\n";
    }
    // The buffer is exactly kImportListSize bytes, the size the message is given.
    std::array<char, suite::kImportListSize> buffer{};
    // 3 items from feed_t3.so plus 1 from feed_z0.so give 4.
    EXPECT_EQ(Send(bar, suite::launcher::kImportItems, reinterpret_cast<intptr_t>(buffer.data())), 4);
    EXPECT_EQ(QByteArray(buffer.data()), expected);
}

TEST_F(LauncherImports, item_module_and_index_are_answered_in_list_order)
{
    TfSQLite3Main &bar = createWithTwoPlugins();
    const auto &items = bar.imports().items();
    ASSERT_EQ(items.size(), 4u);
    for (size_t index = 0; index < items.size(); ++index) {
        // The answer is a module handle, which the test must free.
        const auto module = ModuleHandle(Send(bar, suite::launcher::kImportModule, intptr_t(index)));
        ASSERT_NE(module, 0);
        EXPECT_NE(ModuleExport(module, suite::kImportItemsExport), nullptr);
        FreeModule(module);
        // The index message answers the id within the item's plug-in, not its position in the
        // list.
        EXPECT_EQ(Send(bar, suite::launcher::kImportItemIndex, intptr_t(index)), items[index].id);
    }
    // The last item of feed_t3.so, with id 2, is at list index 2 when feed_t3.so comes first and
    // at index 3 after the single item of feed_z0.so.
    const bool threeFirst = items[0].path.endsWith(QStringLiteral("feed_t3.so"));
    EXPECT_EQ(Send(bar, suite::launcher::kImportItemIndex, threeFirst ? 2 : 3), 2);
}

TEST_F(LauncherImports, module_and_index_out_of_range_answer_zero)
{
    TfSQLite3Main &bar = createWithTwoPlugins();
    // Negative values, one past the end (4), beyond it (5), and both extremes of intptr_t must all
    // answer 0 for both messages.
    for (intptr_t index : {intptr_t(-1), intptr_t(4), intptr_t(5), std::numeric_limits<intptr_t>::max(),
                           std::numeric_limits<intptr_t>::min()}) {
        EXPECT_EQ(Send(bar, suite::launcher::kImportModule, index), 0) << index;
        EXPECT_EQ(Send(bar, suite::launcher::kImportItemIndex, index), 0) << index;
    }
}

TEST_F(LauncherImports, item_list_stops_at_1023_characters_and_answers_the_full_count)
{
    // feed_ln.so is expected to offer 50 items with the caption pattern built below. Each line is
    // about 50 bytes, for example 49 for "#0 (call 1)", so the full text is well over 1023 bytes.
    m_folder.addTestPlugin(QStringLiteral("feed_ln"), QStringLiteral("feed_ln.so"));
    TfSQLite3Main &bar = createBar(m_folder.path());
    QByteArray full;
    for (int i = 0; i < 50; ++i)
        full += QByteArray("A rather long import source caption #") + QByteArray::number(i) + " (call " +
                QByteArray::number(i + 1) + ")\r\n";
    ASSERT_GT(full.size(), 1023);
    std::array<char, suite::kImportListSize> buffer{};
    EXPECT_EQ(Send(bar, suite::launcher::kImportItems, reinterpret_cast<intptr_t>(buffer.data())), 50);
    // The text is cut at 1023 bytes with its NUL inside the buffer, while the answer still counts
    // all 50 items.
    EXPECT_EQ(std::strlen(buffer.data()), 1023u);
    EXPECT_EQ(QByteArray(buffer.data()), full.left(1023));
}

TEST_F(LauncherImports, real_manager_window_builds_its_import_menu_from_the_launcher)
{
    // The real manager from the build folder runs next to one test import plug-in. It must ask the
    // launcher for the items and show the single caption in its mImport menu.
    m_folder.addDeliverable(QStringLiteral("sqlmgr.so"));
    m_folder.addTestPlugin(QStringLiteral("feed_o1"), QStringLiteral("feed_o1.so"));
    createBar(m_folder.path());
    activateBar();
    QWidget *manager = visibleWindowNamed(QStringLiteral("TfSQL3Window"));
    ASSERT_TRUE(manager);
    QMenu *menu = manager->findChild<QMenu *>(QStringLiteral("mImport"));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_TRUE(menu->actions()[0]->text().contains(QStringLiteral("One #0 (call 1)")))
        << menu->actions()[0]->text().toStdString();
}

} // namespace
