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
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString WritablePathFor(const QString &fileName)
{
    const QString folder = ThisModuleFolder();
    if (FolderIsWritable(folder))
        return folder + u'/' + fileName;
    return UserFolder() + u'/' + fileName;
}

QString SettingsFilePath()
{
    return WritablePathFor(QFileInfo(ThisModulePath()).completeBaseName() + QStringLiteral(".ini"));
}

std::unique_ptr<QSettings> OpenSettingsFile(const QString &path)
{
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

} // namespace tessaly
