// The BLOB manager, opened from a manager window's grid on a real database.
#include "blob_files.h"
#include "blob_manager.h"
#include "hex_view.h"
#include "manager_fixture.h"
#include "modal_driver.h"
#include "platform/suite_message.h"
#include "sqlite/sqlite_connection.h"
#include "table_row_model.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace tessaly::test {
namespace {

using Script = ModalDriver<TfBlobman>::Script;

using BlobManagerDriver = ModalDriver<TfBlobman>;

// Finds a named child of the dialog. When the child is missing, it records a failure and still
// returns null.
template <class T> T *Child(QWidget &dialog, const char *name)
{
    T *child = dialog.findChild<T *>(QLatin1String(name));
    EXPECT_TRUE(child) << name;
    return child;
}

// Processes events after the click so that the effects of the click's handlers have run before the
// caller checks them.
void Click(QWidget &dialog, const char *button)
{
    Child<QPushButton>(dialog, button)->click();
    ProcessEvents();
}

// Returns the marker text when the file can't be opened, so comparisons fail visibly instead of
// matching an empty value.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // An ASSERT in a void helper only leaves the helper, so the calling test goes on after a
    // failure here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

int ModeOf(const QString &path)
{
    struct stat info {};
    // Uses lstat so that a symbolic link is examined itself and not followed. Only the permission
    // bits are kept; the result is -1 when the path is absent.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QByteArray Pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

// Lets the process's address space grow by at most bytes; answers the old limit.
rlimit LimitMemoryGrowth(long long bytes)
{
    rlimit old {};
    getrlimit(RLIMIT_AS, &old);
    long long sizeKb = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            // A line such as "VmSize:   123456 kB" gives 123456, the current address-space size in
            // kB.
            if (line.startsWith("VmSize:"))
                sizeKb = line.mid(7).trimmed().split(' ').value(0).toLongLong();
        }
    }
    rlimit small = old;
    // The new soft limit is the current size plus the allowed growth.
    small.rlim_cur = rlim_t(sizeKb * 1024 + bytes);
    // Nothing changes when the size couldn't be read or when the new soft limit wouldn't stay
    // under the hard limit.
    if (sizeKb > 0 && small.rlim_cur < old.rlim_max)
        setrlimit(RLIMIT_AS, &small);
    // Callers hand this value back to setrlimit once the limited step is over.
    return old;
}

std::vector<PromptRecord> RecordsOf(const char *kind)
{
    std::vector<PromptRecord> found;
    // Keeps the recorded order, so index 0 is the first prompt of that kind.
    for (const PromptRecord &record : ScriptedPrompts().records()) {
        if (record.kind == QLatin1String(kind))
            found.push_back(record);
    }
    return found;
}

// A manager-window fixture that gives each test its own runtime folder and keeps the path of the
// database under test.
class BlobManagerTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        // Viewer files go to the user's runtime folder; each test has its own.
        runtime.emplace();
        // The old value is kept so TearDown can restore it before the base fixture is torn down.
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
        ManagerFixture::TearDown();
    }

    // A table t(id, name, b) with rows 1..3; row 2 holds value in b.
    void openTable(const QByteArray &valueSql, const QString &table = QStringLiteral("t"),
                   const QString &column = QStringLiteral("b"))
    {
        // Double-quotes the names and doubles any inner quotes. For example, my "pics" becomes "my
        // ""pics""", so odd names still give valid SQL.
        const QString t = QStringLiteral("\"%1\"").arg(QString(table).replace(u'"', QStringLiteral("\"\"")));
        const QString c = QStringLiteral("\"%1\"").arg(QString(column).replace(u'"', QStringLiteral("\"\"")));
        // valueSql goes into the statement unquoted, as an SQL expression such as x'..', null,
        // 12345 or randomblob(n).
        path = makeDatabase(QStringLiteral("blobs.db3"),
                            QStringLiteral("create table %1(id integer primary key, name text, %2 blob);"
                                           "insert into %1 values(1, 'one', x'0102');"
                                           "insert into %1 values(2, 'two', %3);"
                                           "insert into %1 values(3, 'three', x'ff');")
                                .arg(t, c, QString::fromUtf8(valueSql)));
        connectTo(path);
        click({QStringLiteral("Tables"), table});
        // Row index 1, column index 2 is the b value of id 2.
        selectCell(1, 2);
    }
    void selectCell(int row, int column)
    {
        grid()->setFocus();
        grid()->setCurrentIndex(grid()->model()->index(row, column));
        ProcessEvents();
    }
    // Opens the BLOB manager on the current cell with actBlob and runs script on it.
    bool openBlobManager(const Script &script)
    {
        // The driver must exist before the action runs, and ran() is false when no BLOB manager
        // dialog was opened.
        BlobManagerDriver driver(script);
        run("actBlob");
        return driver.ran();
    }
    QStringList table(const QString &name = QStringLiteral("t")) const
    {
        // Each row comes back as id|name|type|hex, which the tests compare before and after an
        // action.
        return rowsOf(path, QStringLiteral("select id, name, typeof(b), hex(b) from \"%1\" order by id").arg(name));
    }
    QString viewerFolder() const { return QDir(runtime->path()).filePath(QStringLiteral("tessaly-viewer")); }

    // Optional, so that SetUp can make a fresh temporary folder for each test.
    std::optional<QTemporaryDir> runtime;
    QString path;

