/*
 * Shows one BLOB value of a table record in a fixed-width dialog and lets the user save it, open
 * it in a desktop viewer or replace it from a file. ShowBlobManager reads the value first and
 * shows an error instead of the dialog when it cannot. The dialog gets the bytes, the place of the
 * value and a prepared UPDATE statement. Saving and viewing go through the blob_files helpers,
 * while loading hands the statement and the key's parameters to the data module's InsertBlob and
 * then closes the dialog. The caller learns from replaced() whether the value was changed.
 */
#include "blob_manager.h"

#include "blob_files.h"
#include "data_module.h"
#include "hex_view.h"
#include "platform/prompt_service.h"
#include "sql_names.h"
#include "sqlite/sqlite_blob.h"
#include "sqlite/sqlite_connection.h"
#include "window_utils.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {
namespace {

constexpr int kWidth = 500;
constexpr int kMinHeight = 400;
// The filter is written as caption|pattern and handed to the data module's file dialogs.
const QString kAllFiles = QStringLiteral("All files (*.*)|*.*");

// The "Show as..." menu: caption, extension and object name; an empty
// caption is a separator, an empty extension asks for one.
struct ViewerEntry {
    const char *caption;
    const char *extension;
    const char *name;
};

// Separators split the image, office and text groups; only "other..." has no extension, so it asks
// the user for one.
const ViewerEntry kViewers[] = {
    {"jpg image", ".jpg", "miJpg"},      {"gif image", ".gif", "miGif"},     {"bmp image", ".bmp", "miBmp"},
    {"", "", ""},
    {"rtf document", ".rtf", "miRtf"},   {"doc document", ".doc", "miDoc"}, {"xls ms-excel", ".xls", "miXls"},
    {"", "", ""},
    {"txt document", ".txt", "miTxt"},   {"html document", ".htm", "miHtm"}, {"xml document", ".xml", "miXml"},
    {"pdf document", ".pdf", "miPdf"},
    {"", "", ""},
    {"other...", "", "miOther"},
};

// The wait cursor while a large value is read or written.
class WaitCursor {
public:
    // Override cursors stack, so each instance restores exactly the one it set, also when an
    // exception leaves the scope.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

void ShowError(const QString &instruction, const QString &content)
{
    Prompts().error(instruction, content, QStringLiteral("Error"));
}

QPushButton *MakeButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

QString BlobSizeText(qint64 size)
{
    QString digits = QString::number(size);
    // Groups digits in threes from the right: 1234567 gives "1 234 567 byte", while 999 gets no
    // space because the loop starts at 0.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return digits + QStringLiteral(" byte");
}

bool ShowBlobManager(QWidget *manager, SqliteConnection *conn, const QString &table, const QString &field,
                     const RowKey &key)
{
    QByteArray bytes;
    try {
        // Problems found here are thrown as SqliteError, so the single catch below reports them
        // the same way as read errors.
        if (!conn)
            throw SqliteError(QStringLiteral("The database is not open."));
        // -1: the grid has no row ID for the record (a view, or a table whose
        // columns hide every name of it and that has no primary key).
        if (!key.isValid() || (key.isRowId() && key.rowid() < 0))
            throw SqliteError(QStringLiteral("The record has no row ID to read its value by."));
        // The wait cursor spans only the read; it is restored before the error box or the dialog
        // appears.
        WaitCursor wait;
        bytes = ReadBlob(*conn, table, field, key);
    } catch (const SqliteError &error) {
        ShowError(QStringLiteral("BLOB read error:"), error.message());
        return false;
    }
    // The bytes are moved into the dialog, which from here holds the value.
    TfBlobman dialog(manager, BlobPlace{conn, table, field, key}, std::move(bytes));
    dialog.exec();
    // True only after a file was loaded into the record.
    return dialog.replaced();
}

bool ShowBlobManager(QWidget *manager, SqliteConnection *conn, const QString &table, const QString &field,
                     int64_t rowid)
{
    QString rowIdName;
    // The name of the row id column is looked up only for a usable connection and row id;
    // otherwise it stays empty and the other overload reports the problem.
    if (conn && conn->connected() && rowid >= 0) {
        try {
            rowIdName = RowIdName(*conn, table);
        } catch (const SqliteError &) {
            // The read below reports it.
        }
    }
    // A negative row id becomes an invalid RowKey, which the other overload rejects before
    // reading.
    return ShowBlobManager(manager, conn, table, field, rowid >= 0 ? RowKey::byRowId(rowIdName, rowid) : RowKey());
}

// The UPDATE binds the new value as ?1, so the key's condition is built with 2 to number its own
// parameters after it; table and field names are quoted.
TfBlobman::TfBlobman(QWidget *manager, const BlobPlace &place, QByteArray bytes)
    : SuiteWindow<QDialog>(manager), m_manager(manager), m_place(place), m_bytes(std::move(bytes)),
      m_update(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %3")
                   .arg(QuoteIdentifier(place.table), QuoteIdentifier(place.field), place.key.condition(2)))
{
    setObjectName(QStringLiteral("TfBlobman"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral(" blob field: ") + place.table + QStringLiteral(" . ") + place.field);
    // Asks the manager for its owner window and hands that handle to setHost.
    if (manager)
        setHost(SendSuiteMessage(HandleOf(manager), suite::window::kOwner, 0));
    buildControls();
    // The width is fixed at 500; only the height may grow from 400.
    setFixedWidth(kWidth);
    setMinimumHeight(kMinHeight);
    resize(kWidth, kMinHeight);
    // Placement comes after sizing, since centring uses width() and height().
    placeOverManager();
}

void TfBlobman::buildControls()
{
    m_size = new QLabel(BlobSizeText(m_bytes.size()), this);
    m_size->setObjectName(QStringLiteral("lSize"));
    m_rowId = new QLabel(m_place.key.label(), this);
    // The key's label is shown as plain text, so key values are never read as rich text.
    m_rowId->setTextFormat(Qt::PlainText);
    m_rowId->setObjectName(QStringLiteral("lRowId"));
    m_hex = new HexView(this);
    m_hex->setObjectName(QStringLiteral("hexView"));
    m_hex->setBytes(m_bytes);

    QPushButton *save = MakeButton(QStringLiteral("Save to file"), "bSave", this);
    QPushButton *showAs = MakeButton(QStringLiteral("Show as..."), "bShowAs", this);
    showAs->setMenu(buildViewerMenu());
    QPushButton *load = MakeButton(QStringLiteral("Load from file"), "bLoad", this);
    load->setToolTip(QStringLiteral("Load from file."));
    QPushButton *ok = MakeButton(QStringLiteral("OK"), "bOK", this);
    // The other buttons have auto-default off, so Enter triggers only OK.
    ok->setDefault(true);
    connect(save, &QPushButton::clicked, this, &TfBlobman::onSave);
    connect(load, &QPushButton::clicked, this, &TfBlobman::onLoad);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(m_size);
    top->addStretch(1);
    top->addWidget(m_rowId);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {save, showAs, load})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_hex, 1);
    layout->addLayout(buttons);
}

QMenu *TfBlobman::buildViewerMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmViewers"));
    for (const ViewerEntry &entry : kViewers) {
        // An empty caption marks a separator.
        if (!*entry.caption) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromLatin1(entry.caption));
        action->setObjectName(QLatin1String(entry.name));
        const QString extension = QString::fromLatin1(entry.extension);
        // The lambda keeps its own copy of the extension for later triggers.
        if (extension.isEmpty())
            connect(action, &QAction::triggered, this, &TfBlobman::onShowAsOther);
        else
            connect(action, &QAction::triggered, this, [this, extension] { onShowAs(extension); });
    }
    return menu;
}

