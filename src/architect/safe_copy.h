#pragma once

#include <QString>

namespace tessaly {

// Puts a copy of a database file at target without a moment in which target
// is half written: the bytes go to a temporary file beside target, which is
// renamed over it. Stale -journal, -wal and -shm files of target are removed
// just before the rename, so SQLite never applies them to the new file. On
// failure target is left as it was and *reason (when given) says why.
bool CopyDatabaseFile(const QString &source, const QString &target, QString *reason);

// Removes a database file with its -journal, -wal and -shm files; false
// (with the system's reason) when one of them stays.
bool RemoveDatabaseFiles(const QString &path, QString *reason);

} // namespace tessaly