private:
    QByteArray m_oldRuntime;
};

TEST(BlobSizeText, groups_digits_by_three_with_blanks)
{
    // Each group of three digits is separated by a blank, and the unit stays "byte" for every
    // size.
    const std::pair<qint64, const char *> cases[] = {
        {0, "0 byte"},           {9, "9 byte"},           {999, "999 byte"},
        {1000, "1 000 byte"},    {1234567, "1 234 567 byte"}, {2147483647, "2 147 483 647 byte"},
    };
    for (const auto &[size, text] : cases)
        EXPECT_EQ(BlobSizeText(size), QLatin1String(text)) << size;
}

TEST(ViewerExtension, loses_stars_separators_and_runs_of_full_stops)
{
    // For example, "...../evil" loses its slash and the run of dots to give ".evil", and ".**"
    // keeps only the leading dot.
    const std::pair<const char *, const char *> cases[] = {
        {".pdf", ".pdf"},   {".*.pdf", ".pdf"},     {"...../evil", ".evil"}, {".\\..\\x", ".x"},
        {".tar.gz", ".tar.gz"}, {".a/b/c", ".abc"}, {".**", "."},
    };
    for (const auto &[typed, clean] : cases)
        EXPECT_EQ(CleanViewerExtension(QLatin1String(typed)), QLatin1String(clean)) << typed;
}

// What the dialog shows for each kind of stored value: BLOBs and texts as
// stored, a number as its text, NULL as nothing.
TEST_F(BlobManagerTest, shows_size_row_and_the_bytes_read_from_the_row)
{
    struct Case {
        const char *value;
        QByteArray bytes;
        const char *size;
    };
    // The size counts the stored bytes: the text 'hé' is three UTF-8 bytes, and both NULL and
    // zeroblob(0) give 0.
    const Case cases[] = {
        {"zeroblob(0)", {}, "0 byte"},
        {"x'000102030405060708'", QByteArray("\0\1\2\3\4\5\6\7\x08", 9), "9 byte"},
        {"null", {}, "0 byte"},
        {"12345", "12345", "5 byte"},
        {"'h\xc3\xa9'", "h\xc3\xa9", "3 byte"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Each case builds a fresh database. The window and the file are removed at the end of the
        // loop so the next openTable starts clean.
        openTable(c.value);
        const bool ran = openBlobManager([&](TfBlobman &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" blob field: t . b"));
            EXPECT_EQ(Child<QLabel>(dialog, "lSize")->text(), QLatin1String(c.size));
            EXPECT_EQ(Child<QLabel>(dialog, "lRowId")->text(), QStringLiteral("row ID: 2"));
            EXPECT_EQ(Child<HexView>(dialog, "hexView")->bytes(), c.bytes);
            EXPECT_TRUE(dialog.isModal());
            EXPECT_EQ(dialog.windowType(), Qt::Tool);
            EXPECT_EQ(dialog.width(), 500);
            EXPECT_EQ(dialog.minimumHeight(), 400);
            // The position is only bounded from below, so the dialog sits at least this far right
            // and down.
            EXPECT_GE(dialog.x(), 208);
            EXPECT_GE(dialog.y(), 88);
        });
        EXPECT_TRUE(ran);
        // Deleting the window before removing the file lets the next case connect to a new
        // database of the same name.
        delete window.data();
        QFile::remove(path);
    }
}

