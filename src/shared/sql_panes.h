#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QAction;
class QColor;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QObject;
class QWidget;
class QsciScintilla;

namespace tessaly {

class ResultLexer;
class SqlCompletion;
class SqliteConnection;

// The pieces every window with an SQL editor and a result pane is built from:
// the SQL window, the table designer, the index and rename dialogs.
namespace sqlpane {

// The panel and hint colour (16640730) and the current-line colour (14986888).
QColor PanelColour();
QColor CurrentLineColour();

// An action with its object name, caption and hint (tool-tip and status tip).
QAction *MakeAction(QObject *parent, const char *name, const QString &text, const QString &hint);
// A window's own entry for a shared action of the data module: it looks like
// the shared one and triggers it, and can be hidden in this window alone.
QAction *ProxyFor(QAction *shared, QObject *parent, const char *name, const QString &text, const QString &icon);
// The data module's "Open sql command" and "Save sql command", as proxies.
QAction *LoadSqlProxy(QObject *parent);
QAction *SaveSqlProxy(QObject *parent);

// The window's tool bar ("ToolBar1", 26 pixels high, small icons) opening
// with the button "Menu (F8)" ("bMenu") that drops down menu.
struct MenuToolBar {
    QToolBar *toolbar = nullptr;
    QToolButton *menuButton = nullptr;
};
MenuToolBar MakeMenuToolBar(QWidget *window, QMenu *menu, const QString &hint);

// An SQL editor with the shared highlighter and code completion from names.
QsciScintilla *MakeSqlEditor(QWidget *parent, const QString &objectName, std::function<QStringList()> names,
                             SqlCompletion **completion = nullptr);
// The editor's pop-up: "Select all", "Copy", "Paste", "Clear all".
QMenu *AttachEditorMenu(QsciScintilla *editor);

// A read-only result pane with the result highlighter, under a heading label
// in its own panel (the panel is the pane's parent's child returned here).
struct ResultPanel {
    QWidget *panel = nullptr;
    QLabel *title = nullptr;
    QsciScintilla *pane = nullptr;
    ResultLexer *lexer = nullptr;
};
ResultPanel MakeResultPanel(QWidget *parent, const QString &title, const QString &paneName);
// The pane's pop-up: "Select all" (Ctrl+A) and "Copy" (Ctrl+C).
QMenu *AttachCopyMenu(QsciScintilla *pane);
// A heading label in the panel colour, as over the editors and panes.
QLabel *MakeHeading(QWidget *parent, const QString &text);

// The whole text, also past a NUL byte (a BLOB's bytes); QsciScintilla's
// text() and setText() stop there.
QString ResultText(QsciScintilla *pane);
void SetResultText(QsciScintilla *pane, const QString &text);
// The caret at a character index of the editor's text.
void PlaceCaret(QsciScintilla *editor, int index);

// True, after saying so in an error dialog and in the result pane, when the
// owner has connected to another file than database since the window
// opened: its text was meant for the old database.
bool RefuseOtherDatabase(const SqliteConnection *conn, const QString &database, QsciScintilla *result);

// Runs the editor's text as a script for owner on conn, shows what came back
// in the result pane (the lexer learns its keywords) and, when it failed at a
// known place, puts the editor's caret there. True when the run succeeded.
bool RunIntoPane(intptr_t owner, SqliteConnection *conn, QsciScintilla *editor, QsciScintilla *result,
                 ResultLexer *lexer, const QString &objectName);

} // namespace sqlpane
} // namespace tessaly
