#pragma once

#include "sqlite/sqlite_dataset.h"

#include <QStringList>

namespace tessaly {

// Appends an open query's rows to lines as a text table: a header of the
// first 64 column names (also added to keywords, when given), a separator,
// the first 256 rows with the header repeated after every 8th, and a last
// line saying how many rows were left out (numbers grouped as the user's
// locale groups them). The column widths come from every row; the result is
// read once and only the shown rows are kept. Answers the number of rows.
int64_t WriteResultTable(SqliteQuery &q, QStringList &lines, QStringList *keywords);

// Appends the rows of an EXPLAIN QUERY PLAN (id, parent, notused, detail)
// as the tree they describe: "QUERY PLAN", then each step under its parent,
// "|--" before a step with later siblings, "`--" before the last one, its
// own steps indented beneath it. Answers the number of steps.
int64_t WriteQueryPlan(SqliteQuery &q, QStringList &lines);

} // namespace tessaly