TEST_F(BlobManagerTest, holds_one_copy_of_a_large_value_shared_with_the_hex_view)
{
    // randomblob(1234567) gives the size text "1 234 567 byte" with its digits grouped.
    openTable("randomblob(1234567)");
    const QStringList before = table();
    openBlobManager([&](TfBlobman &dialog) {
        EXPECT_EQ(Child<QLabel>(dialog, "lSize")->text(), QStringLiteral("1 234 567 byte"));
        const QByteArray &shown = Child<HexView>(dialog, "hexView")->bytes();
        // Compares pointers, not contents: the hex view must show the dialog's own buffer and not
        // a copy.
        EXPECT_EQ(shown.constData(), dialog.bytes().constData());
        // The shown bytes must equal hex(b) as SQL reads it, which is field 3 of the row with id
        // 2.
        EXPECT_EQ(QString::fromLatin1(shown.toHex().toUpper()), before[1].section(u'|', 3));
    });
}

TEST_F(BlobManagerTest, double_click_on_a_blob_cell_and_the_action_open_it_with_its_suite_answers)
{
    openTable("x'cafe'");
    const QRect cell = grid()->visualRect(grid()->model()->index(1, 2));
    // Clearing first means the inspector checks below only see messages from this opening.
    host.received.clear();
    Handle dialogHandle = 0;
    BlobManagerDriver driver([&](TfBlobman &dialog) {
        dialogHandle = HandleOf(&dialog);
        // The dialog answers suite messages: its owner is the manager window and its kind is the
        // BLOB viewer.
        EXPECT_EQ(SendSuiteMessage(dialogHandle, suite::window::kOwner, 0), HandleOf(window));
        EXPECT_EQ(SendSuiteMessage(dialogHandle, suite::window::kKind, 0), suite::kBlobViewer);
        EXPECT_EQ(dialog.bytes(), QByteArray("\xca\xfe"));
    });
    // A user's double click: a click, then a press that comes as a double click.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    ProcessEvents();
    ASSERT_TRUE(driver.ran());
    // The host must have been told both that the dialog was shown and that it was removed, each
    // time with the dialog's handle.
    const std::pair<int, intptr_t> shown{suite::launcher::kInspectorShow, dialogHandle};
    const std::pair<int, intptr_t> gone{suite::launcher::kInspectorRemove, dialogHandle};
    EXPECT_NE(std::find(host.received.begin(), host.received.end(), shown), host.received.end());
    EXPECT_NE(std::find(host.received.begin(), host.received.end(), gone), host.received.end());

    // Row index 0 holds x'0102', so this checks that the action opens the newly selected cell and
    // not the one from before.
    selectCell(0, 2);
    EXPECT_TRUE(openBlobManager([](TfBlobman &dialog) { EXPECT_EQ(dialog.bytes(), QByteArray("\x01\x02")); }));
}

TEST_F(BlobManagerTest, a_row_gone_or_a_closed_connection_gives_the_error_dialog_and_no_window)
{
    openTable("x'01'");
    // The row is deleted in the file while the grid still shows it.
    rowsOf(path, QStringLiteral("delete from t where id = 2"));
    EXPECT_FALSE(openBlobManager([](TfBlobman &) {}));
    ASSERT_EQ(RecordsOf("error").size(), 1u);
    EXPECT_EQ(RecordsOf("error")[0].instruction, QStringLiteral("BLOB read error:"));

    ScriptedPrompts().clear();
    // A row id of -1, a closed connection and a missing connection each fail and add one error
    // record, three in all.
    EXPECT_FALSE(ShowBlobManager(window, window->connection(), QStringLiteral("t"), QStringLiteral("b"), -1));
    window->connection()->close();
    EXPECT_FALSE(ShowBlobManager(window, window->connection(), QStringLiteral("t"), QStringLiteral("b"), 1));
    EXPECT_FALSE(ShowBlobManager(window, nullptr, QStringLiteral("t"), QStringLiteral("b"), 1));
    EXPECT_EQ(RecordsOf("error").size(), 3u);
}

