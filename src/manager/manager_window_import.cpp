// The manager window's Import entries and the import callback.
#include "sql_text.h"
#include "text_buffer.h"
#include "window_utils.h"
#include "data_module.h"
#include "manager_window.h"
#include "manager_actions.h"
#include "platform/module_library.h"
#include "sqlite/sqlite_connection.h"

#include <QMenu>
#include <array>
#include <cstring>

namespace tessaly {
namespace {

// The launcher's import list: captions, each ended by CR LF. An empty
// caption keeps its line, so every later entry keeps its item's position.
QStringList AskImportItems(Handle host)
{
    std::array<char, suite::kImportListSize> buffer{};
    SendSuiteMessage(host, suite::launcher::kImportItems, reinterpret_cast<intptr_t>(buffer.data()));
    buffer.back() = 0;
    QStringList lines = QString::fromUtf8(buffer.data()).split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast(); // what follows the last line end
    return lines;
}

// What an import plug-in calls back: context is the manager window.
int32_t ImportCallback(intptr_t context, uint32_t command, const char *text)
{
    auto *window = qobject_cast<TfSQL3Window *>(LiveWidget(context));
    return window ? window->importCommand(command, text) : 0;
}

} // namespace

void TfSQL3Window::buildImportEntries()
{
    m_importItems = AskImportItems(host());
    m_importMenu->clear();
    m_importButtonMenu->clear();
    for (int i = 0; i < m_importItems.size(); ++i) {
        for (QMenu *menu : {m_importMenu, m_importButtonMenu}) {
            QAction *entry = menu->addAction(QStringLiteral("Import table from ") + m_importItems[i]);
            SetActionTag(entry, i);
            connect(entry, &QAction::triggered, this, [this, i] { guarded([this, i] { onImportEntry(i); }); });
        }
    }
}

void TfSQL3Window::onImportEntry(int index)
{
    const ModuleHandle module = SendSuiteMessage(host(), suite::launcher::kImportModule, index);
    if (!module)
        return;
    auto doImport = reinterpret_cast<suite::DoImportFunction>(ModuleExport(module, suite::kDoImportExport));
    if (doImport) {
        const int32_t item = int32_t(SendSuiteMessage(host(), suite::launcher::kImportItemIndex, index));
        doImport(ApplicationWindow(), &ImportCallback, HandleOf(this), item);
    }
    m_importReportsErrors = false;
    m_importError.clear();
    FreeModule(module);
}

int32_t TfSQL3Window::importCommand(uint32_t command, const char *text)
{
    // Called from the plug-in's code: nothing may escape into it.
    int32_t answer = 0;
    guarded([this, command, text, &answer] { answer = runImportCommand(command, text); });
    return answer;
}

int32_t TfSQL3Window::runImportCommand(uint32_t command, const char *text)
{
    switch (command) {
    case suite::import_command::kRunSql:
    case suite::import_command::kRunSqlToo:
        m_importError.clear(); // the reason handed over is always this command's
        return text ? runImportSql(QString::fromUtf8(text)) : 0;
    case suite::import_command::kRunRows:
        m_importError.clear();
        return text ? runImportRows(text) : 1;
    case suite::import_command::kReportsErrors:
        m_importReportsErrors = true;
        m_importError.clear();
        return 1;
    case suite::import_command::kLastError:
        return answerLastImportError(text);
    case suite::import_command::kImportEnded:
        m_actions->actRefresh->trigger();
        if (text)
            PendingSelectionName() = QString::fromUtf8(text);
        PostSuiteMessage(HandleOf(this), suite::manager::kSchemaChanged, kTableChanged);
        return 0;
    default:
        return 0;
    }
}

// Runs one step of an import on the data module; a refusal keeps the
// engine's reason for the plug-in to ask after.
template <class Step> int32_t TfSQL3Window::runImportStep(Step step)
{
    Tdm *dm = DataModule();
    if (!dm) {
        m_importError = QStringLiteral("The database is not open.");
        return 0;
    }
    if (step(*dm))
        return 1;
    m_importError = dm->errorContent();
    return 0;
}

int32_t TfSQL3Window::runImportSql(const QString &sql)
{
    return runImportStep([&](Tdm &dm) { return dm.ExecSQL(m_conn.get(), sql, m_importReportsErrors); });
}

int32_t TfSQL3Window::runImportRows(const char *text)
{
    return runImportStep([&](Tdm &dm) { return dm.ExecImportRows(m_conn.get(), text, m_importReportsErrors); });
}

int32_t TfSQL3Window::answerLastImportError(const char *text) const
{
    auto *message = reinterpret_cast<suite::ImportMessage *>(const_cast<char *>(text));
    if (!message || message->magic != suite::kImportMessageMagic || message->structSize < sizeof(suite::ImportMessage)
        || !message->buffer || message->capacity <= 0)
        return 0;
    CopyToBuffer(m_importError, message->buffer, message->capacity);
    return int32_t(std::strlen(message->buffer));
}

} // namespace tessaly
