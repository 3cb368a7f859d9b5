#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace tessaly {

// The file the install step writes into the folder it installs the suite to.
// Its presence makes that folder an installed copy, shared by every user,
// whoever runs it and whatever its permissions allow.
QString InstalledCopyMarker();

// True when folder holds an installed copy of the suite.
bool IsInstalledCopy(const QString &folder);
// Where the suite writes its settings, "imports.cfg" and temporary files for
// a module in folder: folder itself, or the user's configuration folder when
// folder is an installed copy or cannot be written. Creates the user's
// folder when it is chosen.
QString WritableFolder(const QString &folder);

// The settings file of the module that holds this code: its own path with the
// extension ".ini", in the module's WritableFolder.
QString SettingsFilePath();
// The path of a file named fileName that the module writes (settings,
// "imports.cfg", temporary files), in the module's WritableFolder.
QString WritablePathFor(const QString &fileName);

// The settings file in INI format; a missing file reads as empty and nothing
// is created until a value is written.
std::unique_ptr<QSettings> OpenSettingsFile(const QString &path);

} // namespace tessaly
