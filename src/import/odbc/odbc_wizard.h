#pragma once
// "Wizard" of the ADO item: pick an installed driver or data source, fill
// the usual keywords and get an ODBC connection string.
#include "odbc_catalog.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLineEdit;

namespace tessaly::import::odbc {

struct WizardChoice {
    QString driver;     // an installed driver, or
    QString dataSource; // a data source name
    bool usesFile = false;
    QString server, port, database, user, password;
};

// DRIVER={...} or DSN=..., then SERVER, PORT, DATABASE (DBQ for file
// drivers), UID and PWD where filled in; empty when nothing is chosen.
QString ComposeOdbcString(const WizardChoice &choice);

class OdbcWizard : public QDialog {
    Q_OBJECT
public:
    explicit OdbcWizard(QWidget *parent = nullptr);
    // The composed string, password included; empty when nothing is chosen.
    QString connectionString() const;
    // What is chosen and typed, password included.
    WizardChoice choice() const;

private:
    void showComposed();

    std::vector<OdbcDriverInfo> m_drivers;
    QComboBox *m_source = nullptr;
    QLineEdit *m_server = nullptr;
    QLineEdit *m_port = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_composed = nullptr;
};

} // namespace tessaly::import::odbc
