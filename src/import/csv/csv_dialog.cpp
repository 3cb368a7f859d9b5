// The CSV import dialog's fields, settings, scan and column types.
#include "csv_dialog.h"

#include "connection_controls.h"
#include "import_engine.h"
#include "import_settings.h"
#include "platform/prompt_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTableWidget>
#include <QToolButton>

namespace tessaly::import {

namespace {

// Every setting this dialog loads or saves is kept under this section name.
const QString kSection = QStringLiteral("CSV");
// The shared dialog's size leaves no room for the format fields and the type list.
constexpr QSize kCsvClientSize(560, 620);
// Files smaller than this scan too fast for a progress window.
constexpr qint64 kProgressFromBytes = 8 << 20;

// label is what the combo box shows. setting is stored as the item's data, and it is what gets
// saved, restored and read back by format().
struct Choice {
    const char *label;
    const char *setting;
};
// format() and chosenDelimiter() take the first character of a setting as the delimiter or quote,
// except for "DETECT" and "TAB", which they test by name.
const Choice kDelimiters[] = {{"Detect", "DETECT"}, {"Comma ,", ","}, {"Semicolon ;", ";"}, {"Tab", "TAB"}};
const Choice kQuotes[] = {{"Double quote \"", "\""}, {"Single quote '", "'"}};
const Choice kEncodings[] = {{"UTF-8 (with or without BOM)", "UTF-8"}, {"UTF-16 (with BOM)", "UTF-16"},
                             {"Local 8-bit code page", "LOCAL"}};
// A combo box index is converted directly to and from CsvType, so this list must follow CsvType's
// values in order.
const char *const kTypeNames[] = {"INTEGER", "REAL", "TEXT"};

template <size_t N> QComboBox *MakeChoiceBox(const Choice (&choices)[N], const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    for (const Choice &choice : choices)
        box->addItem(QString::fromUtf8(choice.label), QString::fromLatin1(choice.setting));
    return box;
}

// A saved setting that matches no entry leaves the box at its current choice.
void SelectSetting(QComboBox *box, const QString &setting)
{
    const int index = box->findData(setting);
    if (index >= 0)
        box->setCurrentIndex(index);
}

// For example, ';' is shown as ";" in double quotes, and '\t' as the word tab.
QString DelimiterName(char delimiter)
{
    return delimiter == '\t' ? QStringLiteral("tab") : QStringLiteral("\"%1\"").arg(QLatin1Char(delimiter));
}

} // namespace

CsvImportDialog::CsvImportDialog(int item, ImportChannel channel, QWidget *parent)
    : ImportDialog(item, std::move(channel), parent)
{
    setFixedSize(kCsvClientSize);
}

CsvImportDialog::~CsvImportDialog() = default;

void CsvImportDialog::setUpSource()
{
    setWindowTitle(QStringLiteral("Import CSV file"));
    heading()->setText(QStringLiteral("CSV file:"));
    addFields();
    // A file is imported for its rows: "Connect!" then "Go!" does it.
    chooseStructure(true);
}

// The labels are buddies of their fields, so the & mnemonics move focus there. m_fieldWidgets
// gathers everything that applySourceState locks while connected. The type list is left out
// because it is usable only while connected.
void CsvImportDialog::addFields()
{
    QGridLayout *grid = fieldsLayout();
    auto label = [](const char *text, const char *name, QWidget *buddy) {
        auto *l = new QLabel(QString::fromUtf8(text));
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        return l;
    };
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("filename"));
    m_browse = MakeBrowseButton(this, "bfile");
    m_delimiter = MakeChoiceBox(kDelimiters, "delimiter");
    m_quote = MakeChoiceBox(kQuotes, "quotechar");
    m_encoding = MakeChoiceBox(kEncodings, "encoding");
    m_header = new QCheckBox(QStringLiteral("First line holds the names"));
    m_header->setObjectName(QStringLiteral("header"));
    m_header->setChecked(true);
    m_emptyNull = new QCheckBox(QStringLiteral("Empty fields as NULL"));
    m_emptyNull->setObjectName(QStringLiteral("emptynull"));
    QLabel *fileLabel = label("&File:", "Label1", m_file);
    QLabel *delimiterLabel = label("&Delimiter:", "Label2", m_delimiter);
    QLabel *quoteLabel = label("&Quote:", "Label3", m_quote);
    QLabel *encodingLabel = label("&Encoding:", "Label4", m_encoding);
    grid->addWidget(fileLabel, 0, 0);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    grid->addLayout(fileRow, 0, 1, 1, 3);
    grid->addWidget(delimiterLabel, 1, 0);
    grid->addWidget(m_delimiter, 1, 1);
    grid->addWidget(quoteLabel, 1, 2);
    grid->addWidget(m_quote, 1, 3);
    grid->addWidget(encodingLabel, 2, 0);
    grid->addWidget(m_encoding, 2, 1, 1, 3);
    grid->addWidget(m_header, 3, 1);
    grid->addWidget(m_emptyNull, 3, 2, 1, 2);
    m_fieldWidgets = {m_file, m_browse, m_delimiter, m_quote, m_encoding, m_header, m_emptyNull,
                      fileLabel, delimiterLabel, quoteLabel, encodingLabel};

