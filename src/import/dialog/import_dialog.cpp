// The import dialog's controls, state rules and connection handling.
#include "import_dialog.h"

#include "import_engine.h"
#include "import_settings.h"
#include "platform/prompt_service.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tessaly::import {

namespace {

// The starting client size; fitToContent may only enlarge it.
constexpr QSize kClientSize(442, 416);
// Title, header, rule and a few rows of the preview stay in sight.
constexpr int kPreviewLinesShown = 7;
// Red marks structure only and green structure + data; blue is the information text and grey the
// preview note.
const QColor kRed(Qt::red);
const QColor kGreen(0, 128, 0);
const QColor kBlue(Qt::blue);
const QColor kGrey(Qt::gray);

// Sets both WindowText and ButtonText, so the same helper colours labels and buttons.
void SetTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void SetBold(QWidget *widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

// Returns the widget it names, so creating and naming fit into one expression.
template <class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// Only the common controls are built here. The source's own fields come in start(), because a
// virtual call made in a constructor would not reach the subclass. The filter is installed on the
// whole application so that tool-tip events of every widget pass through eventFilter.
ImportDialog::ImportDialog(int item, ImportChannel channel, QWidget *parent)
    : QDialog(parent), m_item(item), m_channel(std::move(channel))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientSize);
    buildCommonControls();
    // The import switches tool-tips off while its dialog runs.
    qApp->installEventFilter(this);
}

ImportDialog::~ImportDialog() = default;

// Lays out, top to bottom: the heading, the grid the subclass fills, connect, table choice,
// preview, note, progress and Go!. The preview alone takes spare height.
void ImportDialog::buildCommonControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    m_heading = Named(new QLabel(QStringLiteral("Connection params:")), "Label9");
    SetBold(m_heading);
    layout->addWidget(m_heading);
    m_fieldsLayout = new QGridLayout;
    m_fieldsLayout->setVerticalSpacing(3);
    layout->addLayout(m_fieldsLayout);
    layout->addLayout(buildConnectRow());
    layout->addLayout(buildTableRow());
    m_preview = Named(new QPlainTextEdit, "table");
    m_preview->setReadOnly(true);
    // A fixed-pitch font without wrapping keeps the preview's columns aligned.
    m_preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_preview, 1);
    m_previewNote = Named(new QLabel(QStringLiteral("Content of selected table (first 32 records)")), "Label8");
    QFont italic = m_previewNote->font();
    italic.setItalic(true);
    m_previewNote->setFont(italic);
    SetTextColour(m_previewNote, kGrey);
    layout->addWidget(m_previewNote);
    layout->addLayout(buildProgressRow());
    layout->addLayout(buildGoRow());
}

QLayout *ImportDialog::buildConnectRow()
{
    auto *row = new QHBoxLayout;
    m_information = new QLabel;
    m_information->setObjectName(QStringLiteral("information"));
    SetTextColour(m_information, kBlue);
    m_information->setWordWrap(true);
    m_bcon = Named(new QPushButton(QStringLiteral("Connect!")), "bcon");
    m_bdis = Named(new QPushButton(QStringLiteral("Disconnect")), "bdis");
    // Without auto-default, Enter in the dialog goes to the default Go! button rather than to
    // Connect or Disconnect.
    for (QPushButton *button : {m_bcon, m_bdis})
        button->setAutoDefault(false);
    row->addWidget(m_information, 1);
    row->addWidget(m_bcon);
    row->addWidget(m_bdis);
    connect(m_bcon, &QPushButton::clicked, this, &ImportDialog::onConnect);
    connect(m_bdis, &QPushButton::clicked, this, &ImportDialog::onDisconnect);
    return row;
}

