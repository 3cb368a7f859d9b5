#pragma once

#include "rel_def.h"
#include "table.h"

#include <memory>
#include <utility>
#include <vector>

namespace tessaly {

class Tmodel;

// What the model was when an editor opened: every table's and link's values
// and the link order. Links the editor deletes are held here rather than
// destroyed, so that restore() puts the same objects back and every pointer
// the window and the canvas hold stays valid.
class ModelSnapshot
{
public:
    explicit ModelSnapshot(Tmodel &model);
    ~ModelSnapshot();
    ModelSnapshot(const ModelSnapshot &) = delete;
    ModelSnapshot &operator=(const ModelSnapshot &) = delete;

    // Takes the link out of the model, keeping it for restore().
    void removeLink(const Trel_def *link);
    // Back to the state at construction: added links go, removed ones come
    // back in their places, tables and links get their old values.
    void restore();

private:
    Tmodel &m_model;
    std::vector<std::pair<Ttable *, Ttable>> m_tables;
    std::vector<std::pair<Trel_def *, Trel_def>> m_links;
    std::vector<std::unique_ptr<Trel_def>> m_removed;
};

} // namespace tessaly
