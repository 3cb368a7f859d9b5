/*
 * Shows an SQL editor above a result pane in a vertical splitter, under a toolbar and a popup menu
 * that share the same actions. Open builds the window, finds its host, places it, fills the editor
 * and shows it. The constructor builds the actions before the toolbar and menu that use them.
 * Running hands the editor text, the result lines and the lexer's keywords to sqlw::RunScript,
 * then writes all three back. While that call runs, m_running makes the window refuse to close.
 * bindRunAction swaps the run entry in both the toolbar and the menu, tracking the current one in
 * m_toolbarRun and m_menuRun.
 */
#include "sql_window.h"

#include "window_utils.h"
#include "icon_set.h"
#include "sql_panes.h"
#include "sql_window_bridge.h"
#include "result_lexer.h"
#include "sql_completion.h"
#include "sqlite/sqlite_connection.h"

// QScintilla's headers use the bare Qt keywords this build switches off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly {

namespace {

// Default pixel height of the result panel, set at the end of the constructor.
constexpr int kResultPanelHeight = 158;
// Extra height past the result title's size hint when the window is about a named object, giving a
// small result panel in place of the default.
constexpr int kNamedResultMemoHeight = 48;
const QColor kRunColour(0x27, 0xae, 0x60);

QString CaptionFor(const QString &objectName)
{
    const QString caption = QStringLiteral("   SQL commands");
    // Example: objectName "orders" gives "   SQL commands, orders"; an empty name leaves just the
    // caption, leading blanks included.
    return objectName.isEmpty() ? caption : caption + QStringLiteral(", ") + objectName;
}

} // namespace

TfSQL3Window2 *TfSQL3Window2::Open(QWidget *owner, SqliteConnection *conn, const QString &text,
                                   const QString &objectName, Handle host)
{
    auto *window = new TfSQL3Window2(owner, conn, objectName);
    // A zero host is asked from the owner with the kOwner message; without an owner it stays 0.
    if (!host && owner)
        host = SendSuiteMessage(HandleOf(owner), suite::window::kOwner, 0);
    window->setHost(host);
    if (owner)
        window->move(window->x(), owner->y());
    KeepClearOfBar(window);
    CascadeFromPrevious(window);
    window->setWindowTitle(CaptionFor(objectName));
    // Without a connection this hides Execute, Load and the result panel, leaving a text window
    // that can only be saved.
    window->applyConnectionState();
    window->m_editor->setText(text);
    // Overrides the constructor's default height: title height plus 48 pixels.
    if (!objectName.isEmpty())
        window->setResultPanelHeight(window->m_resultTitle->sizeHint().height() + kNamedResultMemoHeight);
    window->show();
    return window;
}

TfSQL3Window2::TfSQL3Window2(QWidget *owner, SqliteConnection *conn, const QString &objectName)
    : SuiteWindow<QWidget>(owner, Qt::Window | Qt::Tool), m_owner(HandleOf(owner)), m_conn(conn),
      m_database(conn ? conn->database() : QString()), m_objectName(objectName)
{
    setObjectName(QStringLiteral("TfSQL3Window2"));
    // Closing destroys the window, which is why closeEvent must refuse while a script is still
    // running.
    setAttribute(Qt::WA_DeleteOnClose);
    ApplyHintTimes(this);
    resize(480, 400);
    setMinimumSize(128, 128);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Actions come first: the toolbar reads m_actMenu's tooltip and needs m_windowMenu.
    buildActions();
    buildToolbar();
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setChildrenCollapsible(false);
    // The editor becomes splitter index 0 and the result panel index 1; the stretch factors below
    // make only the editor grow on resize.
    buildEditor();
    buildResultPanel();
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_splitter, 1);

    SetFormHint(this, QStringLiteral("S3SQL"));
    LoadFormSize(this);
    KeepClearOfBar(this);
    // Runs after LoadFormSize, so the result panel always starts at the default height.
    setResultPanelHeight(kResultPanelHeight);
}

