#pragma once

#include "test_support.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace tessaly::test {

// Runs a script on a modal dialog of type T as soon as it is the active
// modal window, then rejects the dialog when the script left it open, so a
// test never hangs. Gives up waiting after timeoutMs.
template <class T> class ModalDriver {
public:
    using Script = std::function<void(T &)>;

    explicit ModalDriver(Script script, int timeoutMs = 5000) : m_script(std::move(script)), m_timeoutMs(timeoutMs)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    bool ran() const { return m_ran; }
    bool leftOpen() const { return m_leftOpen; }

private:
    void poll()
    {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            m_waited += m_timer.interval();
            if (m_waited >= m_timeoutMs)
                m_timer.stop();
            return;
        }
        m_timer.stop();
        m_ran = true;
        ProcessEvents(); // laid out and shown before the script looks
        m_script(*dialog);
        m_leftOpen = dialog->isVisible();
        if (m_leftOpen)
            dialog->reject();
    }

    Script m_script;
    QTimer m_timer;
    int m_timeoutMs;
    int m_waited = 0;
    bool m_ran = false;
    bool m_leftOpen = false;
};

} // namespace tessaly::test
