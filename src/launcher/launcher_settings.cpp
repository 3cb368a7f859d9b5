/*
 * Keeps the launcher's small persistent state in its settings file: the last tool code under one
 * key and the latest escaped error under another. Each read or write opens the file afresh through
 * OpenSettingsFile, and each write syncs at once. A process-wide pointer holds the ErrorLog in
 * force: InstallErrorLog sets it and InstalledErrorLog answers it. Only the pointer is stored, so
 * the log must outlive its installation. ProgramConfig derives the launcher's folder and help page
 * from the running module's path.
 */
#include "launcher_settings.h"

#include "launcher_config.h"

#include "contracts/suite_contract.h"
#include "platform/module_library.h"
#include "platform/settings_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

namespace tessaly {
namespace {

constexpr char kLastWinKey[] = "INIT/LAST_WIN";
constexpr char kErrorKey[] = "LAST_ERROR/MSG";

// A function-local static, so the pointer is nullptr until the first install and needs no global
// constructor order.
const ErrorLog *&CurrentLog()
{
    static const ErrorLog *log = nullptr;
    return log;
}

} // namespace

int32_t ReadLastTool(const QString &settingsPath)
{
    const auto settings = OpenSettingsFile(settingsPath);
    bool ok = false;
    // The value is stored as a string: a missing key, blanks only or non-digits make toInt fail
    // (e.g. "abc" gives ok false), and the manager's tool code is answered.
    const int32_t code = settings->value(QString::fromLatin1(kLastWinKey)).toString().trimmed().toInt(&ok);
    return ok ? code : suite::kToolManager;
}

void WriteLastTool(const QString &settingsPath, int32_t toolCode)
{
    const auto settings = OpenSettingsFile(settingsPath);
    settings->setValue(QString::fromLatin1(kLastWinKey), QString::number(toolCode));
    // sync writes the file now rather than when the settings object goes away.
    settings->sync();
}

void ErrorLog::write(const QString &message) const
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    // Each write replaces the previous message, so only the latest error is kept; the stamp
    // follows the system locale's short date and long time.
    const QString stamp =
        locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat);
    const auto settings = OpenSettingsFile(m_settingsPath);
    settings->setValue(QString::fromLatin1(kErrorKey), stamp + QStringLiteral(": ") + message);
    settings->sync();
}

void ErrorLog::writeQuietly(const QString &message) const noexcept
{
    // A failure while logging is ignored: the program carries on.
    try {
        write(message);
    } catch (...) {
    }
}

const ErrorLog *InstalledErrorLog()
{
    return CurrentLog();
}

void InstallErrorLog(const ErrorLog *log)
{
    CurrentLog() = log;
}

LauncherConfig ProgramConfig()
{
    const QString program = ThisModulePath();
    const QFileInfo info(program);
    LauncherConfig config;
    config.folder = info.absolutePath();
    config.settingsPath = SettingsFilePath();
    // The help page sits next to the program under its base name: /opt/x/tessaly gives
    // /opt/x/tessaly.html.
    config.helpPath = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".html");
    config.quit = [] { QCoreApplication::quit(); };
    return config;
}

} // namespace tessaly
