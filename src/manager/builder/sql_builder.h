#pragma once

#include "platform/handle.h"

#include <QtGlobal>

class QWidget;

namespace tessaly {

class SqliteConnection;

// Opens a new SQL builder for the manager window on its database; it lives
// until the user closes it. host is the launcher bar (forms inspector).
QWidget *OpenSqlBuilder(QWidget *manager, SqliteConnection *conn, Handle host);

} // namespace tessaly
