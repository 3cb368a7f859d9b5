/*
 * Runs fuzz text through the statement classifiers; a kind outside 0 to 103, or a pending
 * selection name longer than the text, traps.
 */
#include "sql_text.h"
#include "fuzz_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);
    const int kind = tessaly::ClassifyStatement(text);
    if (kind < 0 || kind > 103 || tessaly::PendingSelectionName().size() > text.size())
        __builtin_trap();
    tessaly::ClassifyQuery(text);
    // The parity of the input size picks the flag.
    tessaly::ChangesSchema(size % 2 == 0, tessaly::AsciiUpper(text));
    return 0;
}