// Columns named rowid, _rowid_ and oid leave the grid no row ID (-1); the
// value of a row whose "rowid" column holds -1 must not open in its place.
TEST_F(BlobManagerTest, no_row_id_opens_nothing_even_where_a_column_is_named_rowid)
{
    // Ordinary columns take all three names SQLite knows for the row id, and each holds -1, so a
    // lookup by rowid = -1 would match this row.
    path = makeDatabase(QStringLiteral("hidden.db3"),
                        QStringLiteral("create table h(rowid, _rowid_, oid, b blob);"
                                       "insert into h values(-1, -1, -1, x'ab');"));
    connectTo(path);
    BlobManagerDriver driver([](TfBlobman &) {});
    EXPECT_FALSE(ShowBlobManager(window, window->connection(), QStringLiteral("h"), QStringLiteral("b"), -1));
    EXPECT_FALSE(driver.ran());
    ASSERT_EQ(RecordsOf("error").size(), 1u);
    EXPECT_EQ(RecordsOf("error")[0].instruction, QStringLiteral("BLOB read error:"));
}

TEST_F(BlobManagerTest, save_to_file_writes_exactly_the_bytes_over_an_old_file)
{
    // The old file is larger, so the 70000 written bytes must replace it completely with no old
    // tail left.
    const QByteArray bytes = Pattern(70000);
    openTable("x'" + bytes.toHex() + "'");
    const QString target = folder->filePath(QStringLiteral("saved.bin"));
    WriteFile(target, QByteArray(100000, 'o'));
    ScriptedPrompts().enqueue(target);
    openBlobManager([&](TfBlobman &dialog) { Click(dialog, "bSave"); });
    EXPECT_EQ(FileBytes(target), bytes);
    ASSERT_EQ(RecordsOf("save").size(), 1u);
    EXPECT_EQ(RecordsOf("save")[0].instruction, QStringLiteral("All files (*)"));
    EXPECT_TRUE(RecordsOf("error").empty());
    // No temporary or backup file is left beside the target.
    EXPECT_EQ(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("blobs.db3"), QStringLiteral("saved.bin")}));
}

// A write that fails half way (the file size limit of the process) shows the
// error and leaves the old file as it was.
TEST_F(BlobManagerTest, a_failed_save_shows_the_error_and_keeps_the_old_file_whole)
{
    // 200000 bytes exceed the 65536-byte file size limit set below, so the first save fails part
    // way through.
    openTable("x'" + Pattern(200000).toHex() + "'");
    const QString target = folder->filePath(QStringLiteral("old.bin"));
    WriteFile(target, "the old file");
    const QString missing = folder->filePath(QStringLiteral("no/such/folder/x.bin"));
    ScriptedPrompts().enqueue(target);
    ScriptedPrompts().enqueue(missing);
    openBlobManager([&](TfBlobman &dialog) {
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        // While the limit holds, SIGXFSZ is ignored, so the oversized write fails with an error
        // instead of the signal ending the process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 65536;
        setrlimit(RLIMIT_FSIZE, &small);
        Click(dialog, "bSave");
        // The limit and the handler are restored before the second save, which then fails on the
        // missing folder instead.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        Click(dialog, "bSave");
        EXPECT_TRUE(dialog.isVisible());
    });
    // Neither failure touches the old file or creates anything at the missing path.
    EXPECT_EQ(FileBytes(target), QByteArray("the old file"));
    EXPECT_FALSE(QFile::exists(missing));
    ASSERT_EQ(RecordsOf("error").size(), 2u);
    EXPECT_EQ(RecordsOf("error")[0].instruction, QStringLiteral("Save to file error:"));
    // The first error's text names the target path at its start.
    EXPECT_TRUE(RecordsOf("error")[0].content.startsWith(target)) << RecordsOf("error")[0].content.toStdString();
}

