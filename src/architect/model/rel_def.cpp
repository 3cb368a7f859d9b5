/*
 * Queries and rearranges a link's fixed array of pair slots, where a slot counts as used only when
 * both fields are nonzero. It also copies the tables and slots to and from the snapshot.
 */
#include "rel_def.h"

#include <vector>

namespace tessaly {

bool Trel_def::pairExists(int32_t fieldA, int32_t fieldB) const
{
    for (const Tlink_pair &pair : pairs) {
        if (!pair.used())
            continue;
        if ((pair.masterField == fieldA && pair.slaveField == fieldB)
            || (pair.masterField == fieldB && pair.slaveField == fieldA))
            return true;
    }
    return false;
}

void Trel_def::compactPairs()
{
    std::vector<Tlink_pair> used;
    for (const Tlink_pair &pair : pairs) {
        if (pair.used())
            used.push_back(pair);
    }
    // Unused slots come back as defaults, so their rules are lost; used, empty, used becomes used,
    // used, empty.
    pairs = Tlink_pairs{};
    for (size_t slot = 0; slot < used.size(); ++slot)
        pairs[slot] = used[slot];
}

int Trel_def::leadingPairCount() const
{
    int count = 0;
    // For used, empty, used the count is 1.
    while (count < kPairSlots && pairs[count].used())
        ++count;
    return count;
}

void Trel_def::takeSnapshot()
{
    snapshot.masterTableId = masterTableId;
    snapshot.slaveTableId = slaveTableId;
    snapshot.pairs = pairs;
}

void Trel_def::restoreSnapshot()
{
    masterTableId = snapshot.masterTableId;
    slaveTableId = snapshot.slaveTableId;
    pairs = snapshot.pairs;
}

} // namespace tessaly
