#include "model_from_database.h"

namespace tessaly {

// Placeholder until the schema reader lands.
ModelFromDatabaseResult ReadModelFromDatabase(const QString &, const QString &, Tmodel &)
{
    ModelFromDatabaseResult result;
    result.error = QStringLiteral("Not available yet.");
    return result;
}

} // namespace tessaly
