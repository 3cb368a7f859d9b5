// The feed_fb module as the launcher sees it: loaded by file name, its items
// listed, without the client library being loaded.
#include "contracts/suite_contract.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace {

class FeedFbModule : public testing::Test {
protected:
    void SetUp() override
    {
        m_module = dlopen(TESSALY_BIN_DIR "/feed_fb.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_module, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (m_module)
            dlclose(m_module);
    }
    void *m_module = nullptr;
};

TEST_F(FeedFbModule, ListsTheFirebirdAndInterBaseItems)
{
    auto items = reinterpret_cast<tessaly::suite::ImportItemsFunction>(dlsym(m_module, "get_import_items"));
    ASSERT_NE(items, nullptr);
    EXPECT_NE(dlsym(m_module, "do_import"), nullptr);
    const std::vector<std::pair<int32_t, const char *>> cases = {
        {0, "Firebird database"}, {1, "InterBase"}, {5, "InterBase"}, {-1, "InterBase"}};
    for (const auto &[index, caption] : cases) {
        char buffer[1024];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(items(buffer, index), 2) << index;
        EXPECT_STREQ(buffer, caption) << index;
    }
}

TEST_F(FeedFbModule, DoesNotNeedTheClientLibraryToLoad)
{
    // The module names no client library among its needs: it loads it only on connect.
    const auto *map = static_cast<const link_map *>(nullptr);
    ASSERT_EQ(dlinfo(m_module, RTLD_DI_LINKMAP, &map), 0);
    for (const link_map *entry = map; entry; entry = entry->l_next) {
        const QByteArray name(entry->l_name);
        EXPECT_FALSE(name.contains("fbclient") || name.contains("libgds")) << name.constData();
    }
}

} // namespace
