#pragma once

#include <cstdint>

class QWidget;

namespace tessaly {

// A suite window as the other modules see it: the address of its widget, 0 for none.
using Handle = intptr_t;

Handle HandleOf(const QWidget *widget);
// The widget behind a handle, or nullptr when it names no live widget.
QWidget *LiveWidget(Handle handle);

} // namespace tessaly
