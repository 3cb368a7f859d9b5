// feed_ad.so as the launcher sees it: three items, captions by index.
#include "contracts/suite_contract.h"
#include <gtest/gtest.h>
#include "test_support.h"

#include <cstring>
#include <dlfcn.h>

// The test loads the built module, looks up both exported entry points, and checks that
// get_import_items writes the caption for an index and returns the item count, 3. Indexes 0 and 1
// give the two named items, and 2, 7 and -1 all give "ADO".
TEST(FeedAdExportsTest, ItemsAreMsSqlMsAccessAndAdoForAnyOtherIndex)
{
    const QByteArray path = (tessaly::test::BinDir() + QStringLiteral("/feed_ad.so")).toUtf8();
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here with
    // dlerror's text instead of at the first call.
    void *module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto items = reinterpret_cast<tessaly::suite::ImportItemsFunction>(dlsym(module, "get_import_items"));
    ASSERT_NE(items, nullptr);
    EXPECT_NE(dlsym(module, "do_import"), nullptr);
    const struct {
        int index;
        const char *caption;
    } cases[] = {{0, "MS SQL"}, {1, "MS Access"}, {2, "ADO"}, {7, "ADO"}, {-1, "ADO"}};
    for (const auto &c : cases) {
        char buffer[tessaly::suite::kImportListSize];
        // Zeroing first means EXPECT_STREQ reads a terminated string even if the call writes
        // nothing.
        std::memset(buffer, 0, sizeof buffer);
        EXPECT_EQ(items(buffer, c.index), 3) << c.index;
        EXPECT_STREQ(buffer, c.caption) << c.index;
    }
    dlclose(module);
}
