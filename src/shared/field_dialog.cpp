#include "field_dialog.h"

#include "edit_filters.h"
#include "icon_set.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaly {
namespace {

constexpr int kNameLimit = 24;
constexpr int kTextLimit = 64;
constexpr int kMaxLength = 1024;
constexpr int kMaxDecimals = 4;
constexpr int kDefaultLength = 8;

QString Folded(const QString &text)
{
    return text.trimmed().toUpper();
}

QLineEdit *NewLineEdit(QWidget *parent, const char *name, int limit)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    LimitText(edit, limit);
    return edit;
}

// A value read from a table may be longer than what may be typed; it is shown
// whole, so that storing the field again does not cut it.
void ShowText(QLineEdit *edit, int limit, const QString &text)
{
    edit->setMaxLength(std::max<int>(limit, int(text.size())));
    edit->setText(text);
}

QColor Blend(const QColor &a, const QColor &b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

QSpinBox *NewNumberBox(QWidget *parent, const char *name, int maximum)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, maximum);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) * 2);
    // A box the type leaves no use for is shaded darker, its 0 still legible.
    QPalette palette = box->palette();
    const QColor shade = palette.color(QPalette::Active, QPalette::Window).darker(120);
    palette.setColor(QPalette::Disabled, QPalette::Base, shade);
    palette.setColor(QPalette::Disabled, QPalette::Text, Blend(shade, palette.color(QPalette::Active, QPalette::Text)));
    box->setPalette(palette);
    return box;
}

QCheckBox *NewTickBox(QWidget *parent, const char *name, const char *caption)
{
    auto *box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

void Enable(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *widget : widgets)
        widget->setEnabled(enabled);
}

} // namespace

TfDataField::TfDataField(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfDataField"));
    setWindowTitle(QStringLiteral("Data Field"));
    buildControls();
    buildLayout();
    connect(m_name, &QLineEdit::textChanged, this, &TfDataField::updateOk);
    connect(m_default, &QLineEdit::textChanged, this, &TfDataField::updateOk);
    connect(m_notNull, &QCheckBox::toggled, this, &TfDataField::updateOk);
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        applyTypeRules();
        updateOk();
    });
    connect(m_ok, &QPushButton::clicked, this, &TfDataField::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TfDataField::reject);
}

const QStringList &TfDataField::TypeList()
{
    static const QStringList types = {QStringLiteral("VARCHAR"), QStringLiteral("TEXT"),    QStringLiteral("INTEGER"),
                                      QStringLiteral("REAL"),    QStringLiteral("FLOAT"),   QStringLiteral("NUMERIC"),
                                      QStringLiteral("DATETIME"), QStringLiteral("DATE"),   QStringLiteral("BLOB")};
    return types;
}

void TfDataField::buildControls()
{
    m_name = NewLineEdit(this, "fname", kNameLimit);
    InstallNameKeyFilter(m_name);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("ftype"));
    m_type->addItems(TypeList());
    m_length = NewNumberBox(this, "flen", kMaxLength);
    m_decimals = NewNumberBox(this, "fdec", kMaxDecimals);
    m_default = NewLineEdit(this, "fdefault", kTextLimit);
    m_check = NewLineEdit(this, "fcheck", kTextLimit);
    m_note = NewLineEdit(this, "fnote", kTextLimit);
    m_primaryKey = NewTickBox(this, "fprimary", "Primary key");
    m_notNull = NewTickBox(this, "fnotnull", "Not null");
    m_reason = new QLabel(QStringLiteral("The table holds rows: a NOT NULL field needs a default value for them."),
                          this);
    m_reason->setObjectName(QStringLiteral("lReason"));
    m_reason->setWordWrap(true);
    m_reason->hide();
}

void TfDataField::buildLayout()
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("bok"));
    m_ok->setText(QStringLiteral("OK"));
    m_ok->setIcon(ThemeIcon(QStringLiteral("dialog-ok-apply")));
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    m_cancel->setObjectName(QStringLiteral("bcancel"));
    m_cancel->setText(QStringLiteral("Cancel"));
    m_cancel->setIcon(ThemeIcon(QStringLiteral("dialog-cancel")));

    auto *numbers = new QHBoxLayout;
    numbers->addWidget(m_length, 1);
    numbers->addWidget(new QLabel(QStringLiteral("decimal:"), this));
    numbers->addWidget(m_decimals, 1);
    auto *ticks = new QHBoxLayout;
    ticks->addWidget(m_primaryKey);
    ticks->addWidget(m_notNull);
    ticks->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("field name:"), m_name);
    form->addRow(QStringLiteral("field type:"), m_type);
    form->addRow(QStringLiteral("length:"), numbers);
    form->addRow(QStringLiteral("default value:"), m_default);
    form->addRow(QStringLiteral("check:"), m_check);
    form->addRow(QStringLiteral("note:"), m_note);
    form->addRow(QString(), ticks);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_reason);
    layout->addWidget(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 48);
}

void TfDataField::load(const Tfield_item &item)
{
    loadValues(item);
    // A type as the table declares it is shown as it is: VARCHAR without a
    // length stays without one until the user changes the type or length.
    enableTypeBoxes();
    applyFlags(item);
    updateOk();
    m_loaded = snapshot();
}