// "Show as...": the entry or the typed type, the file it writes in the
// private folder, whether Confirm is asked and what it answers.
TEST_F(BlobManagerTest, show_as_writes_a_private_file_and_asks_before_opening_runnable_types)
{
    struct Case {
        const char *value;    // SQL of the stored value
        const char *entry;    // menu entry
        QVariant typed;       // answer to "other..."
        const char *file;     // file written, empty when none
        QVariant confirmed;   // answer to Confirm; invalid when none is asked
        bool opened;
    };
    // Typed types are cleaned: " *.pdf " gives temp.pdf and "../evil" gives temp.evil, while a
    // blank answer writes nothing. Runnable types, or runnable content under an odd type, ask for
    // confirmation first, and the file opens only on a yes.
    const Case cases[] = {
        {"x'255044462d'", "miPdf", {}, "temp.pdf", {}, true},
        {"x'ffd8ff'", "miJpg", {}, "temp.jpg", {}, true},
        {"'hello'", "miHtm", {}, "temp.htm", {}, true},
        {"x'255044462d'", "miOther", QStringLiteral(" *.pdf "), "temp.pdf", {}, true},
        {"'x'", "miOther", QStringLiteral("../evil"), "temp.evil", {}, true},
        {"'x'", "miOther", QStringLiteral("..\\..\\x/y"), "temp.xy", {}, true},
        {"'[Desktop Entry]'", "miOther", QStringLiteral("desktop"), "temp.desktop", false, false},
        {"'[Desktop Entry]'", "miOther", QStringLiteral("desktop"), "temp.desktop", true, true},
        {"'echo hi'", "miOther", QStringLiteral("sh"), "temp.sh", false, false},
        {"'[Desktop Entry]'", "miOther", QStringLiteral("desktop."), "temp.desktop.", false, false},
        {"'[Desktop Entry]'", "miOther", QStringLiteral("xyz"), "temp.xyz", false, false},
        {"'x'", "miOther", QStringLiteral("AppImage"), "temp.AppImage", false, false},
        {"x'7f454c460201'", "miTxt", {}, "temp.txt", false, false},
        {"'#!/bin/sh'", "miTxt", {}, "temp.txt", false, false},
        {"'x'", "miOther", QStringLiteral("   "), "", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.typed.toString().toStdString() + " " + c.value);
        // Removing the viewer folder first means each case sees only the file it wrote.
        QDir(viewerFolder()).removeRecursively();
        openTable(c.value);
        // The stored value as hex, to compare with the bytes written to the viewer file.
        const QByteArray stored = rowsOf(path, QStringLiteral("select hex(b) from t where id = 2"))[0].toLatin1();
        ScriptedPrompts().clear();
        // Prompts are answered in order: the typed type first, then the confirmation.
        if (c.typed.isValid())
            ScriptedPrompts().enqueue(c.typed);
        if (c.confirmed.isValid())
            ScriptedPrompts().enqueue(c.confirmed);
        openBlobManager([&](TfBlobman &dialog) {
            auto *menu = Child<QMenu>(dialog, "pmViewers");
            EXPECT_EQ(Child<QPushButton>(dialog, "bShowAs")->menu(), menu);
            menu->findChild<QAction *>(QLatin1String(c.entry))->trigger();
            ProcessEvents();
        });
        const QString file = QDir(viewerFolder()).filePath(QLatin1String(c.file));
        const auto documents = RecordsOf("document");
        EXPECT_EQ(RecordsOf("confirm").size(), c.confirmed.isValid() ? 1u : 0u);
        EXPECT_EQ(documents.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(documents[0].instruction, file);
        }
        if (c.typed.isValid()) {
            ASSERT_EQ(RecordsOf("input").size(), 1u);
            EXPECT_EQ(RecordsOf("input")[0].title, QStringLiteral("Show blob field as..."));
            EXPECT_EQ(RecordsOf("input")[0].instruction, QStringLiteral("File type (extension):"));
        }
        EXPECT_TRUE(RecordsOf("error").empty());
        if (*c.file) {
            // Folder 0700 and file 0600 mean only the user can reach the viewer file.
            EXPECT_EQ(ModeOf(viewerFolder()), 0700);
            EXPECT_EQ(ModeOf(file), 0600);
            EXPECT_EQ(FileBytes(file).toHex().toUpper(), stored);
            EXPECT_EQ(QDir(viewerFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QLatin1String(c.file)});
        } else {
            // When no file is written, the folder may exist but must be empty.
            EXPECT_FALSE(QFile::exists(viewerFolder()) && !QDir(viewerFolder()).isEmpty());
        }
        // The runtime folder may hold nothing but the viewer folder.
        EXPECT_EQ(QDir(runtime->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QDir(viewerFolder()).exists() ? QStringList{QStringLiteral("tessaly-viewer")} : QStringList{});
        delete window.data();
        QFile::remove(path);
    }
}

TEST_F(BlobManagerTest, show_as_says_when_the_desktop_cannot_open_the_file)
{
    openTable("'text'");
    // Here the desktop refuses to open documents. That gives one info prompt with the file's path,
    // not an error, and the dialog stays open.
    ScriptedPrompts().setDocumentsOpen(false);
    openBlobManager([&](TfBlobman &dialog) {
        dialog.findChild<QAction *>(QStringLiteral("miTxt"))->trigger();
        ProcessEvents();
        EXPECT_TRUE(dialog.isVisible());
    });
    const auto infos = RecordsOf("info");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].instruction, QStringLiteral("Execute error!"));
    EXPECT_EQ(infos[0].content, QDir(viewerFolder()).filePath(QStringLiteral("temp.txt")));
}

