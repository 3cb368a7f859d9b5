#pragma once

#include "platform/handle.h"

#include <QStringList>

class QAction;
class QsciLexer;
class QsciScintilla;
class QWidget;

namespace tessaly {

class SqliteConnection;

// What the SQL window takes from the data module of its library, in one place.
namespace sqlw {

// The shared SQL highlighter with its table-name list; nullptr when the
// module has none (the window then highlights with a plain SQL lexer).
QsciLexer *SqlSyntax();
// The common "Open sql command" and "Save sql command" actions, or nullptr.
QAction *CommonLoadAction();
QAction *CommonSaveAction();
// Answer to operation 103: this editor's lines are the target of the pending load or save.
void SetEditorTarget(QsciScintilla *editor);
// Runs sql as the data module's RunScript does; once it has run for a moment
// a dialog over window (else the active window) says so and offers Stop.
bool RunScript(Handle owner, SqliteConnection *conn, QStringList &lines, QStringList *keywords, const QString &sql,
               const QString &objectName, int *errorAt = nullptr, QWidget *window = nullptr);
// The names completion offers, asked from the owner with operation 1 or 2.
QStringList CompleteSQL(QsciScintilla *editor, Handle owner);

} // namespace sqlw
} // namespace tessaly
