/*
 * Runs one import dialog for three items, chosen by item number: MS SQL, MS Access, and a free ADO
 * connection string. buildFields creates every field once, and setUpSource hides or relabels the
 * fields each item does not use. loadSettings and saveSettings keep each item in its own settings
 * section and never store a password. Edits and focus losses rerun updateState. connectSource
 * translates the item's string to ODBC, opens m_connection and lists the tables. It keeps a map
 * from each listed name to the driver's name, which openSourceTable uses. disconnectSource and the
 * destructor release the open table before closing the connection.
 */
#include "ado_connect.h"

#include "connection_controls.h"
#include "connection_string.h"
#include "import_engine.h"
#include "import_settings.h"
#include "odbc_wizard.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <utility>

namespace tessaly::import {

namespace {

// Default provider of the Access item: the only entry in its provider list, and the fallback when
// no PROVIDER setting is saved.
constexpr char kJetProvider[] = "Microsoft.Jet.OLEDB.4.0";

// Mirrors variant(): any item number other than 0 or 1 uses the "ADO" section.
const char *SectionOf(int item)
{
    switch (item) {
    case TfADOConnect::MsSql: return "MSSQL";
    case TfADOConnect::MsAccess: return "MSACCESS";
    default: return "ADO";
    }
}

QLabel *MakeLabel(const char *objectName, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

// Calls back when a watched field loses the focus.
class FocusLossWatcher : public QObject {
public:
    // The watcher is parented to the field it watches, so it is deleted together with that field.
    FocusLossWatcher(QObject *parent, std::function<void()> lost) : QObject(parent), m_lost(std::move(lost)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_lost();
        // The event is passed on and never consumed, so the field still handles its own focus-out.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_lost;
};

} // namespace

TfADOConnect::TfADOConnect(int item, ImportChannel channel, QWidget *parent)
    : ImportDialog(item, std::move(channel), parent)
{
    setObjectName(QStringLiteral("TfADOConnect"));
    // Builds fields for all three items; setUpSource runs later and hides what this item does not
    // use.
    buildFields();
}

TfADOConnect::~TfADOConnect()
{
    // The open table is released before the connection it was opened on, the same order
    // disconnectSource keeps.
    m_table.reset();
    m_connection.close();
}

TfADOConnect::Item TfADOConnect::variant() const
{
    // Item 0 is MsSql, item 1 is MsAccess, and any other number is Ado.
    return item() == 0 ? MsSql : item() == 1 ? MsAccess : Ado;
}

// Several widgets share one grid cell: server and constr share (0,1), while dbname, dbpathRow and
// bprompt share (1,1). setUpSource leaves one of each group visible.
void TfADOConnect::buildFields()
{
    QGridLayout *grid = fieldsLayout();
    m_serverLabel = MakeLabel("Label5", tr("Server name:"));
    m_server = new QComboBox;
    m_server->setObjectName(QStringLiteral("server"));
    m_server->setEditable(true);
    m_server->addItems({QStringLiteral("localhost"), QStringLiteral(".\\SQLEXPRESS")});
    // The suggestions stay in the list, but the edit starts empty, so the text comes from
    // loadSettings or the user.
    m_server->setCurrentText(QString());
    m_constr = new QPlainTextEdit;
    m_constr->setObjectName(QStringLiteral("constr"));
    m_constr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_constr->setFixedHeight(64);
    m_constr->hide();
    grid->addWidget(m_serverLabel, 0, 0);
    grid->addWidget(m_server, 0, 1);
    grid->addWidget(m_constr, 0, 1);

    m_databaseLabel = MakeLabel("Label1", tr(" Database name:"));
    m_dbname = new QLineEdit;
    m_dbname->setObjectName(QStringLiteral("dbname"));
    m_dbpathRow = new QWidget;
    auto *pathLayout = new QHBoxLayout(m_dbpathRow);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    m_dbpath = new QLineEdit;
    m_dbpath->setObjectName(QStringLiteral("dbpath"));
    m_browse = MakeBrowseButton(m_dbpathRow, "bBrowseDbpath");
    pathLayout->addWidget(m_dbpath);
    pathLayout->addWidget(m_browse);
    m_bprompt = new QPushButton(tr("Wizard"));
    m_bprompt->setObjectName(QStringLiteral("bprompt"));
    m_bprompt->hide();
    grid->addWidget(m_databaseLabel, 1, 0);
    grid->addWidget(m_dbname, 1, 1);
    grid->addWidget(m_dbpathRow, 1, 1);
    grid->addWidget(m_bprompt, 1, 1, Qt::AlignLeft);

    m_authwin = new QCheckBox(tr("Windows authentication"));
    m_authwin->setObjectName(QStringLiteral("authwin"));
    grid->addWidget(m_authwin, 2, 1);
    m_userLabel = MakeLabel("Label3", tr("Username:"));
    m_user = new QLineEdit;
    m_user->setObjectName(QStringLiteral("user"));
    grid->addWidget(m_userLabel, 3, 0);
    grid->addWidget(m_user, 3, 1);
    m_passwordLabel = MakeLabel("Label4", tr("Password:"));
    m_passw = new QLineEdit;
    m_passw->setObjectName(QStringLiteral("passw"));
    m_passw->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_passwordLabel, 4, 0);
    grid->addWidget(m_passw, 4, 1);

    // Losing focus on any of these fields reruns updateState, as typing in them does.
    for (QWidget *field : {static_cast<QWidget *>(m_dbname), static_cast<QWidget *>(m_dbpath),
                           static_cast<QWidget *>(m_server), static_cast<QWidget *>(m_constr)})
        field->installEventFilter(new FocusLossWatcher(field, [this] { updateState(); }));
    connect(m_dbname, &QLineEdit::textChanged, this, &TfADOConnect::updateState);
    connect(m_dbpath, &QLineEdit::textChanged, this, &TfADOConnect::updateState);
    connect(m_server, &QComboBox::currentTextChanged, this, &TfADOConnect::updateState);
    // Any change to constr drops the wizard's password, whether the user typed it or runWizard set
    // it.
    connect(m_constr, &QPlainTextEdit::textChanged, this, [this] {
        m_wizardPassword.clear();
        updateState();
    });
    connect(m_user, &QLineEdit::textChanged, this, &TfADOConnect::updateState);
    // clicked, not toggled: setChecked in loadSettings emits no clicked, so loading does not rerun
    // updateState through this signal.
    connect(m_authwin, &QCheckBox::clicked, this, &TfADOConnect::updateState);
    connect(m_browse, &QToolButton::clicked, this, &TfADOConnect::browseDatabase);
    connect(m_bprompt, &QPushButton::clicked, this, &TfADOConnect::runWizard);
}

// MsSql hides the path row and keeps dbname. Access hides dbname and Windows authentication, and
// turns the server box into a provider box. Ado hides everything except the relabelled server
// label, showing constr and the wizard button in its place.
void TfADOConnect::setUpSource()
{
    information()->setText(tr("IMPORTANT: You need to have ADO installed,\notherwise the import will not work."));
    switch (variant()) {
    case MsSql:
        setWindowTitle(tr("Import table from MS SQL server."));
        heading()->setText(tr("MS SQL connection params:"));
        m_dbpathRow->hide();
        break;
    case MsAccess:
        setWindowTitle(tr("Import table from MS Access."));
        heading()->setText(tr("MS Access connection params:"));
        m_dbname->hide();
        m_authwin->hide();
        m_serverLabel->setText(tr("Provider:"));
        m_server->clear();
        m_server->addItem(QLatin1String(kJetProvider));
        m_server->setCurrentIndex(0);
        break;
    case Ado:
        setWindowTitle(tr("Import table from ADO."));
        heading()->setText(tr("ADO connection params:"));
        for (QWidget *w : std::initializer_list<QWidget *>{m_databaseLabel, m_userLabel, m_passwordLabel, m_server,
                                                            m_dbname, m_dbpathRow, m_authwin, m_user, m_passw})
            w->hide();
        m_serverLabel->setText(tr("Connection string:"));
        m_constr->show();
        m_bprompt->show();
        break;
    }
}

void TfADOConnect::loadSettings(const ImportSettings &settings)
{
    // variant() and SectionOf() agree for every item number, so the switch and the section always
    // refer to the same item.
    const QString section = QLatin1String(SectionOf(item()));
    switch (variant()) {
    case MsSql:
        m_server->setCurrentText(settings.readString(section, QStringLiteral("SERVERNAME")));
        m_dbname->setText(settings.readString(section, QStringLiteral("DATABASENAME")));
        m_authwin->setChecked(settings.readBool(section, QStringLiteral("AUTHWIN"), false));
        m_user->setText(settings.readString(section, QStringLiteral("USERNAME")));
        break;
    case MsAccess:
        // Access defaults to the Jet provider and the user "Admin" when nothing is saved yet.
        m_server->setCurrentText(settings.readString(section, QStringLiteral("PROVIDER"), QLatin1String(kJetProvider)));
        m_dbpath->setText(settings.readString(section, QStringLiteral("DATABASENAME")));
        m_user->setText(settings.readString(section, QStringLiteral("USERNAME"), QStringLiteral("Admin")));
        break;
    case Ado: {
        QString text;
        // Rebuilds the string from the saved pairs, e.g. DSN=x and UID=y give "DSN=x;UID=y;".
        // setPlainText fires textChanged, which also clears any wizard password.
        for (const auto &[name, value] : settings.entries(section))
            text += name + QLatin1Char('=') + value + QLatin1Char(';');
        m_constr->setPlainText(text);
        break;
    }
    }
}

// Passwords are never written: the MsSql and Access branches skip the password field, and the Ado
// branch drops password-like names.
void TfADOConnect::saveSettings(ImportSettings &settings)
{
    const QString section = QLatin1String(SectionOf(item()));
    switch (variant()) {
    case MsSql:
        settings.writeString(section, QStringLiteral("SERVERNAME"), m_server->currentText());
        settings.writeString(section, QStringLiteral("DATABASENAME"), m_dbname->text());
        settings.writeBool(section, QStringLiteral("AUTHWIN"), m_authwin->isChecked());
        settings.writeString(section, QStringLiteral("USERNAME"), m_user->text());
        break;
    case MsAccess:
        settings.writeString(section, QStringLiteral("PROVIDER"), m_server->currentText());
        settings.writeString(section, QStringLiteral("DATABASENAME"), m_dbpath->text());
        settings.writeString(section, QStringLiteral("USERNAME"), m_user->text());
        break;
    case Ado:
        // The section is erased first so that names removed from the string do not survive from an
        // earlier save.
        settings.eraseSection(section);
        for (const auto &[name, value] : odbc::SavedConnectionStringParts(m_constr->toPlainText()))
            settings.writeString(section, name, value);
        break;
    }
}

QString TfADOConnect::connectionString() const
{
    switch (variant()) {
    case MsSql:
        return odbc::MsSqlConnectionString(
            {m_server->currentText(), m_dbname->text(), m_authwin->isChecked(), m_user->text(), m_passw->text()});
    case MsAccess:
        return odbc::AccessConnectionString(
            {m_server->currentText(), odbc::AccessFileName(m_dbpath->text()), m_user->text(), m_passw->text()});
    case Ado:
        break;
    }
    // Only the Ado item reaches this point.
    QString text = m_constr->toPlainText();
    if (!m_wizardPassword.isEmpty()) {
        // Adds a separator when the typed text lacks a trailing one, e.g. "DSN=x" with password
        // "a;b" becomes "DSN=x;PWD={a;b};".
        if (!text.trimmed().endsWith(QLatin1Char(';')))
            text += QLatin1Char(';');
        text += QStringLiteral("PWD=") + odbc::QuoteConnectionValue(m_wizardPassword) + QLatin1Char(';');
    }
    return text;
}

QStringList TfADOConnect::connectSource()
{
    // Disconnecting first clears the previous table and name map before the new list is built.
    disconnectSource();
    m_connection.open(odbc::TranslateToOdbc(connectionString()));
    const std::vector<odbc::OdbcTableName> tables = m_connection.tables();
    std::map<QString, int> uses;
    // Counts each bare name across schemas, so "orders" in dbo and in sales is listed as
    // "dbo.orders" and "sales.orders". A name found only once is listed bare.
    for (const auto &table : tables)
        ++uses[table.name];
    QStringList names;
    for (const auto &table : tables) {
        // A name found in two schemas is listed with its schema.
        const QString listed =
            uses[table.name] > 1 && !table.schema.isEmpty() ? table.schema + QLatin1Char('.') + table.name : table.name;
        m_tableNames.emplace(listed, table);
        names << listed;
    }
    return names;
}

void TfADOConnect::disconnectSource()
{
    m_table.reset();
    m_tableNames.clear();
    m_connection.close();
}

SourceTable *TfADOConnect::openSourceTable(const QString &name)
{
    m_table.reset();
    const auto it = m_tableNames.find(name);
    // A name missing from the map is opened with an empty schema and the name as given. The
    // returned pointer is owned by m_table and lives until the next open, close or disconnect.
    m_table = m_connection.openTable(it != m_tableNames.end() ? it->second : odbc::OdbcTableName{{}, name});
    return m_table.get();
}

void TfADOConnect::closeSourceTable() { m_table.reset(); }

bool TfADOConnect::requiredFieldsFilled() const
{
    // All three texts are checked whatever the item; any one that is not blank is enough.
    return NonBlank(m_dbpath->text()) || NonBlank(m_dbname->text()) || NonBlank(m_constr->toPlainText());
}

void TfADOConnect::applySourceState(bool connected)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_server, m_dbname, m_dbpath, m_constr})
        setEnabledLook(w, !connected);
    for (QWidget *w : std::initializer_list<QWidget *>{m_browse, m_authwin, m_bprompt, m_databaseLabel, m_userLabel,
                                                        m_passwordLabel, m_serverLabel})
        w->setEnabled(!connected);
    // User and password stay locked while connected, and also while Windows authentication is
    // checked.
    const bool credentials = !connected && !m_authwin->isChecked();
    setEnabledLook(m_user, credentials);
    setEnabledLook(m_passw, credentials);
}

void TfADOConnect::browseDatabase()
{
    const QString file = Prompts().openFileName(tr("Open MS Access database"),
                                                tr("Access files (*.mdb *.accdb);;All files (*)"), m_dbpath->text());
    // A cancelled file dialog returns an empty name and leaves the path unchanged.
    if (!file.isEmpty())
        m_dbpath->setText(file);
}

void TfADOConnect::runWizard()
{
    odbc::OdbcWizard wizard(this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    odbc::WizardChoice choice = wizard.choice();
    // The password is taken out of the choice before composing, so the string shown in constr and
    // saved never holds it.
    const QString password = std::exchange(choice.password, QString());
    const QString composed = odbc::ComposeOdbcString(choice);
    // A blank result leaves constr and any earlier wizard password untouched.
    if (!NonBlank(composed))
        return;
    m_constr->setPlainText(composed); // drops any earlier password
    // This must come after setPlainText, whose textChanged handler clears m_wizardPassword.
    m_wizardPassword = password;
}

} // namespace tessaly::import
