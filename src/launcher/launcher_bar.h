#pragma once

#include "import_items.h"
#include "launcher_config.h"
#include "launcher_settings.h"
#include "platform/handle.h"
#include "tool_binding.h"

#include <QIcon>
#include <QList>
#include <QWidget>
#include <memory>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace tessaly {

class TfInspect;
class WindowList;

// One bound tool plug-in (manager or architect) as the bar keeps it.
using Tdll_item = BoundTool;

// The launcher bar across the top of the screen: binds the tool plug-ins,
// discovers the import plug-ins, keeps the window list and the last used
// tool, owns the forms inspector and receives the launcher-side suite
// operations of every tool window.
class TfSQLite3Main final : public QWidget {
    Q_OBJECT

public:
    explicit TfSQLite3Main(LauncherConfig config);
    ~TfSQLite3Main() override;

    TfInspect *inspector() const { return m_inspector.get(); }
    WindowList *windowList() const { return m_windowList; }
    const Tdll_item &manager() const { return m_manager; }
    const Tdll_item &architect() const { return m_architect; }
    const ImportItemList &imports() const { return m_imports; }
    int32_t lastTool() const { return m_lastTool; }
    Handle applicationWindow() const { return HandleOf(m_applicationWindow.get()); }

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void onRunManager();
    void onRunCase();
    void onShowInspector();
    void onHelp();
    void onAbout();
    void onMenu();
    void onNoToolCheck();

private:
    void createActions();
    QAction *newAction(const char *name, const QString &caption, const QString &hint);
    void createMenu();
    void createToolBar();
    void placeOnScreen();
    void bindTool(Tdll_item &tool, const QString &fileName, QAction *run);
    int appendImage(const QIcon &image);

    intptr_t suiteOperation(int operation, intptr_t argument);
    void openDatabase(const char *path);
    void runTool(const Tdll_item &tool);
    void firstActivation();
    void destroyToolWindows();

    LauncherConfig m_config;
    ErrorLog m_log;
    Tdll_item m_manager;
    Tdll_item m_architect;
    ImportItemList m_imports;
    int32_t m_lastTool;
    bool m_started = false;
    QList<QIcon> m_images;
    std::unique_ptr<QWidget> m_applicationWindow;
    std::unique_ptr<TfInspect> m_inspector;

    QAction *actRunManager = nullptr;
    QAction *actRunCase = nullptr;
    QAction *actShowInspector = nullptr;
    QAction *actHelp = nullptr;
    QAction *actAbout = nullptr;
    QAction *actMenu = nullptr;
    QAction *miInspector = nullptr;
    QAction *miClose = nullptr;
    QMenu *m_mainMenu = nullptr;
    WindowList *m_windowList = nullptr;
    QToolBar *m_toolBar = nullptr;
    QToolButton *m_menuButton = nullptr;
};

} // namespace tessaly
