#include "manager_fixture.h"

#include "data_module.h"
#include "platform/settings_file.h"
#include "test_support.h"
#include "text_buffer.h"

#include "qsci.h"
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <sqlite3.h>

namespace tessaly::test {

// Records each message in order, then answers only the import-list request. Each caption goes into
// the caller's buffer at argument followed by CRLF, with kImportListSize as the bound. The return
// is the caption count, so an empty list writes nothing and answers 0.
intptr_t HostBar::suiteMessage(int operation, intptr_t argument)
{
    received.emplace_back(operation, argument);
    if (operation != suite::launcher::kImportItems)
        return 0;
    for (const QString &caption : std::as_const(importCaptions))
        AppendToBuffer(caption + QStringLiteral("\r\n"), reinterpret_cast<char *>(argument), suite::kImportListSize);
    return importCaptions.size();
}

QString EngineLibrary()
{
    return BinDir() + QStringLiteral("/libsqlite3.so");
}

void ManagerFixture::SetUpTestSuite()
{
    // Function-local static: it is built during the first suite's setup and kept until the program
    // exits, so all fixtures in the run share it.
    static DataModuleLifetime lifetime;
}

void ManagerFixture::SetUp()
{
    // Removing the settings file makes stored sizes, the last database and the recent list start
    // empty in each test.
    QFile::remove(SettingsFilePath());
    // emplace destroys the previous temporary folder, with its databases, before making a new one.
    folder.emplace();
    ScriptedPrompts().clear();
}

void ManagerFixture::TearDown()
{
    // A window that a test already closed leaves the QPointer null, and deleting null does
    // nothing. Processing events afterwards runs deferred deletions before the next test starts.
    delete window.data();
    ProcessEvents();
    ScriptedPrompts().clear();
}

TfSQL3Window *ManagerFixture::open()
{
    // The steps of the plug-in's window export.
    window = new TfSQL3Window(HandleOf(&host), suite::kToolManager);
    window->announceCreated();
    window->buildImportEntries();
    window->updateActions();
    window->show();
    window->showConnectPanel();
    return window;
}

QString ManagerFixture::makeDatabase(const QString &name, const QString &script)
{
    const QString path = folder->filePath(name);
    sqlite3 *db = nullptr;
    // sqlite3_open creates a missing file and opens an existing one. Tests use this to run a
    // script on a database the window is already connected to, changing its data behind the
    // window's back.
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *error = nullptr;
    // EXPECT rather than ASSERT, so a bad script is reported with SQLite's message and the path is
    // still returned.
    EXPECT_EQ(sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    return path;
}

void ManagerFixture::connectTo(const QString &path, bool create)
{
    // Opens the window on demand, so a test can begin with connectTo alone.
    if (!window)
        open();
    window->findChild<QLineEdit *>(QStringLiteral("eDatabase"))->setText(path);
    window->findChild<QLineEdit *>(QStringLiteral("eDriver"))->setText(EngineLibrary());
    // The create box is only ever ticked here, never cleared.
    if (create)
        window->findChild<QCheckBox *>(QStringLiteral("cbCreate"))->setChecked(true);
    // While actConnect is disabled, for example when the engine path names no file, the trigger
    // does nothing.
    run("actConnect");
}

QAction *ManagerFixture::action(const char *name) const
{
    QAction *found = window->findChild<QAction *>(QString::fromLatin1(name));
    // A missing action is recorded as a failure, and null goes back to the caller.
    EXPECT_TRUE(found) << name;
    return found;
}

void ManagerFixture::run(const char *name) const
{
    action(name)->trigger();
    ProcessEvents();
}

SchemaTree *ManagerFixture::tree() const
{
    return window->findChild<SchemaTree *>(QStringLiteral("tree"));
}

DataGrid *ManagerFixture::grid() const
{
    return window->findChild<DataGrid *>(QStringLiteral("grid"));
}

QString ManagerFixture::memo() const
{
    return window->findChild<QsciScintilla *>(QStringLiteral("memo"))->text();
}

QTreeWidgetItem *ManagerFixture::node(const QStringList &path) const
{
    // Walks the path one level at a time, starting among the top-level items and taking the first
    // child whose column-0 text matches. For {"Tables","items","Triggers"} it finds the Tables
    // root, then its child items, then that node's Triggers folder. Any step that matches nothing,
    // or an empty path, gives null.
    QTreeWidgetItem *current = nullptr;
    for (const QString &text : path) {
        QTreeWidgetItem *next = nullptr;
        const int count = current ? current->childCount() : tree()->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem *child = current ? current->child(i) : tree()->topLevelItem(i);
            if (child->text(0) == text)
                next = child;
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return current;
}

void ManagerFixture::click(QTreeWidgetItem *target) const
{
    // An ASSERT in a void helper fails the test and returns from click when the node is null.
    ASSERT_TRUE(target);
    tree()->selectNode(target);
    // The signal is emitted by hand so the window's click handling runs without a mouse event. The
    // events processed afterwards let deferred loading finish.
    Q_EMIT tree()->itemClicked(target, 0);
    ProcessEvents();
}

QString ManagerFixture::selectedText() const
{
    const QTreeWidgetItem *selected = tree()->selectedNode();
    return selected ? selected->text(0) : QString();
}

QList<TfSQL3Window2 *> ManagerFixture::sqlWindows() const
{
    // Direct children only, in creation order, so the last entry is the newest SQL window.
    return window->findChildren<TfSQL3Window2 *>(QString(), Qt::FindDirectChildrenOnly);
}

TfSQL3Window2 *ManagerFixture::lastSqlWindow() const
{
    const QList<TfSQL3Window2 *> windows = sqlWindows();
    return windows.isEmpty() ? nullptr : windows.last();
}

QString ManagerFixture::lastSqlText() const
{
    TfSQL3Window2 *sql = lastSqlWindow();
    return sql ? sql->editor()->text() : QString();
}

void ManagerFixture::executeLastSqlWindow() const
{
    // Expects at least one SQL window to exist.
    lastSqlWindow()->runAction()->trigger();
    ProcessEvents();
}

QStringList ManagerFixture::rowsOf(const QString &path, const QString &sql) const
{
    QStringList rows;
    sqlite3 *db = nullptr;
    // Uses its own connection, separate from the window's, and closes it before returning.
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    // If prepare fails the statement stays null, so the loop is skipped and the result is empty.
    // Each column is read as text, and an SQL NULL becomes an empty string.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
        rows << values.join(u'|');
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace tessaly::test
