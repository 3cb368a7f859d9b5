/*
 * Runs the Create database dialog: the user picks a target file, an engine library and a
 * collation, and Create! hands these, with the editor's script text, to a DatabaseCreation that
 * builds a temporary database and copies it into place. Create! is enabled only while both paths
 * are filled and the library is an existing file. During a run the panel is disabled and a notice
 * is shown over it. A failing statement moves the editor's caret onto it and rejects the dialog.
 * Every way of closing passes through done, which discards any temporary database still held.
 */
#include "create_db_dialog.h"

#include "connection_controls.h"
#include "data_module.h"
#include "platform/prompt_service.h"
#include "sql_panes.h"
#include "sql_text.h"
#include "sql_tokenizer.h"
#include "window_utils.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// QScintilla's header uses the bare keywords this build switches off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

namespace tessaly {
namespace {

const QString kDatabaseFilter = QStringLiteral("Database files (*.db3 *.sdb *.sqb);;All files (*)");
const QString kLibraryFilter = QStringLiteral("Shared libraries (*.so *.so.*);;All files (*)");

// The module's data module; a plug-in always has one, a host without one
// still gets the same operations.
TdmCore &CreationDataModule()
{
    // With no data module, a function-local static TdmCore serves instead; it lives until the
    // program exits, so the reference m_creation keeps stays valid for the whole life of the
    // dialog.
    if (Tdm *dm = DataModule())
        return *dm;
    static TdmCore standalone;
    return standalone;
}

QPushButton *DialogButton(QWidget *parent, const QString &text, const char *name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumWidth(88);
    return button;
}

} // namespace

TfCreateDB::TfCreateDB(QWidget *owner, QsciScintilla *script)
    : QDialog(owner), m_script(script), m_creation(CreationDataModule())
{
    setObjectName(QStringLiteral("TfCreateDB"));
    setWindowTitle(QStringLiteral("  Create database"));
    SetFormHint(this, QStringLiteral("CREATE_DB_WIN"));
    buildPanel();
    // The library box starts on libsqlite3.so in the plug-in folder when that file exists, and
    // empty otherwise, which leaves Create! disabled until a library is chosen.
    const QString library = PluginPath(QStringLiteral("libsqlite3.so"));
    m_driver->setText(QFileInfo(library).isFile() ? library : QString());
    updateCreateEnabled();
}

TfCreateDB::~TfCreateDB() = default;

void TfCreateDB::buildPanel()
{
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setAutoFillBackground(true);
    QPalette look = m_panel->palette();
    look.setColor(QPalette::Window, QColor(218, 234, 253));
    m_panel->setPalette(look);

    auto *title = new QLabel(QStringLiteral("  Connect to database."), m_panel);
    title->setStyleSheet(QStringLiteral("background: rgb(136,174,228); font-weight: bold; padding: 2px"));
    m_database = new QLineEdit(m_panel);
    m_database->setObjectName(QStringLiteral("e_database"));
    auto *browseDatabase = MakeBrowseButton(m_panel, "bBrowseDatabase");
    m_driver = new QLineEdit(m_panel);
    m_driver->setObjectName(QStringLiteral("e_driver"));
    auto *browseDriver = MakeBrowseButton(m_panel, "bBrowseDriver");
    m_collate = MakeCollationBox(m_panel, "e_collate");
    // On the dialog, above the panel: it must stay readable while the panel
    // is disabled.
    m_working = new QLabel(QStringLiteral("Creating database, please wait..."), this);
    m_working->setObjectName(QStringLiteral("LC"));
    m_working->setStyleSheet(QStringLiteral("font-weight: bold"));
    m_working->hide();
    m_create = DialogButton(m_panel, QStringLiteral("Create!"), "AdvGlowButton1");
    m_create->setDefault(true);
    m_cancel = DialogButton(m_panel, QStringLiteral("Cancel"), "AdvGlowButton2");

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Database file:"), m_panel), 0, 0);
    grid->addWidget(m_database, 0, 1);
    grid->addWidget(browseDatabase, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("DLL driver:"), m_panel), 1, 0);
    grid->addWidget(m_driver, 1, 1);
    grid->addWidget(browseDriver, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Collate"), m_panel), 2, 0);
    grid->addWidget(m_collate, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_create);
    buttons->addWidget(m_cancel);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 0);
    body->addLayout(grid);
    body->addLayout(buttons);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 6);
    panelLayout->addWidget(title);
    panelLayout->addLayout(body);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    setMinimumWidth(480);

    // Typing in either path box checks Create! again; the collation box plays no part in that
    // check.
    connect(m_database, &QLineEdit::textChanged, this, &TfCreateDB::updateCreateEnabled);
    connect(m_driver, &QLineEdit::textChanged, this, &TfCreateDB::updateCreateEnabled);
    connect(browseDatabase, &QToolButton::clicked, this, &TfCreateDB::onBrowseDatabase);
    connect(browseDriver, &QToolButton::clicked, this, &TfCreateDB::onBrowseDriver);
    connect(m_create, &QPushButton::clicked, this, &TfCreateDB::onCreate);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfCreateDB::databasePath() const
{
    return m_database->text();
}

