/*
 * Builds and runs the new-record dialog. buildRows lays out a label and a control for each copied
 * field: makeControl picks a date box, a text box or a filtered number box, and a BLOB field gets
 * a grey label instead. On OK, accept gathers the values through collectValues and valueOf and
 * runs the INSERT from NewRecordStatement with them bound. It then records which row was added:
 * the last insert rowid, or in a table without rowid the primary key read back by insertedKey.
 * NewRecord runs the dialog modally and hands back that key.
 */
#include "new_record_dialog.h"

#include "data_module.h"
#include "edit_filters.h"
#include "platform/prompt_service.h"
#include "record_date_box.h"
#include "record_values.h"
#include "sql_names.h"
#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_table.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QValidator>
#include <QVBoxLayout>
#include <limits>

namespace tessaly {
namespace {

// Pixel layout of the record rows: labels span x 8 to 180 and controls start at x 188. The first
// row is at y 16 and each following row is 20 pixels lower.
constexpr int kLabelLeft = 8;
constexpr int kLabelWidth = 172;
constexpr int kControlLeft = 188;
constexpr int kFirstRowTop = 16;
constexpr int kRowStep = 20;
// Height reserved per row in the area's minimum size, 2 more than the step; 10 fields ask for 16 +
// 220 = 236 pixels.
constexpr int kRowNeed = 22;
constexpr int kControlHeight = 19;
constexpr int kNumberWidth = 108;
constexpr int kMinTextWidth = 32;
constexpr int kMaxTextWidth = 256;
// A string box is 5 pixels wide per character of the field size, clamped to 32..256: size 20 gives
// 100, size 100 gives 256.
constexpr int kPixelsPerCharacter = 5;


// The characters the number boxes take: digits, "-" and, in a box for
// decimals, the locale's decimal separator once. It judges the whole text, so
// pasted text with anything else is refused as a whole rather than cut.
class NumberKeys final : public QValidator {
public:
    NumberKeys(const QString &separator, QObject *parent) : QValidator(parent), m_separator(separator) {}

    // Only the characters are judged, not their order or the count of "-"; an empty text is
    // Acceptable, and Intermediate is never returned.
    State validate(QString &input, int &) const override
    {
        QString rest = input;
        // A second separator refuses the whole text, e.g. "1,2,3" with "," as separator.
        if (!m_separator.isEmpty() && rest.count(m_separator) > 1)
            return Invalid;
        // The one allowed separator is removed so that the digit loop below does not refuse it.
        if (!m_separator.isEmpty())
            rest.remove(m_separator);
        for (QChar c : std::as_const(rest)) {
            if (c != u'-' && (c < u'0' || c > u'9'))
                return Invalid;
        }
        return Acceptable;
    }

private:
    QString m_separator; // empty: whole numbers only
};

// The form a date or time field's box writes; empty for other kinds.
QString DateFormatOf(FieldKind kind)
{
    // Date gets the date form, DateTime and TimeStamp share the date-time form, and Time gets the
    // time-only form. Any other kind gets an empty string, which makeControl reads as "no date
    // box".
    switch (kind) {
    case FieldKind::Date: return kRecordDateFormat;
    case FieldKind::DateTime:
    case FieldKind::TimeStamp: return kRecordDateTimeFormat;
    case FieldKind::Time: return kRecordTimeFormat;
    default: return {};
    }
}

QWidget *MakeDateBox(const QString &format, QWidget *area)
{
    QDateTimeEdit *box = MakeRecordDateBox(format, area);
    // The local wall-clock date and time, labelled UTC, so the box (which holds UTC) shows them
    // unchanged.
    box->setDateTime(QDateTime(QDate::currentDate(), QTime::currentTime(), Qt::UTC));
    return box;
}

QLineEdit *MakeTextBox(int width, QWidget *area)
{
    auto *box = new QLineEdit(area);
    // No typing limit: the field size is only a hint and pasted text stays whole.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->resize(width, kControlHeight);
    return box;
}

QLabel *MakeBlobLabel(QWidget *area)
{
    auto *label = new QLabel(QStringLiteral("(BLOB field)"), area);
    QFont font = label->font();
    font.setPointSize(9);
    font.setItalic(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::gray);
    label->setPalette(palette);
    return label;
}

} // namespace

// Parameters are numbered from 1 in column order, matching Insert::values. Columns a, b give
// INSERT INTO t (a,b) VALUES(?1,?2), with each name passed through QuoteIdentifier.
QString NewRecordStatement(const QString &table, const QStringList &columns)
{
    const QString head = QStringLiteral("INSERT INTO ") + QuoteIdentifier(table);
    // No columns at all (only BLOB fields, or just an empty key box) gives DEFAULT VALUES, since
    // an empty column list is not valid SQLite syntax.
    if (columns.isEmpty())
        return head + QStringLiteral(" DEFAULT VALUES");
    QStringList names;
    QStringList parameters;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        names << QuoteIdentifier(columns[i]);
        parameters << QStringLiteral("?%1").arg(i + 1);
    }
    return head + QStringLiteral(" (") + names.join(u',') + QStringLiteral(") VALUES(") + parameters.join(u',') +
           u')';
}

