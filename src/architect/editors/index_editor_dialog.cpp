/*
 * Implements the index dialog: a name box, a comment memo, a checkable list of the table's fields
 * and a unique flag. load lists the index's own fields first, ticked and in index order, then the
 * remaining fields unticked. The arrow spin reorders the current item, and the list order is the
 * field order that store writes. updateOk runs on every change of name or tick; accept checks the
 * same rule again, plus the slot count and the comment size, before the dialog closes.
 */
#include "index_editor_dialog.h"

#include "comment_editor_text.h"
#include "edit_filters.h"
#include "icon_set.h"
#include "platform/prompt_service.h"
#include "table.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaly {
namespace {

constexpr int kNameLimit = 32;
// Each list item carries its field id under this role, so the id travels with the item when it is
// moved.
constexpr int kFieldIdRole = Qt::UserRole;

} // namespace

MoveSpin::MoveSpin(QWidget *parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(UpDownArrows);
    // The spin has no value to type; only its arrows are used.
    lineEdit()->setReadOnly(true);
    // Tall and narrow: a pair of arrows beside the list.
    setFixedSize(sizeHint().height(), 2 * sizeHint().height());
}

void MoveSpin::stepBy(int steps)
{
    // A larger step, such as one from Page Up, still moves the item by only one place.
    if (steps != 0)
        Q_EMIT moveRequested(steps > 0 ? 1 : -1);
}

TfIndexDef::TfIndexDef(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfIndexDef"));
    setWindowTitle(QStringLiteral("Table index"));
    buildControls();
    buildLayout();
    updateOk();
}

void TfIndexDef::buildControls()
{
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("eIxName"));
    LimitText(m_name, kNameLimit);
    InstallNameKeyFilter(m_name);
    InstallMoveOnEnter(m_name);
    connect(m_name, &QLineEdit::textChanged, this, &TfIndexDef::updateOk);

    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(QStringLiteral("eIxComment"));
    // Tab moves the focus out of the memo instead of inserting a tab character.
    m_comment->setTabChangesFocus(true);

    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("eSelFields"));
    connect(m_fields, &QListWidget::itemChanged, this, &TfIndexDef::updateOk);

    m_spin = new MoveSpin(this);
    m_spin->setObjectName(QStringLiteral("spin"));
    m_spin->setToolTip(QStringLiteral("Move field (up/down)"));
    // Up on the spin moves the field towards the top of the list.
    connect(m_spin, &MoveSpin::moveRequested, this, [this](int direction) { moveSelected(-direction); });

    m_unique = new QCheckBox(QStringLiteral("Unique Index"), this);
    m_unique->setObjectName(QStringLiteral("eUnique"));

    m_ok = new QPushButton(ThemeIcon(QStringLiteral("dialog-ok-apply")), QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &TfIndexDef::accept);
    m_cancel = new QPushButton(ThemeIcon(QStringLiteral("dialog-cancel")), QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(m_cancel, &QPushButton::clicked, this, &TfIndexDef::reject);
}

void TfIndexDef::buildLayout()
{
    auto *nameLabel = new QLabel(QStringLiteral("Index name"), this);
    nameLabel->setBuddy(m_name);
    auto *commentLabel = new QLabel(QStringLiteral("Comment:"), this);
    commentLabel->setBuddy(m_comment);
    auto *fieldsLabel = new QLabel(QStringLiteral("Select fields:"), this);
    fieldsLabel->setBuddy(m_fields);

    auto *grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0, 1, 2);
    grid->addWidget(m_name, 1, 0, 1, 2);
    grid->addWidget(commentLabel, 2, 0, 1, 2);
    grid->addWidget(m_comment, 3, 0, 1, 2);
    grid->addWidget(fieldsLabel, 4, 0, 1, 2);
    grid->addWidget(m_fields, 5, 0);
    grid->addWidget(m_spin, 5, 1, Qt::AlignTop);
    grid->addWidget(m_unique, 6, 0, 1, 2);
    grid->setRowStretch(5, 1);
    // The memo is fixed at four lines of its font, so the field list in row 5 takes the stretch.
    m_comment->setFixedHeight(m_comment->fontMetrics().lineSpacing() * 4);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(300, 400);
}

