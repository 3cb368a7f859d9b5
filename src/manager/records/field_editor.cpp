/*
 * A dialog that edits one field of one table row. ChooseValueBox picks the control from the
 * field's declared kind when the stored value fits that control, and otherwise falls back to a
 * single-line or multi-line text box. The constructor builds that control, loads the stored value
 * into it, and records the text the control then gives back. value() returns the stored value
 * untouched unless that text changed. accept() runs an UPDATE bound to the new value and the row's
 * key, and works out the row's key afterwards when a key column was edited. EditField runs the
 * dialog modally and returns that key.
 */
#include "field_editor.h"

#include "data_module.h"
#include "edit_filters.h"
#include "icon_set.h"
#include "platform/prompt_service.h"
#include "qsci.h"
#include "record_date_box.h"
#include "record_values.h"
#include "sql_names.h"
#include "sql_panes.h"
#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_table.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <climits>

namespace tessaly {
namespace {


// Fixed pixel geometry used by placeControls.
constexpr int kLeft = 16;
constexpr int kTop = 24;
constexpr int kLineHeight = 19;
constexpr int kNarrow = 108;
constexpr int kWide = 300;
constexpr int kMemoHeight = 188;
constexpr int kMemoDialogHeight = 256;
constexpr int kLongestLine = 63; // longer strings are edited in the multi-line box
constexpr int kGap = 12;

bool HasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// A 63-unit string without line breaks gets a Line box, and a 64-unit one gets a Memo.
ValueBox TextBox(const QString &text)
{
    return HasLineBreak(text) || text.size() > kLongestLine ? ValueBox::Memo : ValueBox::Line;
}

// The date (and time) text is written in exactly, else an invalid one. Times
// are taken as UTC so that no local clock change makes one unreachable.
QDateTime DateTimeOf(const QString &text, bool withTime)
{
    // The date is read from the first 10 characters and the time from index 11 on. Formatting the
    // result back must reproduce the text exactly, so extra characters or different padding make
    // it invalid. Dates before kFirstRecordDate are rejected too.
    const QDate date = QDate::fromString(text.left(10), kRecordDateFormat);
    const QTime time = withTime ? QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")) : QTime(0, 0);
    const QDateTime at(date, time, Qt::UTC);
    const QString format = withTime ? kRecordDateTimeFormat : kRecordDateFormat;
    if (!at.isValid() || date < kFirstRecordDate || at.toString(format) != text)
        return {};
    return at;
}

// String and Memo fields choose by the declared size, not by the text's length. Other kinds with
// no box of their own choose by the text.
ValueBox KindBox(const SqliteField &field, const QString &text)
{
    switch (field.kind) {
    case FieldKind::Date: return ValueBox::Date;
    case FieldKind::DateTime:
    case FieldKind::TimeStamp: return ValueBox::DateTime;
    case FieldKind::Integer: return ValueBox::Whole;
    case FieldKind::Float:
    case FieldKind::Currency: return ValueBox::Real;
    case FieldKind::String:
    case FieldKind::Memo: return HasLineBreak(text) || field.size > kLongestLine ? ValueBox::Memo : ValueBox::Line;
    default: return TextBox(text);
    }
}

// Whether the value can be shown in the box. For example, a float stored in an Integer column
// fails for Whole, so ChooseValueBox falls back to a text box.
bool Shows(ValueBox box, const SqlValue &value)
{
    switch (box) {
    case ValueBox::Date: return value.type == SqlValue::Text && DateTimeOf(value.text(), false).isValid();
    case ValueBox::DateTime: return value.type == SqlValue::Text && DateTimeOf(value.text(), true).isValid();
    case ValueBox::Whole: return value.type == SqlValue::Integer || value.isNull();
    case ValueBox::Real: return value.type == SqlValue::Integer || value.type == SqlValue::Float || value.isNull();
    default: return true;
    }
}

// Whole numbers that fit 64 bits; a sign alone is on the way to one.
class WholeNumberValidator final : public QValidator {
public:
    using QValidator::QValidator;

