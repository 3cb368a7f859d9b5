#pragma once

class QWidget;

namespace tessaly {

class Ttable;
struct Tindex_def;

// The index editor: name, comment, uniqueness and ordered fields of an index
// of the table. Writes into the index only on OK.
bool EditIndex(QWidget *owner, const Ttable &table, Tindex_def &index);

} // namespace tessaly
