#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly {

// Writes bytes to path through a temporary file in its folder that is then
// renamed over it, so a failure leaves an old file whole. False with the
// reason in *error.
bool WriteBytesSafely(const QString &path, const QByteArray &bytes, QString *error);

// The extension a viewer file takes: "*" and path separators removed, runs of
// full stops made one, so a typed "*.pdf" gives ".pdf" and no extension
// leads out of the viewer folder.
QString CleanViewerExtension(const QString &extension);

// The user's private folder for viewer files, made when missing: mode 0700,
// owned by the user and not a link. Empty with the reason in *error when it
// cannot be had that way.
QString ViewerFolder(QString *error);

// Writes bytes as "temp" + extension (cleaned) into the viewer folder, mode
// 0600, replacing an earlier one. Answers the file's path; empty with the
// reason in *error.
QString WriteViewerFile(const QByteArray &bytes, const QString &extension, QString *error);

// True when the desktop would run the file as a program rather than show
// it: by its extension, by bytes that start as a script or an executable, or
// by the type the desktop's type database gives its name and first bytes.
bool RunsWhenOpened(const QString &extension, const QByteArray &bytes);

} // namespace tessaly
