#pragma once

#include "tool_main_window.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class QsciScintilla;

namespace tessaly {

class DataGrid;
class RowKey;
class SchemaTree;
class SqliteConnection;
class SqliteTable;
class TfConnectPanel;
class TfSQL3Window2;
class Tdm;
struct ManagerActions;
struct TTableParams;

// The main window of the database manager: one per call of the plug-in's
// window export, each with its own database connection. It shows the schema
// as a tree, the SQL of the selected object and the rows of its table, and
// opens SQL windows for the commands it prepares.
class TfSQL3Window final : public ToolMainWindow {
    Q_OBJECT

public:
    TfSQL3Window(Handle host, int32_t toolCode);
    ~TfSQL3Window() override;

    // The import items the launcher found, as captions in its order.
    const QStringList &importItems() const { return m_importItems; }
    void buildImportEntries();
    void updateActions();
    void showConnectPanel();

    SqliteConnection *connection() const { return m_conn.get(); }
    SqliteTable *gridDataset() const { return m_dataset.get(); }
    QString memoHint() const { return m_memoHint; }
    QString gridHint() const { return m_gridHint; }
    // The import callback's commands, as the import plug-ins send them.
    int32_t importCommand(uint32_t command, const char *text);

protected:
    bool mayClose() override;
    int suiteKind() const override;
    intptr_t suiteMessage(int operation, intptr_t argument) override;
    void showEvent(QShowEvent *event) override;

private:
    // Building the window (manager_window_layout.cpp).
    void buildLayout();
    void buildMenus();
    void buildToolbars();
    void connectActions();

    // Connection, tree and grid (manager_window.cpp).
    void buildTree();
    void showSelected();
    void refreshTree(int kind);
    void freeGridDataset();
    void refreshGrid();
    void memoDoubleClicked();
    void gridDoubleClicked();
    void gridEnterPressed();
    void treeContextMenu(const QPoint &position);
    int nameQuery(int operation, TTableParams *params) const;
    intptr_t answerSuiteMessage(int operation, intptr_t argument);
    int32_t runImportCommand(uint32_t command, const char *text);
    template <class Step> int32_t runImportStep(Step step);
    int32_t runImportSql(const QString &sql);
    int32_t runImportRows(const char *text);
    int32_t answerLastImportError(const char *text) const;

    // Action handlers (manager_window_actions.cpp).
    void onConnect();
    void takeDatabase(const QString &path);
    void showConnected(SqliteConnection &opened, const QString &collation);
    void onCancelConnect();
    void onLogin();
    void onRefresh();
    void onGoSQL();
    void onNewTable();
    void onModifyTable();
    void onDropCreate();
    void onDrop();
    void onRenameTable();
    void onCreateIndex();
    void onModifyObject(const QString &drop);
    void onNewTrigger(int kind);
    void onSelectTableView();
    void onSelectMaster();
    void onSelectTableInfo();
    void onSelectIndexInfo();
    void onDeleteRec();
    // The record dialogs and the SQL builder (manager_window_records.cpp).
    void onNewRec();
    void onEditRec();
    void onBlob();
    void onSqlBuilder();
    // Reloads the grid's dataset (RefreshTable mode) and shows the row key
    // finds; after an insert into a rowid table, the last inserted row.
    void reloadGrid(int mode, const RowKey &key);
    void reopenGridAt(const RowKey &key, bool lastWhenUnknown);
    int gridField() const;
    void onEmptyTable();
    void onGetInsertSQL();
    void onExportData();
    void onExportDataXML();
    void onExportDataCSV();
    void onExportDBSchema();
    void onMenu();
    void onImportEntry(int index);
    TfSQL3Window2 *openSql(const QString &text, const QString &objectName, bool withConnection = true);
    void runSql(const QString &text);
    QString selectedName() const;

    // Runs an event handler; what escapes it goes to LAST_ERROR / MSG.
    void guarded(const std::function<void()> &handler);
    void logError(const QString &message);

    std::unique_ptr<ManagerActions> m_actions;
    std::unique_ptr<SqliteConnection> m_conn;
    std::unique_ptr<SqliteTable> m_dataset;
    QString m_memoHint;
    QString m_gridHint;
    QByteArray m_collationAnswer;
    QStringList m_importItems;
    // While a plug-in reports its own failures: the engine's last message.
    bool m_importReportsErrors = false;
    QString m_importError;

    SchemaTree *m_tree = nullptr;
    QsciScintilla *m_memo = nullptr;
    DataGrid *m_grid = nullptr;
    QSplitter *m_rightSplitter = nullptr;
    TfConnectPanel *m_panel = nullptr;
    QToolBar *m_mainBar = nullptr;
    QToolBar *m_triggerBar = nullptr;
    QToolBar *m_navigator = nullptr;
    QToolBar *m_tableBar = nullptr;
    QToolButton *m_menuButton = nullptr;
    QToolButton *m_importButton = nullptr;
    QMenu *m_mainMenu = nullptr;
    QMenu *m_sqlMenu = nullptr;
    QMenu *m_importMenu = nullptr;
    QMenu *m_importButtonMenu = nullptr;
    QMenu *m_gridMenu = nullptr;
    QLabel *m_statusCollate = nullptr;
    QLabel *m_statusDriver = nullptr;
    QLabel *m_statusFile = nullptr;
};

} // namespace tessaly
