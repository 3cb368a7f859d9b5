#pragma once

#include <QDateTime>
#include <QSettings>
#include <QStringList>

namespace tessaly {

// The RECENT section of the manager's settings: one key per open, named by the
// time of the open ("yyyymmddhhnnsszzz"), holding the database path.
namespace recent_files {

// Records an open of path at the given time: an older entry for the same path
// among the newest eight is deleted first. Blank paths and missing files are
// not recorded.
void Add(QSettings &settings, const QString &path, const QDateTime &when);

// The recorded paths, newest first.
QStringList Newest(QSettings &settings);

} // namespace recent_files
} // namespace tessaly
