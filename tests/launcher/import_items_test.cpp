/*
 * Tests the import item list, which scans a folder for import plug-ins, collects the items each
 * one offers, writes their captions into a fixed-size buffer and loads a plug-in again by item
 * index. The expected results come from ItemsOf, looked up by file name and walked in the folder's
 * own directory order, so the checks do not depend on how the file system sorts names. The caption
 * cases use a buffer one byte larger than suite::kImportListSize, with a guard byte at the end to
 * catch writes past that size.
 */
#include "contracts/suite_contract.h"
#include "import_items.h"
#include "launcher_fixture.h"

#include <QFile>
#include <array>
#include <cstring>

using namespace tessaly;
using tessaly::test::PluginFolder;

namespace {

// One item as a plug-in reports it; paired with the plug-in's full path, it forms one tuple of the
// expected list.
struct ExpectedItem {
    int32_t id;
    QString caption;
};

// What each test plug-in offers, asked once per index from 0 upwards on a
// fresh load.
std::vector<ExpectedItem> ItemsOf(const QString &fileName)
{
    // The captions count calls per load, so "(call n)" matches index n-1 only when the list asks
    // each index once, in order, on a fresh load.
    if (fileName == QStringLiteral("feed_z0.so"))
        return {{0, QStringLiteral("Zero #0 (call 1)")}};
    if (fileName == QStringLiteral("feed_o1.so"))
        return {{0, QStringLiteral("One #0 (call 1)")}};
    if (fileName == QStringLiteral("feed_t3.so"))
        return {{0, QStringLiteral("Three #0 (call 1)")}, {1, QStringLiteral("Three #1 (call 2)")},
                {2, QStringLiteral("Three #2 (call 3)")}};
    // Every other name, including the files the discovery must skip, adds nothing, so skipped
    // files show up in the expected list only by their absence.
    return {};
}

TEST(ImportDiscovery, lists_items_of_every_import_plugin_in_directory_order)
{
    PluginFolder folder;
    // Each of the three usable plug-ins is copied under its built name plus ".so", the only form
    // whose items ItemsOf lists.
    for (const char *name : {"feed_t3", "feed_z0", "feed_o1"})
        folder.addTestPlugin(QString::fromLatin1(name), QString::fromLatin1(name) + QStringLiteral(".so"));
    folder.addText(QStringLiteral("feed_xx.so"));                           // not a library
    folder.addTestPlugin(QStringLiteral("feed_nx"), QStringLiteral("feed_nx.so"));  // no item export
    folder.addTestPlugin(QStringLiteral("feed_t3"), QStringLiteral("feed_abc.so")); // name does not match
    // A name with a version suffix after ".so" is a valid library but gives no items through
    // ItemsOf.
    folder.addTestPlugin(QStringLiteral("feed_t3"), QStringLiteral("feed_t3.so.1"));

    ImportItemList list;
    list.discover(folder.path());

    std::vector<std::tuple<int32_t, QString, QString>> expected;
    // directoryOrder also returns the rejected files; ItemsOf maps them to nothing, so only the
    // usable plug-ins contribute, in readdir order.
    for (const QString &name : folder.directoryOrder("feed_")) {
        for (const ExpectedItem &item : ItemsOf(name))
            expected.emplace_back(item.id, item.caption, folder.path() + u'/' + name);
    }
    std::vector<std::tuple<int32_t, QString, QString>> found;
    for (const Timport_item &item : list.items())
        found.emplace_back(item.id, item.caption, item.path);
    EXPECT_EQ(found, expected);
    // Five items: three from feed_t3.so, one from feed_z0.so and one from feed_o1.so.
    EXPECT_EQ(list.count(), 5);
    // Discovery must not leave any file of the folder mapped into the process once it is done.
    EXPECT_TRUE(tessaly::test::MappedFilesUnder(folder.path()).isEmpty()) << "plug-ins stay loaded";
}

TEST(ImportDiscovery, empty_or_missing_folder_offers_nothing)
{
    // An empty folder and a path that does not exist must both give an empty list; the path is
    // printed with a failing case.
    for (const QString &path : {PluginFolder().path(), QStringLiteral("/nonexistent/tessaly")}) {
        ImportItemList list;
        list.discover(path);
        EXPECT_EQ(list.count(), 0) << path.toStdString();
    }
}

// name becomes the test-name suffix, captions are appended in order, and text is the exact
// NUL-terminated byte string expected in the buffer.
struct CaptionCase {
    const char *name;
    std::vector<QString> captions;
    QByteArray text;
};

class ImportCaptions : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(ImportCaptions, writes_captions_with_line_ends_and_answers_the_count)
{
    const CaptionCase &c = GetParam();
    ImportItemList list;
    // Id and path are left as 0 and empty, since writeCaptions uses only the captions.
    for (const QString &caption : c.captions)
        list.append({0, caption, QString()});
    // The zero-filled buffer keeps its last byte outside the kImportListSize bytes handed over;
    // the 'X' there must survive the call.
    std::array<char, suite::kImportListSize + 1> buffer{};
    buffer.back() = 'X'; // a guard byte just past the end
    // The answer is the number of captions appended even when the text is cut: the overflow case
    // writes part of four captions and still expects 5.
    EXPECT_EQ(list.writeCaptions(buffer.data()), int(c.captions.size()));
    // QByteArray(const char *) reads up to the first NUL, so this also checks that the text is
    // terminated inside the buffer.
    EXPECT_EQ(QByteArray(buffer.data()), c.text);
    EXPECT_EQ(buffer.back(), 'X');
}

// "ä" is two bytes: a caption cut inside it drops the whole character.
const QString kWide = QString(300, u'd');
// 512 copies of U+00E4 are 1024 UTF-8 bytes, more than the 1023 bytes of text the buffer allows.
const QString kUmlauts = QString(512, QChar(0xE4));

// Overflow: each kWide plus "\r\n" is 302 bytes, so three take 906 and the fourth is cut after 117
// 'd's at 1023, with no line end and no "never". Multibyte: a cut at 1023 would split the last
// two-byte character, so only 1022 bytes remain and "x" never appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportCaptions,
    ::testing::Values(CaptionCase{"none", {}, QByteArray()},
                      CaptionCase{"fitting", {QStringLiteral("MS SQL"), QStringLiteral("MS Access")},
                                  "MS SQL\r\nMS Access\r\n"},
                      CaptionCase{"overflow",
                                  {kWide, kWide, kWide, kWide, QStringLiteral("never")},
                                  (kWide + "\r\n" + kWide + "\r\n" + kWide + "\r\n" + kWide).toUtf8().left(1023)},
                      CaptionCase{"multibyte", {kUmlauts, QStringLiteral("x")}, kUmlauts.toUtf8().left(1022)}),
    [](const auto &info) { return std::string(info.param.name); });

// The first loadModule gives a handle that has the item export; after it is freed and the file is
// deleted, the same index answers 0.
TEST(ImportItem, load_answers_zero_once_the_file_is_gone)
{
    PluginFolder folder;
    folder.addTestPlugin(QStringLiteral("feed_o1"), QStringLiteral("feed_o1.so"));
    ImportItemList list;
    list.discover(folder.path());
    ASSERT_EQ(list.count(), 1);
    // The handle belongs to the caller, who frees it with FreeModule.
    const ModuleHandle module = list.loadModule(0);
    EXPECT_NE(ModuleExport(module, suite::kImportItemsExport), nullptr);
    FreeModule(module);
    ASSERT_TRUE(QFile::remove(folder.path() + QStringLiteral("/feed_o1.so")));
    EXPECT_EQ(list.loadModule(0), 0);
}

} // namespace
