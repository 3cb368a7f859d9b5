/*
 * Exercises the create-database dialog through CreateDbFixture. runDialog shows the dialog for a
 * script, runs the given steps inside it and returns whether a database was created and for which
 * path. File choices and overwrite answers come from scripted prompts that tests enqueue in order,
 * and prompts(kind) returns what was shown as title and text joined by a bar. Results are read
 * back from the target by query, by raw bytes or through the sqlite3 shell, and the editor caret
 * is checked after a failed statement. A last test checks the scan that tells whether a script
 * manages transactions itself.
 */
#include "create_db_fixture.h"

#include "database_creation.h"
#include "model.h"
#include "model_file.h"
#include "script_gen.h"
#include "sql_text.h"
#include "test_support.h"

// The QScintilla header uses the bare slots and signals words. Mapping them to Qt's Q_SLOTS and
// Q_SIGNALS just around this include lets it compile even where those keywords are switched off,
// and the undefs keep the mapping from reaching later headers.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tessaly::test {
namespace {

// Two statements, so a good run leaves two rows in sqlite_master, which several tests count.
const QString kTwoTables = QStringLiteral("CREATE TABLE a(x INTEGER);\nCREATE TABLE b(y TEXT);\n");

// Looks a line edit up by object name among the dialog's children; the result is null if no child
// has that name.
QLineEdit *Box(TfCreateDB &dialog, const char *name)
{
    return dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
}

using CreateDbDialog = CreateDbFixture;

TEST_F(CreateDbDialog, opens_with_the_database_name_and_no_library_then_create_waits_for_one)
{
    // A library beside the program would break the expectation that the driver box opens empty.
    ASSERT_FALSE(QFileInfo::exists(PluginPath(QStringLiteral("libsqlite3.so"))))
        << "the test program's folder must hold no engine library";
    // Two browse answers, taken in click order: first a path that does not exist, then the real
    // library.
    ScriptedPrompts().enqueue(path(QStringLiteral("missing.so")));
    ScriptedPrompts().enqueue(library());
    runDialog(kTwoTables, [&](TfCreateDB &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("  Create database"));
        EXPECT_EQ(Box(dialog, "e_database")->text(), PluginPath(QStringLiteral("shop.db3")));
        EXPECT_EQ(Box(dialog, "e_driver")->text(), QString());
        auto *collate = dialog.findChild<QComboBox *>(QStringLiteral("e_collate"));
        EXPECT_EQ(collate->currentText(), QString());
        // The list holds 25 collations, the last being DOS869, and none is chosen at first; the
        // working label starts hidden.
        EXPECT_EQ(collate->count(), 25);
        EXPECT_EQ(collate->itemText(24), QStringLiteral("DOS869"));
        EXPECT_FALSE(dialog.findChild<QLabel *>(QStringLiteral("LC"))->isVisible());
        EXPECT_FALSE(createEnabled(dialog));

        auto *browse = dialog.findChild<QToolButton *>(QStringLiteral("bBrowseDriver"));
        browse->click(); // a file that does not exist is not taken
        EXPECT_EQ(Box(dialog, "e_driver")->text(), QString());
        EXPECT_FALSE(createEnabled(dialog));
        browse->click();
        EXPECT_EQ(Box(dialog, "e_driver")->text(), library());
        EXPECT_TRUE(createEnabled(dialog));
    });
    // Compares only the filter, the part of the first open prompt before its first bar.
    EXPECT_EQ(prompts(QStringLiteral("open")).value(0).section(u'|', 0, 0),
              QStringLiteral("Shared libraries (*.so *.so.*);;All files (*)"));
}

TEST_F(CreateDbDialog, create_is_enabled_only_with_both_paths_and_an_existing_library)
{
    struct Case {
        QString database;
        QString driver;
        bool enabled;
    };
    const QString target = path(QStringLiteral("t.db3"));
    // A database path of blanks counts as empty; an unset driver, a missing file and a folder each
    // keep Create disabled.
    const Case cases[] = {
        {target, library(), true},
        {QStringLiteral("   "), library(), false},
        {target, QString(), false},
        {target, path(QStringLiteral("no_such_library.so")), false},
        {target, m_dir.path(), false}, // a folder is no library
    };
    runDialog(kTwoTables, [&](TfCreateDB &dialog) {
        for (const Case &c : cases) {
            Box(dialog, "e_database")->setText(c.database);
            Box(dialog, "e_driver")->setText(c.driver);
            // Prints both paths so a failing case can be told apart.
            EXPECT_EQ(createEnabled(dialog), c.enabled) << qPrintable(c.database + u'|' + c.driver);
        }
    });
}