QLayout *ImportDialog::buildTableRow()
{
    auto *grid = new QGridLayout;
    m_selectLabel = Named(new QLabel(QStringLiteral("Select table:")), "Label6");
    SetBold(m_selectLabel);
    m_tablist = Named(new QComboBox, "tablist");
    m_tablist->setEditable(false);
    m_selectLabel->setBuddy(m_tablist);
    m_struconly = Named(new QRadioButton(QStringLiteral("Import structure only")), "struconly");
    m_strucdata = Named(new QRadioButton(QStringLiteral("Import structure + data")), "strucdata");
    SetTextColour(m_struconly, kRed);
    SetTextColour(m_strucdata, kGreen);
    // Starts checked to match the status label's initial "Structure only:".
    m_struconly->setChecked(true);
    grid->addWidget(m_selectLabel, 0, 0);
    grid->addWidget(m_tablist, 0, 1, 1, 2);
    grid->addWidget(m_struconly, 1, 1);
    grid->addWidget(m_strucdata, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // activated fires only on a user's choice, not on setCurrentIndex, so onConnect calls
    // onTableSelected itself.
    connect(m_tablist, &QComboBox::activated, this, &ImportDialog::onTableSelected);
    connect(m_struconly, &QRadioButton::clicked, this, &ImportDialog::onStructureChoice);
    connect(m_strucdata, &QRadioButton::clicked, this, &ImportDialog::onStructureChoice);
    return grid;
}

QLayout *ImportDialog::buildProgressRow()
{
    auto *row = new QHBoxLayout;
    m_progress = Named(new QProgressBar, "progress");
    m_progress->setRange(0, 0); // busy: the row count of a source is not known beforehand
    m_progress->setTextVisible(false);
    m_progressText = Named(new QLabel, "progressText");
    m_stop = Named(new QPushButton(QStringLiteral("Stop")), "bstop");
    m_stop->setAutoDefault(false);
    for (QWidget *widget : std::initializer_list<QWidget *>{m_progress, m_progressText, m_stop}) {
        QSizePolicy policy = widget->sizePolicy();
        // Hidden widgets keep their space, so showing the progress row later does not move the
        // rest of the dialog.
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
        widget->hide();
    }
    row->addWidget(m_progress, 1);
    row->addWidget(m_progressText, 1);
    row->addWidget(m_stop);
    // Stop only sets a flag; nothing is interrupted from this handler.
    connect(m_stop, &QPushButton::clicked, this, [this] { m_stopRequested = true; });
    return row;
}

QLayout *ImportDialog::buildGoRow()
{
    auto *row = new QHBoxLayout;
    m_status = Named(new QLabel(QStringLiteral("Structure only:")), "Label10");
    SetTextColour(m_status, kRed);
    m_bgo = Named(new QPushButton(QStringLiteral("Go!")), "bgo");
    SetBold(m_bgo);
    m_bgo->setDefault(true);
    m_bcan = Named(new QPushButton(QStringLiteral("Cancel")), "bcan");
    m_bcan->setAutoDefault(false);
    row->addWidget(m_status, 1);
    row->addWidget(m_bgo);
    row->addWidget(m_bcan);
    connect(m_bgo, &QPushButton::clicked, this, &ImportDialog::onGo);
    connect(m_bcan, &QPushButton::clicked, this, &QDialog::reject); // Escape rejects too
    return row;
}

// setUpSource must add its fields before fitToContent measures the layout. Settings are loaded
// into those fields before the state rules read them.
void ImportDialog::start()
{
    m_targetName.clear();
    setUpSource();
    fitToContent();
    loadSettings(ImportSettings());
    updateState();
}

// The fixed size holds the source's fields and still shows a useful part of
// the preview: the window grows, never shrinks, where the fields need room.
void ImportDialog::fitToContent()
{
    // The horizontal scroll bar is always on, so its height counts with the frame. For example, a
    // line spacing of 15 gives 7 × 15 = 105 pixels plus that frame.
    const int frame = 2 * m_preview->frameWidth() + m_preview->horizontalScrollBar()->sizeHint().height();
    m_preview->setMinimumHeight(QFontMetrics(m_preview->font()).lineSpacing() * kPreviewLinesShown + frame);
    // expandedTo keeps the current size wherever the layout needs less, so the window never
    // shrinks.
    setFixedSize(size().expandedTo(layout()->minimumSize()));
}

void ImportDialog::updateState()
{
    // Disconnect is enabled only while connected. Connect needs no connection and filled required
    // fields. Go! needs an open table.
    const bool tableOpen = m_connected && m_table != nullptr;
    m_bdis->setEnabled(m_connected);
    m_bcon->setEnabled(!m_connected && requiredFieldsFilled());
    m_bgo->setEnabled(tableOpen);
    m_selectLabel->setEnabled(m_connected);
    setEnabledLook(m_tablist, m_connected);
    applySourceState(m_connected);
}

// Base is set for all three colour groups, so a disabled widget shows the button-face colour
// rather than the style's own disabled look.
void ImportDialog::setEnabledLook(QWidget *widget, bool enabled)
{
    const QPalette standard = QApplication::palette(widget);
    const QColor base = standard.color(QPalette::Active, enabled ? QPalette::Base : QPalette::Button);
    QPalette palette = widget->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, base);
    widget->setPalette(palette);
    widget->setEnabled(enabled);
}

