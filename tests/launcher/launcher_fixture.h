#pragma once

#include "launcher_bar.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tessaly::test {

// A temporary plug-in folder filled with copies of built plug-ins.
class PluginFolder {
public:
    PluginFolder();
    const QString &path() const { return m_path; }
    // Copies the test plug-in builtName (from the test plug-in folder) as name.
    void addTestPlugin(const QString &builtName, const QString &name);
    // Copies a deliverable of the build's output folder under its own name.
    void addDeliverable(const QString &name);
    // A file that is not a library.
    void addText(const QString &name);
    // The names matching pattern in the order the file system returns them.
    QStringList directoryOrder(const char *prefix) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// A launcher bar on a chosen folder with a settings file of its own; it
// counts the requests to end the program instead of ending it.
class LauncherTest : public ::testing::Test {
protected:
    void TearDown() override;

    TfSQLite3Main &createBar(const QString &folder);
    void writeLastWin(const QString &value);
    QString settingsValue(const QString &key) const;
    // Shows the bar and makes it the active window, as the desktop does.
    void activateBar();
    QWidget *visibleWindowNamed(const QString &name) const;

    QTemporaryDir m_settingsDir;
    QString m_settingsPath = m_settingsDir.filePath(QStringLiteral("tessaly.ini"));
    QString m_helpPath = m_settingsDir.filePath(QStringLiteral("tessaly.html"));
    std::unique_ptr<TfSQLite3Main> m_bar;
    int m_quitRequests = 0;
};

// Files of folder that the process has mapped (loaded libraries).
QStringList MappedFilesUnder(const QString &folder);
// Runs the event loop until condition holds or timeoutMs passed.
bool WaitFor(const std::function<bool()> &condition, int timeoutMs);

} // namespace tessaly::test