TEST_F(CreateDbDialog, escape_and_cancel_close_without_creating)
{
    const QString target = path(QStringLiteral("never.db3"));
    // Escape and the cancel button both close the dialog. The result still carries the path that
    // was entered, though nothing was created and no file exists.
    const std::function<void(TfCreateDB &)> closers[] = {
        [](TfCreateDB &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
        [](TfCreateDB &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("AdvGlowButton2"))->click(); },
    };
    for (const auto &close : closers) {
        const CreateDbResult result = runDialog(kTwoTables, [&](TfCreateDB &dialog) {
            useTarget(dialog, target);
            close(dialog);
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_FALSE(result.created);
        EXPECT_EQ(result.path, target);
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

// A file that is no SQLite library: the open error shows and the dialog
// stays, ready for another library.
TEST_F(CreateDbDialog, failing_open_keeps_the_dialog)
{
    // The file exists but holds plain text, so opening it as a library fails.
    const QString notLibrary = path(QStringLiteral("not_a_library.so"));
    WriteFile(notLibrary, QByteArray("plain text"));
    const QString target = path(QStringLiteral("shop.db3"));
    const CreateDbResult result = runDialog(kTwoTables, [&](TfCreateDB &dialog) {
        useTarget(dialog, target);
        Box(dialog, "e_driver")->setText(notLibrary);
        clickCreate(dialog);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(createEnabled(dialog));
        const QStringList errors = prompts(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1);
        // Only the start of the message is fixed; more text may follow it.
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error during open database:|The file is not a SQLite library")))
            << qPrintable(errors[0]);
        // A real library then succeeds in the same dialog session, which shows the failed open
        // left the dialog usable.
        Box(dialog, "e_driver")->setText(library());
        clickCreate(dialog);
    });
    EXPECT_TRUE(result.created);
    EXPECT_EQ(QueryColumn(target, QStringLiteral("select count(*) from sqlite_master")), QStringList{"2"});
}

TEST_F(CreateDbDialog, browsing_for_the_database_takes_the_chosen_file)
{
    const QString chosen = path(QStringLiteral("chosen.db3"));
    ScriptedPrompts().enqueue(chosen);
    runDialog(kTwoTables, [&](TfCreateDB &dialog) {
        dialog.findChild<QToolButton *>(QStringLiteral("bBrowseDatabase"))->click();
        EXPECT_EQ(Box(dialog, "e_database")->text(), chosen);
    });
    EXPECT_EQ(prompts(QStringLiteral("save")).value(0).section(u'|', 0, 0),
              QStringLiteral("Database files (*.db3 *.sdb *.sqb);;All files (*)"));
}

// Scripts with and without transactions of their own, triggers and pragmas
// all give the tables they declare, in an ordinary rollback-journal file.
TEST_F(CreateDbDialog, creates_the_database_the_script_declares)
{
    struct Case {
        const char *name;
        QString script;
        QStringList tables;
    };
    const Case cases[] = {
        {"plain", kTwoTables, {"a", "b"}},
        {"own transaction", QStringLiteral("BEGIN;\nCREATE TABLE a(x);\nINSERT INTO a VALUES (1);\nCOMMIT;\n"), {"a"}},
        {"left open", QStringLiteral("BEGIN TRANSACTION;\nCREATE TABLE a(x);\n"), {"a"}},
        {"trigger",
         QStringLiteral("CREATE TABLE a(x);\nCREATE TABLE b(y);\nCREATE TRIGGER t AFTER DELETE ON a BEGIN\n"
                        "  DELETE FROM b WHERE y = OLD.x;\nEND;\nCREATE TABLE c(z);"),
         {"a", "b", "c"}},
        {"pragma", QStringLiteral("PRAGMA foreign_keys = ON;\nCREATE TABLE a(x);"), {"a"}},
        {"savepoint", QStringLiteral("SAVEPOINT s;\nCREATE TABLE a(x);\nRELEASE s;"), {"a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(QString::fromLatin1(c.name) + QStringLiteral(".db3"));
        const CreateDbResult result = runDialog(c.script, [&](TfCreateDB &dialog) {
            useTarget(dialog, target);
            clickCreate(dialog);
        });
        EXPECT_TRUE(result.created);
        EXPECT_EQ(result.path, target);
        // After success the dialog is closed and no error prompt was shown.
        EXPECT_FALSE(dialogLeftOpen());
        EXPECT_EQ(prompts(QStringLiteral("error")), QStringList());
        EXPECT_EQ(QueryColumn(target, QStringLiteral("select name from sqlite_master where type = 'table' "
                                                     "order by name")),
                  c.tables);
        EXPECT_EQ(QueryColumn(target, QStringLiteral("pragma integrity_check")), QStringList{"ok"});
        // The header's first 16 bytes are the magic text with its terminating zero; bytes 18 and
        // 19 are the file's write and read format versions. No leftover -journal file also means
        // no transaction was left hanging.
        const QByteArray header = FileBytes(target).left(20);
        EXPECT_EQ(header.left(16), QByteArray("SQLite format 3", 16));
        EXPECT_EQ(int(header[18]), 1); // rollback journal, not WAL
        EXPECT_EQ(int(header[19]), 1);
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("-journal")));
    }
}

// The label paints before the script runs: pending events are delivered
// once the panel is disabled and the label shown.
TEST_F(CreateDbDialog, shows_the_working_label_while_the_script_runs)
{
    // Both start opposite to what the test expects, so a timer that never fires fails it.
    bool seen = false;
    bool panelEnabled = true;
    const QString target = path(QStringLiteral("label.db3"));
    const CreateDbResult result = runDialog(kTwoTables, [&](TfCreateDB &dialog) {
        useTarget(dialog, target);
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("LC"));
        // A zero-delay timer fires only when events are processed. That happens inside clickCreate
        // once the label is up and the panel is disabled, and the timer records that state.
        QTimer::singleShot(0, &dialog, [&] {
            seen = label->isVisible() && label->text() == QStringLiteral("Creating database, please wait...");
            panelEnabled = dialog.findChild<QWidget *>(QStringLiteral("Panel1"))->isEnabled();
        });
        clickCreate(dialog);
        // Once create returns, the label is hidden again and the panel is enabled.
        EXPECT_FALSE(label->isVisible());
        EXPECT_TRUE(dialog.findChild<QWidget *>(QStringLiteral("Panel1"))->isEnabled());
    });
    EXPECT_TRUE(result.created);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(panelEnabled);
}

TEST_F(CreateDbDialog, overwrite_question_decides_about_an_existing_target)
{
    // Both answers run on the same existing file, which is rewritten as plain text each round; the
    // queue is cleared first so no leftover answer is used.
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "yes" : "no");
        ScriptedPrompts().clear();
        const QString target = path(QStringLiteral("existing.db3"));
        WriteFile(target, QByteArray("the old content"));
        ScriptedPrompts().enqueue(overwrite);
        const CreateDbResult result = runDialog(kTwoTables, [&](TfCreateDB &dialog) {
            useTarget(dialog, target);
            clickCreate(dialog);
        });
        // The question quotes the target path.
        EXPECT_EQ(prompts(QStringLiteral("confirm")),
                  QStringList{QStringLiteral("Database \"%1\" already exists. Overwrite it?|"
                                             "Confirm clicking on the \"YES\".")
                                  .arg(target)});
        EXPECT_EQ(result.created, overwrite);
        // No keeps the dialog open and the old bytes untouched; yes replaces them with the
        // two-table database.
        EXPECT_EQ(dialogLeftOpen(), !overwrite);
        if (overwrite) {
            EXPECT_EQ(QueryColumn(target, QStringLiteral("select count(*) from sqlite_master")), QStringList{"2"});
        } else {
            EXPECT_EQ(FileBytes(target), QByteArray("the old content"));
        }
    }
}

// The third statement fails: the caret goes just after the first character
// of that statement, the dialog closes, and the target stays as it was.
TEST_F(CreateDbDialog, failing_statement_places_the_caret_and_leaves_the_target)
{
    // CRLF line ends, leading spaces and blank lines shift the statement offsets, and the third
    // statement repeats table a and fails. third is the index of its first character, and the
    // caret must sit one past it; the script is ASCII, so that index matches Scintilla's byte
    // position.
    const QString script = QStringLiteral("CREATE TABLE a(x);\r\n\r\n  CREATE TABLE b(y);\r\n \r\n"
                                          "CREATE TABLE a(z);\r\nCREATE TABLE c(w);\r\n");
    const int third = int(script.indexOf(QStringLiteral("CREATE TABLE a(z)")));
    const QString target = path(QStringLiteral("target.db3"));
    const QByteArray oldJournal("stale journal bytes");
    // One round with no file, and one over an old database with a stale -wal file beside it, where
    // the overwrite question is answered yes.
    for (const bool oldFileThere : {false, true}) {
        SCOPED_TRACE(oldFileThere ? "old file" : "no file");
        ScriptedPrompts().clear();
        QByteArray oldBytes;
        if (oldFileThere) {
            MakeOldDatabase(target);
            oldBytes = FileBytes(target);
            WriteFile(target + QStringLiteral("-wal"), oldJournal);
            ScriptedPrompts().enqueue(true);
        }
        const CreateDbResult result = runDialog(script, [&](TfCreateDB &dialog) {
            useTarget(dialog, target);
            clickCreate(dialog);
        });
        EXPECT_FALSE(result.created);
        EXPECT_FALSE(dialogLeftOpen());
        EXPECT_EQ(prompts(QStringLiteral("error")),
                  QStringList{QStringLiteral("SQL command error:|table a already exists")});
        EXPECT_EQ(editor()->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS), third + 1);
        EXPECT_FALSE(editor()->hasSelectedText());
        // The target and its -wal file must match their old bytes exactly, or be absent when there
        // was none.
        EXPECT_EQ(QFileInfo::exists(target), oldFileThere);
        EXPECT_EQ(FileBytes(target), oldBytes);
        if (oldFileThere) {
            EXPECT_EQ(FileBytes(target + QStringLiteral("-wal")), oldJournal);
        }
    }
}

