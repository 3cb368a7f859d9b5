/*
 * Keeps a list of recently opened database paths in one settings group, with one key per open
 * named by the open's zero-padded timestamp, so sorting by key also sorts by time. Add drops an
 * older entry for the same path among the eight entries that sort last, then writes the new key.
 * Newest reads every entry back in reverse sort order.
 */
#include "recent_files.h"

#include "sql_text.h"

#include <QFileInfo>
#include <algorithm>

namespace tessaly::recent_files {
namespace {

const QString kSection = QStringLiteral("RECENT");
// Only the last kCompared sorted entries are checked for a duplicate. With 10 entries, i runs from
// 2 to 9, so a duplicate at index 0 or 1 stays.
constexpr int kCompared = 8;

struct Entry {
    QString key;
    QString path;
};

// Every entry as a "key=value" line would sort: by key, then by value.
std::vector<Entry> SortedEntries(QSettings &settings)
{
    std::vector<Entry> entries;
    settings.beginGroup(kSection);
    const QStringList keys = settings.childKeys();
    for (const QString &key : keys)
        entries.push_back({key, settings.value(key).toString()});
    settings.endGroup();
    // Keys are compared first, and the path only breaks a tie, because '=' ends the key part of
    // each joined string.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.key + u'=' + a.path < b.key + u'=' + b.path;
    });
    return entries;
}

} // namespace

void Add(QSettings &settings, const QString &path, const QDateTime &when)
{
    if (IsBlank(path) || !QFileInfo(path).isFile())
        return;
    std::vector<Entry> entries = SortedEntries(settings);
    const size_t keep = std::min<size_t>(entries.size(), kCompared);
    settings.beginGroup(kSection);
    for (size_t i = entries.size() - keep; i < entries.size(); ++i) {
        if (entries[i].path == path)
            settings.remove(entries[i].key);
    }
    // A second open in the same millisecond writes the same key and replaces that entry.
    settings.setValue(when.toString(QStringLiteral("yyyyMMddhhmmsszzz")), path);
    settings.endGroup();
}

QStringList Newest(QSettings &settings)
{
    const std::vector<Entry> entries = SortedEntries(settings);
    QStringList paths;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        paths << it->path;
    return paths;
}

} // namespace tessaly::recent_files
