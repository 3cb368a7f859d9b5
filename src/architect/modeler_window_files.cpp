// The modeler window's model files and diagram exports.
#include "modeler_window.h"

#include "data_module.h"
#include "edit_filters.h"
#include "model.h"
#include "model_canvas.h"
#include "model_file.h"
#include "model_from_database.h"
#include "platform/prompt_service.h"
#include "sql_text.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tessaly {
namespace {

// The model filter is written as description|pattern pairs and goes to the data module's open and
// save dialogs, with the extension as their default; the database filter uses ";;" and goes to the
// prompt service's open dialog.
const QString kModelExtension = QStringLiteral("da3");
const QString kModelFilter = QStringLiteral("Database model files (*.DA3)|*.da3|All files (*.*)|*.*");
const QString kDatabaseFilter = QStringLiteral("Database files (*.db3 *.sdb *.sqb);;All files (*)");

} // namespace

void TfModelerWin::clearModel()
{
    // Emptying the box is part of clearing, not a change of the model.
    showDatabaseName(QString());
    setProjectPath(QString());
    // The box is emptied before the model, and retitle reads the box, so the title ends up as the
    // caption suffix alone.
    m_model->clear();
    retitle();
}

// The name as the model holds it, however long: the box's limit is for
// typing, and a longer name read from a file is saved back whole.
void TfModelerWin::showDatabaseName(const QString &name)
{
    // Blocks textChanged, whose handler in connectHandlers would write the name back into the
    // model and mark it modified.
    const QSignalBlocker quiet(m_dbName);
    m_dbName->setMaxLength(kDatabaseNameLength);
    ShowWhole(m_dbName, name);
}

bool TfModelerWin::readModel(const QString &file)
{
    const QString path = file; // clearing empties the project path it may refer to
    clearModel();
    // A missing or blank path still goes to ReadModelFile, so its error is reported; only the path
    // label is left untouched.
    const bool exists = !path.trimmed().isEmpty() && QFileInfo::exists(path);
    if (exists)
        m_path->setText(path);
    const ModelReadResult result = ReadModelFile(path, *m_model);
    // Every table read went through the new-table routine's cascade.
    for (size_t i = 0; i < m_model->tables().size(); ++i)
        advanceCascade();
    showDatabaseName(m_model->databaseName());
    // A failed read leaves the project path empty after clearing, so a later Save goes to Save As
    // instead of overwriting the file.
    if (result.read)
        setProjectPath(path);
    // Set directly because updateActions follows; an empty model is left unmodified there anyway.
    m_modified = false;
    m_canvas->redrawLinks();
    retitle();
    updateActions();
    // The error is shown even when part of the file was read, after the window already shows that
    // part.
    if (!result.error.isEmpty())
        showError(result.error, QStringLiteral("File: ") + path);
    return result.read;
}

bool TfModelerWin::writeModel(const QString &path)
{
    // The box is the source of the name on save, so the file holds the name as it is shown.
    m_model->setDatabaseName(m_dbName->text());
    const ModelWriteResult result = WriteModelFile(path, *m_model);
    // On failure the project path, path label and modified flag all stay as they were.
    if (!result.written) {
        showError(QStringLiteral("The model could not be saved."), result.error + QStringLiteral("\nFile: ") + path);
        return false;
    }
    setProjectPath(path);
    m_path->setText(path);
    setModified(false);
    // The file was written; the cut texts are only reported, one per line.
    if (!result.cutTexts.isEmpty()) {
        Prompts().warning(QStringLiteral("Some texts were longer than a model file holds and were saved cut:"),
                          result.cutTexts.join(u'\n'), QStringLiteral("Warning"));
    }
    return true;
}

void TfModelerWin::onNewProject()
{
    if (!mayDiscardChanges())
        return;
    clearModel();
    // "***" in the path label means the model has no file yet.
    m_path->setText(QStringLiteral("***"));
    setModified(false);
}

void TfModelerWin::onLoad()
{
    if (!mayDiscardChanges())
        return;
    Tdm *dm = DataModule();
    // Without a data module there is no dialog and nothing changes.
    if (!dm || !dm->OpenFileDialog(kModelExtension, kModelFilter, QStringLiteral("Open project")))
        return;
    readModel(dm->openFileName());
}

void TfModelerWin::onModelFromDb()
{
    if (!mayDiscardChanges())
        return;
    const QString path = Prompts().openFileName(QStringLiteral("Model from database"), kDatabaseFilter);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    const ModelFromDatabaseResult result =
        ReadModelFromDatabase(path, PluginPath(QStringLiteral("libsqlite3.so")), *m_model);
    if (!result.read) {
        showError(QStringLiteral("The model could not be read from the database."),
                  result.error + QStringLiteral("\nFile: ") + path);
        return;
    }
    // A new, unsaved model: saving it asks for a file.
    setProjectPath(QString());
    m_path->setText(QStringLiteral("***"));
    showDatabaseName(m_model->databaseName());
    m_canvas->redrawLinks();
    retitle();
    // Marked modified so that closing or opening another model asks before the read model is lost.
    setModified(true);
    if (!result.notes.isEmpty()) {
        Prompts().info(QStringLiteral("Some parts of the database could not be expressed in the model:"),
                       result.notes.join(u'\n'), QStringLiteral("Model from database"));
    }
}

void TfModelerWin::onSave()
{
    // A blank path (new model, failed read or model from a database) goes through Save As.
    if (m_projectPath.trimmed().isEmpty()) {
        onSaveAs();
        return;
    }
    writeModel(m_projectPath);
}

void TfModelerWin::onSaveAs()
{
    Tdm *dm = DataModule();
    if (!dm)
        return;
    dm->setSaveDialogTitle(QStringLiteral("Save project as..."));
    if (dm->SaveFileDialog(kModelExtension, kModelFilter))
        writeModel(dm->saveFileName());
}

void TfModelerWin::exportDiagram(const QString &title, const QString &filter, const QString &extension, bool svg)
{
    QString path = Prompts().saveFileName(title, filter);
    if (path.isEmpty())
        return;
    // The extension is added only when the name has none: "diagram" becomes "diagram.png", "a.b"
    // stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + extension;
    QString error;
    const bool written = svg ? m_canvas->exportSvg(path, &error) : m_canvas->exportPng(path, &error);
    if (!written)
        showError(QStringLiteral("The diagram could not be exported."), error + QStringLiteral("\nFile: ") + path);
}

void TfModelerWin::onExportPng()
{
    exportDiagram(QStringLiteral("Export diagram as PNG"), QStringLiteral("PNG images (*.png);;All files (*)"),
                  QStringLiteral("png"), false);
}

void TfModelerWin::onExportSvg()
{
    exportDiagram(QStringLiteral("Export diagram as SVG"), QStringLiteral("SVG drawings (*.svg);;All files (*)"),
                  QStringLiteral("svg"), true);
}

} // namespace tessaly