TEST_F(CreateDbDialog, collation_is_installed_only_when_named)
{
    // The first table names WIN1250, and the sorted copy can only be built if that collation
    // exists; the a then b order checked later comes from it.
    const QString script = QStringLiteral("CREATE TABLE a(t TEXT COLLATE WIN1250);\n"
                                          "INSERT INTO a VALUES ('b'), ('a');\n"
                                          "CREATE TABLE sorted AS SELECT t FROM a ORDER BY t;\n");
    struct Case {
        QString collation;
        bool created;
    };
    // A blank or whitespace-only name installs nothing, so the script fails on the collation and
    // no file is left.
    const Case cases[] = {{QStringLiteral("WIN1250"), true}, {QString(), false}, {QStringLiteral("   "), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.collation));
        ScriptedPrompts().clear();
        // The file name carries the collation's length, 7, 0 or 3, so each case gets its own
        // target.
        const QString target = path(QStringLiteral("collate%1.db3").arg(int(c.collation.size())));
        const CreateDbResult result = runDialog(script, [&](TfCreateDB &dialog) {
            useTarget(dialog, target);
            dialog.findChild<QComboBox *>(QStringLiteral("e_collate"))->setEditText(c.collation);
            clickCreate(dialog);
        });
        EXPECT_EQ(result.created, c.created);
        if (c.created) {
            EXPECT_EQ(QueryColumn(target, QStringLiteral("select t from sorted")), (QStringList{"a", "b"}));
        } else {
            EXPECT_EQ(prompts(QStringLiteral("error")),
                      QStringList{QStringLiteral("SQL command error:|no such collation sequence: WIN1250")});
            EXPECT_FALSE(QFileInfo::exists(target));
        }
    }
}

