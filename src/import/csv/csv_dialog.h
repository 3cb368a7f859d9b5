#pragma once
// The import dialog of a CSV file: the file, its delimiter, quote, encoding
// and header as "connection" fields; "Connect!" scans the file; the column
// types can be changed before "Go!".
#include "csv_source.h"
#include "import_dialog.h"

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace tessaly::import {

class CsvImportDialog : public ImportDialog {
    Q_OBJECT
public:
    CsvImportDialog(int item, ImportChannel channel, QWidget *parent = nullptr);
    ~CsvImportDialog() override;

    // The format the fields describe, the delimiter as chosen ("Detect": none).
    CsvFormat format() const;
    std::optional<char> chosenDelimiter() const;
    QString fileName() const;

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
    bool picksItsOnlyTable() const override { return true; }

private:
    void addFields();
    void browse();
    CsvScan scanWithProgress(const CsvFormat &format);
    void fillTypes();

    QLineEdit *m_file = nullptr;
    QToolButton *m_browse = nullptr;
    QComboBox *m_delimiter = nullptr;
    QComboBox *m_quote = nullptr;
    QComboBox *m_encoding = nullptr;
    QCheckBox *m_header = nullptr;
    QCheckBox *m_emptyNull = nullptr;
    QTableWidget *m_types = nullptr;
    QList<QWidget *> m_fieldWidgets; // locked while connected
    QString m_folder;

    // The scanned file: its path, the format it was read with, what the scan found.
    QString m_path;
    CsvFormat m_format;
    CsvScan m_scan;
    std::unique_ptr<CsvSourceTable> m_table;
};

} // namespace tessaly::import
