/*
 * Sets up the manager's main window and its Import menu. buildImportEntries asks the host for the
 * launcher's import captions, rebuilds the menu from them and hides the menu when there are none.
 * Closing is allowed only when ManagerMayClose agrees, and only then is the window size saved; all
 * other suite messages go to the base class.
 */
#include "fmw_sql3.h"

#include "close_protocol.h"
#include "dll_utils_window.h"

#include <QMenu>
#include <QMenuBar>
#include <array>

namespace tessaly {
namespace {

// The launcher's import list: captions, each ended by CR LF.
QStringList AskImportItems(Handle host)
{
    // Zero-filled, so the unused tail of the buffer ends the UTF-8 text.
    std::array<char, suite::kImportListSize> buffer{};
    const intptr_t count = SendSuiteMessage(host, suite::launcher::kImportItems, reinterpret_cast<intptr_t>(buffer.data()));
    if (count <= 0)
        return {};
    QStringList items = QString::fromUtf8(buffer.data()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The returned count caps the list: with count 2 and three captions in the buffer only the
    // first two are kept. SkipEmptyParts drops the empty piece after the last CR LF.
    return items.mid(0, int(count));
}

} // namespace

TfSQL3Window::TfSQL3Window(Handle host, int32_t toolCode) : ToolMainWindow(host, toolCode)
{
    setObjectName(QStringLiteral("TfSQL3Window"));
    setWindowTitle(QStringLiteral("SQLite3 database manager"));
    setMinimumSize(318, 280);
    SetFormHint(this, QStringLiteral("SQLITE3"));
    LoadFormSize(this);
    FitToScreen(this);
    KeepClearOfBar(this);
    m_importMenu = menuBar()->addMenu(QStringLiteral("Import"));
    m_importMenu->setObjectName(QStringLiteral("mImport"));
}

TfSQL3Window::~TfSQL3Window() = default;

void TfSQL3Window::buildImportEntries()
{
    m_importItems = AskImportItems(host());
    m_importMenu->clear();
    for (const QString &caption : std::as_const(m_importItems))
        m_importMenu->addAction(caption);
    // With no items the Import title disappears from the menu bar.
    m_importMenu->menuAction()->setVisible(!m_importItems.isEmpty());
}

void TfSQL3Window::updateActions()
{
}

void TfSQL3Window::showConnectPanel()
{
}

bool TfSQL3Window::mayClose()
{
    if (!ManagerMayClose())
        return false;
    // The size is saved only once closing is certain.
    SaveFormSize(this);
    return true;
}

intptr_t TfSQL3Window::suiteMessage(int operation, intptr_t argument)
{
    return ToolMainWindow::suiteMessage(operation, argument);
}

} // namespace tessaly
