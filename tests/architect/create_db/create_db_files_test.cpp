/*
 * Checks how the create-database dialog deals with files: leftover rollback-journal, WAL and
 * shared-memory files beside the target, a folder that refuses writes and then allows them, and
 * where its temporary database lives and when it goes. Helpers make those leftovers with the
 * SQLite library directly, copying the companion files while a transaction or log is still open.
 * The tests then put the copies back beside the target before clicking create. Each dialog run
 * goes through the fixture's runDialog, with any prompt answers queued beforehand and the outcome
 * read back through QueryColumn.
 */
#include "create_db_fixture.h"

#include "data_module.h"
#include "sql_text.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <sqlite3.h>
#include <unistd.h>

namespace tessaly::test {
namespace {

// Every test feeds the dialog this script; the checks below expect exactly table fresh, holding
// 'one' and 'two' in id order.
const QString kScript = QStringLiteral("CREATE TABLE fresh(id INTEGER PRIMARY KEY, name TEXT);\n"
                                       "INSERT INTO fresh(name) VALUES ('one'), ('two');\n");

// What a crash in the middle of a write leaves beside a database: copies of
// its companion files taken while the transaction was still open.
struct Leftovers {
    // Bytes of the -journal, -wal and -shm files; a field stays empty when its case made no such
    // file, and empty fields are not written back beside the target.
    QByteArray journal;
    QByteArray wal;
    QByteArray shm;
};

// Runs one or more statements and records a non-fatal failure naming the SQL and SQLite's message;
// the message is freed whether or not one was set.
void Exec(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
    sqlite3_free(message);
}

// A hot journal: written without sync, its header is valid at once, and its
// pages would be played back into whatever file bears the database's name.
Leftovers HotJournal(const QString &database)
{
    // The old table's 500 rows of 200 characters span many pages, so the DELETE below puts many
    // original pages in the journal.
    MakeOldDatabase(database);
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    Exec(db, "PRAGMA synchronous=OFF; BEGIN; DELETE FROM old; CREATE TABLE extra(x);");
    // The copy is taken while the transaction is still open; the ROLLBACK that follows removes the
    // journal, so only this copy survives to be written back later.
    Leftovers left{FileBytes(database + QStringLiteral("-journal")), {}, {}};
    Exec(db, "ROLLBACK");
    sqlite3_close(db);
    return left;
}

// A write-ahead log whose frames hold the old database's pages.
Leftovers StaleWal(const QString &database)
{
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    // With automatic checkpoints off, the new pages stay as frames in the -wal file instead of
    // reaching the database file.
    Exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE old(n);"
             "INSERT INTO old VALUES (1), (2), (3);");
    // Copied before the close, because closing the last connection checkpoints the log into the
    // database and removes it.
    Leftovers left{{}, FileBytes(database + QStringLiteral("-wal")), FileBytes(database + QStringLiteral("-shm"))};
    sqlite3_close(db);
    return left;
}

using CreateDbFiles = CreateDbFixture;

TEST_F(CreateDbFiles, stale_journal_wal_and_shm_beside_the_target_give_a_clean_database)
{
    struct Case {
        const char *name;
        Leftovers (*make)(const QString &);
    };
    const Case cases[] = {{"hot journal", &HotJournal}, {"stale wal", &StaleWal}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts().clear();
        // Each case gets its own target named after the case, e.g. "hot journal" becomes
        // hot_journal.db3.
        const QString target = path(QString::fromLatin1(c.name).replace(u' ', u'_') + QStringLiteral(".db3"));
        const Leftovers left = c.make(target);
        // A case that produced neither a journal nor a log would prove nothing, so the test stops
        // here.
        ASSERT_FALSE(left.journal.isEmpty() && left.wal.isEmpty());
        for (const auto &[suffix, bytes] : {std::pair{"-journal", left.journal}, std::pair{"-wal", left.wal},
                                            std::pair{"-shm", left.shm}}) {
            if (!bytes.isEmpty())
                WriteFile(target + QLatin1String(suffix), bytes);
        }
        // The target file already exists, so the dialog asks whether to overwrite; this queued
        // answer says yes.
        ScriptedPrompts().enqueue(true); // overwrite
        const CreateDbResult result = runDialog(kScript, [&](TfCreateDB &dialog) {
            useTarget(dialog, target);
            clickCreate(dialog);
        });
        ASSERT_TRUE(result.created);
        EXPECT_EQ(QueryColumn(target, QStringLiteral("pragma integrity_check")), QStringList{"ok"});
        // Only fresh may be listed: a played-back journal or log would bring back the tables old
        // or extra.
        EXPECT_EQ(QueryColumn(target, QStringLiteral("select name from sqlite_master")), QStringList{"fresh"});
        EXPECT_EQ(QueryColumn(target, QStringLiteral("select name from fresh order by id")),
                  (QStringList{"one", "two"}));
    }
}

// A folder the test can make read-only and writable again: a read-only
// tmpfs mount as root (root writes through permissions), else permissions.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        // Only root tries a tmpfs mount, because root writes through permission bits; m_mounted
        // stays false when the mount fails, and the folder then falls back to permissions.
        m_mounted = geteuid() == 0 && Run({"mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", folder});
        setWritable(false);
    }
    // Made writable again before unmounting, so the fixture's temporary folder can be removed
    // afterwards.
    ~ReadOnlyFolder()
    {
        setWritable(true);
        if (m_mounted)
            Run({"umount", m_folder});
    }
    // Remounts the tmpfs if there is one, else sets permissions: the writable set gives read,
    // write and execute to owner and user, the read-only set keeps read and execute only.
    void setWritable(bool writable)
    {
        if (m_mounted)
            Run({"mount", "-o", writable ? "remount,rw" : "remount,ro", m_folder});
        else
            QFile::setPermissions(m_folder, writable ? QFile::Permissions(0x7755) : QFile::Permissions(0x5555));
    }

