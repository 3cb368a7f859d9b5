#pragma once
// An import dialog over sources held in memory: one connection field
// `dbname`; "bad" fails to connect, tables named in failingTables fail to open.
#include "import_dialog.h"
#include "list_source.h"

#include <QLineEdit>
#include <QLabel>
#include <map>
#include <memory>

namespace tessaly::import::test {

// What a source "database" holds: table names (in list order) and the table
// each name opens (a missing one fails to open with "no such table").
struct FeedDatabase {
    QStringList names;
    std::map<QString, std::function<std::unique_ptr<SourceTable>()>> tables;
    bool failDisconnect = false;
};

class FeedDialog : public ImportDialog {
public:
    FeedDialog(int item, ImportChannel channel, FeedDatabase database, QWidget *parent = nullptr);

    QLineEdit *dbname() const { return m_dbname; }
    QLabel *dbnameLabel() const { return m_dbnameLabel; }
    bool sourceConnected() const { return m_sourceConnected; }
    bool sourceTableOpen() const { return m_open != nullptr; }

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
    FeedDatabase m_database;
    QLabel *m_dbnameLabel = nullptr;
    QLineEdit *m_dbname = nullptr;
    bool m_sourceConnected = false;
    std::unique_ptr<SourceTable> m_open;
};

} // namespace tessaly::import::test
