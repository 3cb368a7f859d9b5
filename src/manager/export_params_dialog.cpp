/*
 * One small dialog serves two questions. AskCSVDelimiter hides the encoding label and box and
 * reads the radio choice; AskXMLEncoding hides the delimiter group and reads the box's text. Both
 * run the dialog through g_runner, which calls exec by default and can be swapped through
 * SetExportParamsRunner, so an answer can come without the dialog being shown.
 */
#include "export_params_dialog.h"

#include "icon_set.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// Encodings offered in the box; the box is editable, so a name typed in that is not on this list
// comes back as well.
const char *const kEncodings[] = {
    "UTF-8",         "UTF-16",        "US-ASCII",      "WINDOWS-1250",    "WINDOWS-1252",  "ISO-8859-1",
    "ISO-8859-2",    "ISO-8859-3",    "ISO-8859-4",    "ISO-8859-5",      "ISO-8859-6",    "ISO-8859-7",
    "ISO-8859-8",    "ISO-8859-9",    "ISO-2022-JP",   "SHIFT_JIS",       "EUC-JP",        "GB2312",
    "BIG5",          "EUC-KR",        "ISO-2022-KR",   "KOI8-R",          "EBCDIC-CP-US",  "EBCDIC-CP-CA",
    "EBCDIC-CP-NL",  "EBCDIC-CP-DK",  "EBCDIC-CP-NO",  "EBCDIC-CP-FI",    "EBCDIC-CP-SE",  "EBCDIC-CP-IT",
    "EBCDIC-CP-ES",  "EBCDIC-CP-GB",  "EBCDIC-CP-FR",  "EBCDIC-CP-AR1",   "EBCDIC-CP-HE",  "EBCDIC-CP-CH",
    "EBCDIC-CP-ROECE", "EBCDIC-CP-YU", "EBCDIC-CP-IS", "EBCDIC-CP-AR2"};

bool RunModal(TfExportParams &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

// One global runner, so setting it affects every later ask until it is set again.
ExportParamsRunner g_runner = &RunModal;

} // namespace

TfExportParams::TfExportParams(QWidget *owner) : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("TfExportParams"));
    setWindowTitle(QStringLiteral("Export parameters"));
    m_delimiters = new QGroupBox(QStringLiteral("Select CSV delimiter"), this);
    m_delimiters->setObjectName(QStringLiteral("csv_delimiter"));
    m_choice = new QButtonGroup(this);
    auto *delimiterLayout = new QVBoxLayout(m_delimiters);
    // The ids 0 and 1 follow the loop order, comma then semicolon, and are what delimiter() reads.
    int id = 0;
    for (const char *text : {"comma \",\"", "semicolon \";\""}) {
        auto *button = new QRadioButton(QString::fromLatin1(text), m_delimiters);
        m_choice->addButton(button, id++);
        delimiterLayout->addWidget(button);
    }
    // Comma is preselected, so accepting without touching the group answers ','.
    m_choice->button(0)->setChecked(true);
    m_encodingLabel = new QLabel(QStringLiteral("Select XML encoding"), this);
    m_encodingLabel->setObjectName(QStringLiteral("xml_label"));
    m_encoding = new QComboBox(this);
    m_encoding->setObjectName(QStringLiteral("xml_encode"));
    m_encoding->setEditable(true);
    for (const char *name : kEncodings)
        m_encoding->addItem(QString::fromLatin1(name));
    // The box opens showing UTF-8, which currentText returns unless the user changes it.
    m_encoding->setEditText(QStringLiteral("UTF-8"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setIcon(ThemeIcon(QStringLiteral("dialog-ok-apply")));
    buttons->button(QDialogButtonBox::Cancel)->setIcon(ThemeIcon(QStringLiteral("dialog-cancel")));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_delimiters);
    layout->addWidget(m_encodingLabel);
    layout->addWidget(m_encoding);
    layout->addWidget(buttons);
    // The fixed-size constraint sizes the dialog to its visible widgets, so the hidden half leaves
    // no gap.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QChar TfExportParams::delimiter() const
{
    // Any id other than 1, -1 for no checked button included, gives a comma.
    return m_choice->checkedId() == 1 ? QChar(u';') : QChar(u',');
}

QChar AskCSVDelimiter(QWidget *owner)
{
    TfExportParams dialog(owner);
    dialog.encodingLabel()->hide();
    dialog.encoding()->hide();
    // A null QChar stands for cancel; the choice is read after the run, while the dialog is still
    // in scope.
    return g_runner(dialog) ? dialog.delimiter() : QChar();
}

QString AskXMLEncoding(QWidget *owner)
{
    TfExportParams dialog(owner);
    dialog.delimiterGroup()->hide();
    // Trimmed, so spaces around a typed name are dropped; an accepted blank entry also comes back
    // empty, just as cancel does.
    return g_runner(dialog) ? dialog.encoding()->currentText().trimmed() : QString();
}

void SetExportParamsRunner(ExportParamsRunner runner)
{
    // Passing null restores the modal exec.
    g_runner = runner ? runner : &RunModal;
}

} // namespace tessaly