private:
    // The first element is the program and the rest are its arguments; the result is true only
    // when it ran and exited with 0, since QProcess::execute answers -2 or -1 when it could not
    // start or crashed.
    static bool Run(const QStringList &command)
    {
        return QProcess::execute(command.first(), command.mid(1)) == 0;
    }

    QString m_folder;
    bool m_mounted = false;
};

TEST_F(CreateDbFiles, read_only_folder_shows_access_denied_and_a_second_create_works)
{
    const QString folder = path(QStringLiteral("locked"));
    ReadOnlyFolder locked(folder);
    const QString target = folder + QStringLiteral("/shop.db3");
    const CreateDbResult result = runDialog(kScript, [&](TfCreateDB &dialog) {
        useTarget(dialog, target);
        clickCreate(dialog);
        // Prompts come back as instruction|content, so title and message are checked in one
        // string.
        const QStringList errors = prompts(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(
            QStringLiteral("Create database error:|Access denied to \"%1\"\n").arg(target)))
            << qPrintable(errors[0]);
        // Must be longer than the fixed prefix, so something has to follow the quoted path and
        // newline.
        EXPECT_GT(errors[0].size(), QStringLiteral("Create database error:|Access denied to \"%1\"\n")
                                        .arg(target)
                                        .size()); // the system's reason follows
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(createEnabled(dialog));
        EXPECT_FALSE(dialog.findChild<QLabel *>(QStringLiteral("LC"))->isVisible());
        EXPECT_FALSE(QFileInfo::exists(target));

        // Writes are allowed again while the dialog is still open, so the second click must
        // succeed where the first failed.
        locked.setWritable(true);
        clickCreate(dialog); // the temporary database is made anew
    });
    EXPECT_TRUE(result.created);
    EXPECT_FALSE(dialogLeftOpen());
    // Still only the one error from the first click: the second run added none.
    EXPECT_EQ(prompts(QStringLiteral("error")).size(), 1);
    EXPECT_EQ(QueryColumn(target, QStringLiteral("select count(*) from fresh")), QStringList{"2"});
    // Hidden files count too, so no journal or temporary file may be left beside the new database.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"shop.db3"});
}

