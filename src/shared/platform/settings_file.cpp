/*
 * Decides where a module writes its files: beside the module, unless that folder holds the install
 * marker or cannot be written, in which case a tessaly folder under the user's configuration
 * location is used. SettingsFilePath builds on WritablePathFor, which builds on WritableFolder, so
 * all three agree.
 */
#include "platform/settings_file.h"

#include "platform/module_library.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace tessaly {
namespace {

bool FolderIsWritable(const QString &folder)
{
    return access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

QString UserFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString folder = base + QStringLiteral("/tessaly");
    // mkpath also succeeds when the folder already exists; its result is not checked here.
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString InstalledCopyMarker()
{
    return QStringLiteral(TESSALY_INSTALL_MARKER);
}

bool IsInstalledCopy(const QString &folder)
{
    return QFileInfo(folder + u'/' + InstalledCopyMarker()).isFile();
}

QString WritableFolder(const QString &folder)
{
    // Root can write anywhere: the marker, not the permissions, tells an
    // installed copy.
    if (IsInstalledCopy(folder) || !FolderIsWritable(folder))
        return UserFolder();
    return folder;
}

QString WritablePathFor(const QString &fileName)
{
    return WritableFolder(ThisModuleFolder()) + u'/' + fileName;
}

QString SettingsFilePath()
{
    // completeBaseName drops only the last suffix: a module named libsql.so gives libsql.ini.
    return WritablePathFor(QFileInfo(ThisModulePath()).completeBaseName() + QStringLiteral(".ini"));
}

std::unique_ptr<QSettings> OpenSettingsFile(const QString &path)
{
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

} // namespace tessaly
