#include "modeler_window.h"

#include "data_module.h"
#include "model.h"
#include "model_canvas.h"
#include "platform/prompt_service.h"
#include "sql_text.h"
#include "sql_window.h"
#include "window_utils.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QShowEvent>
#include <QToolTip>

namespace tessaly {
namespace {

Handle g_rememberedWindow = 0;

const QString kCaptionSuffix = QStringLiteral("  SQLite3 Database architect");
const QString kNotSavedQuestion =
    QStringLiteral("The current model is not saved, the changes will be lost. Continue?");

// Operations the link buttons, notes and editors post to this window.
constexpr int kEditLink = 1;
constexpr int kDeleteLink = 2;
constexpr int kModelChanged = 3;

// The architect's hint colour for the whole application. The pause before a
// hint shows is the launcher's style hint: a style made here would outlive
// the plug-in's code when the application ends.
void ApplyArchitectHints()
{
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, QColor(218, 234, 253));
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);
}

} // namespace

TfModelerWin::TfModelerWin(Handle host, int32_t toolCode)
    : ToolMainWindow(host, toolCode), m_model(std::make_unique<Tmodel>())
{
    setObjectName(QStringLiteral("TfModelerWin"));
    ApplyArchitectHints();
    buildActions();
    buildCentre();
    buildToolbar();
    buildMenus();
    connectHandlers();
    m_canvas->setOwnerWindow(HandleOf(this));
    SetFormHint(this, QStringLiteral("SQLITE3DA"));
    // A diagram wants room: the first size is most of the screen.
    LoadFormSize(this, ComfortableSize(AvailableSize(this)));
    setProjectPath(PluginPath(QStringLiteral("sample.da3")));
    m_path->setText(QStringLiteral("***"));
    retitle();
    updateActions();
}

TfModelerWin::~TfModelerWin()
{
    // The box loses the focus while it goes: that is no leaving to retitle for.
    m_dbName->disconnect(this);
    // The script window's farewell (89) reaches the launcher through this
    // window, so it goes while this window can still pass it on.
    delete m_scriptWindow.data();
    // The canvas follows the model's signals: it goes before the model.
    delete m_canvas;
    m_canvas = nullptr;
    if (g_rememberedWindow == HandleOf(this))
        g_rememberedWindow = 0;
}

Handle TfModelerWin::remembered()
{
    return g_rememberedWindow;
}

void TfModelerWin::forget()
{
    g_rememberedWindow = 0;
}

void TfModelerWin::guarded(const std::function<void()> &handler)
{
    RunGuarded(handler);
    updateActions();
}

void TfModelerWin::logError(const QString &message)
{
    LogLastError(message);
}

void TfModelerWin::showError(const QString &instruction, const QString &content)
{
    logError(content.isEmpty() ? instruction : instruction + u' ' + content);
    Prompts().error(instruction, content, QStringLiteral("Error"));
}

void TfModelerWin::setModified(bool modified)
{
    m_modified = modified;
    updateActions();
}

void TfModelerWin::updateActions()
{
    const bool any = !m_model->tables().empty() || !m_model->comments().empty();
    if (!any)
        m_modified = false;
    m_actCreateScript->setEnabled(any);
    m_actSaveAs->setEnabled(any);
    m_actSave->setEnabled(any && m_modified);
    m_actExportPng->setEnabled(any);
    m_actExportSvg->setEnabled(any);
}

void TfModelerWin::retitle()
{
    const QString title = m_dbName->text() + kCaptionSuffix;
    if (title == windowTitle())
        return;
    setWindowTitle(title);
    // Before the first showing the launcher learns the title from that.
    if (m_announced)
        PostSuiteMessage(host(), suite::launcher::kInspectorShow, HandleOf(this));
}

void TfModelerWin::setProjectPath(const QString &path)
{
    m_projectPath = path;
}

bool TfModelerWin::mayDiscardChanges()
{
    Tdm *dm = DataModule();
    if (!m_modified)
        return true;
    return dm ? dm->Confirm(kNotSavedQuestion)
              : Prompts().confirm(kNotSavedQuestion, QStringLiteral("Warning"));
}

intptr_t TfModelerWin::suiteMessage(int operation, intptr_t argument)
{
    switch (operation) {
    case kEditLink:
        guarded([this, argument] { editLinkById(int32_t(argument)); });
        return 0;
    case kDeleteLink:
        guarded([this, argument] { deleteLinkById(int32_t(argument)); });
        return 0;
    case kModelChanged:
        setModified(true);
        return 0;
    case suite::launcher::kInspectorShow:
        PostSuiteMessage(host(), suite::launcher::kInspectorShow, argument);
        return 0;
    case suite::launcher::kInspectorRemove:
        m_scriptWindow = nullptr;
        PostSuiteMessage(host(), suite::launcher::kInspectorRemove, argument);
        return 0;
    case suite::launcher::kToolActivated:
        return toolCode();
    default:
        return ToolMainWindow::suiteMessage(operation, argument);
    }
}

void TfModelerWin::changeEvent(QEvent *event)
{
    ToolMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        g_rememberedWindow = HandleOf(this);
}

void TfModelerWin::showEvent(QShowEvent *event)
{
    if (!event->spontaneous() && !m_shownOnce) {
        m_shownOnce = true;
        KeepClearOfBar(this);
        FitToScreen(this);
        guarded([this] { readModel(m_projectPath); });
    }
    ToolMainWindow::showEvent(event);
    m_announced = true;
}

bool TfModelerWin::mayClose()
{
    return mayDiscardChanges();
}

void TfModelerWin::closeEvent(QCloseEvent *event)
{
    ToolMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    SaveFormSize(this);
    const auto settings = OpenSettings();
    settings->setValue(QStringLiteral("INIT/LAST_PROJECT"), m_projectPath);
}

} // namespace tessaly
