#pragma once

#include <QChar>
#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;

namespace tessaly {

// The export-parameters dialog: the CSV delimiter or the XML encoding.
class TfExportParams final : public QDialog {
    Q_OBJECT

public:
    explicit TfExportParams(QWidget *owner);

    QGroupBox *delimiterGroup() const { return m_delimiters; }
    QLabel *encodingLabel() const { return m_encodingLabel; }
    QComboBox *encoding() const { return m_encoding; }
    // "," for the first item, ";" for the second.
    QChar delimiter() const;

private:
    QGroupBox *m_delimiters;
    QButtonGroup *m_choice;
    QLabel *m_encodingLabel;
    QComboBox *m_encoding;
};

// Asks for the CSV delimiter: "," or ";", or no character when cancelled.
QChar AskCSVDelimiter(QWidget *owner);
// Asks for the XML encoding: the chosen text trimmed, empty when cancelled.
QString AskXMLEncoding(QWidget *owner);

// Tests answer the dialog without showing it: the function gets the dialog
// ready to run and answers whether it was accepted.
using ExportParamsRunner = bool (*)(TfExportParams &dialog);
void SetExportParamsRunner(ExportParamsRunner runner);

} // namespace tessaly
