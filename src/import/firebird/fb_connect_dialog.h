#pragma once
// TfFBConnect: the import dialog for a Firebird or InterBase database.
#include "fb_connection.h"
#include "import_dialog.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tessaly::import {

// The settings section, window title, heading and default client library of an item.
struct FbVariant {
    QString section;
    QString title;
    QString heading;
    QString library;
};
FbVariant FbVariantOf(int item);

class TfFBConnect : public ImportDialog {
    Q_OBJECT
public:
    TfFBConnect(int item, ImportChannel channel, QWidget *parent = nullptr);
    ~TfFBConnect() override;

    // The parameters "Connect!" uses, read from the fields.
    FbConnectParams connectParams() const;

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
    void buildFields();
    void browse(QLineEdit *edit, const QString &title, const QString &filter);
    int dialectNumber() const;

    FbVariant m_variant;
    std::unique_ptr<FbConnection> m_connection;
    std::unique_ptr<SourceTable> m_table;

    QLineEdit *m_dbname = nullptr;
    QLineEdit *m_libname = nullptr;
    QComboBox *m_chars = nullptr;
    QLineEdit *m_dialect = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_passw = nullptr;
    QToolButton *m_browseDatabase = nullptr;
    QToolButton *m_browseLibrary = nullptr;
    QList<QLabel *> m_labels;
};

} // namespace tessaly::import
