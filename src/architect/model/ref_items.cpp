/*
 * Owns a model's links in one ordered vector and hands out raw pointers to them, which stay valid
 * while the list owns the link. add refuses a second link between the same master and slave in the
 * same direction. insert puts a link at a clamped index without that check, so a link removed with
 * take can go back at any position.
 */
#include "ref_items.h"

#include <algorithm>

namespace tessaly {

Trel_def *Tref_items::add(std::unique_ptr<Trel_def> &link)
{
    if (!link || find(link->masterTableId, link->slaveTableId))
        return nullptr;
    Trel_def *added = link.get();
    m_links.push_back(std::move(link));
    added->lineOffset = 0;
    // Links into the same slave table get their lines shifted apart.
    for (const auto &other : m_links) {
        if (other->snapshot.slaveTableId == added->snapshot.slaveTableId)
            added->lineOffset += kLineOffsetStep;
    }
    return added;
}

Trel_def *Tref_items::find(int32_t masterTableId, int32_t slaveTableId) const
{
    for (const auto &link : m_links) {
        // Direction matters: asking for master 7 and slave 5 does not find a link from 5 to 7.
        if (link->masterTableId == masterTableId && link->slaveTableId == slaveTableId)
            return link.get();
    }
    return nullptr;
}

Trel_def *Tref_items::findById(int32_t linkId) const
{
    if (linkId == 0)
        return nullptr;
    for (const auto &link : m_links) {
        if (link->id == linkId)
            return link.get();
    }
    return nullptr;
}

bool Tref_items::contains(const Trel_def *link) const
{
    return std::any_of(m_links.begin(), m_links.end(),
                       [link](const auto &listed) { return listed.get() == link; });
}

std::unique_ptr<Trel_def> Tref_items::take(const Trel_def *link)
{
    auto it = std::find_if(m_links.begin(), m_links.end(),
                           [link](const auto &listed) { return listed.get() == link; });
    if (it == m_links.end())
        return nullptr;
    std::unique_ptr<Trel_def> taken = std::move(*it);
    m_links.erase(it);
    return taken;
}

Trel_def *Tref_items::insert(int index, std::unique_ptr<Trel_def> link)
{
    if (!link)
        return nullptr;
    Trel_def *inserted = link.get();
    // An index of -3 becomes 0, and 99 with four links becomes 4, which appends.
    const auto at = static_cast<std::ptrdiff_t>(std::clamp(index, 0, count()));
    m_links.insert(m_links.begin() + at, std::move(link));
    return inserted;
}

std::vector<Trel_def *> Tref_items::linksOfTable(int32_t tableId) const
{
    std::vector<Trel_def *> found;
    for (auto it = m_links.rbegin(); it != m_links.rend(); ++it) {
        if ((*it)->masterTableId == tableId || (*it)->slaveTableId == tableId)
            found.push_back(it->get());
    }
    return found;
}

} // namespace tessaly
