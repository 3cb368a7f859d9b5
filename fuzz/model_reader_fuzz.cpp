// Feeds arbitrary bytes to the model reader. Whatever it accepts must write
// back to a file that reads again and writes the very same bytes.
#include "model.h"
#include "model_file.h"
#include "script_gen.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    tessaly::Tmodel model;
    const tessaly::ModelReadResult result = tessaly::ReadModelBytes(bytes, model);
    if (result.read != result.error.isEmpty())
        __builtin_trap();
    if (!result.read)
        return 0;
    const QByteArray written = tessaly::ModelBytes(model);
    tessaly::Tmodel again;
    if (!tessaly::ReadModelBytes(written, again).read || tessaly::ModelBytes(again) != written)
        __builtin_trap();
    QStringList script;
    tessaly::CreateScript(model, model.databaseName(), script);
    return 0;
}
