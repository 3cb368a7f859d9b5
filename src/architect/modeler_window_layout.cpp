// The modeler window's actions, toolbar, menus and central widgets.
#include "modeler_window.h"

#include "edit_filters.h"
#include "icon_set.h"
#include "model.h"
#include "model_canvas.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// Makes an action owned by and added to the window. An empty hint leaves the status tip empty and
// uses the caption as the tooltip; an empty icon name gives no icon. Adding it to the window lets
// its shortcut work even where the action sits in no toolbar or menu, as with F8 for the menu.
QAction *NewAction(QWidget *owner, const char *name, const char *caption, const char *hint, const char *icon,
                   const QKeySequence &shortcut = {})
{
    auto *action = new QAction(QString::fromLatin1(caption), owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(QString::fromLatin1(*hint ? hint : caption));
    action->setStatusTip(QString::fromLatin1(hint));
    if (*icon)
        action->setIcon(ThemeIcon(QString::fromLatin1(icon)));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The shortcut fires from anywhere in this window, not only while a particular widget has
        // the focus.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    owner->addAction(action);
    return action;
}

} // namespace

// The constructor calls the builders in a set order: actions first, since the toolbar, menu and
// handlers use them; the centre before the menus, which give the canvas its background menu; the
// toolbar before the menus, which attach to its button.
void TfModelerWin::buildActions()
{
    m_actAddTable = NewAction(this, "actAddTable", "Create new table", "", "insert-table");
    m_actLoad = NewAction(this, "actLoad", "Open project", "Open project.", "document-open");
    m_actModelFromDb = NewAction(this, "actModelFromDb", "Model from database...", "", "document-import");
    m_actSave = NewAction(this, "actSave", "Save project", "Save project.", "document-save");
    m_actSaveAs = NewAction(this, "actSaveAs", "Save project as...", "", "document-save-as");
    m_actNewProject = NewAction(this, "actNewProject", "New project", "New project.", "document-new");
    m_actCreateScript =
        NewAction(this, "actCreateScript", "Create database script", "Create database script.", "dialog-scripts");
    m_actComment = NewAction(this, "actComment", "Insert new comment", "Insert new comment.", "note");
    m_actCreateDB = NewAction(this, "actCreateDB", "Create database", "", "run-build");
    m_actMenu = NewAction(this, "actMenu", "Menu", "", "", QKeySequence(Qt::Key_F8));
    m_actExportPng = NewAction(this, "actExportPng", "Export diagram as PNG...", "", "image-x-generic");
    m_actExportSvg = NewAction(this, "actExportSvg", "Export diagram as SVG...", "", "image-svg+xml");
    m_actZoomIn = NewAction(this, "actZoomIn", "Zoom in", "", "zoom-in", QKeySequence(QStringLiteral("Ctrl++")));
    m_actZoomOut = NewAction(this, "actZoomOut", "Zoom out", "", "zoom-out", QKeySequence(QStringLiteral("Ctrl+-")));
    m_actZoomFit = NewAction(this, "actZoomFit", "Fit to window", "", "zoom-fit-best");
    // Ctrl+= is where "+" sits unshifted on most keyboards.
    m_actZoomIn->setShortcuts({QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
}

void TfModelerWin::buildCentre()
{
    auto *centre = new QWidget(this);
    auto *layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *nameRow = new QWidget(centre);
    auto *rowLayout = new QHBoxLayout(nameRow);
    rowLayout->setContentsMargins(6, 3, 6, 3);
    auto *label = new QLabel(QStringLiteral("database name:"), nameRow);
    m_dbName = new QLineEdit(nameRow);
    m_dbName->setObjectName(QStringLiteral("eDBName"));
    m_dbName->setFixedWidth(220);
    // The box takes at most kDatabaseNameLength characters by typing; showDatabaseName sets the
    // same limit again before showing a name read from a file.
    LimitText(m_dbName, kDatabaseNameLength);
    InstallNameKeyFilter(m_dbName);
    InstallMoveOnEnter(m_dbName);
    label->setBuddy(m_dbName);
    // "***" stands for the model having no file until a path is read or saved.
    m_path = new QLabel(QStringLiteral("***"), nameRow);
    m_path->setObjectName(QStringLiteral("dpath"));
    // The path can be selected and copied, not edited.
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rowLayout->addWidget(label);
    rowLayout->addWidget(m_dbName);
    rowLayout->addSpacing(12);
    // The stretch of 1 gives the path label all the width the name box does not use.
    rowLayout->addWidget(m_path, 1);
    layout->addWidget(nameRow);

    // The canvas keeps the model it is given, which is why the destructor deletes the canvas
    // before the model goes.
    m_canvas = new ModelCanvas(*m_model, centre);
    m_canvas->setObjectName(QStringLiteral("ScrollBox"));
    layout->addWidget(m_canvas, 1);
    setCentralWidget(centre);
}

void TfModelerWin::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("ToolChild"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    m_menuButton = new QToolButton(m_toolbar);
    m_menuButton->setObjectName(QStringLiteral("MenuButton"));
    m_menuButton->setText(QStringLiteral("Menu (F8)"));
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click opens the menu at once instead of needing the arrow.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_toolbar->addWidget(m_menuButton);
    m_toolbar->addSeparator();
    // Save As, Create database and Fit to window are absent from this group; Save As and Fit to
    // window are reached through the menu.
    m_toolbar->addActions({m_actAddTable, m_actCreateScript, m_actLoad, m_actModelFromDb, m_actSave, m_actNewProject,
                           m_actComment});
    m_toolbar->addSeparator();
    m_toolbar->addActions({m_actExportPng, m_actExportSvg});
    m_toolbar->addSeparator();
    m_toolbar->addActions({m_actZoomIn, m_actZoomOut, m_actZoomFit});
    addToolBar(Qt::TopToolBarArea, m_toolbar);
}

void TfModelerWin::buildMenus()
{
    // The same menu opens from the toolbar button, from F8 and from a right click on the canvas
    // background.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("popup"));
    m_popup->setToolTipsVisible(true);
    m_popup->addActions({m_actNewProject, m_actLoad});
    m_popup->addSeparator();
    m_popup->addActions({m_actSave, m_actSaveAs});
    m_popup->addSeparator();
    m_popup->addActions({m_actAddTable, m_actComment});
    m_popup->addSeparator();
    m_popup->addAction(m_actCreateScript);
    m_popup->addSeparator();
    // After the menu's usual items, which keep their places.
    m_popup->addAction(m_actModelFromDb);
    m_popup->addSeparator();
    m_popup->addActions({m_actExportPng, m_actExportSvg});
    m_popup->addSeparator();
    m_popup->addActions({m_actZoomIn, m_actZoomOut, m_actZoomFit});
    m_menuButton->setMenu(m_popup);
    m_canvas->setBackgroundMenu(m_popup);
    // A note inserted from the menu goes where the menu was opened, not
    // where the chosen item was.
    connect(m_popup, &QMenu::aboutToShow, this, [this] { m_menuOpenedAt = QCursor::pos(); });
    // The reset is deferred a turn of the event loop because the menu hides before the chosen
    // item's handler runs, and that handler may still need the opening point.
    connect(m_popup, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { m_menuOpenedAt.reset(); }); });
}

