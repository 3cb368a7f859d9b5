// The manager window's widgets, menus and toolbars.
#include "connect_panel.h"
#include "window_utils.h"
#include "data_module.h"
#include "manager_window.h"
#include "manager_actions.h"
#include "manager_icons.h"
#include "schema_tree.h"
#include "table_grid.h"

#include "qsci.h"
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// Background of the memo's caret line.
const QColor kHighlightColour(136, 174, 228);

// The menu is owned by parent and named so it can be found by object name. Tooltips are turned on
// so a submenu's hint, set on its menu action, shows. An empty hint leaves that tooltip unset.
QMenu *NewMenu(QWidget *parent, const char *name, const QString &title = {}, const QString &hint = {})
{
    auto *menu = new QMenu(title, parent);
    menu->setObjectName(QString::fromLatin1(name));
    menu->setToolTipsVisible(true);
    if (!hint.isEmpty())
        menu->menuAction()->setToolTip(hint);
    return menu;
}

// A caption-only button that opens menu on any click (InstantPopup). It is added to the bar, which
// then owns it.
QToolButton *MenuButton(QToolBar *bar, const char *name, const QString &caption, QMenu *menu)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return button;
}

// Bars are fixed in place, with 16x16 icons.
QToolBar *NewToolBar(QWidget *parent, const char *name)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    return bar;
}

// A status panel of the given width; the last one takes what is left.
QLabel *StatusPanel(QStatusBar *bar, const char *name, const QString &text, int width, bool last = false)
{
    // Panels other than the last get a fixed width and stretch 0. The last gets only a minimum
    // width and stretch 1.
    auto *label = new QLabel(text, bar);
    label->setObjectName(QString::fromLatin1(name));
    if (last)
        label->setMinimumWidth(width);
    else
        label->setFixedWidth(width);
    bar->addWidget(label, last ? 1 : 0);
    return label;
}

} // namespace

// Creates the central widgets and the status panels. m_tableBar is created empty here and filled
// by buildToolbars, so this must run first. m_actions must already exist for the connect panel.
void TfSQL3Window::buildLayout()
{
    m_tree = new SchemaTree(this);
    m_memo = new QsciScintilla(this);
    m_memo->setObjectName(QStringLiteral("memo"));
    m_memo->setReadOnly(true);
    m_memo->setCaretLineVisible(true);
    m_memo->setCaretLineBackgroundColor(kHighlightColour);
    // Margin 1 gets zero width, so only the text area shows.
    m_memo->setMarginWidth(1, 0);
    m_memo->setWrapMode(QsciScintilla::WrapWord);
    m_memo->setMinimumHeight(80);
    // Right-clicking shows the memo's own actions, Select all and Copy added below, in place of
    // the editor's default menu.
    m_memo->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *selectAll = new QAction(QStringLiteral("Select all"), m_memo);
    selectAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    // m_memo is the connection's context, so the connection ends when the memo is destroyed.
    connect(selectAll, &QAction::triggered, m_memo, [this] { m_memo->selectAll(); });
    auto *copy = new QAction(QStringLiteral("Copy"), m_memo);
    copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    connect(copy, &QAction::triggered, m_memo, &QsciScintilla::copy);
    m_memo->addActions({selectAll, copy});

    m_grid = new DataGrid(this);
    m_navigator = NewToolBar(this, "navigator");
    // Each step is a plain function of the grid.
    const struct {
        const char *name;
        const char *hint;
        QStyle::StandardPixmap icon;
        void (*move)(DataGrid &);
    } steps[] = {
        {"navFirst", "First record", QStyle::SP_MediaSkipBackward, [](DataGrid &grid) { grid.first(); }},
        {"navPrior", "Prior record", QStyle::SP_MediaSeekBackward, [](DataGrid &grid) { grid.prior(); }},
        {"navNext", "Next record", QStyle::SP_MediaSeekForward, [](DataGrid &grid) { grid.next(); }},
        {"navLast", "Last record", QStyle::SP_MediaSkipForward, [](DataGrid &grid) { grid.last(); }},
    };
    for (const auto &step : steps) {
        QAction *action = m_navigator->addAction(style()->standardIcon(step.icon), QString::fromLatin1(step.hint));
        action->setObjectName(QString::fromLatin1(step.name));
        // The step is captured by value because steps is a local array. updateActions runs after
        // each move so enabled states follow the new current record.
        connect(action, &QAction::triggered, this, [this, move = step.move] {
            guarded([this, move] {
                move(*m_grid);
                updateActions();
            });
        });
    }
    QAction *refresh = m_navigator->addAction(ActionIcon(QStringLiteral("refresh")), QStringLiteral("Refresh data"));
    refresh->setObjectName(QStringLiteral("navRefresh"));
    connect(refresh, &QAction::triggered, this, [this] { guarded([this] { refreshGrid(); }); });
    // The grid's position label sits after the navigator's buttons.
    m_navigator->addWidget(m_grid->positionLabel());
    m_tableBar = NewToolBar(this, "tbTable");

    auto *dataPanel = new QWidget(this);
    auto *dataLayout = new QVBoxLayout(dataPanel);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->setSpacing(0);
    // The navigator keeps its natural width, and the table bar, with stretch 1, takes the rest of
    // the row.
    auto *bars = new QHBoxLayout;
    bars->addWidget(m_navigator);
    bars->addWidget(m_tableBar, 1);
    dataLayout->addLayout(bars);
    dataLayout->addWidget(m_grid, 1);

    m_rightSplitter = new QSplitter(Qt::Vertical, this);
    m_rightSplitter->setObjectName(QStringLiteral("rightSplitter"));
    m_rightSplitter->addWidget(m_memo);
    m_rightSplitter->addWidget(dataPanel);
    // Neither the memo nor the data panel can be dragged shut. The memo also keeps its minimum
    // height of 80.
    m_rightSplitter->setChildrenCollapsible(false);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(m_tree);
    splitter->addWidget(m_rightSplitter);
    // Extra width from resizing goes to the right-hand side, so the tree keeps its width.
    splitter->setStretchFactor(1, 1);
    // The tree starts 201 wide. For example, a window width of 800 gives {201, 599}, and a width
    // of 150 gives {201, 1} because of the max.
    splitter->setSizes({201, std::max(1, width() - 201)});
    setCentralWidget(splitter);

    // Collate and driver panels are fixed at 128 and 188. The file panel is at least 50 wide and
    // stretches.
    m_statusCollate = StatusPanel(statusBar(), "stCollate", QStringLiteral("  collate"), 128);
    m_statusDriver = StatusPanel(statusBar(), "stDriver", QStringLiteral("  driver version"), 188);
    m_statusFile = StatusPanel(statusBar(), "stFile", QStringLiteral("  not open"), 50, true);

    // The panel gets the connect and cancel actions, and a callback that runs its handlers through
    // guarded.
    m_panel = new TfConnectPanel(this, m_actions->actConnect, m_actions->actCancelConnect,
                                 [this](const std::function<void()> &handler) { guarded(handler); });
}

