#pragma once

#include "sql_window.h"
#include "tool_main_window.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;

namespace tessaly {

class ModelCanvas;
class Tcomment;
class Tmodel;
class Ttable;

// The most characters the database-name box takes by typing.
inline constexpr int kDatabaseNameLength = 32;

// The name a new database gets from a model file's path: its file name
// without extensions, lower-cased, of digits, "_" and a-z only; "new_db" when
// nothing is left.
QString DeriveDatabaseName(const QString &projectPath);

// The next cascade position after pos: steps of 8 from 8 to 128, then 8 again.
int NextCascadePosition(int pos);

// The architect's only top-level window: the modeler, holding the canvas.
// It owns the model, runs the file and script actions and answers the suite
// operations of its link buttons, notes, editors and script window.
class TfModelerWin final : public ToolMainWindow {
    Q_OBJECT

public:
    TfModelerWin(Handle host, int32_t toolCode);
    ~TfModelerWin() override;

    // The open modeler window, remembered from its first activation until it
    // is destroyed; 0 when there is none.
    static Handle remembered();
    static void forget();

    Tmodel &model() const { return *m_model; }
    ModelCanvas *canvas() const { return m_canvas; }
    QString projectPath() const { return m_projectPath; }
    bool isModified() const { return m_modified; }
    int cascadePosition() const { return m_cascade; }
    TfSQL3Window2 *scriptWindow() const { return m_scriptWindow; }

protected:
    bool mayClose() override;
    int suiteKind() const override { return suite::kArchitectWindow; }
    intptr_t suiteMessage(int operation, intptr_t argument) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Layout (modeler_window_layout.cpp).
    void buildActions();
    void buildToolbar();
    void buildMenus();
    void buildCentre();
    void connectHandlers();

    // State.
    void setModified(bool modified);
    void updateActions();
    void retitle();
    void setProjectPath(const QString &path);
    // Runs an event handler; what escapes it goes to LAST_ERROR / MSG.
    void guarded(const std::function<void()> &handler);
    void logError(const QString &message);
    void showError(const QString &instruction, const QString &content);
    bool mayDiscardChanges();

    // Tables, links and comments (modeler_window_objects.cpp).
    Ttable *newTableRoutine();
    void advanceCascade();
    void onAddTable();
    void onTableProperties(Ttable *table);
    void onTableComment(Ttable *table);
    void onDeleteTable(Ttable *table);
    void onTableDropped(Ttable *master, Ttable *slave);
    void onComment();
    void onCommentProperties(Tcomment *comment);
    void insertComment(int left, int top, const QString &text);
    void editLinkById(int32_t linkId);
    void deleteLinkById(int32_t linkId);

    // Files (modeler_window_files.cpp).
    void clearModel();
    void showDatabaseName(const QString &name);
    bool readModel(const QString &path);
    bool writeModel(const QString &path);
    void onNewProject();
    void onLoad();
    void onModelFromDb();
    void onSave();
    void onSaveAs();
    void onExportPng();
    void onExportSvg();
    void exportDiagram(const QString &title, const QString &filter, const QString &extension, bool svg);

    // Script and database (modeler_window_script.cpp).
    void onCreateScript();
    void onCreateDB();
    void openScriptWindow();

    std::unique_ptr<Tmodel> m_model;
    ModelCanvas *m_canvas = nullptr;
    QToolBar *m_toolbar = nullptr;
    QToolButton *m_menuButton = nullptr;
    QMenu *m_popup = nullptr;
    QLineEdit *m_dbName = nullptr;
    QLabel *m_path = nullptr;
    QPointer<TfSQL3Window2> m_scriptWindow;
    // Where the mouse was when the menu opened, while it is open.
    std::optional<QPoint> m_menuOpenedAt;

    QAction *m_actAddTable = nullptr;
    QAction *m_actLoad = nullptr;
    QAction *m_actModelFromDb = nullptr;
    QAction *m_actSave = nullptr;
    QAction *m_actSaveAs = nullptr;
    QAction *m_actNewProject = nullptr;
    QAction *m_actCreateScript = nullptr;
    QAction *m_actComment = nullptr;
    QAction *m_actCreateDB = nullptr;
    QAction *m_actMenu = nullptr;
    QAction *m_actExportPng = nullptr;
    QAction *m_actExportSvg = nullptr;
    QAction *m_actZoomIn = nullptr;
    QAction *m_actZoomOut = nullptr;
    QAction *m_actZoomFit = nullptr;

    QString m_projectPath;
    int m_cascade = 8;
    bool m_modified = false;
    bool m_shownOnce = false;
    bool m_announced = false; // shown to the launcher
};

} // namespace tessaly
