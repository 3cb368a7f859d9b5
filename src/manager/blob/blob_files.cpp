// The files the BLOB manager writes: saved values and the viewer's files.
#include "blob_files.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaly {
namespace {

const char kViewerFolderName[] = "tessaly-viewer";

// Types a desktop hands to an interpreter or runs: launchers, scripts,
// executables and installers.
const char *const kRunnableExtensions[] = {
    "desktop", "sh",  "bash", "zsh", "ksh", "csh",  "tcsh", "fish", "command", "run",    "bin",  "out",
    "elf",     "so",  "appimage", "jar", "jnlp", "py", "pyw", "pl",  "rb",      "php",    "lua",  "tcl",
    "js",      "exe", "com",  "bat", "cmd", "msi",  "ps1",  "vbs",  "scr",     "deb",    "rpm",  "flatpakref",
    "snap",    "x86_64"};

// The types a desktop runs or hands to a launcher, as it names them.
const char *const kRunnableTypes[] = {
    "application/x-desktop",       "application/x-executable",   "application/x-sharedlib",
    "application/x-shellscript",   "application/x-ms-dos-executable", "application/x-msdownload",
    "application/vnd.appimage",    "application/x-java-archive", "application/x-java-jnlp-file",
};

// Enough of the value for the content rules of the desktop's type database.
constexpr qsizetype kSniffBytes = 4096;

QString ViewerFileName(const QString &extension)
{
    return QStringLiteral("temp") + CleanViewerExtension(extension);
}

// The desktop picks a type by the file's name and, when that says nothing
// (an unknown or odd extension), by the first bytes.
bool DesktopTypeRuns(const QString &extension, const QByteArray &bytes)
{
    const QMimeType type =
        QMimeDatabase().mimeTypeForFileNameAndData(ViewerFileName(extension), bytes.left(kSniffBytes));
    for (const char *runnable : kRunnableTypes) {
        if (type.inherits(QLatin1String(runnable)))
            return true;
    }
    return false;
}

QString SystemError(const QString &path)
{
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

// The folder's own inode, not a link's: a directory of this user's that
// nobody else may enter.
bool IsPrivateFolder(const QString &path, QString *error)
{
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &info) != 0) {
        *error = SystemError(path);
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        *error = QStringLiteral("%1 is not a folder of this user.").arg(path);
        return false;
    }
    if ((info.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0) {
        *error = SystemError(path);
        return false;
    }
    return true;
}

QString PrivateBase()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) : runtime;
}

} // namespace

bool WriteBytesSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QString CleanViewerExtension(const QString &extension)
{
    QString clean = extension;
    clean.remove(u'*').remove(u'/').remove(u'\\');
    static const QRegularExpression dots(QStringLiteral("\\.{2,}"));
    return clean.replace(dots, QStringLiteral("."));
}

QString ViewerFolder(QString *error)
{
    const QString base = PrivateBase();
    if (base.isEmpty() || !QDir().mkpath(base)) {
        *error = QStringLiteral("There is no folder for temporary files of this user.");
        return {};
    }
    const QString folder = QDir(base).filePath(QLatin1String(kViewerFolderName));
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        *error = SystemError(folder);
        return {};
    }
    return IsPrivateFolder(folder, error) ? folder : QString();
}

QString WriteViewerFile(const QByteArray &bytes, const QString &extension, QString *error)
{
    const QString folder = ViewerFolder(error);
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(ViewerFileName(extension));
    if (!WriteBytesSafely(path, bytes, error))
        return {};
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner)) {
        *error = QStringLiteral("%1: cannot make it private.").arg(path);
        return {};
    }
    return path;
}

bool RunsWhenOpened(const QString &extension, const QByteArray &bytes)
{
    if (bytes.startsWith("#!") || bytes.startsWith("\x7f" "ELF"))
        return true;
    const QString type = CleanViewerExtension(extension).section(u'.', -1).toLower();
    for (const char *runnable : kRunnableExtensions) {
        if (type == QLatin1String(runnable))
            return true;
    }
    return DesktopTypeRuns(extension, bytes);
}

} // namespace tessaly
