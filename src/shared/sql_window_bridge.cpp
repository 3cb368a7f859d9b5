/*
 * Fetches the data module with DataModule() and forwards each call to it. When there is no module,
 * each function returns nullptr, an empty list or false, or does nothing.
 */
#include "sql_window_bridge.h"

#include "data_module.h"
#include "run_progress.h"

#include <QApplication>

// QScintilla's headers use the bare Qt keywords this build switches off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexersql.h>
#undef signals
#undef slots

namespace tessaly::sqlw {

QsciLexer *SqlSyntax()
{
    Tdm *dm = DataModule();
    return dm ? static_cast<QsciLexer *>(dm->SQLSyntax()) : nullptr;
}

QAction *CommonLoadAction()
{
    Tdm *dm = DataModule();
    return dm ? dm->actLoadSQL() : nullptr;
}

QAction *CommonSaveAction()
{
    Tdm *dm = DataModule();
    return dm ? dm->actSaveSQL() : nullptr;
}

void SetEditorTarget(QsciScintilla *editor)
{
    if (Tdm *dm = DataModule())
        dm->setCurrentEditor(editor);
}

bool RunScript(Handle owner, SqliteConnection *conn, QStringList &lines, QStringList *keywords, const QString &sql,
               const QString &objectName, int *errorAt, QWidget *window)
{
    Tdm *dm = DataModule();
    if (!dm)
        return false;
    // The progress object lives for the whole call, parented to the given window or else to the
    // active window.
    RunProgress progress(window ? window : QApplication::activeWindow());
    // Returns whatever the module's RunScript returns; lines, keywords and errorAt are filled by
    // it.
    return dm->RunScript(owner, conn, lines, keywords, sql, objectName, errorAt, &progress);
}

QStringList CompleteSQL(QsciScintilla *editor, Handle owner)
{
    Tdm *dm = DataModule();
    return dm ? dm->CompleteSQL(editor, owner) : QStringList();
}

} // namespace tessaly::sqlw
