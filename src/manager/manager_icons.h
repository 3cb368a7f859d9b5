#pragma once

#include <QIcon>
#include <QString>

namespace tessaly {

// The manager's object image list, by the positions the tree uses:
// 1 object, 2 tables, 4 column, 5 triggers, 9 views, 10 indexes (of a table),
// 11 key column, 12 indexes, 13 trigger. Still icons: the tree keeps them.
QIcon ObjectIcon(int index);
// Icons of the window's actions, by a short name ("refresh", "sql" ...).
QIcon ActionIcon(const QString &name);
// The icon of a "Create new Trigger" action of that kind: what the trigger
// fires on, with a badge for before (blue), after (orange) or the special kinds.
QIcon TriggerIcon(int kind);

} // namespace tessaly