// Needs m_actions. The QAction objects are shared, so one action in several menus and bars has one
// enabled state everywhere. m_importMenu and m_importButtonMenu are created empty and filled by
// buildImportEntries.
void TfSQL3Window::buildMenus()
{
    const ManagerActions &a = *m_actions;
    m_mainMenu = NewMenu(this, "mMain");
    m_mainMenu->addActions({a.actLogin, a.actRefresh});
    m_mainMenu->addSeparator();
    m_mainMenu->addActions({a.actNewTable, a.actRenameTable, a.actCreateIndex});
    m_mainMenu->addSeparator();
    m_mainMenu->addActions({a.actDropCreate, a.actDrop});
    m_mainMenu->addSeparator();
    m_mainMenu->addAction(a.actSQLbuider);
    // The hint becomes the tooltip of the submenu's entry in the main menu.
    QMenu *commands = NewMenu(m_mainMenu, "mSQLCommands", QStringLiteral("SQL commands"),
                              QStringLiteral("Go to SQL window."));
    commands->addActions({a.actGoSQL, a.actSelectTableView, a.actExportDBSchema});
    commands->addSeparator();
    commands->addActions({a.actSelectMaster, a.actSelectTableInfo, a.actSelectIndexInfo});
    commands->addSeparator();
    commands->addAction(a.actDropCreate);
    m_mainMenu->addMenu(commands);
    m_mainMenu->addSeparator();
    m_mainMenu->addActions({a.actModifyTable, a.actModifyView, a.actModifyTrigger, a.actModifyIndex});
    m_mainMenu->addSeparator();
    QMenu *records = NewMenu(m_mainMenu, "mRecords", QStringLiteral("Modify table data"));
    records->addActions({a.actNewRec, a.actEditRec, a.actDeleteRec});
    m_mainMenu->addMenu(records);
    QMenu *exports = NewMenu(m_mainMenu, "mExportData", QStringLiteral("Export data"));
    exports->addActions({a.actExportData, a.actExportDataCSV, a.actExportDataXML});
    m_mainMenu->addMenu(exports);
    // buildImportEntries clears this menu and adds one entry per launcher import item.
    m_importMenu = NewMenu(m_mainMenu, "mImport", QStringLiteral("Import table from other database..."),
                           QStringLiteral("Import table from other database..."));
    m_mainMenu->addMenu(m_importMenu);
    m_mainMenu->addSeparator();
    QMenu *triggers = NewMenu(m_mainMenu, "mTriggers", QStringLiteral("Create new Trigger"),
                              QStringLiteral("Create new Trigger - Before Delete."));
    // Eight trigger actions are taken by index, so a.newTrigger needs at least eight. Separators
    // go before indexes 2, 4 and 7, giving the groups 0-1, 2-3, 4-6 and 7.
    for (int kind = 0; kind < 8; ++kind) {
        if (kind == 2 || kind == 4 || kind == 7)
            triggers->addSeparator();
        triggers->addAction(a.newTrigger[size_t(kind)]);
    }
    m_mainMenu->addMenu(triggers);
    m_mainMenu->addSeparator();
    QAction *close = m_mainMenu->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("actClose"));
    connect(close, &QAction::triggered, this, &QWidget::close);

    // Also the drop-down of the Go SQL toolbar button built in buildToolbars.
    m_sqlMenu = NewMenu(this, "mSQL");
    m_sqlMenu->addActions({a.actSelectMaster, a.actExportDBSchema});
    m_sqlMenu->addSeparator();
    m_sqlMenu->addActions({a.actSelectTableView, a.actGetInsertSQL, a.actSelectTableInfo, a.actSelectIndexInfo});
    m_sqlMenu->addSeparator();
    m_sqlMenu->addAction(a.actDropCreate);

    m_gridMenu = NewMenu(this, "mGrid");
    m_gridMenu->addActions({a.actEditRec, a.actNewRec, a.actDeleteRec});
    m_gridMenu->addSeparator();
    m_gridMenu->addAction(a.actEmptyTable);
    m_gridMenu->addSeparator();
    m_gridMenu->addAction(a.actBlob);
    m_gridMenu->addSeparator();
    m_gridMenu->addActions({a.actModifyTable, a.actModifyView, a.actModifyIndex, a.actModifyTrigger});
    m_gridMenu->addSeparator();
    QMenu *gridExports = NewMenu(m_gridMenu, "mGridExport", QStringLiteral("Export data"));
    gridExports->addActions({a.actExportData, a.actExportDataCSV, a.actExportDataXML});
    m_gridMenu->addMenu(gridExports);

    // Owned by the window rather than the main menu. The Import toolbar button shows it.
    m_importButtonMenu = NewMenu(this, "mImportButton");
    // Enabled states are recomputed each time one of these menus opens, so each shows the state at
    // that moment.
    for (QMenu *menu : {m_mainMenu, m_sqlMenu, m_gridMenu, exports, gridExports, commands, records, triggers})
        connect(menu, &QMenu::aboutToShow, this, [this] { guarded([this] { updateActions(); }); });
}

