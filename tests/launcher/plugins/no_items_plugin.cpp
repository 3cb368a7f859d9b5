// A library that matches the import plug-in pattern but has no item export.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t do_import(intptr_t, void *, intptr_t, int32_t)
{
    return 0;
}
