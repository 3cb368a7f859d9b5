/*
 * Supplies ImportDialog's source hooks from a FeedDatabase held in memory. It adds one
 * database-name field, reads and writes that field under TESTFEED/DATABASENAME in the settings,
 * and connects unless the trimmed name is "bad", returning the listed names. Opening a name runs
 * its factory and keeps the table in m_open until closeSourceTable or the next open releases it.
 * While connected, the name field and its label are disabled.
 */
#include "feed_dialog.h"

#include "import_engine.h"
#include "import_settings.h"

#include <QGridLayout>

namespace tessaly::import::test {

FeedDialog::FeedDialog(int item, ImportChannel channel, FeedDatabase database, QWidget *parent)
    : ImportDialog(item, std::move(channel), parent), m_database(std::move(database))
{
}

void FeedDialog::setUpSource()
{
    setWindowTitle(QStringLiteral("Import table from a test feed."));
    heading()->setText(QStringLiteral("Test feed connection params:"));
    information()->setText(QStringLiteral("IMPORTANT: the test feed holds its tables in memory."));
    m_dbnameLabel = new QLabel(QStringLiteral("Database name:"));
    m_dbnameLabel->setObjectName(QStringLiteral("Label1"));
    m_dbname = new QLineEdit;
    m_dbname->setObjectName(QStringLiteral("dbname"));
    fieldsLayout()->addWidget(m_dbnameLabel, 0, 0);
    fieldsLayout()->addWidget(m_dbname, 0, 1);
    connect(m_dbname, &QLineEdit::textChanged, this, &FeedDialog::updateState);
    connect(m_dbname, &QLineEdit::editingFinished, this, &FeedDialog::updateState);
}

void FeedDialog::loadSettings(const ImportSettings &settings)
{
    m_dbname->setText(settings.readString(QStringLiteral("TESTFEED"), QStringLiteral("DATABASENAME")));
}

void FeedDialog::saveSettings(ImportSettings &settings)
{
    settings.writeString(QStringLiteral("TESTFEED"), QStringLiteral("DATABASENAME"), m_dbname->text());
}

QStringList FeedDialog::connectSource()
{
    // Cleared before the check, so a refused connection leaves the dialog marked as not connected.
    m_sourceConnected = false;
    if (m_dbname->text().trimmed() == QStringLiteral("bad"))
        throw ImportError(QStringLiteral("unavailable database"));
    m_sourceConnected = true;
    // The returned list is names, not the keys of tables, so a listed name with no factory shows
    // in the list but fails when opened.
    return m_database.names;
}

void FeedDialog::disconnectSource()
{
    // Cleared before any throw, so even a failing disconnect leaves the source marked as not
    // connected.
    m_sourceConnected = false;
    if (m_database.failDisconnect)
        throw ImportError(QStringLiteral("connection lost"));
}

SourceTable *FeedDialog::openSourceTable(const QString &name)
{
    const auto found = m_database.tables.find(name);
    if (found == m_database.tables.end())
        throw ImportError(QStringLiteral("no such table: ") + name);
    // Assigning destroys any table opened earlier; the returned pointer stays valid only until the
    // next open or closeSourceTable.
    m_open = found->second();
    return m_open.get();
}

void FeedDialog::closeSourceTable() { m_open.reset(); }

bool FeedDialog::requiredFieldsFilled() const { return NonBlank(m_dbname->text()); }

void FeedDialog::applySourceState(bool connected)
{
    m_dbnameLabel->setEnabled(!connected);
    setEnabledLook(m_dbname, !connected);
}

} // namespace tessaly::import::test
