// Placeholder body: the run lands with the import engine.
#include "import_run.h"

namespace tessaly::import {

ImportOutcome RunImport(const ImportRequest &)
{
    ImportOutcome outcome;
    outcome.message = QStringLiteral("Not built yet.");
    return outcome;
}

} // namespace tessaly::import
