#include "platform/suite_message.h"

#include <QCoreApplication>
#include <QWidget>

namespace tessaly {

intptr_t SendSuiteMessage(Handle receiver, int operation, intptr_t argument)
{
    QWidget *widget = LiveWidget(receiver);
    if (!widget)
        return 0;
    SuiteEvent event(operation, argument);
    QCoreApplication::sendEvent(widget, &event);
    return event.answer();
}

void PostSuiteMessage(Handle receiver, int operation, intptr_t argument)
{
    // Qt discards queued events of a receiver that is deleted before delivery.
    if (QWidget *widget = LiveWidget(receiver))
        QCoreApplication::postEvent(widget, new SuiteEvent(operation, argument));
}

} // namespace tessaly