// The user's temporary folder, pointed at a folder of the test's own for
// as long as it lives.
class OwnTemporaryFolder {
public:
    // m_dir is declared first and so exists before the body points TMPDIR at it; the previous
    // value is kept for the destructor.
    OwnTemporaryFolder() : m_old(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(m_dir.path())); }
    ~OwnTemporaryFolder()
    {
        // An empty saved value is treated as unset, so TMPDIR is removed rather than set to an
        // empty string.
        if (m_old.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_old);
    }
    QString path() const { return m_dir.path(); }
    // Hidden and system entries are included, so dot files and special files count as leftovers
    // too.
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// The folder the architect takes for its own: the program's.
QStringList ProgramFolderFiles()
{
    // PluginPath is used only for its folder; the file name x is never looked at.
    return QDir(QFileInfo(PluginPath(QStringLiteral("x"))).absolutePath())
        .entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST_F(CreateDbFiles, the_temporary_database_lives_in_the_temporary_folder_and_goes_after_every_run)
{
    OwnTemporaryFolder temporary;
    // QDir::tempPath must follow TMPDIR, or this folder would not be the one the dialog uses.
    ASSERT_EQ(QDir::tempPath(), temporary.path());
    // Removed before the snapshot, so the final comparison is not thrown off by a file left from
    // before the test.
    QFile::remove(PluginPath(QStringLiteral("temp3.~db"))); // what an older version left
    const QStringList programFiles = ProgramFolderFiles();
    // Three endings of a run: success, a script whose INSERT names a table that does not exist,
    // and a target in a folder that does not exist, so the final copy fails.
    struct Case {
        const char *name;
        QString script;
        QString target;
        bool created;
    } const cases[] = {
        {"success", kScript, path(QStringLiteral("made.db3")), true},
        {"failing script", kScript + QStringLiteral("INSERT INTO missing VALUES (1);\n"), path(QStringLiteral("no.db3")),
         false},
        {"failing copy", kScript, path(QStringLiteral("no_such_folder/x.db3")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts().clear();
        QStringList duringRun;
        const CreateDbResult result = runDialog(c.script, [&](TfCreateDB &dialog) {
            useTarget(dialog, c.target);
            clickCreate(dialog);
            // Taken right after the click returns, while a failed run still shows the dialog.
            duringRun = temporary.files();
            // A failed run leaves the dialog open; rejecting it lets runDialog return.
            if (dialog.isVisible())
                dialog.reject();
        });
        EXPECT_EQ(result.created, c.created);
        EXPECT_EQ(QFileInfo::exists(c.target), c.created);
        EXPECT_EQ(prompts(QStringLiteral("error")).isEmpty(), c.created);
        EXPECT_EQ(temporary.files(), QStringList());
        EXPECT_EQ(duringRun, QStringList()); // gone as soon as the run ended
        // The program's folder must not change in any run.
        EXPECT_EQ(ProgramFolderFiles(), programFiles);
    }
    EXPECT_EQ(QueryColumn(path(QStringLiteral("made.db3")), QStringLiteral("select count(*) from fresh")),
              QStringList{"2"});
}

TEST_F(CreateDbFiles, each_run_gets_a_temporary_database_of_its_own)
{
    OwnTemporaryFolder temporary;
    // Both creations share the suite's one data module.
    DatabaseCreation first(*DataModule()), second(*DataModule());
    ASSERT_TRUE(first.openTemporary(library(), QString()));
    ASSERT_TRUE(second.openTemporary(library(), QString()));
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
    for (const DatabaseCreation *creation : {&first, &second})
        EXPECT_EQ(QFileInfo(creation->temporaryPath()).absolutePath(), QFileInfo(temporary.path()).absoluteFilePath());
    EXPECT_EQ(temporary.files().size(), 2);
    // Discarding clears this creation's path and removes only its file; the other's stays.
    first.discard();
    EXPECT_TRUE(first.temporaryPath().isEmpty());
    EXPECT_EQ(temporary.files(), QStringList{QFileInfo(second.temporaryPath()).fileName()});
}

} // namespace
} // namespace tessaly::test