// The viewer folder must be the user's own: a looser one is made private,
// a link in its place is refused and nothing is written through it.
TEST_F(BlobManagerTest, show_as_refuses_a_viewer_folder_that_is_a_link)
{
    openTable("'text'");
    QDir().mkpath(viewerFolder());
    ::chmod(QFile::encodeName(viewerFolder()).constData(), 0755);
    openBlobManager([](TfBlobman &dialog) { dialog.findChild<QAction *>(QStringLiteral("miTxt"))->trigger(); });
    EXPECT_EQ(ModeOf(viewerFolder()), 0700);
    EXPECT_EQ(RecordsOf("document").size(), 1u);

    QDir(viewerFolder()).removeRecursively();
    const QString elsewhere = folder->filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, viewerFolder()));
    ScriptedPrompts().clear();
    // With a link in the folder's place, the same action must give exactly one "Show blob error:"
    // and open no document.
    openBlobManager([](TfBlobman &dialog) { dialog.findChild<QAction *>(QStringLiteral("miTxt"))->trigger(); });
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_TRUE(RecordsOf("document").empty());
    ASSERT_EQ(RecordsOf("error").size(), 1u);
    EXPECT_EQ(RecordsOf("error")[0].instruction, QStringLiteral("Show blob error:"));
}

TEST(RunsWhenOpened, knows_launchers_scripts_and_executables_by_type_and_by_content)
{
    // Type matches ignore case, as ".SH" shows. Content checks catch #! and ELF headers under
    // harmless types, and a desktop entry under an unknown or odd type, but not under .txt.
    EXPECT_TRUE(RunsWhenOpened(QStringLiteral(".desktop"), "x"));
    EXPECT_TRUE(RunsWhenOpened(QStringLiteral(".SH"), "x"));
    EXPECT_TRUE(RunsWhenOpened(QStringLiteral(".jar"), "PK"));
    EXPECT_TRUE(RunsWhenOpened(QStringLiteral(".pdf"), "#!/usr/bin/env python"));
    EXPECT_TRUE(RunsWhenOpened(QStringLiteral(".jpg"), "\x7f" "ELF\x02"));
    // An unknown or odd type leaves the desktop to go by the content.
    EXPECT_TRUE(RunsWhenOpened(QStringLiteral(".desktop."), "[Desktop Entry]\nExec=xterm\n"));
    EXPECT_TRUE(RunsWhenOpened(QStringLiteral(".xyz"), "[Desktop Entry]\nExec=xterm\n"));
    EXPECT_FALSE(RunsWhenOpened(QStringLiteral(".txt"), "[Desktop Entry]\nExec=xterm\n"));
    EXPECT_FALSE(RunsWhenOpened(QStringLiteral(".pdf"), "%PDF-1.4"));
    EXPECT_FALSE(RunsWhenOpened(QStringLiteral(".txt"), ""));
}

