/*
 * Builds the manager's floating connect panel and keeps the window's Connect action in step with
 * its fields. The constructor lays out the database, library, collation and create fields, routes
 * each handler through connectGuarded so it runs under the window's guard, and starts hidden.
 * Edits to either path re-run updateConnectEnabled, the history menu is rebuilt from the
 * recent-files list each time it opens, and the browse buttons fill a field from a file prompt.
 * Focus entering any field is reported as focusEntered, and pressing and moving the mouse on the
 * panel's own area drags it.
 */
#include "connect_panel.h"

#include "connection_controls.h"
#include "sql_text.h"
#include "platform/prompt_service.h"
#include "recent_files.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace tessaly {
namespace {

// setDefaultAction makes the button follow the action's text, icon and enabled state, so enabling
// or disabling m_connect also enables or disables the bConnect button.
QToolButton *ActionButton(QWidget *parent, QAction *action, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setMinimumWidth(88);
    return button;
}

} // namespace

TfConnectPanel::TfConnectPanel(QWidget *parent, QAction *connectAction, QAction *cancelAction, Guard guard)
    : QFrame(parent), m_connect(connectAction), m_guard(std::move(guard))
{
    setObjectName(QStringLiteral("pConnect"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(218, 234, 253));
    setPalette(look);
    // A fixed position and size inside the parent; no parent layout places this panel.
    setGeometry(8, 32, 388, 188);

    auto *title = new QLabel(QStringLiteral("  Connect to database."), this);
    title->setObjectName(QStringLiteral("lConnectTitle"));
    title->setStyleSheet(QStringLiteral("background: rgb(136,174,228); font-weight: bold; padding: 2px"));
    // Presses on the title pass through to the panel itself, so mousePressEvent and mouseMoveEvent
    // receive them and the title works as the drag handle.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_database = new QLineEdit(this);
    m_database->setObjectName(QStringLiteral("eDatabase"));
    auto *browseDatabase = MakeBrowseButton(this, "bBrowseDatabase");
    auto *history = new QToolButton(this);
    history->setObjectName(QStringLiteral("bHistory"));
    history->setText(QStringLiteral(">>"));
    history->setToolTip(QStringLiteral("Load from history..."));
    history->setPopupMode(QToolButton::InstantPopup);
    // The menu stays empty until it is about to show; fillHistory then fills it, so it reflects
    // the recent files at each opening.
    m_history = new QMenu(history);
    m_history->setObjectName(QStringLiteral("mHistory"));
    history->setMenu(m_history);
    history->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));

    m_driver = new QLineEdit(this);
    m_driver->setObjectName(QStringLiteral("eDriver"));
    auto *browseDriver = MakeBrowseButton(this, "bBrowseDriver");

    m_collation = MakeCollationBox(this, "eCollate");

    m_create = new QCheckBox(QStringLiteral("Create if it does not exist."), this);
    m_create->setObjectName(QStringLiteral("cbCreate"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Database file:"), this), 0, 0);
    grid->addWidget(m_database, 0, 1);
    grid->addWidget(browseDatabase, 0, 2);
    grid->addWidget(history, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("SQLite library:"), this), 1, 0);
    grid->addWidget(m_driver, 1, 1);
    grid->addWidget(browseDriver, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Collate"), this), 2, 0);
    grid->addWidget(m_collation, 2, 1);
    grid->addWidget(m_create, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ActionButton(this, connectAction, "bConnect"));
    buttons->addWidget(ActionButton(this, cancelAction, "bCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(title);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addLayout(grid);
    body->addLayout(buttons);
    layout->addLayout(body);

    // Both path edits re-check Connect on every change, so the action's state never lags behind
    // the text, including text set by prefill or the history menu.
    connectGuarded(m_database, &QLineEdit::textChanged, [this] { updateConnectEnabled(); });
    connectGuarded(m_driver, &QLineEdit::textChanged, [this] { updateConnectEnabled(); });
    connectGuarded(m_database, &QLineEdit::returnPressed, [this] { m_driver->setFocus(); });
    connectGuarded(m_history, &QMenu::aboutToShow, [this] { fillHistory(); });
    connectGuarded(browseDatabase, &QToolButton::clicked, [this] { this->browseDatabase(); });
    connectGuarded(browseDriver, &QToolButton::clicked, [this] { this->browseDriver(); });
    // Only these four fields carry the filter; eventFilter turns their FocusIn into focusEntered.
    for (QWidget *field : {static_cast<QWidget *>(m_database), static_cast<QWidget *>(m_driver),
                           static_cast<QWidget *>(m_collation), static_cast<QWidget *>(m_create)})
        field->installEventFilter(this);
    hide();
    // Both fields start empty here, so this first check leaves Connect disabled.
    updateConnectEnabled();
}

QString TfConnectPanel::database() const
{
    return m_database->text();
}

void TfConnectPanel::setDatabase(const QString &path)
{
    m_database->setText(path);
}

QString TfConnectPanel::driver() const
{
    return m_driver->text();
}

void TfConnectPanel::setDriver(const QString &path)
{
    m_driver->setText(path);
}

QString TfConnectPanel::collation() const
{
    return m_collation->currentText();
}

void TfConnectPanel::setCollation(const QString &name)
{
    m_collation->setEditText(name);
}

bool TfConnectPanel::createFlag() const
{
    return m_create->isChecked();
}

void TfConnectPanel::prefill()
{
    // Only blank fields are filled, so text already entered survives; a missing key falls back to
    // sample.db3 or libsqlite3.so under PluginPath, or an empty collation.
    const auto settings = OpenSettings();
    if (IsBlank(database()))
        setDatabase(settings->value(QStringLiteral("DATABASE/DB"), PluginPath(QStringLiteral("sample.db3"))).toString());
    if (IsBlank(driver()))
        setDriver(settings->value(QStringLiteral("DATABASE/DRIVER"), PluginPath(QStringLiteral("libsqlite3.so")))
                      .toString());
    if (IsBlank(collation()))
        setCollation(settings->value(QStringLiteral("DATABASE/COLLATE"), QString()).toString());
}

void TfConnectPanel::updateConnectEnabled()
{
    // The database file need not exist, but the library path must name an existing regular file; a
    // directory or a missing path keeps Connect off.
    m_connect->setEnabled(!IsBlank(database()) && !IsBlank(driver()) && QFileInfo(driver()).isFile());
}

void TfConnectPanel::fillHistory()
{
    m_history->clear();
    const auto settings = OpenSettings();
    const QStringList paths = recent_files::Newest(*settings);
    // With no recent files, a single placeholder entry is added with no handler, so choosing it
    // does nothing.
    if (paths.isEmpty()) {
        m_history->addAction(QStringLiteral("Empty..."));
        return;
    }
    for (const QString &path : paths) {
        QAction *entry = m_history->addAction(path);
        entry->setToolTip(path);
        // Each entry captures its own path by value; the entries are dropped by the clear at the
        // next opening.
        connectGuarded(entry, &QAction::triggered, [this, path] { setDatabase(path); });
    }
}

void TfConnectPanel::browseDatabase()
{
    // The prompt opens in the folder of the current path; an empty result, as on cancel, leaves
    // the field unchanged.
    const QString path = Prompts().openFileName(QStringLiteral("Select database file."),
                                                QStringLiteral("Database files (*.db3 *.sdb *.sqb);;All files (*)"),
                                                QFileInfo(database()).absolutePath());
    if (!path.isEmpty())
        setDatabase(path);
}

void TfConnectPanel::browseDriver()
{
    const QString path = Prompts().openFileName(QStringLiteral("Select SQLite library."),
                                                QStringLiteral("Shared libraries (*.so *.so.*);;All files (*)"),
                                                QFileInfo(driver()).absolutePath());
    // Unlike the database prompt, a library choice is taken only when it names an existing file.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        setDriver(path);
}

bool TfConnectPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The event is never consumed: the base result is returned, so the field still takes focus
    // normally.
    if (event->type() == QEvent::FocusIn)
        Q_EMIT focusEntered();
    return QFrame::eventFilter(watched, event);
}

void TfConnectPanel::mousePressEvent(QMouseEvent *event)
{
    m_dragStart = event->position().toPoint();
}

// m_dragStart is in panel coordinates, so moving by the difference keeps the grabbed point under
// the cursor: press at (10,5), move to (30,9), and the panel shifts by (20,4).
void TfConnectPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(pos() + event->position().toPoint() - m_dragStart);
}

} // namespace tessaly
