#pragma once

#include "model_constants.h"

#include <QString>

#include <array>
#include <cstdint>

namespace tessaly {

// One slot of a link: a master field, the slave field that refers to it, and
// what happens to slave rows when the master row is updated or deleted.
struct Tlink_pair {
    int32_t masterField = 0;
    int32_t slaveField = 0;
    int32_t updateRule = kRuleNoAction;
    int32_t deleteRule = kRuleNoAction;
    QString exceptionText;

    bool used() const { return masterField != 0 && slaveField != 0; }
    friend bool operator==(const Tlink_pair &, const Tlink_pair &) = default;
};

using Tlink_pairs = std::array<Tlink_pair, kPairSlots>;

// What the link editor restores on cancel: the tables and all pair slots.
struct Trel_snapshot {
    int32_t masterTableId = 0;
    int32_t slaveTableId = 0;
    Tlink_pairs pairs{};
};

// A link from a master table to a slave table.
class Trel_def
{
public:
    int32_t id = 0;
    int32_t masterTableId = 0;
    int32_t slaveTableId = 0;
    int32_t lineOffset = 0; // multiple of 8; shifts and colours the connector line
    Tlink_pairs pairs{};
    QString name;
    QString comment;
    Trel_snapshot snapshot;

    // True when a used slot joins a and b, in either direction.
    bool pairExists(int32_t fieldA, int32_t fieldB) const;
    // Moves the used slots to the front, keeping their order.
    void compactPairs();
    // Number of used slots up to the first empty one, as the editor lists them.
    int leadingPairCount() const;
    void takeSnapshot();
    void restoreSnapshot();
};

} // namespace tessaly
