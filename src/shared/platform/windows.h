#pragma once

#include "platform/handle.h"

#include <QList>
#include <QString>

namespace tessaly {

// All top-level windows of the process, hidden ones included.
QList<Handle> TopLevelWindows();
// The window's caption; empty for a dead handle.
QString WindowText(Handle window);
// Shows, restores and raises the window and gives it the focus.
void BringToFront(Handle window);

} // namespace tessaly
