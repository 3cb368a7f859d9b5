/*
 * Runs the built program as a separate process. SetUp copies the executable into a PluginFolder,
 * so the test plug-ins added there sit beside it, and prepares a private runtime folder. start
 * launches it on the offscreen platform with XDG runtime and configuration folders under m_home.
 * TearDown kills and frees every process still running. The tests cover the program ending without
 * tools, a second start handing over to the first, where the settings file is placed, what the
 * install step marks, and the help page shipped beside the program.
 */
#include "launcher_fixture.h"
#include "test_support.h"

#include "platform/settings_file.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

using namespace tessaly::test;

namespace {

// The real program copied into a folder of its own, run under the offscreen
// platform with private runtime and configuration folders.
class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TESSALY_PROGRAM is a compile-time path to the built program; the copy is named tessaly.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_PROGRAM), m_folder.path() + QStringLiteral("/tessaly")));
        // The copy is set to read, write and execute for the owner, so it can be started.
        QFile::setPermissions(m_folder.path() + QStringLiteral("/tessaly"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(m_home.filePath(QStringLiteral("runtime")));
        // The XDG runtime folder is expected to be accessible by its owner only, hence the
        // 0700-style permissions.
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner |
                                                                              QFileDevice::WriteOwner |
                                                                              QFileDevice::ExeOwner);
    }

    void TearDown() override
    {
        // Processes still running get 3 seconds to end after kill; each QProcess is then deleted,
        // since m_started owns them.
        for (QProcess *process : m_started) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(3000);
            }
            delete process;
        }
    }

    QProcess *start()
    {
        auto *process = new QProcess;
        m_started.push_back(process);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        process->setProcessEnvironment(environment);
        process->start(m_folder.path() + QStringLiteral("/tessaly"), {});
        // EXPECT rather than ASSERT, because this helper returns a value.
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }

    // Starts the program with a manager whose window fails: the launcher logs
    // the error to its settings file. Answers the folder the file went to.
    QString folderOfTheErrorLog(bool installedCopy)
    {
        // The throwing plug-in poses as the manager, so the program logs an error to its settings
        // file.
        m_folder.addTestPlugin(QStringLiteral("throwing"), QStringLiteral("sqlmgr.so"));
        if (installedCopy) {
            // Opening the file for writing creates the empty marker that IsInstalledCopy looks
            // for.
            QFile marker(m_folder.path() + u'/' + tessaly::InstalledCopyMarker());
            EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
        }
        start();
        // The two places the settings file can go: beside the program, or under
        // XDG_CONFIG_HOME/tessaly.
        const QStringList folders = {m_folder.path(), m_home.filePath(QStringLiteral("config/tessaly"))};
        QString logged;
        // The WaitFor result is ignored; if no log appears within 10 seconds, the empty string is
        // returned and the caller's comparison fails.
        WaitFor(
            [&] {
                for (const QString &folder : folders) {
                    const QString path = folder + QStringLiteral("/tessaly.ini");
                    if (QSettings(path, QSettings::IniFormat).contains(QStringLiteral("LAST_ERROR/MSG")))
                        logged = folder;
                }
                return !logged.isEmpty();
            },
            10000);
        return logged;
    }

    PluginFolder m_folder;
    QTemporaryDir m_home;
    std::vector<QProcess *> m_started;
};

TEST_F(Program, without_tools_ends_by_itself)
{
    QProcess *process = start();
    ASSERT_TRUE(process->waitForFinished(10000)) << "still running";
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
}

TEST_F(Program, second_start_restores_the_running_one_and_ends)
{
    m_folder.addTestPlugin(QStringLiteral("window_only"), QStringLiteral("sqlmgr.so"));
    QProcess *first = start();
    // The socket name includes the user id. Waiting for it makes sure the first instance is
    // listening before the second one starts.
    const QString socket = m_home.filePath(QStringLiteral("runtime/tessaly-%1.socket").arg(getuid()));
    ASSERT_TRUE(WaitFor([&socket] { return QFile::exists(socket); }, 10000));
    QProcess *second = start();
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    // The test takes this text in stderr as a sign that a window was shown; the second start must
    // not show one.
    EXPECT_EQ(second->readAllStandardError().count("propagateSizeHints"), 0) << "the second start showed a window";
    // The first instance keeps running after the second one has ended.
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(Program, keeps_its_settings_beside_itself_in_a_build_folder)
{
    EXPECT_EQ(folderOfTheErrorLog(false), m_folder.path());
}

TEST_F(Program, an_installed_copy_keeps_its_settings_in_the_user_folder_whoever_runs_it)
{
    EXPECT_EQ(folderOfTheErrorLog(true), m_home.filePath(QStringLiteral("config/tessaly")));
    // With the marker present, no settings file may be created beside the program.
    EXPECT_FALSE(QFile::exists(m_folder.path() + QStringLiteral("/tessaly.ini")));
}

TEST(Install, marks_the_installed_folder_as_an_installed_copy)
{
    QTemporaryDir prefix;
    QProcess install;
    // Runs cmake --install on the build folder into a temporary prefix, allowing up to 120
    // seconds.
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    // The program is installed under INSTALL_LIBDIR/tessaly, and that folder must carry the
    // installed-copy marking while the build folder does not.
    const QString folder = prefix.filePath(QStringLiteral(INSTALL_LIBDIR "/tessaly"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/tessaly")));
    EXPECT_TRUE(tessaly::IsInstalledCopy(folder));
    EXPECT_FALSE(tessaly::IsInstalledCopy(BinDir())) << "the build folder is no installed copy";
    // The install leaves the folder read-only; let the temporary folder go.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(HelpPage, sits_beside_the_program_with_an_sql_reference)
{
    QFile page(BinDir() + QStringLiteral("/tessaly.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray text = page.readAll();
    // The help page beside the program must mention each of these SQL topics.
    for (const char *topic : {"CREATE TABLE", "SELECT", "PRAGMA table_info", "coalesce", "sqlite_master"})
        EXPECT_TRUE(text.contains(topic)) << topic;
}

} // namespace