    // Digits with an optional sign pass the pattern. Empty input or a bare sign is Intermediate,
    // so typing can continue. toLongLong fails on overflow, so 9223372036854775807 is Acceptable
    // while 9223372036854775808 is Invalid.
    State validate(QString &input, int &) const override
    {
        static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]*$"));
        if (!pattern.match(input).hasMatch())
            return Invalid;
        if (input.isEmpty() || input == QLatin1String("+") || input == QLatin1String("-"))
            return Intermediate;
        bool ok = false;
        input.toLongLong(&ok);
        return ok ? Acceptable : Invalid;
    }
};

// Decimal numbers with "." or the locale's separator, and an exponent.
QValidator *RealNumberValidator(QObject *parent)
{
    // The locale separator is escaped because it may be a regex metacharacter. "." is allowed as
    // well. Every part is optional, so empty input passes.
    const QString separator = QRegularExpression::escape(QLocale().decimalPoint());
    const QString pattern = QStringLiteral("[+-]?[0-9]*(?:(?:\\.|%1)[0-9]*)?(?:[eE][+-]?[0-9]*)?").arg(separator);
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

// text cut to at most room UTF-16 units, never in the middle of a character.
QString Fit(const QString &text, qsizetype room)
{
    // Example: with room 3 and text "ab" followed by a surrogate pair, left(3) ends on a high
    // surrogate, so it is chopped to "ab". A negative room gives an empty string.
    if (text.size() <= room)
        return text;
    QString kept = text.left(std::max<qsizetype>(room, 0));
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    return kept;
}

// The multi-line box: takes at most limit UTF-16 units from the keyboard,
// input methods, pasting and dropping; the text it is loaded with is never cut.
class MemoBox final : public QsciScintilla {
public:
    MemoBox(QWidget *parent, int limit) : QsciScintilla(parent), m_limit(limit) {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Accepting the event without passing it on drops a key whose text would pass the limit.
        if (adding(event) > room()) {
            event->accept();
            return;
        }
        QsciScintilla::keyPressEvent(event);
    }

    void inputMethodEvent(QInputMethodEvent *event) override
    {
        // Only the committed text is cut to fit. The preedit text is left as it is.
        const QString commit = event->commitString();
        const QString fitted = Fit(commit, room());
        if (fitted.size() != commit.size())
            event->setCommitString(fitted, event->replacementStart(), event->replacementLength());
        QsciScintilla::inputMethodEvent(event);
    }

    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override
    {
        // Pasted or dropped text goes through UTF-8 to be cut to the room left.
        const QByteArray text = QsciScintilla::fromMimeData(source, rectangular);
        return Fit(QString::fromUtf8(text), room()).toUtf8();
    }

private:
    // The units a key would add: a line break, or the text it types.
    qsizetype adding(const QKeyEvent *event) const
    {
        // Keys with Ctrl, Meta or Alt add nothing, so shortcuts still work at the limit. Return
        // adds two units when the box writes CR LF.
        if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
            return 0;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return eolMode() == EolWindows ? 2 : 1;
        const QString text = event->text();
        // Control characters and DEL add nothing, so Backspace, Delete and the arrow keys still
        // work in a full box.
        const bool typed = !text.isEmpty() && (text.front() >= u' ' || text.front() == u'\t') && text.front() != u'\x7f';
        return typed ? text.size() : 0;
    }

    // What may still be added, counting the selection that the addition replaces.
    qsizetype room() const
    {
        // SCI_COUNTCODEUNITS counts UTF-16 units between two document positions. Example: with
        // limit 10, 8 units in the document and 3 of them selected, the room is 10 - (8 - 3) = 5.
        const auto units = [this](long from, long to) {
            return SendScintilla(SCI_COUNTCODEUNITS, static_cast<unsigned long>(from), to);
        };
        const long selected = units(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND));
        return m_limit - (units(0, SendScintilla(SCI_GETLENGTH)) - selected);
    }

    int m_limit;
};

// The stored value as its box shows it: numbers in full in the number boxes,
// SQLite's own text elsewhere; NULL as an empty box.
QString ShownText(ValueBox box, const SqlValue &value)
{
    if (value.isNull())
        return {};
    // Number boxes get EditableNumber's text. All other boxes get the value's own text.
    return box == ValueBox::Whole || box == ValueBox::Real ? EditableNumber(value) : value.text();
}

} // namespace

ValueBox ChooseValueBox(const SqliteField &field, const SqlValue &value)
{
    // Example: a Date field holding unparseable text gets a text box, not a date box.
    const QString text = value.text();
    const ValueBox own = KindBox(field, text);
    return Shows(own, value) ? own : TextBox(text);
}

