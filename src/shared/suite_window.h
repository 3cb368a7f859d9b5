#pragma once

#include "contracts/suite_contract.h"
#include "platform/suite_message.h"

#include <QEvent>
#include <QShowEvent>

namespace tessaly {

// A window of the suite: it receives suite messages through suiteMessage(),
// tells the forms inspector on its host (the launcher bar) when it is shown
// (88) and destroyed (89), and answers its owner (101) and kind (102).
template <class Base>
class SuiteWindow : public Base {
public:
    using Base::Base;

    ~SuiteWindow() override { SendSuiteMessage(m_host, suite::launcher::kInspectorRemove, HandleOf(this)); }

    Handle host() const { return m_host; }
    void setHost(Handle host) { m_host = host; }

protected:
    // The window that owns this one for the inspector: its tool main window,
    // or the launcher bar for a tool main window.
    virtual Handle suiteOwner() const { return m_host; }
    virtual int suiteKind() const = 0;
    // Operations beyond the common ones; unknown ones answer 0.
    virtual intptr_t suiteMessage(int operation, intptr_t argument)
    {
        Q_UNUSED(operation);
        Q_UNUSED(argument);
        return 0;
    }

    bool event(QEvent *event) override
    {
        if (event->type() != SuiteEvent::kType)
            return Base::event(event);
        auto *message = static_cast<SuiteEvent *>(event);
        message->setAnswer(answer(message->operation(), message->argument()));
        return true;
    }

    void showEvent(QShowEvent *event) override
    {
        Base::showEvent(event);
        if (!event->spontaneous())
            PostSuiteMessage(m_host, suite::launcher::kInspectorShow, HandleOf(this));
    }

private:
    intptr_t answer(int operation, intptr_t argument)
    {
        switch (operation) {
        case suite::window::kOwner:
            return suiteOwner();
        case suite::window::kKind:
            return suiteKind();
        default:
            return suiteMessage(operation, argument);
        }
    }

    Handle m_host = 0;
};

} // namespace tessaly
