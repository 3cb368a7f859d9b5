#pragma once

#include "platform/handle.h"
#include "suite_window.h"

#include <QStringList>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QsciScintilla;

namespace tessaly {

class ResultLexer;
class SqlCompletion;
class SqliteConnection;

// The SQL window: an SQL editor over a read-only result pane, run against the
// connection of the window that opened it (the owner). Opened without a
// connection it is a plain text window for generated scripts that can only be
// saved. The owner is the Qt parent, so it frees its SQL windows with itself,
// but the window is a top-level tool window of its own.
class TfSQL3Window2 final : public SuiteWindow<QWidget> {
    Q_OBJECT

public:
    // The opener: owner window, its connection (or none), the initial text and
    // the object name the text is about (or empty). host is where 88 and 89
    // go; 0 takes the owner's own owner (for a manager window the launcher bar).
    static TfSQL3Window2 *Open(QWidget *owner, SqliteConnection *conn, const QString &text,
                               const QString &objectName, Handle host = 0);

    // Result panel at the window height - height / n, then "Execute!".
    void RunWithResultSplit(int n);

    Handle ownerWindow() const { return m_owner; }
    SqliteConnection *connection() const { return m_conn; }
    QString sqlObjectName() const { return m_objectName; }
    QsciScintilla *editor() const { return m_editor; }
    QsciScintilla *resultMemo() const { return m_result; }
    QWidget *resultPanel() const { return m_resultPanel; }
    QStringList resultKeywords() const;
    QAction *runAction() const { return m_actRunSQL; }
    SqlCompletion *completion() const { return m_completion; }

    // The architect's script window: its run button and menu entry run this
    // action instead of "Execute!".
    void bindRunAction(QAction *action);
    // A fixed completion list (no names are asked from the owner).
    void setFixedCompletion(const QStringList &items);

protected:
    int suiteKind() const override;
    Handle suiteOwner() const override { return m_owner; }
    intptr_t suiteMessage(int operation, intptr_t argument) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TfSQL3Window2(QWidget *owner, SqliteConnection *conn, const QString &objectName);

    void buildActions();
    void buildToolbar();
    void buildEditor();
    void buildResultPanel();
    void applyConnectionState();
    void setResultPanelHeight(int height);
    void onRunSQL();
    void onMenu();
    QStringList completionNames() const;

    Handle m_owner = 0;
    SqliteConnection *m_conn = nullptr;
    QString m_database; // the connection's file when the window opened
    QString m_objectName;
    bool m_running = false;

    QToolBar *m_toolbar = nullptr;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_windowMenu = nullptr;
    QSplitter *m_splitter = nullptr;
    QsciScintilla *m_editor = nullptr;
    QWidget *m_resultPanel = nullptr;
    QLabel *m_resultTitle = nullptr;
    QsciScintilla *m_result = nullptr;
    ResultLexer *m_resultLexer = nullptr;
    SqlCompletion *m_completion = nullptr;

    QAction *m_actRunSQL = nullptr;
    QAction *m_actMenu = nullptr;
    QAction *m_actLoadSQL = nullptr;
    QAction *m_actSaveSQL = nullptr;
    QAction *m_actClose = nullptr;
    QAction *m_toolbarRun = nullptr;
    QAction *m_menuRun = nullptr;
};

} // namespace tessaly