// "Load from file" replaces exactly the value of that row, also under names
// that need quoting, and the grid shows the new value afterwards.
TEST_F(BlobManagerTest, load_from_file_replaces_the_value_and_nothing_else)
{
    // An empty file, four bytes holding NUL, a quote and 0xff, and 100000 patterned bytes. Each is
    // loaded under a plain name and under names that need quoting.
    const QByteArray contents[] = {QByteArray(), QByteArray("\0\1'\xff", 4), Pattern(100000)};
    const std::pair<QString, QString> names[] = {{QStringLiteral("t"), QStringLiteral("b")},
                                                 {QStringLiteral("my \"pics\""), QStringLiteral("the b")}};
    for (const auto &[tableName, column] : names) {
        for (const QByteArray &bytes : contents) {
            SCOPED_TRACE(tableName.toStdString() + " " + std::to_string(bytes.size()));
            openTable("'old'", tableName, column);
            const QString source = folder->filePath(QStringLiteral("source.bin"));
            WriteFile(source, bytes);
            ScriptedPrompts().enqueue(source);
            // The table name's quotes are doubled. The column names used here hold no quote, so
            // plain quoting is enough for them.
            const QString sql = QStringLiteral("select id, name, typeof(\"%1\"), hex(\"%1\") from \"%2\" order by id")
                                    .arg(column, QString(tableName).replace(u'"', QStringLiteral("\"\"")));
            QStringList expected = rowsOf(path, sql);
            // Only row id 2 may change, to type blob holding the file's hex. Even an empty file
            // gives blob, not null.
            expected[1] = QStringLiteral("2|two|blob|") + QString::fromLatin1(bytes.toHex().toUpper());
            bool closed = false;
            openBlobManager([&](TfBlobman &dialog) {
                Click(dialog, "bLoad");
                closed = !dialog.isVisible();
            });
            // A successful load closes the dialog.
            EXPECT_TRUE(closed);
            EXPECT_EQ(rowsOf(path, sql), expected);
            ASSERT_EQ(RecordsOf("open").size(), 1u);
            EXPECT_EQ(RecordsOf("open")[0].title, QStringLiteral("Insert file to blob field."));
            EXPECT_TRUE(RecordsOf("error").empty());
            // The grid keeps row id 2 current, and its cached value must already hold the new
            // bytes.
            EXPECT_EQ(grid()->currentRowId(), 2);
            const SqlValue *shown = grid()->rows()->valueAt(grid()->currentIndex().row(), 2);
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->bytes, bytes);
            delete window.data();
            QFile::remove(path);
            ScriptedPrompts().clear();
        }
    }
}

// Each way the database can refuse the new value: the error dialog, the
// dialog stays open, and the stored value is unchanged.
TEST_F(BlobManagerTest, a_refused_load_shows_the_error_and_keeps_the_dialog_open)
{
    // Each case spoils the state after the dialog has opened but before Load is clicked.
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"row deleted behind the grid", [this] { rowsOf(path, QStringLiteral("delete from t where id = 2")); }},
        {"read-only database",
         [this] { window->connection()->execute(QStringLiteral("pragma query_only = 1")); }},
        {"closed connection", [this] { window->connection()->close(); }},
        {"file gone", [this] { QFile::remove(folder->filePath(QStringLiteral("new.bin"))); }},
        // A sparse file of 3 GB is more than a statement can bind: refused
        // before it is read, so a process allowed 1 GB more memory still copes.
        {"file too large",
         [this] {
             QFile big(folder->filePath(QStringLiteral("new.bin")));
             // Resizing an empty file gives a 3 GB sparse file without writing its bytes.
             ASSERT_TRUE(big.resize(3LL * 1024 * 1024 * 1024));
         }},
    };
    for (const auto &[what, spoil] : cases) {
        SCOPED_TRACE(what);
        openTable("x'abcd'");
        const QString source = folder->filePath(QStringLiteral("new.bin"));
        WriteFile(source, "new bytes");
        ScriptedPrompts().clear();
        ScriptedPrompts().enqueue(source);
        const QStringList before = table();
        bool open = false;
        openBlobManager([&](TfBlobman &dialog) {
            spoil();
            // During the click the address space may grow by only 1 GB, so reading the whole 3 GB
            // file into memory would fail. The old limit is restored right after.
            const rlimit old = LimitMemoryGrowth(1024LL * 1024 * 1024);
            Click(dialog, "bLoad");
            setrlimit(RLIMIT_AS, &old);
            open = dialog.isVisible();
        });
        EXPECT_TRUE(open);
        const auto errors = RecordsOf("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].instruction, QStringLiteral("BLOB insert error:"));
        QStringList after = before;
        // Only the deletion case changes the table: row id 2 is gone and the rest stays as it was.
        if (QLatin1String(what) == QLatin1String("row deleted behind the grid"))
            after.removeAt(1);
        EXPECT_EQ(table(), after);
        delete window.data();
        QFile::remove(path);
    }
}

TEST_F(BlobManagerTest, ok_and_a_cancelled_load_write_nothing)
{
    openTable("x'abcd'");
    const QStringList before = table();
    openBlobManager([](TfBlobman &dialog) {
        // No file is queued for this prompt, so the load is cancelled, writes nothing and leaves
        // the dialog open.
        Click(dialog, "bLoad");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Child<QPushButton>(dialog, "bLoad")->toolTip(), QStringLiteral("Load from file."));
        // OK closes the dialog without writing anything.
        Click(dialog, "bOK");
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(table(), before);
    EXPECT_TRUE(RecordsOf("error").empty());
}

} // namespace
} // namespace tessaly::test
