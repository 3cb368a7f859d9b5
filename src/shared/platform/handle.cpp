#include "platform/handle.h"

#include <QApplication>
#include <QWidget>

namespace tessaly {

Handle HandleOf(const QWidget *widget)
{
    return reinterpret_cast<Handle>(widget);
}

QWidget *LiveWidget(Handle handle)
{
    if (!handle)
        return nullptr;
    // Compare addresses before touching anything: the handle may be stale.
    const auto widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (HandleOf(widget) == handle)
            return widget;
    }
    return nullptr;
}

} // namespace tessaly