void TfModelerWin::connectHandlers()
{
    // Each of these handlers runs through guarded, so what escapes it is logged and the actions'
    // enabled states are refreshed afterwards.
    const std::pair<QAction *, void (TfModelerWin::*)()> handlers[] = {
        {m_actAddTable, &TfModelerWin::onAddTable},     {m_actLoad, &TfModelerWin::onLoad},
        {m_actModelFromDb, &TfModelerWin::onModelFromDb},
        {m_actSave, &TfModelerWin::onSave},             {m_actSaveAs, &TfModelerWin::onSaveAs},
        {m_actNewProject, &TfModelerWin::onNewProject}, {m_actCreateScript, &TfModelerWin::onCreateScript},
        {m_actComment, &TfModelerWin::onComment},       {m_actCreateDB, &TfModelerWin::onCreateDB},
        {m_actExportPng, &TfModelerWin::onExportPng},   {m_actExportSvg, &TfModelerWin::onExportSvg},
    };
    for (const auto &[action, handler] : handlers)
        connect(action, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    // F8 opens the popup through the button, so it appears where the button's menu does.
    connect(m_actMenu, &QAction::triggered, m_menuButton, &QToolButton::showMenu);
    // The zoom actions go straight to the canvas: a zoom neither goes through guarded nor marks
    // the model modified.
    connect(m_actZoomIn, &QAction::triggered, m_canvas, &ModelCanvas::zoomIn);
    connect(m_actZoomOut, &QAction::triggered, m_canvas, &ModelCanvas::zoomOut);
    connect(m_actZoomFit, &QAction::triggered, m_canvas, &ModelCanvas::zoomToFit);

    // Every change of the text, typed or pasted, goes into the model at once and marks it
    // modified; names shown by the window itself pass through showDatabaseName with signals
    // blocked.
    connect(m_dbName, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model->setDatabaseName(text);
        setModified(true);
    });
    // The title follows the name only when editing ends, on Enter or focus loss, not at each
    // keystroke; the destructor disconnects the box so its focus loss then does not retitle.
    connect(m_dbName, &QLineEdit::editingFinished, this, [this] { retitle(); });

    connect(m_canvas, &ModelCanvas::tablePropertiesRequested, this,
            [this](Ttable *table) { guarded([this, table] { onTableProperties(table); }); });
    connect(m_canvas, &ModelCanvas::tableCommentRequested, this,
            [this](Ttable *table) { guarded([this, table] { onTableComment(table); }); });
    connect(m_canvas, &ModelCanvas::tableDeleteRequested, this,
            [this](Ttable *table) { guarded([this, table] { onDeleteTable(table); }); });
    connect(m_canvas, &ModelCanvas::tableDroppedOnTable, this, [this](Ttable *master, Ttable *slave) {
        guarded([this, master, slave] { onTableDropped(master, slave); });
    });
    // Moving or resizing a table redraws the links to its new place and marks the model modified.
    connect(m_canvas, &ModelCanvas::tableGeometryChanged, this, [this] {
        m_canvas->redrawLinks();
        setModified(true);
    });
    connect(m_canvas, &ModelCanvas::commentPropertiesRequested, this,
            [this](Tcomment *comment) { guarded([this, comment] { onCommentProperties(comment); }); });
}

} // namespace tessaly
