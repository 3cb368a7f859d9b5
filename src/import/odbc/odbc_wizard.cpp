/*
 * A dialog that builds an ODBC connection string from a chosen driver or data source and from
 * server, port, database, user and password fields. The combo box lists installed drivers and data
 * sources, each item carrying a two-string tag of its kind and name. choice reads that tag and the
 * fields into a WizardChoice, and ComposeOdbcString turns it into text. Every change of the source
 * or a field recomposes a read-only preview with the password masked, while connectionString
 * composes the real string.
 */
#include "odbc_wizard.h"

#include "connection_string.h"
#include "import_engine.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessaly::import::odbc {

namespace {

void AppendIfFilled(QString &text, const char *name, const QString &value)
{
    // Blank values add nothing; the others are trimmed, quoted by QuoteConnectionValue and ended
    // with ';'.
    if (NonBlank(value))
        text += QLatin1String(name) + QLatin1Char('=') + QuoteConnectionValue(TrimImport(value)) + QLatin1Char(';');
}

QLineEdit *AddField(QFormLayout *form, const char *objectName, const QString &label)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(objectName));
    form->addRow(label, edit);
    return edit;
}

} // namespace

QString ComposeOdbcString(const WizardChoice &c)
{
    QString text;
    // A data source takes precedence over a driver. With neither, the result is empty and no other
    // key is written.
    if (NonBlank(c.dataSource))
        text = QStringLiteral("DSN=") + QuoteConnectionValue(TrimImport(c.dataSource)) + QLatin1Char(';');
    else if (NonBlank(c.driver))
        text = QStringLiteral("DRIVER={") + QString(c.driver).replace(QLatin1Char('}'), QStringLiteral("}}"))
               + QStringLiteral("};");
    else
        return {};
    AppendIfFilled(text, "SERVER", c.server);
    AppendIfFilled(text, "PORT", c.port);
    // A driver whose attributes report file usage receives the database as DBQ; any other driver
    // receives DATABASE.
    AppendIfFilled(text, c.usesFile ? "DBQ" : "DATABASE", c.database);
    AppendIfFilled(text, "UID", c.user);
    if (!c.password.isEmpty()) // as typed, blanks included
        text += QStringLiteral("PWD=") + QuoteConnectionValue(c.password) + QLatin1Char(';');
    return text;
}

// The driver list is kept so that choice can look up whether the picked driver uses a file.
OdbcWizard::OdbcWizard(QWidget *parent) : QDialog(parent), m_drivers(InstalledDrivers())
{
    setObjectName(QStringLiteral("OdbcWizard"));
    setWindowTitle(tr("ODBC connection"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    m_source = new QComboBox;
    m_source->setObjectName(QStringLiteral("source"));
    // The placeholder carries no data, so choice sets neither driver nor data source and the
    // composed string is empty.
    m_source->addItem(tr("(choose a driver or a data source)"));
    for (const OdbcDriverInfo &driver : m_drivers)
        m_source->addItem(tr("Driver: %1").arg(driver.name), QStringList{QStringLiteral("driver"), driver.name});
    for (const QString &name : DataSourceNames())
        m_source->addItem(tr("Data source: %1").arg(name), QStringList{QStringLiteral("dsn"), name});
    form->addRow(tr("&Driver or data source:"), m_source);
    m_server = AddField(form, "server", tr("&Server:"));
    m_port = AddField(form, "port", tr("P&ort:"));
    m_database = AddField(form, "database", tr("D&atabase or file:"));
    m_user = AddField(form, "user", tr("&User:"));
    m_password = AddField(form, "password", tr("&Password:"));
    m_password->setEchoMode(QLineEdit::Password);
    m_composed = AddField(form, "composed", tr("Connection string:"));
    m_composed->setReadOnly(true);
    m_composed->setMinimumWidth(380);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_source, &QComboBox::currentIndexChanged, this, &OdbcWizard::showComposed);
    for (QLineEdit *edit : {m_server, m_port, m_database, m_user, m_password})
        connect(edit, &QLineEdit::textChanged, this, &OdbcWizard::showComposed);
}

WizardChoice OdbcWizard::choice() const
{
    WizardChoice c;
    const QStringList picked = m_source->currentData().toStringList();
    if (picked.size() == 2 && picked[0] == QLatin1String("driver")) {
        c.driver = picked[1];
        // If several drivers share the name, the last match decides usesFile.
        for (const OdbcDriverInfo &driver : m_drivers)
            if (driver.name == c.driver)
                c.usesFile = driver.usesFile();
    } else if (picked.size() == 2) {
        // Any other two-string tag is a data source.
        c.dataSource = picked[1];
    }
    c.server = m_server->text();
    c.port = m_port->text();
    c.database = m_database->text();
    c.user = m_user->text();
    c.password = m_password->text();
    return c;
}

QString OdbcWizard::connectionString() const { return ComposeOdbcString(choice()); }

void OdbcWizard::showComposed()
{
    // The password is not shown in clear, here or anywhere.
    WizardChoice shown = choice();
    // An empty password stays empty, so the preview shows no PWD key when none would be sent.
    if (!shown.password.isEmpty())
        shown.password = QStringLiteral("****");
    m_composed->setText(ComposeOdbcString(shown));
}

} // namespace tessaly::import::odbc
