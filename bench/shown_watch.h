#pragma once

// The start-up benchmarks' finish line: the window of the given name says
// "shown" when it gets its Show event and "painted" once its first paint is
// done (every child drawn), then the program ends at once. The painted one
// is what a user sees; work put off past the Show event but done before the
// first paint still counts.
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace tessaly::bench {

class ShownWatch final : public QObject {
public:
    explicit ShownWatch(QString windowName) : m_windowName(std::move(windowName)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->objectName() != m_windowName)
            return false;
        if (event->type() == QEvent::Show) {
            std::puts("shown");
            std::fflush(stdout);
        } else if (event->type() == QEvent::Paint && !m_painting) {
            // The children are drawn in the same pass, after the window.
            m_painting = true;
            QTimer::singleShot(0, [] {
                std::puts("painted");
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QString m_windowName;
    bool m_painting = false;
};

} // namespace tessaly::bench