// m_keyAfter starts as the key passed in, and accept() replaces it after a successful UPDATE.
TfEditField::TfEditField(QWidget *owner, SqliteConnection *conn, const SqliteField &field, int fieldIndex,
                         const QString &table, const RowKey &key, const SqlValue &stored)
    : QDialog(owner), m_conn(conn), m_field(field), m_table(table), m_fieldIndex(fieldIndex), m_key(key),
      m_keyAfter(key), m_stored(stored),
      m_box(ChooseValueBox(field, stored)), m_storedText(ShownText(m_box, stored))
{
    setObjectName(QStringLiteral("TfEditField"));
    setWindowTitle(QStringLiteral("  edit field: ") + table + QStringLiteral(" . ") + field.name);
    auto *nameLabel = new QLabel(field.name, this);
    nameLabel->setObjectName(QStringLiteral("lField"));
    auto *rowLabel = new QLabel(key.label(), this);
    rowLabel->setTextFormat(Qt::PlainText);
    rowLabel->setToolTip(key.label());
    rowLabel->setObjectName(QStringLiteral("lRowId"));
    rowLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_value = makeValueControl();
    m_value->setObjectName(QStringLiteral("eValue"));
    nameLabel->setBuddy(m_value);
    // The text is read back from the control rather than taken from m_storedText, because a date
    // or memo box may present the text differently. Comparing against it in value() then detects
    // only real edits.
    m_loadedText = valueText();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("bok"));
    ok->setText(QStringLiteral("OK"));
    ok->setIcon(ThemeIcon(QStringLiteral("dialog-ok-apply")));
    QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("bcancel"));
    cancel->setText(QStringLiteral("Cancel"));
    cancel->setIcon(ThemeIcon(QStringLiteral("dialog-cancel")));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfEditField::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfEditField::reject);
    // Enter moves on from the value to OK, whatever order the desktop lays the buttons out in.
    setTabOrder(m_value, ok);
    setTabOrder(ok, cancel);

    placeControls(nameLabel, rowLabel, buttons);
    m_value->setFocus();
}

QWidget *TfEditField::makeValueControl()
{
    switch (m_box) {
    case ValueBox::Date: return makeDateBox(false);
    case ValueBox::DateTime: return makeDateBox(true);
    case ValueBox::Memo: return makeMemo();
    default: return makeLineBox();
    }
}

QWidget *TfEditField::makeDateBox(bool withTime)
{
    // Stored text that does not parse gives an invalid date-time for the box.
    QDateTimeEdit *box = MakeRecordDateBox(withTime ? kRecordDateTimeFormat : kRecordDateFormat, this);
    box->setDateTime(DateTimeOf(m_storedText, withTime));
    InstallMoveOnEnter(box);
    return box;
}

// Number boxes get a validator, and only text boxes get a length limit.
QWidget *TfEditField::makeLineBox()
{
    auto *edit = new QLineEdit(this);
    if (m_box == ValueBox::Whole)
        edit->setValidator(new WholeNumberValidator(edit));
    else if (m_box == ValueBox::Real)
        edit->setValidator(RealNumberValidator(edit));
    else
        LimitText(edit, lengthLimit());
    edit->setText(m_storedText);
    // The placeholder tells a stored NULL apart from an empty text.
    if (m_stored.isNull())
        edit->setPlaceholderText(QStringLiteral("NULL"));
    InstallMoveOnEnter(edit);
    return edit;
}

QWidget *TfEditField::makeMemo()
{
    auto *memo = new MemoBox(this, lengthLimit());
    memo->setUtf8(true);
    memo->setMarginWidth(0, 0);
    memo->setMarginWidth(1, 0);
    memo->setWrapMode(QsciScintilla::WrapWord);
    // Enter adds the line break the text already uses.
    if (m_storedText.contains(QLatin1String("\r\n")))
        memo->setEolMode(QsciScintilla::EolWindows);
    // The memo is loaded through sqlpane, and valueText reads it back the same way.
    sqlpane::SetResultText(memo, m_storedText);
    return memo;
}

// With no declared size the length is unlimited. Otherwise the limit is the larger of the declared
// size and the stored length, so a longer stored text is never cut. Example: size 10 with 14
// stored units gives a limit of 14.
int TfEditField::lengthLimit() const
{
    if (m_field.size <= 0)
        return INT_MAX;
    return int(std::max<qsizetype>(m_field.size, m_storedText.size()));
}

void TfEditField::placeControls(QWidget *nameLabel, QWidget *rowLabel, QWidget *buttons)
{
    // Number boxes are 108 wide, date boxes take their hint width but at least 108, and the rest
    // are 300. A memo is 188 high, and other boxes take their hint height but at least 19.
    const QSize hint = m_value->sizeHint();
    int width = kWide;
    if (m_box == ValueBox::Whole || m_box == ValueBox::Real)
        width = kNarrow;
    else if (m_box == ValueBox::Date || m_box == ValueBox::DateTime)
        width = std::max(kNarrow, hint.width());
    const bool memo = m_box == ValueBox::Memo;
    const int height = memo ? kMemoHeight : std::max(kLineHeight, hint.height());
    m_value->setGeometry(kLeft, kTop, width, height);

    const int labelHeight = nameLabel->sizeHint().height();
    // The field name and the row label share the row above the value, each taking half of kWide.
    nameLabel->setGeometry(kLeft, kTop - labelHeight - 2, kWide / 2, labelHeight);
    rowLabel->setGeometry(kLeft + kWide / 2, kTop - labelHeight - 2, kWide / 2, labelHeight);

    const QSize buttonSize = buttons->sizeHint();
    // Example: a 19-high line box with 30-high buttons gives 24+19+12+30+12 = 97. A memo with the
    // same buttons gives max(256, 24+188+30+12) = 256.
    const int dialogHeight =
        memo ? std::max(kMemoDialogHeight, kTop + height + buttonSize.height() + kGap)
             : kTop + height + kGap + buttonSize.height() + kGap;
    // The buttons are right-aligned with the value's right edge and sit kGap/2 above the bottom.
    buttons->setGeometry(kLeft + kWide - buttonSize.width(), dialogHeight - kGap / 2 - buttonSize.height(),
                         buttonSize.width(), buttonSize.height());
    // The width is 16 + 300 + 16 = 332 whatever box is shown.
    setFixedSize(kLeft + kWide + kLeft, dialogHeight);
}