// A failed connect leaves the dialog disconnected and shows the error. On success, the list is
// refilled with nothing selected, and the fields are saved as the next start's settings.
void ImportDialog::onConnect()
{
    QStringList names;
    try {
        names = connectSource();
        m_connected = true;
    } catch (const std::exception &error) {
        m_connected = false;
        Prompts().error(QString::fromUtf8(error.what()), {}, QStringLiteral("Connect error"));
    }
    if (m_connected) {
        m_tablist->clear();
        m_tablist->addItems(names);
        m_tablist->setCurrentIndex(-1);
        try {
            ImportSettings settings;
            saveSettings(settings);
            settings.save();
        } catch (...) {
            // A settings file that cannot be written costs only the next start's defaults.
        }
        // When the source picks its only table, that table is selected and previewed at once;
        // onTableSelected then applies the state rules.
        if (picksItsOnlyTable() && names.size() == 1) {
            m_tablist->setCurrentIndex(0);
            onTableSelected(); // applies the state rules
            return;
        }
    }
    updateState();
}

void ImportDialog::onDisconnect()
{
    closeSource(true);
    updateState();
}

// The list and preview are cleared even when not connected. m_connected is cleared before closing,
// so a close that throws still leaves the dialog disconnected. The table is closed before its
// source.
void ImportDialog::closeSource(bool showErrors)
{
    m_tablist->clear();
    m_preview->clear();
    if (!m_connected)
        return;
    m_connected = false;
    try {
        closeTable();
        disconnectSource();
    } catch (const std::exception &error) {
        if (showErrors)
            Prompts().error(QString::fromUtf8(error.what()), {}, QStringLiteral("Disconnect error"));
    }
}

// m_table is cleared before the subclass closes the table, so a close that throws leaves no
// pointer behind.
void ImportDialog::closeTable()
{
    if (!m_table)
        return;
    m_table = nullptr;
    closeSourceTable();
}

// The previous table is closed before the new one opens. Any failure clears m_table and shows the
// error in place of rows, which keeps Go! disabled.
void ImportDialog::onTableSelected()
{
    m_preview->clear();
    if (!m_connected)
        return;
    try {
        closeTable();
        showPreview(m_tablist->currentText());
    } catch (const std::exception &error) {
        m_table = nullptr;
        m_preview->setPlainText(QStringLiteral("Table error: ") + QString::fromUtf8(error.what()));
    }
    updateState();
}

void ImportDialog::showPreview(const QString &name)
{
    if (!NonBlank(name)) {
        m_preview->setPlainText(QStringLiteral("???"));
        return;
    }
    m_chosenTable = name;
    m_table = openSourceTable(name);
    if (!m_table || !m_table->isOpen())
        throw ImportError(QStringLiteral("The table could not be opened."));
    QStringList lines;
    Preview(m_table, &lines);
    m_preview->setPlainText(lines.join(u'\n'));
}

// setChecked emits no clicked signal, so the status label is updated by calling the handler
// directly.
void ImportDialog::chooseStructure(bool withData)
{
    (withData ? m_strucdata : m_struconly)->setChecked(true);
    onStructureChoice();
}

void ImportDialog::onStructureChoice()
{
    const bool structureOnly = m_struconly->isChecked();
    m_status->setText(structureOnly ? QStringLiteral("Structure only:") : QStringLiteral("Structure + data:"));
    SetTextColour(m_status, structureOnly ? kRed : kGreen);
}

void ImportDialog::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore(); // the copy ends through Stop, never under a closing window
        return;
    }
    QDialog::closeEvent(event);
}

// While a copy runs, Cancel and Escape are ignored as well. Otherwise the connection is closed,
// with errors shown, before the dialog ends.
void ImportDialog::done(int result)
{
    if (m_running)
        return;
    closeSource(true);
    QDialog::done(result);
}

void ImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the dialog on the available area of its screen each time it is shown.
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

bool ImportDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true drops the tool tip of the dialog and of every widget inside it; other windows
    // still get theirs.
    if (event->type() == QEvent::ToolTip) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == this || isAncestorOf(widget)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tessaly::import