    // No cell is edited directly; each row's type is chosen through the combo box that fillTypes
    // places in the cell.
    m_types = new QTableWidget(0, 2);
    m_types->setObjectName(QStringLiteral("coltypes"));
    m_types->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Type")});
    m_types->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_types->verticalHeader()->setDefaultSectionSize(m_types->fontMetrics().height() + 8);
    m_types->setFixedHeight(120);
    m_types->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_types->setToolTip(QStringLiteral("The type each column is created with"));
    grid->addWidget(label("Column &types:", "Label5", m_types), 4, 0, Qt::AlignTop);
    grid->addWidget(m_types, 4, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(m_browse, &QToolButton::clicked, this, &CsvImportDialog::browse);
    connect(m_file, &QLineEdit::textChanged, this, [this] { updateState(); });
    // Focus loss reports too.
    connect(m_file, &QLineEdit::editingFinished, this, [this] { updateState(); });
}

// A cancelled dialog returns an empty name and changes nothing. A chosen file's folder becomes the
// start of the next browse and is what gets saved.
void CsvImportDialog::browse()
{
    const QString chosen = Prompts().openFileName(QStringLiteral("Open CSV file"),
                                                  QStringLiteral("CSV files (*.csv *.txt *.tsv);;All files (*)"),
                                                  m_folder);
    if (chosen.isEmpty())
        return;
    m_file->setText(chosen);
    m_folder = QFileInfo(chosen).absolutePath();
    updateState();
}

// Missing keys fall back to detecting the delimiter, a double quote, UTF-8, a header line, and
// empty fields not read as NULL.
void CsvImportDialog::loadSettings(const ImportSettings &settings)
{
    m_folder = settings.readString(kSection, QStringLiteral("FOLDER"));
    SelectSetting(m_delimiter, settings.readString(kSection, QStringLiteral("DELIMITER"), QStringLiteral("DETECT")));
    SelectSetting(m_quote, settings.readString(kSection, QStringLiteral("QUOTE"), QStringLiteral("\"")));
    SelectSetting(m_encoding, settings.readString(kSection, QStringLiteral("ENCODING"), QStringLiteral("UTF-8")));
    m_header->setChecked(settings.readBool(kSection, QStringLiteral("HEADER"), true));
    m_emptyNull->setChecked(settings.readBool(kSection, QStringLiteral("EMPTYASNULL"), false));
}

void CsvImportDialog::saveSettings(ImportSettings &settings)
{
    // The folder of a typed, non-blank file name wins over the last browsed folder, so a path
    // entered by hand is remembered too.
    const QString path = fileName();
    if (NonBlank(path))
        m_folder = QFileInfo(path).absolutePath();
    settings.writeString(kSection, QStringLiteral("FOLDER"), m_folder);
    settings.writeString(kSection, QStringLiteral("DELIMITER"), m_delimiter->currentData().toString());
    settings.writeString(kSection, QStringLiteral("QUOTE"), m_quote->currentData().toString());
    settings.writeString(kSection, QStringLiteral("ENCODING"), m_encoding->currentData().toString());
    settings.writeBool(kSection, QStringLiteral("HEADER"), m_header->isChecked());
    settings.writeBool(kSection, QStringLiteral("EMPTYASNULL"), m_emptyNull->isChecked());
}

QString CsvImportDialog::fileName() const
{
    return CleanFileName(m_file->text());
}

// For example, "TAB" gives '\t', ";" gives ';', and "DETECT" gives no value, which callers take as
// a request to detect the delimiter.
std::optional<char> CsvImportDialog::chosenDelimiter() const
{
    const QString setting = m_delimiter->currentData().toString();
    if (setting == QLatin1String("DETECT"))
        return std::nullopt;
    return setting == QLatin1String("TAB") ? '\t' : setting.at(0).toLatin1();
}

CsvFormat CsvImportDialog::format() const
{
    CsvFormat format;
    // With "Detect" this returns ','; connectSource replaces it with the detected delimiter before
    // scanning.
    format.delimiter = chosenDelimiter().value_or(',');
    format.quote = m_quote->currentData().toString().at(0).toLatin1();
    const QString encoding = m_encoding->currentData().toString();
    format.encoding = encoding == QLatin1String("UTF-16")  ? CsvEncoding::Utf16
                      : encoding == QLatin1String("LOCAL") ? CsvEncoding::Local8Bit
                                                           : CsvEncoding::Utf8;
    format.header = m_header->isChecked();
    format.emptyAsNull = m_emptyNull->isChecked();
    return format;
}

// Any earlier scan is dropped first, so a failed connect leaves no trace of the previous file.
// Path, format and scan are stored only after the scan returns, so a throw leaves m_path empty.
// The file's complete base name is the only table name, for example "orders.v2" for
// "orders.v2.csv".
QStringList CsvImportDialog::connectSource()
{
    disconnectSource();
    const QString path = fileName();
    if (!QFileInfo(path).isFile())
        throw ImportError(QStringLiteral("The file %1 does not exist.").arg(path));
    CsvFormat chosen = format();
    const bool detect = !chosenDelimiter().has_value();
    if (detect)
        chosen.delimiter = DetectDelimiter(path, chosen);
    m_scan = scanWithProgress(chosen);
    m_path = path;
    m_format = chosen;
    QString summary = QStringLiteral("%1 row(s), %2 column(s)").arg(m_scan.rows).arg(m_scan.types.size());
    if (detect)
        summary += QStringLiteral(", delimiter %1").arg(DelimiterName(chosen.delimiter));
    // For example, the result reads "120 row(s), 4 column(s), delimiter tab." followed by the
    // scan's notice. Trimming drops the trailing space when the notice is empty.
    information()->setText((summary + QStringLiteral(". ") + m_scan.notice()).trimmed());
    return {QFileInfo(path).completeBaseName()};
}

// Smaller files are scanned with no window at all. For larger ones, a window-modal dialog appears
// only if the scan is expected to take over 300 ms.
CsvScan CsvImportDialog::scanWithProgress(const CsvFormat &format)
{
    const qint64 size = QFileInfo(fileName()).size();
    if (size < kProgressFromBytes)
        return ScanCsv(fileName(), format);
    QProgressDialog progress(QStringLiteral("Reading the file..."), QStringLiteral("Stop"), 0, 1000, this);
    progress.setWindowTitle(QStringLiteral("Import CSV file"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    return ScanCsv(fileName(), format, [&](qint64 done, qint64 total) {
        // Progress is scaled to 0..1000 so that large sizes fit an int: 30 MB done of 120 MB gives
        // 250. A zero total shows 0 instead of dividing. The callback returns false once Stop is
        // pressed.
        progress.setValue(int(total > 0 ? std::min<qint64>(1000, done * 1000 / total) : 0));
        return !progress.wasCanceled();
    });
}

// Closing the table also empties the type list; clearing m_path makes openSourceTable refuse every
// name until the next connect.
void CsvImportDialog::disconnectSource()
{
    closeSourceTable();
    m_path.clear();
    m_scan = {};
    information()->clear();
}

// Only the single name that connectSource returned is accepted, and only while connected. Closing
// first empties the type list, which fillTypes refills for the new table.
SourceTable *CsvImportDialog::openSourceTable(const QString &name)
{
    closeSourceTable();
    if (m_path.isEmpty() || name != QFileInfo(m_path).completeBaseName())
        throw ImportError(QStringLiteral("no such table: %1").arg(name));
    m_table = std::make_unique<CsvSourceTable>(m_path, m_format, m_scan);
    fillTypes();
    return m_table.get();
}

void CsvImportDialog::fillTypes()
{
    // Row n of the list stands for column n of the table; that index is what type() and setType()
    // receive.
    const QStringList names = TargetColumnNames(*m_table);
    m_types->setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        m_types->setItem(row, 0, new QTableWidgetItem(names[row]));
        auto *box = new QComboBox;
        box->setObjectName(QStringLiteral("type%1").arg(row + 1));
        for (const char *type : kTypeNames)
            box->addItem(QString::fromLatin1(type));
        box->setCurrentIndex(int(m_table->type(row)));
        // The handler ignores -1, which a combo box reports when it has no current item, and does
        // nothing once the table has been released.
        connect(box, &QComboBox::currentIndexChanged, this, [this, row](int index) {
            if (m_table && index >= 0)
                m_table->setType(row, CsvType(index));
        });
        m_types->setCellWidget(row, 1, box);
    }
}

// The type list is emptied along with the table, so no row describes a table that is gone.
void CsvImportDialog::closeSourceTable()
{
    m_types->setRowCount(0);
    m_table.reset();
}

// Only a non-blank file name is required here; whether the file exists is checked when connecting.
bool CsvImportDialog::requiredFieldsFilled() const
{
    return NonBlank(m_file->text());
}

// While connected, the format fields are locked because the scan was made with them. The type list
// is usable only while a table is open.
void CsvImportDialog::applySourceState(bool connected)
{
    for (QWidget *field : m_fieldWidgets)
        field->setEnabled(!connected);
    setEnabledLook(m_file, !connected);
    setEnabledLook(m_types, connected && m_table != nullptr);
}

} // namespace tessaly::import