void TfCreateDB::setDatabasePath(const QString &path)
{
    m_database->setText(path);
}

void TfCreateDB::updateCreateEnabled()
{
    // Only the library must already exist; the database file may be new, since onCreate asks
    // before overwriting an existing one.
    m_create->setEnabled(!IsBlank(m_driver->text()) && !IsBlank(m_database->text()) &&
                         QFileInfo(m_driver->text()).isFile());
}

void TfCreateDB::onBrowseDatabase()
{
    // The prompt starts in the folder of the current path; a cancelled prompt returns an empty
    // string, and the path stays as it was.
    const QString path =
        Prompts().saveFileName(QStringLiteral("Database file"), kDatabaseFilter, QFileInfo(databasePath()).absolutePath());
    if (!path.isEmpty())
        setDatabasePath(path);
    updateCreateEnabled();
}

void TfCreateDB::onBrowseDriver()
{
    const QString path =
        Prompts().openFileName(QStringLiteral("DLL driver"), kLibraryFilter, QFileInfo(m_driver->text()).absolutePath());
    // A chosen name that is not an existing file is ignored, since the enabling check would refuse
    // it anyway.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        m_driver->setText(path);
    updateCreateEnabled();
}

void TfCreateDB::onCreate()
{
    const QString target = databasePath();
    // Declining to overwrite returns before anything is opened, so no temporary database exists
    // yet.
    if (QFileInfo::exists(target) &&
        !CreationDataModule().Confirm(QStringLiteral("Database \"%1\" already exists. Overwrite it?").arg(target)))
        return;
    if (!m_creation.openTemporary(m_driver->text(), m_collate->currentText())) {
        updateCreateEnabled();
        return;
    }
    setWorking(true);
    // The copy is tried only after the whole script ran; when it failed, runScript has already
    // removed the temporary database.
    const bool ran = m_creation.runScript(m_script ? m_script->text() : QString());
    const bool copied = ran && m_creation.copyTo(target);
    if (!ran)
        placeCaretAtFailure();
    setWorking(false);
    updateCreateEnabled();
    // A failed copy neither accepts nor rejects the dialog: copyTo has shown its error and removed
    // the temporary file, and the dialog stays open with its fields unchanged.
    if (copied)
        accept();
    else if (!ran)
        reject(); // the user sees the script at the failing statement
}

void TfCreateDB::setWorking(bool working)
{
    m_panel->setEnabled(!working);
    m_working->setVisible(working);
    if (working) {
        // The notice covers the row of the Create! button from x = 12 up to 20 pixels short of the
        // button; a button at x = 300 gives a notice 280 wide, and a button nearer than 20 pixels
        // gives width 0.
        const QPoint button = m_create->mapTo(this, QPoint(0, 0));
        m_working->setGeometry(12, button.y(), std::max(0, button.x() - 20), m_create->height());
        m_working->raise();
        m_working->repaint();
        // The script runs on this thread, so events are processed once here to paint the notice
        // before the run blocks; user input is left out, so no click reaches the dialog in the
        // meantime.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// The caret goes one character into the failing statement: past the blanks
// and the comments before it, so that it lands on the statement itself and
// not in the note the script writes above each table.
void TfCreateDB::placeCaretAtFailure()
{
    const int position = m_creation.failingPosition();
    // Zero, the value runScript resets to, means no position was reported; a position is taken as
    // counting from 1.
    if (!m_script || position <= 0)
        return;
    const QString text = m_script->text();
    // Example: position 11 gives restStart 10; if the first token of the rest starts 3 characters
    // in, the statement starts at 13 and the caret goes to 14. Both values are clamped to the text
    // length, and a rest with no tokens leaves the start at restStart.
    const int restStart = std::min(position - 1, int(text.size()));
    const SqlTokens rest = TokenizeSql(text.mid(restStart));
    const int statementStart = rest.tokens.isEmpty() ? restStart : restStart + int(rest.tokens.first().start);
    sqlpane::PlaceCaret(m_script, std::min(statementStart + 1, int(text.size())));
}

void TfCreateDB::done(int result)
{
    // Create!, Cancel and Escape all close through here, so any temporary database still held is
    // removed before the dialog ends.
    m_creation.discard();
    QDialog::done(result);
}

CreateDbResult CreateDatabase(QWidget *owner, const QString &databaseName, QsciScintilla *script)
{
    TfCreateDB dialog(owner, script);
    dialog.setDatabasePath(PluginPath(databaseName + QStringLiteral(".db3")));
    dialog.updateCreateEnabled();
    dialog.adjustSize();
    KeepClearOfBar(&dialog);
    const bool created = dialog.exec() == QDialog::Accepted;
    // The path is returned even when the dialog was cancelled.
    return {created, dialog.databasePath()};
}

} // namespace tessaly
