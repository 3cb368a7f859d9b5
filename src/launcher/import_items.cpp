/*
 * Finds import plug-ins in a folder, loads each just long enough to ask its exported items
 * function for captions, and records id, caption and file path per source. The manager's later
 * questions are answered from that list: captions written into its buffer, or, for an index, a
 * freshly loaded module or the source's id within its plug-in.
 */
#include "import_items.h"

#include "contracts/suite_contract.h"
#include "text_buffer.h"

#include <QDir>
#include <QFileInfo>
#include <array>

namespace tessaly {
namespace {

// The plug-in writes at most 127 characters, but the buffer is larger so a
// careless plug-in cannot overrun it; the last byte always stays zero.
using ItemBuffer = std::array<char, suite::kImportListSize>;

// The buffer is zeroed before every call so each caption ends where the plug-in stopped writing;
// forcing the last byte to zero keeps a fully written buffer terminated.
QString AskCaption(suite::ImportItemsFunction items, ItemBuffer &buffer, int32_t index, int32_t *count)
{
    buffer.fill('\0');
    const int32_t answer = items(buffer.data(), index);
    if (count)
        *count = answer;
    buffer.back() = '\0';
    return QString::fromUtf8(buffer.data());
}

} // namespace

ModuleHandle Timport_item::load() const
{
    return LoadModule(path);
}

void ImportItemList::discover(const QString &folder)
{
    const QDir dir(folder, QStringLiteral("feed_??.so"), QDir::Unsorted, QDir::Files);
    const QStringList names = dir.entryList();
    for (const QString &name : names) {
        QString path = folder + u'/' + name;
        // Collapses doubled slashes: folder "plugins/" gives "plugins//feed_ab.so", stored as
        // "plugins/feed_ab.so".
        while (path.contains(QStringLiteral("//")))
            path.replace(QStringLiteral("//"), QStringLiteral("/"));
        askPlugin(path);
    }
}

void ImportItemList::askPlugin(const QString &path)
{
    const ModuleHandle module = LoadModule(path);
    const auto items = reinterpret_cast<suite::ImportItemsFunction>(ModuleExport(module, suite::kImportItemsExport));
    if (items) {
        ItemBuffer buffer{};
        int32_t count = 0;
        // The answer for index 0 is the item count; item 0 is added whatever it says, then ids 1
        // to count - 1, so a count of 3 gives ids 0, 1 and 2.
        append({0, AskCaption(items, buffer, 0, &count), path});
        for (int32_t id = 1; id < count; ++id)
            append({id, AskCaption(items, buffer, id, nullptr), path});
    }
    // Freed even when the export is missing; each later use loads the file again by its path.
    FreeModule(module);
}

int ImportItemList::writeCaptions(char *buffer) const
{
    if (buffer) {
        for (const Timport_item &item : m_items) {
            // Once a caption was cut the text is full: nothing more is added.
            if (!AppendToBuffer(item.caption + QStringLiteral("\r\n"), buffer, suite::kImportListSize))
                break;
        }
    }
    return count();
}

const Timport_item *ImportItemList::at(intptr_t index) const
{
    if (index < 0 || index >= intptr_t(m_items.size()))
        return nullptr;
    return &m_items[size_t(index)];
}

ModuleHandle ImportItemList::loadModule(intptr_t index) const
{
    const Timport_item *item = at(index);
    return item ? item->load() : 0;
}

int32_t ImportItemList::itemIndex(intptr_t index) const
{
    const Timport_item *item = at(index);
    return item ? item->id : 0;
}

} // namespace tessaly