QString TfEditField::valueText() const
{
    // The text is read according to the kind of control makeValueControl built.
    if (const auto *box = qobject_cast<const QDateTimeEdit *>(m_value))
        return RecordDateText(box);
    if (const auto *edit = qobject_cast<const QLineEdit *>(m_value))
        return edit->text();
    if (auto *memo = qobject_cast<QsciScintilla *>(m_value))
        return sqlpane::ResultText(memo);
    return {};
}

SqlValue TfEditField::value() const
{
    const QString text = valueText();
    // Unchanged text returns the stored value as it is, so its original type is kept.
    if (text == m_loadedText)
        return m_stored;
    // A number box the user emptied holds no value, not an empty text.
    const auto *edit = qobject_cast<const QLineEdit *>(m_value);
    // Only number boxes carry a validator, so an emptied text box still writes an empty text.
    if (edit && edit->validator() && text.trimmed().isEmpty())
        return SqlValue();
    return ValueFromTyped(m_field, text);
}

QString TfEditField::statement() const
{
    // ?1 is the new value and the key's condition is numbered from ?2. accept() appends the key's
    // parameters in that order.
    return QStringLiteral("UPDATE ") + QuoteIdentifier(m_table) + QStringLiteral(" SET ") +
           QuoteIdentifier(m_field.name) + QStringLiteral(" = ?1 WHERE ") + m_key.condition(2);
}

void TfEditField::accept()
{
    Tdm *dm = DataModule();
    if (!dm)
        return;
    // Without a key the error is shown and the dialog stays open.
    if (!m_key.isValid()) {
        Prompts().error(QStringLiteral("SQL command error:"), QStringLiteral("The record has no key to find it by."),
                        QStringLiteral("Error"));
        return;
    }
    const SqlValue written = value();
    std::vector<SqlValue> values{written};
    for (const SqlValue &part : m_key.parameters())
        values.push_back(part);
    // A failed UPDATE leaves the dialog open and keeps m_keyAfter unchanged.
    if (!dm->ExecBound(m_conn, statement(), values, true))
        return;
    m_keyAfter = m_key;
    // A rowid key keeps its value after the edit.
    if (!m_key.isRowId()) {
        // An edited key column moves the row: find it by what was stored.
        const RowKey moved = m_key.withValue(m_fieldIndex, written);
        if (!(moved == m_key)) {
            try {
                // StoredKey looks the row up as stored. When it finds nothing or throws, the key
                // is built from the written value.
                m_keyAfter = StoredKey(*m_conn, m_table, moved).value_or(moved);
            } catch (const SqliteError &) {
                m_keyAfter = moved;
            }
        }
    }
    QDialog::accept();
}

// Returns nothing for a missing dataset, an out-of-range field or a cancelled dialog.
std::optional<RowKey> EditField(QWidget *manager, SqliteConnection *conn, const SqliteTable *dataset,
                                const QString &table, int field, const RowKey &key, const SqlValue &current)
{
    if (!dataset || field < 0 || field >= dataset->fieldCount())
        return std::nullopt;
    TfEditField dialog(manager, conn, dataset->fields().at(size_t(field)), field, table, key, current);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.keyAfter();
}

// The rowid form returns the same rowid after a successful edit and -1 otherwise. The key is built
// from the dataset's rowid name, or an empty name without a dataset.
int64_t EditField(QWidget *manager, SqliteConnection *conn, const SqliteTable *dataset, const QString &table,
                  int field, int64_t rowid, const SqlValue &current)
{
    const QString rowIdName = dataset ? dataset->rowIdName() : QString();
    const std::optional<RowKey> edited =
        EditField(manager, conn, dataset, table, field, RowKey::byRowId(rowIdName, rowid), current);
    return edited ? rowid : -1;
}

} // namespace tessaly
