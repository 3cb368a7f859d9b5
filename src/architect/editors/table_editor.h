#pragma once

class QWidget;

namespace tessaly {

class Tmodel;
class Ttable;

// The table editor: name, comment, fields, indexes, links and initial data
// of one table. page: 0 fields, 1 indexes, 2 links, 3 initial data. True for
// OK; after Cancel the table and its links are as they were.
bool EditTable(QWidget *owner, Tmodel &model, Ttable &table, int page);

} // namespace tessaly
