// A save that fails for any reason keeps the previous model file whole, and
// the window keeps its model and tells the user.
#include "modeler_fixture.h"

#include "model_file.h"
#include "platform/settings_file.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSettings>

#include <csignal>
#include <dirent.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessaly::test {
namespace {

// A small file system mounted over a folder for one test, unmounted after it.
class ScopedTmpfs {
public:
    ScopedTmpfs(const QString &folder, const char *options) : m_folder(folder.toLocal8Bit())
    {
        QDir().mkpath(folder);
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options) == 0;
    }
    ~ScopedTmpfs()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    bool makeReadOnly() const
    {
        return ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// Initial data rows on the model's first table until the model file holds
// about that many bytes.
void Enlarge(Tmodel &model, qsizetype bytes)
{
    Ttable &table = *model.tables().front();
    if (table.fields.empty())
        table.fields.push_back({model.newId(), Tfield_item{0, "V", "TEXT", "", "", "", 0, 0, false, false}});
    const int32_t field = table.fields.front().id;
    const QString value(1000, u'v');
    const int entries = int(bytes / 1000) + 1;
    QStringList row;
    for (int i = 0; i < entries; ++i) {
        row.append(Tdata_items::entry(field, value));
        if (row.size() == 10) {
            table.data.rows.append(row);
            row.clear();
        }
    }
    if (!row.isEmpty())
        table.data.rows.append(row);
}

// Whether the process holds a file open in folder: the save's new file, which
// may have no name yet (an unnamed temporary file shows as "(deleted)").
bool WritesInto(pid_t process, const QString &folder)
{
    const QByteArray fds = "/proc/" + QByteArray::number(process) + "/fd";
    bool found = false;
    if (DIR *dir = ::opendir(fds.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            char target[4096];
            const QByteArray link = fds + '/' + entry->d_name;
            const ssize_t size = ::readlink(link.constData(), target, sizeof target - 1);
            if (size > 0 && QString::fromLocal8Bit(target, size).startsWith(folder + u'/'))
                found = true;
        }
        ::closedir(dir);
    }
    return found;
}

class ModelSaveSafety : public ModelerFixture {
protected:
    // Opens the window with a one-table model saved at file; answers its bytes.
    QByteArray openSavedModel(const QString &file)
    {
        open();
        addTable(QStringLiteral("KEPT"));
        ScriptedPrompts().enqueue(file);
        run("actSaveAs");
        EXPECT_EQ(window->projectPath(), file);
        const QByteArray previous = FileBytes(file);
        EXPECT_FALSE(previous.isEmpty());
        ScriptedPrompts().clear();
        return previous;
    }

    // "Save project" fails: the old file stays, the error is shown, and the
    // model and its unsaved state stay in the window.
    void expectFailedSave(const QString &file, const QByteArray &previous)
    {
        const QByteArray model = ModelBytes(window->model());
        ASSERT_TRUE(enabled("actSave"));
        run("actSave");
        EXPECT_EQ(FileBytes(file), previous);
        const auto errors = prompts(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].instruction, QStringLiteral("The model could not be saved."));
        EXPECT_TRUE(errors[0].content.contains(file));
        const auto settings = OpenSettingsFile(SettingsFilePath());
        EXPECT_TRUE(settings->value(QStringLiteral("LAST_ERROR/MSG"))
                        .toString()
                        .contains(QStringLiteral("The model could not be saved.")));
        EXPECT_EQ(ModelBytes(window->model()), model);
        EXPECT_TRUE(window->isModified());
        EXPECT_TRUE(enabled("actSave"));
    }
};

TEST_F(ModelSaveSafety, a_save_killed_midway_leaves_the_previous_file_whole)
{
    const QString folderPath = path(QStringLiteral("killed"));
    QDir().mkpath(folderPath);
    const QString file = folderPath + QStringLiteral("/model.da3");
    const QByteArray previous = openSavedModel(file);
    Enlarge(window->model(), 16 << 20);
    send(3);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The save as the window runs it, in a process that gets killed.
        WriteModelFile(file, window->model());
        ::_exit(0);
    }
    // Killed as soon as the new file is begun beside the old one.
    QElapsedTimer waited;
    waited.start();
    while (!WritesInto(child, folderPath)) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            FAIL() << "the save ended before it could be killed";
        if (waited.elapsed() > 60000) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            FAIL() << "the save never began";
        }
        ::usleep(50);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(FileBytes(file), previous);

    // What the killed save left beside the file does not stop the next one.
    run("actSave");
    EXPECT_TRUE(prompts(QStringLiteral("error")).empty());
    EXPECT_EQ(FileBytes(file), ModelBytes(window->model()));
}

TEST_F(ModelSaveSafety, a_full_disk_leaves_the_previous_file_and_shows_the_error)
{
    const QString folderPath = path(QStringLiteral("full"));
    ScopedTmpfs disk(folderPath, "size=64k");
    const QString file = folderPath + QStringLiteral("/model.da3");
    if (!disk.mounted()) {
        // No mounting here: a file size limit stands in for the full disk.
        const QByteArray previous = openSavedModel(file);
        Enlarge(window->model(), 256 << 10);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit limit{64 << 10, 64 << 10};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
            ::_exit(WriteModelFile(file, window->model()).written ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(FileBytes(file), previous);
        return;
    }
    const QByteArray previous = openSavedModel(file);
    Enlarge(window->model(), 256 << 10);
    send(3);
    expectFailedSave(file, previous);
}

TEST_F(ModelSaveSafety, a_read_only_folder_leaves_the_previous_file_and_shows_the_error)
{
    const QString folderPath = path(QStringLiteral("readonly"));
    const bool root = ::geteuid() == 0;
    // As root only a read-only mount stops writes.
    std::optional<ScopedTmpfs> disk;
    if (root) {
        disk.emplace(folderPath, "size=1m");
        ASSERT_TRUE(disk->mounted()) << "a root test run must be able to mount a tmpfs";
    } else {
        QDir().mkpath(folderPath);
    }
    const QString file = folderPath + QStringLiteral("/model.da3");
    const QByteArray previous = openSavedModel(file);
    if (root)
        ASSERT_TRUE(disk->makeReadOnly());
    else
        ::chmod(folderPath.toLocal8Bit().constData(), 0555);
    addTable(QStringLiteral("NEW"));
    expectFailedSave(file, previous);
    if (!root)
        ::chmod(folderPath.toLocal8Bit().constData(), 0755);
}

} // namespace
} // namespace tessaly::test
