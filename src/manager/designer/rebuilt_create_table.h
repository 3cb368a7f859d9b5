#pragma once

#include "field_list_changes.h"

#include <QString>
#include <QStringList>

namespace tessaly::tabledef {

// The CREATE TABLE of a rebuild: the original statement with the user's
// changes made to it and every other part as written. Generated columns
// stay after the column they followed.
struct RebuiltCreateTable {
    QString createSql;
    QStringList lost; // what goes with the dropped columns: constraints naming them, generated columns computed from them
};

RebuiltCreateTable RebuildCreateTable(const QString &sql, const FieldListChanges &changes, const FieldRows &rows);

} // namespace tessaly::tabledef
