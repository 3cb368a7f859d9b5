// A tool plug-in whose window export fails with an exception.
#include "contracts/suite_contract.h"

#include <cstring>
#include <stdexcept>

// Reports itself as a tool manager. The caption and hint buffers must have room for these two
// short strings.
extern "C" __attribute__((visibility("default"))) int32_t sql_manager_ident(char *caption, char *hint, intptr_t *picture)
{
    std::strcpy(caption, "Failing tool");
    std::strcpy(hint, "Fails to open.");
    *picture = 0;
    return tessaly::suite::kToolManager;
}

extern "C" __attribute__((visibility("default"))) intptr_t sql_manager_window(intptr_t, intptr_t, int32_t)
{
    // Throws on every call, so this export never returns a window handle.
    throw std::runtime_error("window refused");
}
