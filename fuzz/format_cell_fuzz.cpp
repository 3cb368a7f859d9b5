/*
 * Checks that FormatCell, given a fuzzed width, alignment and text, returns one line whose length
 * is the clamped width plus three.
 */
#include "sql_text.h"
#include "fuzz_text.h"

#include <cstring>

// Four bytes of width, one of alignment, then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    int32_t width = 0;
    std::memcpy(&width, data, sizeof width);
    const bool left = data[4] & 1;
    const QString cell = tessaly::FormatCell(FuzzText(data + 5, size - 5), width, left);
    // Widths below 1 become 8 and widths above 64 become 64, so width 0 expects 11 and width 100
    // expects 67.
    const int expected = (width < 1 ? 8 : width > 64 ? 64 : width) + 3;
    if (cell.size() != expected || cell.contains(u'\r') || cell.contains(u'\n'))
        __builtin_trap();
    return 0;
}
