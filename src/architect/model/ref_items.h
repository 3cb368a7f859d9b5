#pragma once

#include "rel_def.h"

#include <memory>
#include <vector>

namespace tessaly {

// The ordered list of all links of a model; it owns them.
class Tref_items
{
public:
    const std::vector<std::unique_ptr<Trel_def>> &items() const { return m_links; }
    int count() const { return static_cast<int>(m_links.size()); }
    Trel_def *at(int index) const { return m_links.at(static_cast<size_t>(index)).get(); }

    // Appends the link unless one with the same master and slave tables is
    // listed; a refused link stays with the caller. Returns the listed link
    // or nullptr.
    Trel_def *add(std::unique_ptr<Trel_def> &link);
    Trel_def *find(int32_t masterTableId, int32_t slaveTableId) const;
    Trel_def *findById(int32_t linkId) const;
    bool contains(const Trel_def *link) const;
    // Takes the link out of the list; nullptr when it is not listed.
    std::unique_ptr<Trel_def> take(const Trel_def *link);
    // Puts the link at index (clamped to the list) as it is; nullptr for none.
    Trel_def *insert(int index, std::unique_ptr<Trel_def> link);
    // The links that name the table as master or slave, last to first.
    std::vector<Trel_def *> linksOfTable(int32_t tableId) const;
    void clear() { m_links.clear(); }

private:
    std::vector<std::unique_ptr<Trel_def>> m_links;
};

} // namespace tessaly
