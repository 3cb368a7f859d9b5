/*
 * Records every table and link of the model by value when an editor opens, each paired with the
 * address of its live object, and can put the model back to that state. removeLink takes links out
 * of the model and holds them here, so restore can reinsert the very same objects at their saved
 * positions. restore first drops links added since construction, then reinserts held ones, then
 * writes the saved values back, notifying the model for each table and link.
 */
#include "table_editor_snapshot.h"

#include "model.h"

#include <algorithm>

namespace tessaly {

ModelSnapshot::ModelSnapshot(Tmodel &model) : m_model(model)
{
    for (const auto &table : model.tables())
        m_tables.emplace_back(table.get(), *table);
    for (const auto &link : model.links().items())
        m_links.emplace_back(link.get(), *link);
}

ModelSnapshot::~ModelSnapshot() = default;

void ModelSnapshot::removeLink(const Trel_def *link)
{
    std::unique_ptr<Trel_def> taken = m_model.takeLink(link);
    if (taken)
        m_removed.push_back(std::move(taken));
}

void ModelSnapshot::restore()
{
    // Added links are collected first and removed afterwards, so the model's list is not changed
    // while it is being walked.
    std::vector<const Trel_def *> added;
    for (const auto &link : m_model.links().items()) {
        const bool known = std::any_of(m_links.begin(), m_links.end(),
                                       [&link](const auto &saved) { return saved.first == link.get(); });
        if (!known)
            added.push_back(link.get());
    }
    for (const Trel_def *link : added)
        m_model.removeLink(link);

    // The links still listed keep their relative order, so putting the removed
    // ones back in ascending position rebuilds the old list.
    for (int index = 0; index < static_cast<int>(m_links.size()); ++index) {
        Trel_def *original = m_links[static_cast<size_t>(index)].first;
        auto held = std::find_if(m_removed.begin(), m_removed.end(),
                                 [original](const auto &removed) { return removed.get() == original; });
        // Saved links that were never removed through this snapshot are still in place and need no
        // reinsertion.
        if (held == m_removed.end())
            continue;
        std::unique_ptr<Trel_def> link = std::move(*held);
        m_removed.erase(held);
        m_model.restoreLink(index, std::move(link));
    }

    for (auto &[table, saved] : m_tables) {
        const auto &tables = m_model.tables();
        // A table no longer in the model is skipped instead of being written through its saved
        // pointer.
        if (std::none_of(tables.begin(), tables.end(), [table](const auto &listed) { return listed.get() == table; }))
            continue;
        *table = saved;
        m_model.notifyTableChanged(table);
    }
    // Values are written after reinsertion, so links that came back also get their saved values.
    for (auto &[link, saved] : m_links) {
        *link = saved;
        m_model.notifyLinkChanged(link);
    }
}

} // namespace tessaly
