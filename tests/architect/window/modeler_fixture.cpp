/*
 * Implements the test doubles and helpers declared in modeler_fixture.h. HostBar records every
 * suite message the window sends and copies the paths of opened databases while the message is
 * handled. ScriptedEditors records what each editor call was opened on, runs any hook, then
 * answers from a queue. ModelerFixture installs those editors in SetUp before a test calls open(),
 * and hands the canvas to them once the window exists. TearDown deletes the window and processes
 * events before uninstalling the editors.
 */
#include "modeler_fixture.h"

#include "data_module.h"
#include "model_file.h"
#include "platform/settings_file.h"
#include "test_support.h"

#include <QFile>
#include <QGraphicsObject>
#include <QLabel>
#include <QLineEdit>

namespace tessaly::test {

bool HostBar::got(int operation) const
{
    return std::any_of(received.begin(), received.end(),
                       [operation](const auto &message) { return message.first == operation; });
}

intptr_t HostBar::suiteMessage(int operation, intptr_t argument)
{
    received.emplace_back(operation, argument);
    // The argument is read as a pointer to UTF-8 text and copied at once; a zero argument is
    // skipped. Every message is answered with 0.
    if (operation == suite::launcher::kOpenDatabase && argument)
        openedDatabases.append(QString::fromUtf8(reinterpret_cast<const char *>(argument)));
    return 0;
}

bool ScriptedEditors::next()
{
    // Each call takes one answer; an empty queue means OK, so a test that queues nothing accepts
    // every editor.
    if (answers.empty())
        return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

bool ScriptedEditors::editTable(QWidget *, Tmodel &, Ttable &table, int page)
{
    // Before open() sets canvas, or when the table has no panel, panelVisible is false; visibility
    // is taken before the hook runs.
    const QGraphicsObject *panel = canvas ? canvas->panelOf(&table) : nullptr;
    calls.push_back({QStringLiteral("table"), &table, page, panel && panel->isVisible(), false});
    if (tableHook)
        tableHook(table);
    return next();
}

bool ScriptedEditors::editLink(QWidget *, Tmodel &model, Trel_def &link)
{
    // linkListed tells a link already in the model's list from one the window has not yet added.
    calls.push_back({QStringLiteral("link"), &link, -1, false, model.links().contains(&link)});
    return next();
}

bool ScriptedEditors::editComment(QWidget *, Tcomment &comment)
{
    calls.push_back({QStringLiteral("comment"), &comment, -1, false, false});
    if (commentHook)
        commentHook(comment);
    return next();
}

void ModelerFixture::SetUpTestSuite()
{
    // A function-local static: the data module is set up when the first suite starts and lives
    // until the program ends, shared by every suite using this fixture.
    static DataModuleLifetime lifetime;
}

void ModelerFixture::SetUp()
{
    // Each test starts without stored settings, so entries such as LAST_ERROR/MSG come from that
    // test only; emplace replaces the previous temporary folder with a fresh one.
    QFile::remove(SettingsFilePath());
    folder.emplace();
    ScriptedPrompts().clear();
    InstallModelEditors(&editors);
}

void ModelerFixture::TearDown()
{
    // The QPointer is null when a test has already closed or deleted the window, and deleting null
    // does nothing; events are processed so deferred deletions finish before the editors are
    // uninstalled.
    delete window.data();
    ProcessEvents();
    InstallModelEditors(nullptr);
    ScriptedPrompts().clear();
}

TfModelerWin *ModelerFixture::open()
{
    // The steps of the plug-in's window export.
    window = new TfModelerWin(HandleOf(&host), suite::kToolArchitect);
    window->announceCreated();
    window->show();
    // editTable needs the canvas to look up a table's panel.
    editors.canvas = window->canvas();
    ProcessEvents();
    return window;
}

QAction *ModelerFixture::action(const char *name) const
{
    auto *found = window->findChild<QAction *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void ModelerFixture::run(const char *name) const
{
    QAction *found = action(name);
    // A disabled action is skipped silently, as a user could not click it; events are processed
    // either way so work queued by the trigger has run.
    if (found && found->isEnabled())
        found->trigger();
    ProcessEvents();
}

intptr_t ModelerFixture::send(int operation, intptr_t argument) const
{
    const intptr_t answer = SendSuiteMessage(HandleOf(window.data()), operation, argument);
    ProcessEvents();
    return answer;
}

Ttable *ModelerFixture::addTable(const QString &name)
{
    // The hook names the table while its editor is open and is cleared afterwards so later table
    // edits keep their names. If the editor cancels, the result is the model's last table, or null
    // when there is none.
    editors.tableHook = [name](Ttable &table) { table.name = name; };
    run("actAddTable");
    editors.tableHook = nullptr;
    const auto &tables = window->model().tables();
    return tables.empty() ? nullptr : tables.back().get();
}

Trel_def *ModelerFixture::addLink(Ttable *master, Ttable *slave)
{
    // Emitting the canvas's drop signal takes the same path as dragging one table onto another;
    // the result is null when no link between these ids exists afterwards.
    Q_EMIT window->canvas()->tableDroppedOnTable(master, slave);
    ProcessEvents();
    return window->model().links().find(master->id, slave->id);
}

std::vector<PromptRecord> ModelerFixture::prompts(const QString &kind) const
{
    std::vector<PromptRecord> found;
    for (const PromptRecord &record : ScriptedPrompts().records()) {
        if (record.kind == kind)
            found.push_back(record);
    }
    return found;
}

QString ModelerFixture::dbNameText() const
{
    return window->findChild<QLineEdit *>(QStringLiteral("eDBName"))->text();
}

QString ModelerFixture::pathLabel() const
{
    return window->findChild<QLabel *>(QStringLiteral("dpath"))->text();
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray SmallModelBytes()
{
    Tmodel model;
    model.setDatabaseName(QStringLiteral("shop"));
    // Ids are fixed and counted up from 100: ORDERS gets 101 and its field 102, ITEMS 103 and 104,
    // the link 105, so every call yields the same bytes.
    int32_t id = 100;
    for (const char *name : {"ORDERS", "ITEMS"}) {
        auto table = std::make_unique<Ttable>();
        table->id = ++id;
        table->name = QString::fromLatin1(name);
        table->fields.push_back({++id, Tfield_item{0, "ID", "INTEGER", "", "", "", 0, 0, true, true}});
        model.addTable(std::move(table));
    }
    auto link = std::make_unique<Trel_def>();
    link->id = ++id;
    link->masterTableId = model.tables()[0]->id;
    link->slaveTableId = model.tables()[1]->id;
    link->name = QStringLiteral("orders_items");
    model.addLink(link);
    // A default comment is added so the file also holds a note.
    model.addComment(std::make_unique<Tcomment>());
    return ModelBytes(model);
}

} // namespace tessaly::test
