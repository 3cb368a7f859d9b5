/*
 * Builds the connection form for importing a table from a Firebird or InterBase database, on top
 * of the shared ImportDialog flow. The item number picks an FbVariant, which fixes the window
 * text, the settings section and the default client library. The dialog fills the fields with
 * defaults in setUpSource, and loadSettings and saveSettings read and write them under the
 * variant's section. connectSource turns the fields into FbConnectParams, opens an FbConnection
 * and returns its table names. openSourceTable keeps the open table in m_table, and the dialog
 * always drops m_table before it drops or replaces m_connection, because the table reads through
 * that connection.
 */
#include "fb_connect_dialog.h"
#include "connection_controls.h"
#include "import_engine.h"
#include "import_settings.h"
#include "platform/prompt_service.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <functional>

namespace tessaly::import {
namespace {

const QString kDatabaseFilter = QStringLiteral("Database files (*.fdb *.gdb);;All files (*)");
const QString kLibraryFilter = QStringLiteral("Shared libraries (*.so *.so.*);;All files (*)");
// The built-in password: the passw box starts with it; it is read, never written.
const QString kDefaultPassword = QStringLiteral("quillpond");

// Re-applies the state rules when a watched field loses the focus.
class FocusLossWatcher : public QObject {
public:
    // The dialog owns the watcher as its QObject child, and the watcher keeps the callback it runs
    // on each focus loss.
    FocusLossWatcher(QObject *parent, std::function<void()> onLoss) : QObject(parent), m_onLoss(std::move(onLoss)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_onLoss();
        // Returning the base result lets the FocusOut event still reach the field, so the field's
        // own focus handling is unchanged.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onLoss;
};

} // namespace

// Item 0 selects Firebird and any other value selects InterBase. The braces fill section, title,
// heading and library in that order.
FbVariant FbVariantOf(int item)
{
    if (item == 0)
        return {QStringLiteral("FIREBIRD"), QStringLiteral("Import table from Firebird database."),
                QStringLiteral("Firebird connection params:"), QStringLiteral("libfbclient.so.2")};
    return {QStringLiteral("INTERBASE"), QStringLiteral("Import table from InterBase."),
            QStringLiteral("InterBase connection params:"), QStringLiteral("libgds.so")};
}

TfFBConnect::TfFBConnect(int item, ImportChannel channel, QWidget *parent)
    : ImportDialog(item, std::move(channel), parent), m_variant(FbVariantOf(item))
{
    setObjectName(QStringLiteral("TfFBConnect"));
    buildFields();
}

// The table's statement is freed first, while the connection it was prepared on still exists.
TfFBConnect::~TfFBConnect()
{
    m_table.reset();
    m_connection.reset();
}

void TfFBConnect::buildFields()
{
    // Each label is also kept in m_labels so that applySourceState can grey out all of them
    // together.
    auto label = [this](const char *name, const QString &text) {
        auto *widget = new QLabel(text, this);
        widget->setObjectName(QString::fromLatin1(name));
        m_labels << widget;
        return widget;
    };
    auto edit = [this](const char *name) {
        auto *widget = new QLineEdit(this);
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    m_dbname = edit("dbname");
    m_libname = edit("libname");
    m_browseDatabase = MakeBrowseButton(this, "bBrowseDatabase");
    m_browseLibrary = MakeBrowseButton(this, "bBrowseLibrary");
    m_chars = new QComboBox(this);
    m_chars->setObjectName(QStringLiteral("chars"));
    m_chars->setEditable(true);
    m_chars->addItems({"NONE", "UTF8", "WIN1250", "WIN1252", "ISO8859_1", "ISO8859_2"});
    m_dialect = edit("dialect");
    // The length limit and the pattern allow either an empty box or a single digit. dialectNumber
    // reads an empty box as dialect 1.
    m_dialect->setMaxLength(1);
    m_dialect->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), m_dialect));
    m_user = edit("user");
    m_passw = edit("passw");
    m_passw->setEchoMode(QLineEdit::Password);

    QGridLayout *grid = fieldsLayout();
    grid->addWidget(label("Label1", QStringLiteral("Database name:")), 0, 0);
    grid->addWidget(m_dbname, 0, 1);
    grid->addWidget(m_browseDatabase, 0, 2);
    grid->addWidget(label("Label2", QStringLiteral("Library name:")), 1, 0);
    grid->addWidget(m_libname, 1, 1);
    grid->addWidget(m_browseLibrary, 1, 2);
    grid->addWidget(label("Label5", QStringLiteral("Charset:")), 2, 0);
    grid->addWidget(m_chars, 2, 1);
    grid->addWidget(label("Label7", QStringLiteral("SQL dialect:")), 3, 0);
    grid->addWidget(m_dialect, 3, 1);
    grid->addWidget(label("Label3", QStringLiteral("Username:")), 4, 0);
    grid->addWidget(m_user, 4, 1);
    grid->addWidget(label("Label4", QStringLiteral("Password:")), 5, 0);
    grid->addWidget(m_passw, 5, 1);

    // Only the database and library fields re-run updateState as the text changes, because they
    // are the two that requiredFieldsFilled checks.
    connect(m_dbname, &QLineEdit::textChanged, this, &TfFBConnect::updateState);
    connect(m_libname, &QLineEdit::textChanged, this, &TfFBConnect::updateState);
    // The watcher covers the four line edits. The charset box and the dialect field are not
    // watched.
    auto *watcher = new FocusLossWatcher(this, [this] { updateState(); });
    for (QLineEdit *field : {m_dbname, m_libname, m_user, m_passw})
        field->installEventFilter(watcher);
    connect(m_browseDatabase, &QToolButton::clicked, this,
            [this] { browse(m_dbname, QStringLiteral("Database name"), kDatabaseFilter); });
    connect(m_browseLibrary, &QToolButton::clicked, this,
            [this] { browse(m_libname, QStringLiteral("Library name"), kLibraryFilter); });
}

