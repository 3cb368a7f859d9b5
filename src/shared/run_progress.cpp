#include "run_progress.h"

#include <QApplication>
#include <QProgressDialog>

namespace tessaly {
namespace {

// Events are let through this often: the windows stay responsive, the
// engine keeps nearly all of its time.
constexpr qint64 kEventsEveryMs = 40;

} // namespace

RunProgress::RunProgress(QWidget *window) : m_window(window)
{
    m_running.start();
}

RunProgress::~RunProgress()
{
    delete m_dialog.data();
}

QProgressDialog *RunProgress::dialog() const
{
    return m_dialog.data();
}

void RunProgress::starting(const QString &statement)
{
    m_statement = statement;
    if (m_dialog)
        updateText();
}

bool RunProgress::carryOn()
{
    if (m_stopped)
        return false;
    if (!m_dialog) {
        if (m_running.elapsed() < kShowAfterMs)
            return true;
        show();
    } else if (m_lastEvents.elapsed() < kEventsEveryMs) {
        return true;
    }
    updateText();
    m_lastEvents.start();
    // Window-system events may come through a socket notifier: only
    // timers wait.
    QApplication::processEvents(QEventLoop::X11ExcludeTimers);
    m_stopped = !m_dialog || m_dialog->wasCanceled();
    return !m_stopped;
}

void RunProgress::show()
{
    m_dialog = new QProgressDialog(m_window);
    m_dialog->setObjectName(QStringLiteral("RunProgress"));
    m_dialog->setWindowTitle(QStringLiteral("Running SQL"));
    m_dialog->setCancelButtonText(QStringLiteral("Stop"));
    m_dialog->setRange(0, 0); // how long it takes is not known
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    updateText();
    m_dialog->show();
}

void RunProgress::updateText()
{
    const qint64 seconds = m_running.elapsed() / 1000;
    if (seconds == m_shownSeconds && m_dialog->labelText().endsWith(m_statement))
        return;
    m_shownSeconds = seconds;
    m_dialog->setLabelText(QStringLiteral("Running for %1 s:\n%2").arg(seconds).arg(m_statement));
}

} // namespace tessaly
