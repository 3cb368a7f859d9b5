/*
 * Builds the widgets shared by windows that pair an SQL editor with a read-only result pane: a
 * tool bar led by a drop-down menu button, the editor with its highlighter and completion, a
 * result pane under a heading, and their pop-up menus. Proxy actions copy the look and enabled
 * state of the shared load and save actions from sqlw and pass their triggers back to them. Result
 * text goes in and out of a pane as UTF-8 bytes through raw Scintilla messages, so content past a
 * NUL byte is kept. RunIntoPane joins these pieces: it runs the editor's text through
 * sqlw::RunScript, writes the returned lines into the pane, hands the updated keyword list to the
 * result lexer and, on a failure with a known position, moves the editor's caret there.
 */
#include "sql_panes.h"

#include "icon_set.h"
#include "result_lexer.h"
#include "sql_completion.h"
#include "sql_window_bridge.h"
#include "platform/prompt_service.h"
#include "sqlite/sqlite_connection.h"

// QScintilla's headers use the bare Qt keywords this build switches off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly::sqlpane {
namespace {

// The horizontal scroll bar shows only when a line is wider than the view.
void TrackLineWidth(QsciScintilla *editor)
{
    // Tracking only ever widens the scroll width, so it starts at 1 pixel and grows to the widest
    // line drawn so far.
    editor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1L);
    editor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1L);
}

// The base of both editors and result panes: UTF-8 text, with margins 0 and 1 set to zero width so
// no margin shows.
QsciScintilla *PlainScintilla(QWidget *parent, const QString &objectName)
{
    auto *editor = new QsciScintilla(parent);
    editor->setObjectName(objectName);
    editor->setUtf8(true);
    editor->setMarginWidth(0, 0);
    editor->setMarginWidth(1, 0);
    TrackLineWidth(editor);
    return editor;
}

// The menu is the connection's context, so the handler stops being called once the menu is
// destroyed. An empty key sequence leaves the action without a shortcut.
QAction *AddMenuEntry(QMenu *menu, const QString &text, const char *name, const QKeySequence &key,
                      std::function<void()> handler)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    if (!key.isEmpty())
        action->setShortcut(key);
    QObject::connect(action, &QAction::triggered, menu, std::move(handler));
    return action;
}

// The request gives a position in the editor's coordinates, which has to be mapped to global
// coordinates before popup places the menu.
void PopUpOn(QsciScintilla *editor, QMenu *menu)
{
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(editor, &QWidget::customContextMenuRequested, menu,
                     [editor, menu](const QPoint &position) { menu->popup(editor->mapToGlobal(position)); });
}

} // namespace

QColor PanelColour()
{
    return {218, 234, 253};
}

QColor CurrentLineColour()
{
    return {136, 174, 228};
}

