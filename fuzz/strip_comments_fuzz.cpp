#include "sql_text.h"
#include "fuzz_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);
    const QString stripped = tessaly::StripComments(text);
    // Lines only lose text; CR LF joins add at most one character per line.
    if (stripped.size() > 2 * text.size() + 2)
        __builtin_trap();
    return 0;
}
