#include "modeler_window.h"

#include "window_utils.h"

namespace tessaly {
namespace {

Handle g_rememberedWindow = 0;

} // namespace

TfModelerWin::TfModelerWin(Handle host, int32_t toolCode) : ToolMainWindow(host, toolCode)
{
    setObjectName(QStringLiteral("TfModelerWin"));
    setWindowTitle(QStringLiteral("SQLite3 database architect"));
    SetFormHint(this, QStringLiteral("S3MODEL"));
    LoadFormSize(this);
    KeepClearOfBar(this);
}

TfModelerWin::~TfModelerWin()
{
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

bool TfModelerWin::mayClose()
{
    SaveFormSize(this);
    return true;
}

void TfModelerWin::changeEvent(QEvent *event)
{
    ToolMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        g_rememberedWindow = HandleOf(this);
}

} // namespace tessaly