// Uses m_mainMenu, m_sqlMenu and m_importButtonMenu from buildMenus, and m_tableBar from
// buildLayout, so it must run after both.
void TfSQL3Window::buildToolbars()
{
    const ManagerActions &a = *m_actions;
    m_mainBar = NewToolBar(this, "tbMain");
    m_menuButton = MenuButton(m_mainBar, "bMenu", QStringLiteral("Menu (F8)"), m_mainMenu);
    m_mainBar->addSeparator();
    m_mainBar->addActions({a.actLogin, a.actRefresh});
    m_mainBar->addSeparator();
    m_mainBar->addActions({a.actNewTable, a.actRenameTable, a.actCreateIndex});
    m_mainBar->addSeparator();
    m_mainBar->addActions({a.actSQLbuider, a.actDropCreate});
    auto *goSql = new QToolButton(m_mainBar);
    goSql->setObjectName(QStringLiteral("bGoSQL"));
    goSql->setDefaultAction(a.actGoSQL);
    goSql->setMenu(m_sqlMenu);
    // Clicking the button runs actGoSQL, and its arrow opens m_sqlMenu.
    goSql->setPopupMode(QToolButton::MenuButtonPopup);
    m_mainBar->addWidget(goSql);
    m_mainBar->addSeparator();
    m_importButton = MenuButton(m_mainBar, "bImport", QStringLiteral("Import"), m_importButtonMenu);
    m_importButton->setToolTip(QStringLiteral("Import table from other database..."));
    addToolBar(m_mainBar);
    m_triggerBar = NewToolBar(this, "tbTriggers");
    // The toolbar holds every action in newTrigger, with no separators.
    for (QAction *trigger : a.newTrigger)
        m_triggerBar->addAction(trigger);
    addToolBar(m_triggerBar);

    // This menu is not in buildMenus' list, so it gets its own aboutToShow connection.
    QMenu *exportMenu = NewMenu(this, "mExport");
    exportMenu->addActions({a.actExportData, a.actExportDataXML, a.actExportDataCSV});
    connect(exportMenu, &QMenu::aboutToShow, this, [this] { guarded([this] { updateActions(); }); });
    // The Export button goes first on the table bar, ahead of the record actions.
    MenuButton(m_tableBar, "bExport", QStringLiteral("Export"), exportMenu);
    m_tableBar->addAction(a.actGetInsertSQL);
    m_tableBar->addSeparator();
    m_tableBar->addActions({a.actModifyTable, a.actModifyView, a.actModifyTrigger, a.actModifyIndex});
    m_tableBar->addSeparator();
    m_tableBar->addActions({a.actNewRec, a.actEditRec, a.actDeleteRec});
    m_tableBar->addSeparator();
    m_tableBar->addAction(a.actBlob);
    for (QToolBar *bar : {m_mainBar, m_triggerBar, m_tableBar})
        HideButtonCaptions(bar);
    // Applied after HideButtonCaptions, so these two caption-only buttons end up text-only
    // whatever that call set.
    for (QToolButton *button : {m_menuButton, m_importButton})
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

} // namespace tessaly
