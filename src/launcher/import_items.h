#pragma once

#include "platform/module_library.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tessaly {

// One import source offered by an import plug-in.
struct Timport_item {
    int32_t id = 0;   // index of the source within its plug-in
    QString caption;
    QString path;     // the plug-in file

    // Loads the plug-in anew; 0 when the file is missing or no library. The
    // caller frees the module.
    ModuleHandle load() const;
};

// The import sources of all import plug-ins in discovery order, and the
// launcher's answers to the manager's questions about them.
class ImportItemList {
public:
    // Asks every "feed_??.so" in folder (directory order, ordinary files only)
    // for its items; each plug-in is loaded only for this and freed again.
    void discover(const QString &folder);
    void append(Timport_item item) { m_items.push_back(std::move(item)); }

    const std::vector<Timport_item> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    // Writes each caption + CR LF into the zero-filled buffer of
    // suite::kImportListSize bytes, never beyond its last byte; answers the
    // number of items whatever fitted.
    int writeCaptions(char *buffer) const;
    // The plug-in module of an item, 0 when the index is out of range.
    ModuleHandle loadModule(intptr_t index) const;
    // The item's index within its plug-in, 0 when out of range.
    int32_t itemIndex(intptr_t index) const;

private:
    const Timport_item *at(intptr_t index) const;
    void askPlugin(const QString &path);

    std::vector<Timport_item> m_items;
};

} // namespace tessaly
