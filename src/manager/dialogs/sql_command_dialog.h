#pragma once

#include "platform/handle.h"
#include "suite_window.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;
class QsciScintilla;

namespace tessaly {

class ResultLexer;
class SqliteConnection;

// What the index and rename dialogs share: a first page where the user
// describes the change, an "SQL command" page with the statement built from
// it and the result of running it, a tool bar and pop-up menu with build,
// run, open and save. The dialog is a modeless tool window owned by a
// manager window and run on that window's connection; it asks the manager
// for the names it offers.
class SqlCommandDialog : public SuiteWindow<QWidget> {
    Q_OBJECT

public:
    // The texts and names that tell the two dialogs apart.
    struct Texts {
        QString caption;
        QString formHint;
        QString firstPage;
        QString editorHeading;
        const char *buildName;
        QString buildCaption;
        QString buildHint;
        QString buildIcon; // of the manager's action icons
        QSize size; // before one is stored
    };

    ~SqlCommandDialog() override;

    SqliteConnection *connection() const { return m_conn; }
    QComboBox *tables() const { return m_tables; }
    QsciScintilla *editor() const { return m_editor; }
    QsciScintilla *resultPane() const { return m_result; }
    QTabWidget *pages() const { return m_pages; }
    QAction *buildAction() const { return m_actBuild; }
    QAction *runAction() const { return m_actRunSQL; }
    bool sqlPageShown() const;

protected:
    SqlCommandDialog(QWidget *owner, SqliteConnection *conn, const Texts &texts);

    // Placement, the table list and the given table chosen: the first steps
    // of opening, before the kind's own and before showing.
    void prepare(Handle host, const QString &table);
    QWidget *firstPage() const { return m_firstPage; }
    QToolButton *buildButton(QWidget *parent) const;
    void updateActions();
    void showSqlPage();
    // The manager window answers a name request (table names, a table's columns).
    QStringList askOwner(int operation, const QString &name, const QStringList &list) const;

    // The name box of the kind, the statement it builds and the name the
    // manager selects after a successful run.
    virtual QString newName() const = 0;
    virtual QString statement() const = 0;

    Handle suiteOwner() const override { return m_owner; }
    intptr_t suiteMessage(int operation, intptr_t argument) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildActions(const Texts &texts);
    void buildToolbar();
    QWidget *buildSqlPage(const QString &heading);
    void onBuild();
    void onRunSQL();
    void onMenu();

    Handle m_owner = 0;
    SqliteConnection *m_conn = nullptr;
    QString m_database; // the connection's file when the dialog opened

    QToolBar *m_toolbar = nullptr;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_menu = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_firstPage = nullptr;
    QComboBox *m_tables = nullptr;
    QsciScintilla *m_editor = nullptr;
    QsciScintilla *m_result = nullptr;
    ResultLexer *m_resultLexer = nullptr;

    QAction *m_actBuild = nullptr;
    QAction *m_actRunSQL = nullptr;
    QAction *m_actMenu = nullptr;
    QAction *m_actLoadSQL = nullptr;
    QAction *m_actSaveSQL = nullptr;
    QAction *m_actClose = nullptr;
};

} // namespace tessaly
