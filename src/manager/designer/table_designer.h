#pragma once

#include "platform/handle.h"
#include "suite_window.h"
#include "table_definition.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;

namespace tessaly {

class ResultLexer;
class SqliteConnection;

// The table designer: defines a new table field by field and creates it, or
// changes an existing table's fields and rebuilds it. A modeless window owned
// by the manager window that opened it, on that window's connection.
class TfSQL3table final : public SuiteWindow<QWidget> {
    Q_OBJECT

public:
    // An empty or blank table name opens create mode.
    static TfSQL3table *Open(QWidget *manager, SqliteConnection *conn, const QString &table);

    const tabledef::FieldRows &rows() const { return m_rows; }
    bool isModified() const { return m_modified; }
    bool modifyMode() const { return m_modifyMode; }
    QString oldTableName() const { return m_oldTableName; }

protected:
    int suiteKind() const override;
    Handle suiteOwner() const override { return m_owner; }
    intptr_t suiteMessage(int operation, intptr_t argument) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TfSQL3table(QWidget *manager, SqliteConnection *conn);

    // Building (table_designer.cpp).
    void buildActions();
    void buildToolbar();
    void buildPages();
    QWidget *buildFieldPage();
    QWidget *buildSqlPage(const QString &heading, const QString &editorName, const QString &paneName,
                          QsciScintilla *&editor, QsciScintilla *&pane, ResultLexer *&lexer);
    void buildListMenu();
    void loadTable();
    void updateActions();
    bool scriptPageInFront() const;
    void onPageChanged();
    void onNameChanged();
    void onEditorChanged(bool depending);
    void showRows();
    void showRow(int index);
    int selectedRow() const;
    void selectRow(int index);
    QWidget *page(int index) const;
    bool pageVisible(QWidget *page) const;

    // What the actions do (table_designer_actions.cpp).
    void onCreateTable();
    bool onAddField();
    void onEditField();
    void onDeleteField();
    void onMove(int step);
    void onRunSQL();
    void onSaveTmp();
    void onLoadTmp();
    void onMenu();
    void regenerateScripts();
    void listChanged();
    void definitionChanged();
    int32_t fieldFlags() const;
    bool validTableName();
    bool sameDatabase();
    void createTable();
    void modifyTable();
    void setProgressShown(bool shown);

    Handle m_owner = 0;
    SqliteConnection *m_conn = nullptr;
    QString m_database; // the connection's file when the designer opened
    bool m_modifyMode = false;
    QString m_oldTableName;
    bool m_modified = false;
    QStringList m_captured;
    QString m_createSql; // the table's definition at loading
    bool m_dependingEdited = false;
    bool m_nameRefused = false; // Execute! waits for the name to change
    bool m_filling = false;
    tabledef::FieldRows m_rows;

    QToolBar *m_toolbar = nullptr;
    QToolButton *m_menuButton = nullptr;
    QLineEdit *m_name = nullptr;
    QWidget *m_mover = nullptr;
    QAction *m_moverAction = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_fieldPage = nullptr;
    QWidget *m_tablePage = nullptr;
    QWidget *m_dependingPage = nullptr;
    QTreeWidget *m_list = nullptr;
    QWidget *m_progressPanel = nullptr;
    QProgressBar *m_progress = nullptr;
    QsciScintilla *m_tableEditor = nullptr;
    QsciScintilla *m_tableResult = nullptr;
    ResultLexer *m_tableLexer = nullptr;
    QsciScintilla *m_depEditor = nullptr;
    QsciScintilla *m_depResult = nullptr;
    ResultLexer *m_depLexer = nullptr;
    QMenu *m_menu = nullptr;
    QMenu *m_listMenu = nullptr;

    QAction *m_actCreateTable = nullptr;
    QAction *m_actAddField = nullptr;
    QAction *m_actEditField = nullptr;
    QAction *m_actDeleteField = nullptr;
    QAction *m_actRunSQL = nullptr;
    QAction *m_actSaveTmp = nullptr;
    QAction *m_actLoadTmp = nullptr;
    QAction *m_actMenu = nullptr;
    QAction *m_actClose = nullptr;
};

// The manager window's way in: the designer for table (create mode when blank).
TfSQL3table *OpenTableDesigner(QWidget *manager, SqliteConnection *conn, const QString &table);

} // namespace tessaly
