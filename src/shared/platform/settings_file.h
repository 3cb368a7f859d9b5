#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace tessaly {

// The settings file of the module that holds this code: its own path with the
// extension ".ini"; when its folder cannot be written (an installed copy), the
// same file name in the user's configuration folder.
QString SettingsFilePath();
// Where a per-user copy of a file named fileName goes when the module's folder
// is read-only; the module's folder otherwise.
QString WritablePathFor(const QString &fileName);

// The settings file in INI format; a missing file reads as empty and nothing
// is created until a value is written.
std::unique_ptr<QSettings> OpenSettingsFile(const QString &path);

} // namespace tessaly