void TfIndexDef::load(const Ttable &table, const Tindex_def &index)
{
    setWindowTitle(QStringLiteral("  Index on ") + table.name);
    // A name read from a file may be longer than may be typed; it is kept whole.
    m_name->setMaxLength(std::max<int>(kNameLimit, int(index.name.size())));
    m_name->setText(index.name);
    m_comment->setPlainText(MemoTextOfModel(index.comment));
    m_unique->setChecked(index.unique != 0);

    // Signals are blocked while the list is filled, so itemChanged does not call updateOk for
    // every added item; updateOk runs once at the end.
    const QSignalBlocker blocker(m_fields);
    m_fields->clear();
    QList<int32_t> listed;
    // Ids of fields deleted from the table are left out.
    for (int32_t fieldId : index.fieldIds) {
        // An id of 0 marks an empty slot and is not looked up.
        if (const Tfield_def *field = fieldId != 0 ? table.findField(fieldId) : nullptr) {
            addField(fieldId, field->item.Name, true);
            listed.append(fieldId);
        }
    }
    for (const Tfield_def &field : table.fields) {
        // The listed check keeps a field that the index already names from being added a second
        // time.
        if (!listed.contains(field.id))
            addField(field.id, field.item.Name, false);
    }
    if (m_fields->count() > 0)
        m_fields->setCurrentRow(0);
    updateOk();
}

void TfIndexDef::addField(int32_t fieldId, const QString &name, bool ticked)
{
    auto *item = new QListWidgetItem(name, m_fields);
    // The item is user-checkable and has an explicit state, so its box is drawn and toggling it
    // emits itemChanged.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    item->setData(kFieldIdRole, fieldId);
}

QList<int32_t> TfIndexDef::tickedFieldIds() const
{
    QList<int32_t> ids;
    for (int row = 0; row < m_fields->count(); ++row) {
        const QListWidgetItem *item = m_fields->item(row);
        if (item->checkState() == Qt::Checked)
            ids.append(item->data(kFieldIdRole).toInt());
    }
    return ids;
}

void TfIndexDef::moveSelected(int offset)
{
    const int row = m_fields->currentRow();
    const int target = row + offset;
    // Nothing moves when there are fewer than two items, no current row, or a target outside the
    // list. For example, an offset of -1 on row 0 gives a target of -1 and returns.
    if (m_fields->count() < 2 || row < 0 || target < 0 || target >= m_fields->count())
        return;
    // The item travels whole: its caption, tick and field.
    const QSignalBlocker blocker(m_fields);
    QListWidgetItem *item = m_fields->takeItem(row);
    m_fields->insertItem(target, item);
    m_fields->setCurrentItem(item);
}

bool TfIndexDef::canConfirm() const
{
    // A name made only of spaces counts as empty, which matches the trimmed name that store
    // writes.
    return !m_name->text().trimmed().isEmpty() && !tickedFieldIds().isEmpty();
}

void TfIndexDef::updateOk()
{
    m_ok->setEnabled(canConfirm());
}

void TfIndexDef::accept()
{
    if (!canConfirm())
        return;
    // fieldIds has kIndexSlots places and store copies no more than that, so the dialog stays open
    // until the user unticks some fields.
    if (tickedFieldIds().size() > kIndexSlots) {
        Prompts().warning(QStringLiteral("An index holds at most %1 fields.").arg(kIndexSlots),
                          QStringLiteral("Untick some of the fields."), windowTitle().trimmed());
        return;
    }
    const auto showCut = [this](const QString &cut) { m_comment->setPlainText(MemoTextOfModel(cut)); };
    // When the comment is too long, the memo receives the cut text and the dialog stays open; a
    // second OK then finds the text fits.
    if (!TextFitsModelFile(ModelTextOfMemo(MemoText(*m_comment->document())), QStringLiteral("index comment"),
                           windowTitle().trimmed(), showCut))
        return;
    QDialog::accept();
}

void TfIndexDef::store(Tindex_def &index) const
{
    index.name = m_name->text().trimmed();
    index.comment = ModelTextOfMemo(MemoText(*m_comment->document()));
    // Unique is stored as -1 for true and 0 for false.
    index.unique = m_unique->isChecked() ? -1 : 0;
    // Clearing first leaves 0 in every slot after the ticked fields; for example, 2 ticked ids
    // leave the remaining slots at 0, which load skips.
    index.fieldIds.fill(0);
    const QList<int32_t> ids = tickedFieldIds();
    std::copy_n(ids.begin(), std::min<qsizetype>(ids.size(), kIndexSlots), index.fieldIds.begin());
}

} // namespace tessaly