// Restores the defaults: empty paths, charset NONE, dialect 1, user SYSDBA and the built-in
// password. loadSettings may then replace them.
void TfFBConnect::setUpSource()
{
    setWindowTitle(m_variant.title);
    if (QLabel *title = heading())
        title->setText(m_variant.heading);
    if (QLabel *info = information()) {
        info->setObjectName(QStringLiteral("Label11"));
        info->setText(QStringLiteral("IMPORTANT: You need to have InterBase/Firebird \n"
                                     "client installed, otherwise the import will not work."));
        info->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_dbname->clear();
    m_libname->clear();
    m_chars->setEditText(QStringLiteral("NONE"));
    m_dialect->setText(QStringLiteral("1"));
    m_user->setText(QStringLiteral("SYSDBA"));
    m_passw->setText(kDefaultPassword);
}

void TfFBConnect::loadSettings(const ImportSettings &settings)
{
    const QString &section = m_variant.section;
    m_dbname->setText(settings.readString(section, "DATABASENAME"));
    // Only the library, user, charset, dialect and password have defaults. A section without
    // DATABASENAME gives an empty database field, so requiredFieldsFilled stays false.
    m_libname->setText(settings.readString(section, "LIBNAME", m_variant.library));
    m_user->setText(settings.readString(section, "USERNAME", QStringLiteral("SYSDBA")));
    m_chars->setEditText(settings.readString(section, "CHARSET", QStringLiteral("NONE")));
    m_dialect->setText(QString::number(settings.readInteger(section, "DIALECT", 1)));
    m_passw->setText(settings.readString(section, "PASSWORD", kDefaultPassword));
}

void TfFBConnect::saveSettings(ImportSettings &settings)
{
    const QString &section = m_variant.section;
    settings.writeString(section, "DATABASENAME", m_dbname->text());
    settings.writeString(section, "LIBNAME", m_libname->text());
    settings.writeString(section, "USERNAME", m_user->text());
    settings.writeString(section, "CHARSET", m_chars->currentText());
    settings.writeInteger(section, "DIALECT", dialectNumber());
}

// Any text that is not a number falls back to 1. The validator permits only an empty box or one
// digit, so the result is in 0..9.
int TfFBConnect::dialectNumber() const
{
    bool ok = false;
    const int dialect = m_dialect->text().toInt(&ok);
    return ok ? dialect : 1;
}

FbConnectParams TfFBConnect::connectParams() const
{
    FbConnectParams params;
    // Both paths go through CleanFileName before they reach the connection. The charset, user and
    // password go as typed.
    params.database = CleanFileName(m_dbname->text());
    params.library = CleanFileName(m_libname->text());
    params.charset = m_chars->currentText();
    params.user = m_user->text();
    params.password = m_passw->text();
    params.dialect = dialectNumber();
    return params;
}

// The old table and connection are dropped before a new one is built. If the FbConnection
// constructor throws, m_connection stays empty and the error propagates to the caller.
QStringList TfFBConnect::connectSource()
{
    m_table.reset();
    m_connection.reset();
    m_connection = std::make_unique<FbConnection>(connectParams());
    return m_connection->tableNames();
}

void TfFBConnect::disconnectSource()
{
    m_table.reset();
    // The connection is moved out first, so m_connection is empty even when close() throws. The
    // local pointer then destroys it, and the destructor skips any handle close() has already
    // ended.
    std::unique_ptr<FbConnection> connection = std::move(m_connection);
    if (connection)
        connection->close();
}

// The returned pointer is owned by m_table. It stays valid until the next openSourceTable,
// closeSourceTable, connectSource or disconnectSource.
SourceTable *TfFBConnect::openSourceTable(const QString &name)
{
    m_table.reset();
    if (!m_connection)
        throw ImportError(QStringLiteral("Not connected."));
    m_table = m_connection->openTable(name);
    return m_table.get();
}

void TfFBConnect::closeSourceTable() { m_table.reset(); }

// Both the database and the library must be non-blank. The charset, dialect, user and password may
// be empty.
bool TfFBConnect::requiredFieldsFilled() const { return NonBlank(m_dbname->text()) && NonBlank(m_libname->text()); }

void TfFBConnect::applySourceState(bool connected)
{
    // The input fields use setEnabledLook, while the browse buttons and the labels get a plain
    // setEnabled. While connected, all of them are locked.
    for (QWidget *field : std::initializer_list<QWidget *>{m_dbname, m_libname, m_chars, m_dialect, m_user, m_passw})
        setEnabledLook(field, !connected);
    for (QWidget *other : std::initializer_list<QWidget *>{m_browseDatabase, m_browseLibrary})
        other->setEnabled(!connected);
    for (QLabel *label : m_labels)
        label->setEnabled(!connected);
}

// A cancelled dialog returns an empty string, and in that case the field keeps its current text.
void TfFBConnect::browse(QLineEdit *edit, const QString &title, const QString &filter)
{
    const QString chosen = Prompts().openFileName(title, filter);
    if (!chosen.isEmpty())
        edit->setText(chosen);
}

} // namespace tessaly::import
