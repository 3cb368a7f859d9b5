#pragma once

#include "builder_layout.h"
#include "platform/handle.h"
#include "suite_window.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QLineEdit;
class QMenu;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QToolButton;
class QsciScintilla;

namespace tessaly {

class BuilderArea;
class ResultLexer;
class SqliteConnection;
class TTablePanel;

// The SQL builder: tables placed on a drawing area, their columns ticked and
// joined by dragging, turned into a SELECT or CREATE VIEW statement that runs
// on the owning manager window's connection; the layout saves to and loads
// from a builder file.
class TfSQLbuilder final : public SuiteWindow<QWidget> {
    Q_OBJECT

public:
    static TfSQLbuilder *Open(QWidget *manager, SqliteConnection *conn, Handle host);

    BuilderArea *area() const { return m_area; }
    QScrollArea *scroller() const { return m_scroller; }
    QTabWidget *pages() const { return m_pages; }
    QsciScintilla *editor() const { return m_editor; }
    QsciScintilla *resultPane() const { return m_result; }
    QLineEdit *viewName() const { return m_viewName; }
    QMenu *menu() const { return m_menu; }
    bool sqlPageShown() const;

    // What "Save SQL" and "Load SQL" do once a file is chosen.
    bool saveFile(const QString &path);
    void loadFile(const QString &path);

protected:
    int suiteKind() const override;
    Handle suiteOwner() const override { return m_owner; }
    intptr_t suiteMessage(int operation, intptr_t argument) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TfSQLbuilder(QWidget *manager, SqliteConnection *conn);

    void buildActions();
    void buildMenu();
    void buildToolbar();
    QWidget *buildDrawingPage();
    QWidget *buildSqlPage();
    QStringList askOwner(int operation, const QString &name) const;
    void updateActions();
    void updateTickEntries();
    void showSqlPage();
    void setStatement(const QStringList &lines);
    TTablePanel *placeTable(const QString &table);
    void applyFile(const builder::BuilderFile &file);
    // Says which names of the layout a builder file cannot keep.
    void warnOfLostNames();
    void placeWindow(const builder::BuilderFile &file);

    void onInsertTable();
    void onCreateSQL();
    void onCreateView();
    void onRunSQL();
    void onSaveb();
    void onLoadb();
    void onMenu();
    void onPopup();
    void onTickAll(bool ticked);

    Handle m_owner = 0;
    SqliteConnection *m_conn = nullptr;
    QString m_database; // the connection's file when the builder opened

    QToolBar *m_toolbar = nullptr;
    QToolButton *m_menuButton = nullptr;
    QLineEdit *m_viewName = nullptr;
    QTabWidget *m_pages = nullptr;
    QScrollArea *m_scroller = nullptr;
    BuilderArea *m_area = nullptr;
    QsciScintilla *m_editor = nullptr;
    QsciScintilla *m_result = nullptr;
    ResultLexer *m_resultLexer = nullptr;
    QMenu *m_menu = nullptr;
    QPointer<TTablePanel> m_tickPanel; // the panel the tick entries act on

    QAction *m_actInsertTable = nullptr;
    QAction *m_actCreateSQL = nullptr;
    QAction *m_actRunSQL = nullptr;
    QAction *m_actCreateViewSQL = nullptr;
    QAction *m_actSaveb = nullptr;
    QAction *m_actLoadb = nullptr;
    QAction *m_actMenu = nullptr;
    QAction *m_actPopup = nullptr;
    QAction *m_selectAll = nullptr;
    QAction *m_unselectAll = nullptr;
    QAction *m_actLoadSQL = nullptr;
    QAction *m_actSaveSQL = nullptr;
    QAction *m_actClose = nullptr;
};

// Opens a new SQL builder for the manager window on its database; it lives
// until the user closes it. host is the launcher bar (forms inspector).
QWidget *OpenSqlBuilder(QWidget *manager, SqliteConnection *conn, Handle host);

} // namespace tessaly
