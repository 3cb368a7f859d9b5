/*
 * Lists the process's top-level windows as Handles and acts on them by handle; a handle with no
 * live widget gives an empty caption or does nothing.
 */
#include "platform/windows.h"

#include <QApplication>
#include <QWidget>

namespace tessaly {

QList<Handle> TopLevelWindows()
{
    QList<Handle> handles;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (widget->isWindow())
            handles.append(HandleOf(widget));
    }
    return handles;
}

QString WindowText(Handle window)
{
    const QWidget *widget = LiveWidget(window);
    return widget ? widget->windowTitle() : QString();
}

void BringToFront(Handle window)
{
    QWidget *widget = LiveWidget(window);
    if (!widget)
        return;
    // A minimized window needs showNormal to come back; show alone would leave it minimized.
    if (widget->isMinimized())
        widget->showNormal();
    else
        widget->show();
    widget->raise();
    widget->activateWindow();
}

} // namespace tessaly