QString ShellDump(const QString &database, const QString &input = QStringLiteral(".dump\n"))
{
    // Runs the sqlite3 shell on the database with -bail and feeds the input on stdin. Closing the
    // write channel lets the shell reach its end. The result is standard output, or standard error
    // after a "<shell failed> " prefix when the shell does not finish within 60 seconds or exits
    // non-zero. With -bail, the first failing statement gives that exit.
    QProcess shell;
    shell.start(QStringLiteral(SQLITE3_SHELL), {QStringLiteral("-bail"), database});
    shell.write(input.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
        return QStringLiteral("<shell failed> ") + QString::fromUtf8(shell.readAllStandardError());
    return QString::fromUtf8(shell.readAllStandardOutput());
}

TEST_F(CreateDbDialog, sample_model_gives_the_database_of_the_sqlite3_shell)
{
    Tmodel model;
    const ModelReadResult read = ReadModelFile(QStringLiteral(SAMPLE_MODEL), model);
    ASSERT_TRUE(read.read) << qPrintable(read.error);
    QStringList lines;
    // Builds the sample model's creation script for the model's own database name.
    CreateScript(model, model.databaseName(), lines);
    // As the script window holds it: lines end in the editor's line feed
    // (the shell would drop carriage returns from its input anyway).
    const QString script = lines.join(u'\n');

    const QString byShell = path(QStringLiteral("shell.db3"));
    // Run by the shell, the script must print nothing and fail nowhere; its database is the
    // reference.
    EXPECT_EQ(ShellDump(byShell, script), QString());
    const QString target = path(QStringLiteral("dialog.db3"));
    const CreateDbResult result = runDialog(script, [&](TfCreateDB &dialog) {
        useTarget(dialog, target);
        clickCreate(dialog);
    });
    ASSERT_TRUE(result.created) << qPrintable(prompts(QStringLiteral("error")).join(u'\n'));
    const QString dump = ShellDump(target);
    EXPECT_TRUE(dump.contains(QStringLiteral("CREATE TRIGGER"))) << qPrintable(dump.left(400));
    EXPECT_TRUE(dump.contains(QStringLiteral("INSERT INTO"))) << qPrintable(dump.left(400));
    // The dump must hold triggers and inserts, so the comparison is not between empty files. Both
    // databases must dump identically, and the delete journal mode confirms a rollback-journal
    // file.
    EXPECT_EQ(dump, ShellDump(byShell));
    EXPECT_EQ(QueryColumn(target, QStringLiteral("pragma journal_mode")), QStringList{"delete"});
}

TEST(CreationScriptScan, finds_statements_that_must_not_run_inside_a_transaction)
{
    struct Case {
        const char *script;
        bool controls;
    };
    const Case cases[] = {
        {"CREATE TABLE a(x); INSERT INTO a VALUES (1);", false},
        {"create table a(x);\n  begin;\n", true},
        {"/* begin */ CREATE TABLE a(x); -- commit;\n", false},
        {"CREATE TABLE a(x); commit", true},
        {"CREATE TABLE a(x); END TRANSACTION;", true},
        {"CREATE TEMP TRIGGER t AFTER INSERT ON a BEGIN DELETE FROM a; SELECT 1; END; CREATE TABLE z(q);", false},
        {"CREATE TRIGGER t BEFORE DELETE ON a BEGIN SELECT RAISE(ROLLBACK, 'no'); END;", false},
        {"INSERT INTO a VALUES ('x; ROLLBACK; y');", false},
        {"CREATE TABLE a(x); VACUUM;", true},
        {"ATTACH 'x.db' AS x;", true},
        {"pragma journal_mode = wal; CREATE TABLE a(x);", true},
        {"SAVEPOINT s; CREATE TABLE a(x); RELEASE s;", true},
        {"EXPLAIN SELECT 1;", true},
        {"INSERT INTO a VALUES ('unterminated);", true},
    };
    // Prints the script of any case that fails.
    for (const Case &c : cases)
        EXPECT_EQ(ScriptControlsTransactions(QString::fromUtf8(c.script)), c.controls) << c.script;
}

} // namespace
} // namespace tessaly::test
