#pragma once
// The import dialog of the "MS SQL", "MS Access" and "ADO" items: their
// connection fields, settings and connection strings, over ODBC.
#include "import_dialog.h"
#include "odbc_connection.h"
#include "odbc_table.h"

#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tessaly::import {

class TfADOConnect : public ImportDialog {
    Q_OBJECT
public:
    enum Item { MsSql = 0, MsAccess = 1, Ado = 2 };

    TfADOConnect(int item, ImportChannel channel, QWidget *parent = nullptr);
    ~TfADOConnect() override;

    // The connection string of the current fields, as the item builds it
    // (for the ADO item with the wizard's password, which constr never shows).
    QString connectionString() const;

protected:
    void setUpSource() override;
    void loadSettings(const ImportSettings &settings) override;
    void saveSettings(ImportSettings &settings) override;
    QStringList connectSource() override;
    void disconnectSource() override;
    SourceTable *openSourceTable(const QString &name) override;
    void closeSourceTable() override;
    bool requiredFieldsFilled() const override;
    void applySourceState(bool connected) override;

private:
    Item variant() const;
    void buildFields();
    void browseDatabase();
    void runWizard();

    odbc::OdbcConnection m_connection;
    std::unique_ptr<odbc::OdbcTable> m_table;
    std::map<QString, odbc::OdbcTableName> m_tableNames; // as listed -> as the driver knows it

    QLabel *m_serverLabel = nullptr;   // Label5
    QLabel *m_databaseLabel = nullptr; // Label1
    QLabel *m_userLabel = nullptr;     // Label3
    QLabel *m_passwordLabel = nullptr; // Label4
    QComboBox *m_server = nullptr;
    QLineEdit *m_dbname = nullptr;
    QWidget *m_dbpathRow = nullptr;
    QLineEdit *m_dbpath = nullptr;
    QToolButton *m_browse = nullptr;
    QCheckBox *m_authwin = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_passw = nullptr;
    QPlainTextEdit *m_constr = nullptr;
    QPushButton *m_bprompt = nullptr;
    // The wizard's password: kept out of constr (shown, saved) and added only
    // when connecting; a new string, typed or from the wizard, drops it.
    QString m_wizardPassword;
};

} // namespace tessaly::import
