#include "table_sql_parser.h"

namespace tessaly {

TableDefinition ParseCreateTable(const QString &sql)
{
    Q_UNUSED(sql);
    TableDefinition definition;
    definition.error = QStringLiteral("not implemented yet");
    return definition;
}

} // namespace tessaly
