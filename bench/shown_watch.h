#pragma once

// The start-up benchmarks' finish line: when the window of the given name gets
// its Show event, the program says "shown" and ends at once.
#include <QEvent>
#include <QObject>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace tessaly::bench {

class ShownWatch final : public QObject {
public:
    explicit ShownWatch(QString windowName) : m_windowName(std::move(windowName)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == m_windowName) {
            std::puts("shown");
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    QString m_windowName;
};

} // namespace tessaly::bench
