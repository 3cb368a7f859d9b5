// An import plug-in for the launcher's discovery: ITEM_COUNT items named
// "<ITEM_PREFIX> #<index> (call <n>)", where n counts the calls since the
// library was loaded; "dirty buffer" when the buffer was not zero-filled.
#include "contracts/suite_contract.h"

#include <cstdio>
#include <cstring>

namespace {

int g_calls = 0;

bool ZeroFilled(const char *buffer)
{
    for (int i = 0; i < tessaly::suite::kImportListSize; ++i) {
        if (buffer[i] != '\0')
            return false;
    }
    return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t get_import_items(char *buffer, int32_t index)
{
    ++g_calls;
    if (!ZeroFilled(buffer))
        std::snprintf(buffer, tessaly::suite::kImportItemTextSize, "dirty buffer");
    else
        std::snprintf(buffer, tessaly::suite::kImportItemTextSize, "%s #%d (call %d)", ITEM_PREFIX, int(index), g_calls);
    return ITEM_COUNT;
}
