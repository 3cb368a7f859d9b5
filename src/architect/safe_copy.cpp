/*
 * Copies a database file through a save file that replaces the target only when committed, and
 * deletes a database file together with its journal, WAL and shared-memory companions. Every
 * failing step fills reason when one is given. Once the save file is open, CopyDatabaseFile
 * cancels it on every failure before the commit.
 */
#include "safe_copy.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tessaly {
namespace {

// These are appended to the database path: for example, "app.db" gives "app.db-journal",
// "app.db-wal" and "app.db-shm".
const char *const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

bool RemoveIfPresent(const QString &path, QString *reason)
{
    QFile file(path);
    // A dangling symbolic link reads as not existing, yet it is still removed. A path with nothing
    // at it counts as success.
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return true;
    if (file.remove())
        return true;
    if (reason)
        *reason = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
}

bool RemoveCompanions(const QString &path, QString *reason)
{
    // Stops at the first companion that cannot be removed; those removed before it stay removed.
    for (const char *suffix : kCompanionSuffixes) {
        if (!RemoveIfPresent(path + QLatin1String(suffix), reason))
            return false;
    }
    return true;
}

bool CopyBytes(QFile &from, QSaveFile &to, QString *reason)
{
    constexpr qint64 kChunk = 1 << 20;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        // A read of 0 means end of file; a short read is written out and the loop reads again.
        const qint64 got = from.read(buffer.data(), kChunk);
        if (got < 0) {
            if (reason)
                *reason = from.errorString();
            return false;
        }
        if (got == 0)
            return true;
        if (to.write(buffer.constData(), got) != got) {
            if (reason)
                *reason = to.errorString();
            return false;
        }
    }
}

} // namespace

bool CopyDatabaseFile(const QString &source, const QString &target, QString *reason)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = from.errorString();
        return false;
    }
    QSaveFile to(target);
    if (!to.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = to.errorString();
        return false;
    }
    if (!CopyBytes(from, to, reason)) {
        to.cancelWriting();
        return false;
    }
    // A hot journal left beside target would be played back into the new
    // file on its first open; it must go before the file takes target's name.
    if (!RemoveCompanions(target, reason)) {
        to.cancelWriting();
        return false;
    }
    if (!to.commit()) {
        if (reason)
            *reason = to.errorString();
        return false;
    }
    return true;
}

bool RemoveDatabaseFiles(const QString &path, QString *reason)
{
    // If the main file cannot be removed, the companions are left untouched.
    return RemoveIfPresent(path, reason) && RemoveCompanions(path, reason);
}

} // namespace tessaly
