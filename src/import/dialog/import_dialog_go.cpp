// "Go!": the target name, the import run with its progress row, the outcome.
#include "import_dialog.h"

#include "import_engine.h"
#include "input_value_dialog.h"
#include "platform/prompt_service.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>

namespace tessaly::import {

namespace {

// How often the copy lets the window paint and Stop be clicked.
constexpr int kRepaintEveryMs = 100;

} // namespace

void ImportDialog::onGo()
{
    // processEvents runs during an import, so a Go that arrives while m_running is set is ignored.
    if (!m_table || m_running)
        return;
    // The suggestion is the cleaned source name. AskValue returns the text as typed, so the target
    // may differ from it.
    QString target = CleanIdentifier(m_chosenTable);
    if (!AskValue(this, QStringLiteral("Import table"), QStringLiteral("Name the target table as..."), target))
        return;
    m_targetName = target;
    runImport(target);
}

void ImportDialog::runImport(const QString &target)
{
    ImportRequest request;
    request.target = target;
    request.table = m_table;
    request.withData = m_strucdata->isChecked();
    request.send = m_channel.send;
    request.sendRows = m_channel.sendRows;
    request.refusal = m_channel.refusal;
    // The engine calls this after each batch, and a false return stops the copy.
    request.progress = [this](int64_t rows) { return reportProgress(rows); };

    setRunning(true);
    ImportOutcome outcome;
    // An exception becomes a failed outcome with stopped false, so it is reported as an error.
    try {
        outcome = RunImport(request);
    } catch (const std::exception &error) {
        outcome.ok = false;
        outcome.message = QString::fromUtf8(error.what());
    }
    // ended is told the target after every run, good or failed. If it throws, the controls are
    // re-enabled before the exception goes on.
    try {
        if (m_channel.ended)
            m_channel.ended(target);
    } catch (...) {
        setRunning(false);
        throw;
    }
    setRunning(false);
    // Runs after the controls are re-enabled. The dialog closes only on success.
    reportOutcome(outcome);
}

void ImportDialog::reportOutcome(const ImportOutcome &outcome)
{
    // A stopped run is shown as information and other failures as errors. In both cases the dialog
    // stays open.
    if (!outcome.ok) {
        if (outcome.stopped)
            Prompts().info(outcome.message, {}, QStringLiteral("Import stopped"));
        else
            Prompts().error(outcome.message, {}, QStringLiteral("Import error"));
        return;
    }
    if (outcome.nonUtf8Values > 0) {
        Prompts().warning(QStringLiteral("%1 text value(s) were not valid UTF-8 and were stored as BLOBs, byte for byte.")
                              .arg(outcome.nonUtf8Values),
                          {}, QStringLiteral("Import"));
    }
    accept();
}

void ImportDialog::setRunning(bool running)
{
    m_running = running;
    // Cleared at both start and end, so a Stop from one run never carries into the next.
    m_stopRequested = false;
    // Structure-only runs copy no rows, so the progress row stays hidden.
    const bool withRows = running && m_strucdata->isChecked();
    m_progressText->setText(QStringLiteral("0 rows copied"));
    m_progress->setVisible(withRows);
    m_progressText->setVisible(withRows);
    m_stop->setVisible(withRows);
    m_stop->setEnabled(withRows);
    // Nothing else may touch the source while the copy reads it.
    for (QWidget *widget : std::initializer_list<QWidget *>{m_bgo, m_bdis, m_struconly, m_strucdata, m_tablist, m_bcan})
        widget->setEnabled(!running);
    if (running) {
        m_sinceRepaint.start();
        QApplication::processEvents(); // shows the progress row before the first rows
    } else {
        updateState();
    }
}

bool ImportDialog::reportProgress(int64_t rows)
{
    // If batches finish faster than every 100 ms, the label and event processing are skipped. A
    // Stop click is therefore only seen at the next 100 ms mark.
    if (m_sinceRepaint.elapsed() >= kRepaintEveryMs) {
        m_progressText->setText(QStringLiteral("%1 rows copied").arg(rows));
        QApplication::processEvents();
        m_sinceRepaint.restart();
    }
    return !m_stopRequested;
}

} // namespace tessaly::import