QAction *MakeAction(QObject *parent, const char *name, const QString &text, const QString &hint)
{
    auto *action = new QAction(text, parent);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

// Without a shared action the proxy keeps its own caption, hint (the caption plus a period) and
// theme icon, and triggering it does nothing. With one, mirror copies the shared text, hints and
// enabled state, and the icon only when the shared one has an icon, so the theme icon otherwise
// stays. It runs once now and again on every change. Visibility is not copied, so hiding the proxy
// leaves the shared action as it is.
QAction *ProxyFor(QAction *shared, QObject *parent, const char *name, const QString &text, const QString &icon)
{
    auto *proxy = MakeAction(parent, name, text, text + QLatin1Char('.'));
    proxy->setIcon(ThemeIcon(icon));
    if (!shared)
        return proxy;
    auto mirror = [proxy, shared] {
        proxy->setText(shared->text());
        proxy->setToolTip(shared->toolTip());
        proxy->setStatusTip(shared->statusTip());
        if (!shared->icon().isNull())
            proxy->setIcon(shared->icon());
        proxy->setEnabled(shared->isEnabled());
    };
    mirror();
    QObject::connect(shared, &QAction::changed, proxy, mirror);
    // With shared as the context, this forwarding connection goes away when the shared action is
    // destroyed.
    QObject::connect(proxy, &QAction::triggered, shared, [shared] { shared->trigger(); });
    return proxy;
}

// ProxyFor copes with a null shared action, so the result can be used whatever CommonLoadAction
// returns.
QAction *LoadSqlProxy(QObject *parent)
{
    return ProxyFor(sqlw::CommonLoadAction(), parent, "actLoadSQL", QStringLiteral("Open sql command"),
                    QStringLiteral("document-open"));
}

QAction *SaveSqlProxy(QObject *parent)
{
    return ProxyFor(sqlw::CommonSaveAction(), parent, "actSaveSQL", QStringLiteral("Save sql command"),
                    QStringLiteral("document-save"));
}

// InstantPopup opens menu on any click of the button. The separator parts the button from whatever
// actions the caller adds to the tool bar later.
MenuToolBar MakeMenuToolBar(QWidget *window, QMenu *menu, const QString &hint)
{
    MenuToolBar made;
    made.toolbar = new QToolBar(window);
    made.toolbar->setObjectName(QStringLiteral("ToolBar1"));
    made.toolbar->setFixedHeight(26);
    made.toolbar->setIconSize(QSize(16, 16));
    made.menuButton = new QToolButton(made.toolbar);
    made.menuButton->setObjectName(QStringLiteral("bMenu"));
    made.menuButton->setText(QStringLiteral("Menu (F8)"));
    made.menuButton->setToolTip(hint);
    made.menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    made.menuButton->setPopupMode(QToolButton::InstantPopup);
    made.menuButton->setMenu(menu);
    made.toolbar->addWidget(made.menuButton);
    made.toolbar->addSeparator();
    return made;
}

// The shared lexer from sqlw::SqlSyntax is used when there is one. Otherwise the editor gets its
// own QsciLexerSQL in the system fixed font, parented to the editor so it is deleted with it. The
// SqlCompletion is created over the editor and names either way. completion receives it only when
// the pointer is non-null.
QsciScintilla *MakeSqlEditor(QWidget *parent, const QString &objectName, std::function<QStringList()> names,
                             SqlCompletion **completion)
{
    QsciScintilla *editor = PlainScintilla(parent, objectName);
    QsciLexer *lexer = sqlw::SqlSyntax();
    if (!lexer) {
        auto *own = new QsciLexerSQL(editor);
        own->setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        own->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        lexer = own;
    }
    editor->setLexer(lexer);
    auto *made = new SqlCompletion(editor, std::move(names));
    if (completion)
        *completion = made;
    return editor;
}

QMenu *AttachEditorMenu(QsciScintilla *editor)
{
    // The menu is the editor's child and lives as long as the editor. Each entry calls the
    // editor's own select, copy, paste or clear.
    auto *menu = new QMenu(editor);
    menu->setObjectName(QStringLiteral("PopupMenu2"));
    AddMenuEntry(menu, QStringLiteral("Select all"), "actSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A),
                 [editor] { editor->selectAll(); });
    menu->addSeparator();
    AddMenuEntry(menu, QStringLiteral("Copy"), "actCopy", QKeySequence(Qt::CTRL | Qt::Key_C), [editor] { editor->copy(); });
    AddMenuEntry(menu, QStringLiteral("Paste"), "actPaste", QKeySequence(Qt::CTRL | Qt::Key_V),
                 [editor] { editor->paste(); });
    menu->addSeparator();
    AddMenuEntry(menu, QStringLiteral("Clear all"), "actClearAll", {}, [editor] { editor->clear(); });
    PopUpOn(editor, menu);
    return menu;
}

QLabel *MakeHeading(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    // Without auto-fill the label would not paint its palette's Window colour, and the heading
    // would show no panel colour.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, PanelColour());
    label->setPalette(palette);
    return label;
}

// Heading and pane are stacked with no margins or spacing, and the pane takes all spare height
// (stretch 1). A highlighted caret line marks the current row even though the pane is read-only.
// With no wrapping, each result row stays on one screen line.
ResultPanel MakeResultPanel(QWidget *parent, const QString &title, const QString &paneName)
{
    ResultPanel made;
    made.panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(made.panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    made.title = MakeHeading(made.panel, title);
    layout->addWidget(made.title);

    made.pane = PlainScintilla(made.panel, paneName);
    made.pane->setReadOnly(true);
    made.pane->setCaretLineVisible(true);
    made.pane->setCaretLineBackgroundColor(CurrentLineColour());
    made.pane->setWrapMode(QsciScintilla::WrapNone);
    // The pane may be as low as its designed 48 pixels, scroll bars and all.
    made.pane->setMinimumHeight(24);
    made.lexer = new ResultLexer(made.pane);
    made.pane->setLexer(made.lexer);
    // The pane's background is the panel's Button colour, which sets it apart from the editor.
    made.pane->setPaper(made.panel->palette().color(QPalette::Button));
    layout->addWidget(made.pane, 1);
    return made;
}

QMenu *AttachCopyMenu(QsciScintilla *pane)
{
    auto *menu = new QMenu(pane);
    AddMenuEntry(menu, QStringLiteral("Select all"), "actSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A),
                 [pane] { pane->selectAll(); });
    AddMenuEntry(menu, QStringLiteral("Copy"), "actCopy", QKeySequence(Qt::CTRL | Qt::Key_C), [pane] { pane->copy(); });
    PopUpOn(pane, menu);
    return menu;
}

// bytes() reads the raw document, NULs included. left(length) keeps exactly the document's length
// in bytes before they are decoded as UTF-8.
QString ResultText(QsciScintilla *pane)
{
    const int length = pane->length();
    return QString::fromUtf8(pane->bytes(0, length).left(length));
}

// The explicit byte count lets SCI_APPENDTEXT write NUL bytes that setText would stop at.
// Read-only is lifted only for the write and then restored to what it was. The undo buffer is
// emptied so undo cannot bring back an earlier result.
void SetResultText(QsciScintilla *pane, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const bool readOnly = pane->isReadOnly();
    pane->setReadOnly(false);
    pane->SendScintilla(QsciScintilla::SCI_CLEARALL);
    pane->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
    pane->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    pane->setReadOnly(readOnly);
}

// index counts QString (UTF-16) characters, while Scintilla positions count UTF-8 bytes, so the
// prefix is re-encoded to find the byte position. For example, with text "é;x" and index 2 the
// prefix "é;" is 3 bytes, so the caret goes to position 3.
void PlaceCaret(QsciScintilla *editor, int index)
{
    const QByteArray before = editor->text().left(index).toUtf8();
    editor->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(before.size()));
    editor->setFocus();
}

bool RefuseOtherDatabase(const SqliteConnection *conn, const QString &database, QsciScintilla *result)
{
    // With no connection, or when the connection still has the same database, the window may run
    // and nothing is shown.
    if (!conn || conn->database() == database)
        return false;
    const QString instruction = QStringLiteral("SQL command error:");
    const QString content = QStringLiteral("The manager window is connected to another database now; "
                                           "this window belongs to ")
        + database + QLatin1Char('.');
    Prompts().error(instruction, content);
    // The pane gets the dialog's heading and message on two lines, so the refusal stays visible
    // after the dialog closes.
    result->setText(instruction + QLatin1Char('\n') + content);
    return true;
}

// keywords starts as the lexer's current list and is set back on the lexer after the run, whatever
// RunScript left in it. errorAt stays -1 unless RunScript reports a position. The caret moves only
// when the run failed and a position at or above 0 came back. editor->window() is passed as the
// editor's top-level window.
bool RunIntoPane(intptr_t owner, SqliteConnection *conn, QsciScintilla *editor, QsciScintilla *result,
                 ResultLexer *lexer, const QString &objectName)
{
    QStringList lines;
    QStringList keywords = lexer->keywordList();
    int errorAt = -1;
    const bool ok =
        sqlw::RunScript(owner, conn, lines, &keywords, editor->text(), objectName, &errorAt, editor->window());
    lexer->setKeywords(keywords);
    SetResultText(result, lines.join(QLatin1Char('\n')));
    if (!ok && errorAt >= 0)
        PlaceCaret(editor, errorAt);
    return ok;
}

} // namespace tessaly::sqlpane
