#pragma once

#include "field_item.h"

class QWidget;

namespace tessaly {

// Runs the field dialog "Data Field" on item, modally over parent. True when
// the user pressed "OK" and, with requireChange, changed something (letter
// case and surrounding blanks alone are no change); item then holds the new
// values. Shared by the manager's table designer and the architect's table
// editor.
bool EditField(QWidget *parent, bool requireChange, Tfield_item &item);

} // namespace tessaly