// The fields, rowid name and key columns are copied from dataset here, so nothing below reads the
// dataset after construction.
TfSQL3editrec::TfSQL3editrec(QWidget *manager, SqliteConnection *conn, const SqliteTable *dataset,
                             const QString &table)
    : QDialog(manager, Qt::Tool), m_conn(conn), m_fields(dataset->fields()), m_table(table),
      m_rowIdName(dataset->rowIdName()), m_key(dataset->keyColumns())
{
    setObjectName(QStringLiteral("TfSQL3editrec"));
    setWindowTitle(QStringLiteral("  New (append) record"));
    setSizeGripEnabled(true);
    // rowIdAlias reads m_conn and m_table, so it runs only after the initializer list has set
    // them.
    m_aliasField = rowIdAlias(dataset);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbRecord"));
    scroll->setWidgetResizable(true);
    auto *area = new QWidget(scroll);
    area->setObjectName(QStringLiteral("pRecord"));
    buildRows(area);
    scroll->setWidget(area);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bcancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfSQL3editrec::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfSQL3editrec::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    // Has to follow buildRows: placeDialog sizes the window from the minimum size that buildRows
    // gave "pRecord".
    placeDialog(manager);
    // Focus goes to the first field that has a control, skipping BLOB rows.
    for (const Row &row : m_rows) {
        if (row.control) {
            row.control->setFocus();
            break;
        }
    }
}

// Row i sits at y = 16 + 20·i, so the fourth field is at 76. Tab order follows field order, and
// right tracks the widest control so the area's width fits it.
void TfSQL3editrec::buildRows(QWidget *area)
{
    const std::vector<SqliteField> &fields = m_fields;
    int right = kControlLeft;
    QWidget *previous = nullptr;
    for (int i = 0; i < int(fields.size()); ++i) {
        const int top = kFirstRowTop + kRowStep * i;
        auto *name = new QLabel(fields[size_t(i)].name, area);
        name->setTextFormat(Qt::PlainText);
        name->setToolTip(fields[size_t(i)].name); // a long name does not fit the label
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        name->setGeometry(kLabelLeft, top, kLabelWidth, kControlHeight);
        QWidget *control = makeControl(fields[size_t(i)], area);
        // A BLOB field still gets an entry in m_rows, with a null control that collectValues
        // skips.
        if (!control) {
            QLabel *blob = MakeBlobLabel(area);
            blob->move(kControlLeft, top);
            blob->resize(blob->sizeHint().width(), kControlHeight);
            m_rows.push_back({i, nullptr});
            continue;
        }
        control->setObjectName(fields[size_t(i)].name);
        control->move(kControlLeft, top);
        InstallMoveOnEnter(control);
        if (previous)
            setTabOrder(previous, control);
        previous = control;
        right = std::max(right, kControlLeft + control->width());
        m_rows.push_back({i, control});
    }
    // A 256-pixel text box gives a width of 188 + 256 + 8 = 452; the height is 16 + 22 per field.
    area->setMinimumSize(right + kLabelLeft, kFirstRowTop + kRowNeed * int(fields.size()));
}

// The value control for a field, none for a BLOB kind.
QWidget *TfSQL3editrec::makeControl(const SqliteField &field, QWidget *area)
{
    if (TdmCore::IsBlobField(field))
        return nullptr;
    // The date-time form gets at least its size hint in width; date-only and time-only boxes take
    // the 108 pixels of a number box.
    if (const QString format = DateFormatOf(field.kind); !format.isEmpty()) {
        QWidget *box = MakeDateBox(format, area);
        // A date and a time do not fit into the date's width.
        const int width = format == kRecordDateTimeFormat ? std::max(kNumberWidth, box->sizeHint().width()) : kNumberWidth;
        box->resize(width, kControlHeight);
        return box;
    }
    if (field.kind == FieldKind::String)
        return MakeTextBox(std::clamp(field.size * kPixelsPerCharacter, kMinTextWidth, kMaxTextWidth), area);
    // Every remaining kind gets a 108-pixel box limited to digits and "-". Only Float and Currency
    // also take the locale's decimal separator.
    QLineEdit *box = MakeTextBox(kNumberWidth, area);
    const bool decimals = field.kind == FieldKind::Float || field.kind == FieldKind::Currency;
    box->setValidator(new NumberKeys(decimals ? QLocale().decimalPoint() : QString(), box));
    return box;
}

// A sizeable tool window big enough for its rows (within reason), centred on the manager window.
void TfSQL3editrec::placeDialog(QWidget *manager)
{
    // Minimum width 360, height kept within 160..560; a need of 452×236 gives a 500×308 window.
    const QSize need = findChild<QWidget *>(QStringLiteral("pRecord"))->minimumSize();
    QRect place(QPoint(), QSize(std::max(need.width() + 48, 360), std::clamp(need.height() + 72, 160, 560)));
    // Without a manager the window keeps its place at the origin.
    if (manager)
        place.moveCenter(manager->window()->geometry().center());
    setGeometry(place);
}

