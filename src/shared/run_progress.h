#pragma once

#include "data/script_results.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

namespace tessaly {

// What a running script shows once it has run for a moment: an
// application-modal dialog naming the statement that runs, with a Stop
// button that has the engine interrupt it. The engine asks this observer
// every few thousand steps, and then the windows get their events: they
// keep painting while the dialog keeps the user from starting other work.
// Timers wait for the end of the run, since what they start may use the
// busy connection.
class RunProgress final : public ScriptObserver {
public:
    // Shown after this long.
    static constexpr int kShowAfterMs = 300;

    explicit RunProgress(QWidget *window);
    ~RunProgress() override;
    RunProgress(const RunProgress &) = delete;
    RunProgress &operator=(const RunProgress &) = delete;

    void starting(const QString &statement) override;
    bool carryOn() override;

    // The dialog while it shows, else nullptr.
    QProgressDialog *dialog() const;

private:
    void show();
    void updateText();

    QPointer<QWidget> m_window;
    QElapsedTimer m_running;    // since the script started
    QElapsedTimer m_lastEvents; // since events were last processed
    QString m_statement;
    qint64 m_shownSeconds = -1;
    QPointer<QProgressDialog> m_dialog; // a child of the window, which may go first
    bool m_stopped = false;
};

} // namespace tessaly