void TfDataField::loadValues(const Tfield_item &item)
{
    ShowText(m_name, kNameLimit, item.Name);
    while (m_type->count() > TypeList().size())
        m_type->removeItem(m_type->count() - 1);
    const qsizetype listed = TypeList().indexOf(item.FieldType.toUpper());
    if (listed < 0)
        offerOwnType(item.FieldType);
    m_type->setCurrentIndex(int(listed >= 0 ? listed : TypeList().size()));
    m_primaryKey->setChecked(item.PrimaryKey);
    m_notNull->setChecked(item.NotNull);
    m_length->setValue(item.Length);
    m_decimals->setValue(item.Decimals);
    ShowText(m_default, kTextLimit, item.DefaultValue);
    ShowText(m_check, kTextLimit, item.Check);
    ShowText(m_note, kTextLimit, item.Note);
}

const QString &TfDataField::NoTypeText()
{
    static const QString text = QStringLiteral("(no type)");
    return text;
}

// The type a table declared stays selectable, so that editing another value
// of the field does not force a listed type on it.
void TfDataField::offerOwnType(const QString &type)
{
    m_type->addItem(type.trimmed().isEmpty() ? NoTypeText() : type, type);
}

bool TfDataField::ownTypeSelected() const
{
    return m_type->currentIndex() >= TypeList().size();
}

// Rows in the table forbid changing NOT NULL of a field in it and a change of
// a VARCHAR or BLOB type; a field new to it may be NOT NULL with a default. A
// second primary key is refused; the primary key itself can only be looked at.
void TfDataField::applyFlags(const Tfield_item &item)
{
    const bool tableHasRows = item.Flags & Tfield_item::kTableHasRows;
    m_addsToRows = tableHasRows && (item.Flags & (Tfield_item::kNewField | Tfield_item::kAddedField));
    m_notNull->setEnabled(!tableHasRows || m_addsToRows);
    if (item.Flags & Tfield_item::kHasPrimaryKey) {
        m_primaryKey->setEnabled(false);
        m_primaryKey->setChecked(false);
    }
    if (item.Flags & Tfield_item::kNewField)
        return;
    const QString type = item.FieldType.toUpper();
    if (tableHasRows && !m_addsToRows && (type == QLatin1String("VARCHAR") || type == QLatin1String("BLOB")))
        m_type->setEnabled(false);
    m_readOnly = item.PrimaryKey;
    if (m_readOnly)
        Enable({m_name, m_type, m_length, m_decimals, m_default, m_check, m_note}, false);
}

bool TfDataField::typeTakesLength() const
{
    const QString type = ownTypeSelected() ? QString() : m_type->currentText(); // empty while none is selected
    return type == QLatin1String("NUMERIC") || type == QLatin1String("VARCHAR");
}

void TfDataField::enableTypeBoxes()
{
    const bool numeric = !ownTypeSelected() && m_type->currentText() == QLatin1String("NUMERIC");
    m_length->setEnabled(typeTakesLength() && !m_readOnly);
    m_decimals->setEnabled(numeric && !m_readOnly);
}

void TfDataField::applyTypeRules()
{
    enableTypeBoxes();
    // The table's own type keeps the length it was declared with.
    if (ownTypeSelected())
        return;
    const bool numeric = m_type->currentText() == QLatin1String("NUMERIC");
    const bool hasLength = typeTakesLength();
    if (!hasLength)
        m_length->setValue(0);
    else if (m_length->value() == 0)
        m_length->setValue(kDefaultLength);
    if (!numeric)
        m_decimals->setValue(0);
}

bool TfDataField::lacksDefaultForRows() const
{
    return m_addsToRows && m_notNull->isChecked() && m_default->text().trimmed().isEmpty();
}

void TfDataField::updateOk()
{
    const bool lacksDefault = lacksDefaultForRows();
    m_reason->setVisible(lacksDefault);
    m_ok->setEnabled(!m_readOnly && !lacksDefault && !m_name->text().trimmed().isEmpty() &&
                     m_type->currentIndex() >= 0);
}

TfDataField::Snapshot TfDataField::snapshot() const
{
    return {Folded(m_name->text()),  m_type->currentIndex(), m_primaryKey->isChecked(),
            m_notNull->isChecked(),  m_length->value(),      m_decimals->value(),
            Folded(m_default->text()), Folded(m_check->text()), Folded(m_note->text())};
}

bool TfDataField::changed() const
{
    return snapshot() != m_loaded;
}

void TfDataField::store(Tfield_item &item) const
{
    item.Name = m_name->text();
    item.FieldType = ownTypeSelected() ? m_type->currentData().toString() : m_type->currentText();
    item.PrimaryKey = m_primaryKey->isChecked();
    item.NotNull = m_notNull->isChecked();
    item.Length = m_length->value();
    item.Decimals = m_decimals->value();
    item.DefaultValue = m_default->text();
    item.Check = m_check->text();
    item.Note = m_note->text();
}

// The values are compared and stored as the type rules leave them (a length
// cleared to 0 comes back as 8); a type and length left as loaded stay as the
// table declares them.
void TfDataField::accept()
{
    if (!m_ok->isEnabled())
        return;
    const Snapshot now = snapshot();
    if (now.type != m_loaded.type || now.length != m_loaded.length || now.decimals != m_loaded.decimals)
        applyTypeRules();
    QDialog::accept();
}

// Enter moves on from every control but the name box, where it presses the
// default button, and the buttons, which it presses.
void TfDataField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = focusWidget();
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focus && focus != m_name &&
        !qobject_cast<QPushButton *>(focus)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool EditField(QWidget *parent, bool requireChange, Tfield_item &item)
{
    TfDataField dialog(parent);
    dialog.load(item);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (requireChange && !dialog.changed())
        return false;
    dialog.store(item);
    return true;
}

} // namespace tessaly
