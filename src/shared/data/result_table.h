#pragma once

#include "sqlite/sqlite_dataset.h"

#include <QStringList>

namespace tessaly {

// Appends an open query's rows to lines as a text table: a header of the
// first 64 column names (also added to keywords, when given), a separator,
// the first 256 rows with the header repeated after every 8th, and a last
// line saying how many rows were left out. The column widths come from every
// row; the result is read once and only the shown rows are kept.
void WriteResultTable(SqliteQuery &q, QStringList &lines, QStringList *keywords);

} // namespace tessaly