void TfSQL3Window2::buildActions()
{
    m_actRunSQL = sqlpane::MakeAction(this, "actRunSQL", QStringLiteral("Execute!"), QStringLiteral("Run SQL command."));
    // Both the main Return key and the keypad Enter run the script.
    m_actRunSQL->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    m_actRunSQL->setIcon(ThemeIcon({QStringLiteral("media-playback-start"), kRunColour}));
    connect(m_actRunSQL, &QAction::triggered, this, &TfSQL3Window2::onRunSQL);

    m_actMenu = sqlpane::MakeAction(this, "actMenu", QStringLiteral("Menu"), QStringLiteral("Menu."));
    m_actMenu->setShortcut(QKeySequence(Qt::Key_F8));
    connect(m_actMenu, &QAction::triggered, this, &TfSQL3Window2::onMenu);

    m_actLoadSQL = sqlpane::LoadSqlProxy(this);
    m_actSaveSQL = sqlpane::SaveSqlProxy(this);

    m_actClose = sqlpane::MakeAction(this, "actClose", QStringLiteral("Close"), QStringLiteral("Close."));
    connect(m_actClose, &QAction::triggered, this, &QWidget::close);

    // Keys work anywhere in the window, also inside the editor.
    for (QAction *action : {m_actRunSQL, m_actMenu}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    m_windowMenu = new QMenu(this);
    m_windowMenu->setObjectName(QStringLiteral("PopupMenu1"));
    // Records which action the menu currently shows as the run entry, so bindRunAction knows what
    // to replace.
    m_menuRun = m_actRunSQL;
    m_windowMenu->addAction(m_actRunSQL);
    m_windowMenu->addSeparator();
    m_windowMenu->addAction(m_actLoadSQL);
    m_windowMenu->addAction(m_actSaveSQL);
    m_windowMenu->addSeparator();
    m_windowMenu->addAction(m_actClose);
}

void TfSQL3Window2::buildToolbar()
{
    const sqlpane::MenuToolBar bar = sqlpane::MakeMenuToolBar(this, m_windowMenu, m_actMenu->toolTip());
    m_toolbar = bar.toolbar;
    m_menuButton = bar.menuButton;
    m_toolbarRun = m_actRunSQL;
    m_toolbar->addAction(m_actRunSQL);
    // The run button shows text only; Load and Save below show icons only.
    if (auto *run = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(m_actRunSQL)))
        run->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolbar->addSeparator();
    m_toolbar->addAction(m_actLoadSQL);
    m_toolbar->addAction(m_actSaveSQL);
    for (QAction *action : {m_actLoadSQL, m_actSaveSQL}) {
        if (auto *button = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

void TfSQL3Window2::buildEditor()
{
    // Completion asks completionNames each time it is needed; MakeSqlEditor stores the completer
    // in m_completion, whose source setFixedCompletion can later replace.
    m_editor = sqlpane::MakeSqlEditor(m_splitter, QStringLiteral("SQLcmd"), [this] { return completionNames(); },
                                      &m_completion);
    sqlpane::AttachEditorMenu(m_editor);
}

void TfSQL3Window2::buildResultPanel()
{
    const sqlpane::ResultPanel made = sqlpane::MakeResultPanel(m_splitter, QStringLiteral(" SQL result"),
                                                               QStringLiteral("SQLresult"));
    m_resultPanel = made.panel;
    m_resultPanel->setObjectName(QStringLiteral("Panel1"));
    m_resultTitle = made.title;
    m_resultTitle->setObjectName(QStringLiteral("lResult"));
    m_result = made.pane;
    m_resultLexer = made.lexer;
}

void TfSQL3Window2::applyConnectionState()
{
    const bool connected = m_conn != nullptr;
    m_actRunSQL->setVisible(connected);
    m_actLoadSQL->setVisible(connected);
    m_resultPanel->setVisible(connected);
}

void TfSQL3Window2::setResultPanelHeight(int height)
{
    // The total is at least height plus the handle plus one, so the editor keeps at least one
    // pixel. Example: splitter height 0 before layout, height 158, handle 5 gives total 164 and
    // sizes {1, 158}.
    const int total = std::max(m_splitter->height(), height + m_splitter->handleWidth() + 1);
    m_splitter->setSizes({std::max(1, total - height - m_splitter->handleWidth()), height});
    // Before the first layout the splitter has no height yet: keep the wish.
    m_resultPanel->resize(m_resultPanel->width(), height);
}

void TfSQL3Window2::RunWithResultSplit(int n)
{
    // n of zero or less skips the resize. Example: a 400-pixel window with n = 4 asks for 400 -
    // 100 = 300 pixels of result panel.
    if (n > 0) {
        const int windowHeight = height();
        setResultPanelHeight(windowHeight - windowHeight / n);
    }
    m_actRunSQL->trigger();
}

void TfSQL3Window2::onRunSQL()
{
    // With no connection, or when RefuseOtherDatabase returns true, nothing runs, but the window
    // is still raised.
    if (m_conn && !sqlpane::RefuseOtherDatabase(m_conn, m_database, m_result)) {
        // The result text is passed as lines that RunScript can add to, then joined back into the
        // pane.
        QStringList lines = sqlpane::ResultText(m_result).split(QLatin1Char('\n'));
        QStringList keywords = m_resultLexer->keywordList();
        int errorAt = -1;
        // m_running covers exactly the RunScript call, during which closeEvent ignores close
        // requests.
        m_running = true;
        sqlw::RunScript(m_owner, m_conn, lines, &keywords, m_editor->text(), m_objectName, &errorAt, this);
        m_running = false;
        m_resultLexer->setKeywords(keywords);
        sqlpane::SetResultText(m_result, lines.join(QLatin1Char('\n')));
        // A non-negative errorAt is a position in the editor text where the caret is placed.
        if (errorAt >= 0)
            sqlpane::PlaceCaret(m_editor, errorAt);
    }
    raise();
    activateWindow();
}

void TfSQL3Window2::onMenu()
{
    m_menuButton->showMenu();
}

QStringList TfSQL3Window2::resultKeywords() const
{
    return m_resultLexer->keywordList();
}

QStringList TfSQL3Window2::completionNames() const
{
    return sqlw::CompleteSQL(m_editor, m_owner);
}

void TfSQL3Window2::bindRunAction(QAction *action)
{
    if (!action)
        return;
    // Inserting before the old action and then removing it keeps the button in the same place.
    // Window shortcuts stay on m_actRunSQL, which is not removed from the window.
    m_toolbar->insertAction(m_toolbarRun, action);
    m_toolbar->removeAction(m_toolbarRun);
    if (auto *button = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(action)))
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolbarRun = action;
    // The same swap in the popup menu.
    m_windowMenu->insertAction(m_menuRun, action);
    m_windowMenu->removeAction(m_menuRun);
    m_menuRun = action;
}

void TfSQL3Window2::setFixedCompletion(const QStringList &items)
{
    // The list is captured by value, so later changes to the caller's list do not reach
    // completion.
    m_completion->setSource([items] { return items; });
}

int TfSQL3Window2::suiteKind() const
{
    return suite::kSqlWindow;
}

intptr_t TfSQL3Window2::suiteMessage(int operation, intptr_t)
{
    switch (operation) {
    case suite::window::kSqlEditorTarget:
        sqlw::SetEditorTarget(m_editor);
        return 0;
    case suite::window::kShowSqlPage:
        // This window answers 1 to kShowSqlPage; other operations get 0.
        return 1;
    default:
        return 0;
    }
}

void TfSQL3Window2::closeEvent(QCloseEvent *event)
{
    // The running script writes into this window when it ends.
    if (m_running) {
        // The close is ignored, so the window stays open and its size is not saved.
        event->ignore();
        return;
    }
    // Saves the size that LoadFormSize restores at construction.
    SaveFormSize(this);
    event->accept();
}

} // namespace tessaly