void TfBlobman::placeOverManager()
{
    if (m_manager)
        move(m_manager->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    KeepClearOfBar(this);
}

int TfBlobman::suiteKind() const
{
    return suite::kBlobViewer;
}

Handle TfBlobman::suiteOwner() const
{
    return HandleOf(m_manager);
}

void TfBlobman::onSave()
{
    Tdm *dm = DataModule();
    // Nothing happens without a data module or when the user cancels the file dialog.
    if (!dm || !dm->SaveFileDialog(QString(), kAllFiles))
        return;
    QString error;
    bool written = false;
    {
        WaitCursor wait;
        // Written through a temporary file, so a failed write leaves an existing file as it was.
        written = WriteBytesSafely(dm->saveFileName(), m_bytes, &error);
    }
    if (!written)
        ShowError(QStringLiteral("Save to file error:"), error);
}

void TfBlobman::onShowAs(const QString &extension)
{
    Tdm *dm = DataModule();
    QString error;
    const QString path = WriteViewerFile(m_bytes, extension, &error);
    if (path.isEmpty()) {
        ShowError(QStringLiteral("Show blob error:"), error);
        return;
    }
    // A file that may run as a program is opened only after the user says yes.
    if (RunsWhenOpened(extension, m_bytes) && dm &&
        !dm->Confirm(QStringLiteral("The file \"%1\" may run as a program when it is opened. Open it?").arg(path)))
        return;
    // The file stays in the viewer folder; the next view with the same extension replaces it.
    if (!Prompts().openDocument(path) && dm)
        dm->ShowInfo(QStringLiteral("Execute error!"), path);
}

void TfBlobman::onShowAsOther()
{
    const std::optional<QString> typed =
        Prompts().inputText(QStringLiteral("Show blob field as..."), QStringLiteral("File type (extension):"));
    // A typed "*.pdf" becomes ".*.pdf", which the extension cleaning turns into ".pdf"; blank
    // input does nothing.
    if (typed && !typed->trimmed().isEmpty())
        onShowAs(u'.' + typed->trimmed());
}

void TfBlobman::onLoad()
{
    Tdm *dm = DataModule();
    if (!dm || !dm->OpenFileDialog(QString(), kAllFiles, QStringLiteral("Insert file to blob field.")))
        return;
    // A negative answer from InsertBlob counts as failure and leaves the dialog open.
    if (dm->InsertBlob(m_place.conn, m_update, dm->openFileName(), m_place.field, m_place.key.parameters()) < 0)
        return;
    // Set before accept, so ShowBlobManager sees it through replaced() once exec returns.
    m_replaced = true;
    accept();
}

} // namespace tessaly