// The field holding the table's INTEGER PRIMARY KEY (its rowid under
// another name), -1 when there is none.
int TfSQL3editrec::rowIdAlias(const SqliteTable *dataset) const
{
    // Gives -1 without a data module, an open connection or a rowid name, and when the table info
    // cannot be read.
    Tdm *dm = DataModule();
    if (!dm || !m_conn || !m_conn->connected() || dataset->rowIdName().isEmpty())
        return -1;
    std::unique_ptr<SqliteQuery> info = dm->ReadTableInfo(m_conn, m_table, true);
    if (!info || !info->isOpen())
        return -1;
    const int name = info->fieldIndex(QStringLiteral("name"));
    const int type = info->fieldIndex(QStringLiteral("type"));
    const int pk = info->fieldIndex(QStringLiteral("pk"));
    QString key;
    int keys = 0;
    // Counts the primary-key columns and keeps the name of a key column declared "integer"
    // (trimmed, any case).
    for (; !info->eof(); info->next()) {
        if (info->value(pk).integer == 0)
            continue;
        ++keys;
        if (info->value(type).text().trimmed().compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0)
            key = info->value(name).text();
    }
    // A composite key such as (a INTEGER, b) counts 2 keys and so gives -1; otherwise the result
    // is the key's index among the dataset's fields.
    return keys == 1 && !key.isEmpty() ? dataset->fieldIndex(key) : -1;
}

SqlValue TfSQL3editrec::valueOf(const Row &row) const
{
    // The static cast holds because makeControl only makes QDateTimeEdit and QLineEdit controls.
    if (const auto *date = qobject_cast<const QDateTimeEdit *>(row.control))
        return SqlValue::fromText(RecordDateText(date));
    const auto *box = static_cast<const QLineEdit *>(row.control);
    // The field's kind decides the value: "12" in an integer field becomes integer 12, and "1,5"
    // in a float field under a comma locale becomes real 1.5.
    return ValueFromTyped(m_fields.at(size_t(row.field)), box->text(), QLocale());
}

TfSQL3editrec::Insert TfSQL3editrec::collectValues() const
{
    Insert insert;
    for (const Row &row : m_rows) {
        if (!row.control)
            continue;
        const SqlValue value = valueOf(row);
        // An empty key box lets SQLite choose the rowid.
        if (row.field == m_aliasField && value.type == SqlValue::Text && value.bytes.isEmpty())
            continue;
        insert.columns << m_fields.at(size_t(row.field)).name;
        insert.values.push_back(value);
    }
    return insert;
}

void TfSQL3editrec::accept()
{
    Tdm *dm = DataModule();
    // Without a data module, or when the INSERT fails, the dialog stays open with its values.
    if (!dm)
        return;
    const Insert insert = collectValues();
    if (!dm->ExecBound(m_conn, NewRecordStatement(m_table, insert.columns), insert.values, false))
        return;
    if (m_conn->changes() == 0) {
        // A trigger of the table may drop the row without an error.
        Prompts().error(QStringLiteral("SQL command error:"),
                        QStringLiteral("No row was added: a trigger of the table ignored the new record."),
                        QStringLiteral("Error"));
        return;
    }
    // The rowid case takes the connection's last insert rowid. Without a rowid, the key is read
    // back from the values that were inserted.
    if (m_rowIdName.isEmpty()) {
        m_newKey = insertedKey(insert);
    } else {
        m_newRowId = m_conn->lastInsertRowId();
        m_newKey = RowKey::byRowId(m_rowIdName, m_newRowId);
    }
    QDialog::accept();
}

// The key values given to the INSERT, as the table stored them.
RowKey TfSQL3editrec::insertedKey(const Insert &insert) const
{
    std::vector<SqlValue> values;
    for (const KeyColumn &column : m_key) {
        // A key column the INSERT did not name (a BLOB key, for instance) leaves the key empty.
        const qsizetype at = insert.columns.indexOf(m_fields.at(size_t(column.field)).name);
        if (at < 0)
            return {};
        values.push_back(insert.values[size_t(at)]);
    }
    try {
        // StoredKey finds the key as the table stored it. No match, or a SqliteError, gives an
        // empty RowKey.
        return StoredKey(*m_conn, m_table, RowKey::byPrimaryKey(m_key, std::move(values))).value_or(RowKey());
    } catch (const SqliteError &) {
        return {};
    }
}

std::optional<RowKey> NewRecord(QWidget *manager, SqliteConnection *conn, const SqliteTable *dataset,
                                const QString &table)
{
    // No dialog is shown for a null or closed dataset.
    if (!dataset || !dataset->isOpen())
        return std::nullopt;
    TfSQL3editrec dialog(manager, conn, dataset, table);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.newKey();
}

} // namespace tessaly
