/*
 * Gives the suite's 32-bit millisecond tick and ids taken from it.
 */
#include "platform/tick_clock.h"

#include <algorithm>
#include <chrono>

namespace tessaly {

uint32_t TickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

uint32_t NextId(uint32_t lastId)
{
    const uint32_t next = std::max(TickCount(), lastId + 1);
    // When lastId + 1 wraps to 0, or the tick is 0, the id becomes 1.
    return next == 0 ? 1 : next;
}

} // namespace tessaly
