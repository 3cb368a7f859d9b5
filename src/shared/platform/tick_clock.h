#pragma once

#include <cstdint>

namespace tessaly {

// Milliseconds of a monotonic clock, cut to 32 bits: the suite's tick count.
uint32_t TickCount();

// A fresh id: the tick count, or lastId + 1 when the clock has not moved past
// lastId; never 0. Ids taken in a row therefore always differ.
uint32_t NextId(uint32_t lastId);

} // namespace tessaly
