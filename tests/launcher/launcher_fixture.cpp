/*
 * Test helpers for the launcher. PluginFolder fills a temporary folder with copies of built
 * plug-ins or plain text files, and lists its names in the order readdir gives them. LauncherTest
 * builds a bar that uses private settings and help paths and counts quit requests; TearDown
 * destroys that bar, clears the scripted prompts and flushes pending events. MappedFilesUnder
 * reads /proc/self/maps to find libraries still loaded from a folder, and WaitFor polls a
 * condition while keeping the event loop running.
 */
#include "launcher_fixture.h"

#include "test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QThread>
#include <dirent.h>

namespace tessaly::test {

// m_path is taken from m_dir, which works because m_dir is declared before m_path.
PluginFolder::PluginFolder() : m_path(m_dir.path()) {}

void PluginFolder::addTestPlugin(const QString &builtName, const QString &name)
{
    // The source name is always builtName plus ".so", and the copy may get any name, so a test
    // plug-in can pose as a tool such as sqlmgr.so.
    const QString source = QStringLiteral(LAUNCHER_PLUGIN_DIR "/") + builtName + QStringLiteral(".so");
    // A failed ASSERT returns only from this helper; the test records the failure and goes on.
    ASSERT_TRUE(QFile::copy(source, m_path + u'/' + name)) << source.toStdString();
}

void PluginFolder::addDeliverable(const QString &name)
{
    ASSERT_TRUE(QFile::copy(BinDir() + u'/' + name, m_path + u'/' + name)) << name.toStdString();
}

void PluginFolder::addText(const QString &name)
{
    // The text makes the file fail to load as a library.
    QFile file(m_path + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a library\n");
}

QStringList PluginFolder::directoryOrder(const char *prefix) const
{
    QStringList names;
    // Raw readdir keeps the file system's order, which QDir would sort. A folder that cannot be
    // opened gives an empty list, and "." and ".." never match the prefix.
    DIR *dir = opendir(QFile::encodeName(m_path).constData());
    while (const dirent *entry = dir ? readdir(dir) : nullptr) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.startsWith(QLatin1String(prefix)))
            names.append(name);
    }
    if (dir)
        closedir(dir);
    return names;
}

void LauncherTest::TearDown()
{
    // The bar and its windows go first, then the prompts are cleared and leftover events are
    // handled, so nothing carries into the next test.
    m_bar.reset();
    ScriptedPrompts().clear();
    ProcessEvents();
}

TfSQLite3Main &LauncherTest::createBar(const QString &folder)
{
    // The end callback only counts, so a test can check when and how often the bar asks to end.
    LauncherConfig config{folder, m_settingsPath, m_helpPath, [this] { ++m_quitRequests; }};
    // A second call replaces and destroys the previous bar.
    m_bar = std::make_unique<TfSQLite3Main>(std::move(config));
    return *m_bar;
}

void LauncherTest::writeLastWin(const QString &value)
{
    QSettings settings(m_settingsPath, QSettings::IniFormat);
    // QSettings writes the value to the file at the latest when it goes out of scope, before the
    // bar reads it.
    settings.setValue(QStringLiteral("INIT/LAST_WIN"), value);
}

QString LauncherTest::settingsValue(const QString &key) const
{
    return QSettings(m_settingsPath, QSettings::IniFormat).value(key).toString();
}

void LauncherTest::activateBar()
{
    m_bar->show();
    // Activation is set by hand, as the offscreen tests have no window manager, and ProcessEvents
    // delivers the resulting events.
    QApplication::setActiveWindow(m_bar.get());
    ProcessEvents();
}

QWidget *LauncherTest::visibleWindowNamed(const QString &name) const
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == name && window->isVisible())
            return window;
    }
    return nullptr;
}

QStringList MappedFilesUnder(const QString &folder)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList files;
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    // The trailing '/' keeps a sibling folder whose name starts with the same text from matching.
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf(prefix);
        // A library has several mapping lines, one per segment, so the path from the prefix to the
        // end of the line is added only once.
        if (at >= 0 && !files.contains(QString::fromUtf8(line.mid(at))))
            files.append(QString::fromUtf8(line.mid(at)));
    }
    return files;
}

bool WaitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // A condition that already holds returns at once. The timeout is checked only between rounds,
    // and each round handles events for up to 20 ms, then sleeps 5 ms.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace tessaly::test
