/*
 * Implements the link dialog, which edits the Trel_def in place while it is open: choosing a
 * table, adding or deleting a pair and choosing rules all write straight into the link. Each pair
 * is shown as one line built from the current table names and field-list captions, so the field
 * lists must be filled before the pair lines. updateStates derives every enabled and visible state
 * from the link and the selections, and runs after each change.
 */
#include "link_editor_dialog.h"

#include "canvas/canvas_constants.h"
#include "model.h"
#include "model_stream.h"
#include "platform/handle.h"
#include "platform/suite_message.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace tessaly {
namespace {

int32_t ItemId(const QListWidgetItem *item)
{
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// The id of the field selected in a field list, 0 when none.
int32_t SelectedId(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? 0 : ItemId(selected.first());
}

QString NameOfId(const QListWidget *list, int32_t id)
{
    for (int row = 0; row < list->count(); ++row) {
        if (ItemId(list->item(row)) == id)
            return list->item(row)->text();
    }
    return {};
}

int32_t ChosenTableId(const QComboBox *choice)
{
    return choice->currentIndex() < 0 ? 0 : choice->currentData().toInt();
}

// A memo's lines are stored with CR LF, as in the other texts of a model.
QString StoredComment(const QString &shown)
{
    QString text = shown;
    // Every LF becomes CR LF; the memo's plain text uses only LF line ends.
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// The tool tip shows the text as typed, also when it looks like markup.
QString PlainTip(const QString &text)
{
    // Escaping the text and adding the <qt> prefix makes the tip show the literal characters; for
    // example, "<b>x" appears as typed rather than in bold.
    return text.isEmpty() ? text : QStringLiteral("<qt>") + text.toHtmlEscaped();
}

QString ShownComment(const QString &stored)
{
    QString text = stored;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

Tfrefitem::Tfrefitem(QWidget *owner, Tmodel &model, Trel_def &link)
    : QDialog(owner)
    , m_model(model)
    , m_link(link)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("Tfrefitem"));
    buildControls();
    fill();
    connectControls();
    updateStates();
}

void Tfrefitem::fill()
{
    fillTableChoice(m_masterTable);
    fillTableChoice(m_slaveTable);
    const int master = m_masterTable->findData(m_link.masterTableId);
    // An id of 0, or one that is not among the tables, leaves the choice empty at index -1.
    m_masterTable->setCurrentIndex(m_link.masterTableId ? master : -1);
    if (m_masterTable->currentIndex() >= 0) {
        // fill runs before connectControls, so this explicit call fills the field list rather than
        // the choice's signal. A link that already has a master keeps it, because the choice is
        // locked.
        masterChosen();
        m_masterChoosable = false;
    }
    const int slave = m_slaveTable->findData(m_link.slaveTableId);
    m_slaveTable->setCurrentIndex(m_link.slaveTableId ? slave : -1);
    if (m_slaveTable->currentIndex() >= 0) {
        slaveChosen();
        m_slaveChoosable = false;
    }
    // Pair lines read field names from the lists, so they are built only after both lists are
    // filled.
    fillPairLines();
    // Only a link with a fixed master and an open slave choice drops the tables that the master
    // already links to.
    if (m_slaveChoosable && !m_masterChoosable)
        dropLinkedSlaves();
    m_name->setMaxLength(std::max<int>(m_name->maxLength(), int(m_link.name.size())));
    m_name->setText(m_link.name.trimmed().isEmpty() ? proposedName() : m_link.name);
    m_shownComment = ShownComment(m_link.comment);
    // The limit is the file limit, or the stored comment's size when that is already larger, so
    // opening the dialog never cuts the comment.
    m_commentLimit = std::max<qsizetype>(kMaxTextBytes, m_link.comment.toUtf8().size());
    m_comment->setPlainText(m_shownComment);
    if (m_pairs->count() > 0)
        m_pairs->setCurrentRow(0);
    // Called even when there are no pairs, so the rule boxes show no action and the states are
    // set.
    pairSelected();
}

void Tfrefitem::fillTableChoice(QComboBox *choice)
{
    for (const auto &table : m_model.tables())
        choice->addItem(table->name, table->id);
}

// A new link from the table editor may lead to no table that the master
// already links to, nor to the master itself.
void Tfrefitem::dropLinkedSlaves()
{
    // Rows are walked from the end, so removing one does not shift the rows still to be visited.
    for (int row = m_slaveTable->count() - 1; row >= 0; --row) {
        const int32_t id = m_slaveTable->itemData(row).toInt();
        if (id == m_link.masterTableId || m_model.links().find(m_link.masterTableId, id))
            m_slaveTable->removeItem(row);
    }
    m_slaveTable->setCurrentIndex(m_slaveTable->findData(m_link.slaveTableId));
}

QString Tfrefitem::proposedName() const
{
    const Ttable *master = m_model.findTable(m_link.masterTableId);
    const Ttable *slave = m_model.findTable(m_link.slaveTableId);
    QString name = master ? master->name : QString();
    if (slave)
        name += u'_' + slave->name;
    // For example, master "Orders" and slave "Items" give the proposed name "orders_items"; with
    // no slave, only the master's name is used.
    return name.toLower();
}

void Tfrefitem::connectControls()
{
    connect(m_masterTable, &QComboBox::currentIndexChanged, this, [this] {
        masterChosen();
        updateStates();
    });
    connect(m_slaveTable, &QComboBox::currentIndexChanged, this, [this] {
        slaveChosen();
        updateStates();
    });
    connect(m_masterList, &QListWidget::itemSelectionChanged, this, &Tfrefitem::updateStates);
    connect(m_slaveList, &QListWidget::itemSelectionChanged, this, &Tfrefitem::updateStates);
    connect(m_pairs, &QListWidget::currentRowChanged, this, [this] {
        pairSelected();
        updateStates();
    });
    connect(m_update, &QComboBox::currentIndexChanged, this, &Tfrefitem::ruleChosen);
    connect(m_onDelete, &QComboBox::currentIndexChanged, this, &Tfrefitem::ruleChosen);
    connect(m_exception, &QLineEdit::textChanged, this, &Tfrefitem::exceptionEdited);
    connect(m_clearException, &QToolButton::clicked, this, &Tfrefitem::clearException);
    connect(m_add, &QPushButton::clicked, this, &Tfrefitem::addPair);
    connect(m_delete, &QPushButton::clicked, this, &Tfrefitem::deletePair);
    connect(m_comment, &QPlainTextEdit::textChanged, this, &Tfrefitem::limitComment);
    connect(m_ok, &QPushButton::clicked, this, &Tfrefitem::accept);
    connect(m_cancel, &QPushButton::clicked, this, &Tfrefitem::reject);
}

void Tfrefitem::masterChosen()
{
    const Ttable *table = m_model.findTable(ChosenTableId(m_masterTable));
    fillFieldList(m_masterList, table);
    m_link.masterTableId = table ? table->id : 0;
}

void Tfrefitem::slaveChosen()
{
    const Ttable *table = m_model.findTable(ChosenTableId(m_slaveTable));
    fillFieldList(m_slaveList, table);
    m_link.slaveTableId = table ? table->id : 0;
}

void Tfrefitem::fillFieldList(QListWidget *list, const Ttable *table)
{
    list->clear();
    if (!table)
        return;
    for (const Tfield_def &field : table->fields) {
        auto *item = new QListWidgetItem(field.item.Name.toLower(), list);
        item->setData(Qt::UserRole, field.id);
    }
}

QString Tfrefitem::pairLine(const Tlink_pair &pair) const
{
    // For example, "ORDERS.id = ITEMS.order_id": table names are upper-cased and field names
    // appear as listed, which is lower-cased.
    return m_masterTable->currentText().toUpper() + u'.' + NameOfId(m_masterList, pair.masterField)
        + QStringLiteral(" = ") + m_slaveTable->currentText().toUpper() + u'.'
        + NameOfId(m_slaveList, pair.slaveField);
}

void Tfrefitem::fillPairLines()
{
    // Blocked so that clearing and refilling the list does not run pairSelected on every row
    // change.
    const QSignalBlocker quiet(m_pairs);
    m_pairs->clear();
    for (int slot = 0; slot < m_link.leadingPairCount(); ++slot)
        m_pairs->addItem(pairLine(m_link.pairs[size_t(slot)]));
}

int Tfrefitem::pairCount() const
{
    return m_link.leadingPairCount();
}

Tlink_pair *Tfrefitem::selectedPair() const
{
    const int row = m_pairs->currentRow();
    if (row < 0 || row >= pairCount())
        return nullptr;
    // The pointer points into m_link.pairs, so changes made through it edit the link itself.
    return &m_link.pairs[size_t(row)];
}

void Tfrefitem::pairSelected()
{
    const Tlink_pair *pair = selectedPair();
    // m_showingPair tells ruleChosen and exceptionEdited that the boxes are changing because a
    // pair is being shown, not edited, so they write nothing back.
    m_showingPair = true;
    m_update->setCurrentIndex(pair ? pair->updateRule : kRuleNoAction);
    m_onDelete->setCurrentIndex(pair ? pair->deleteRule : kRuleNoAction);
    m_exception->setText(pair ? pair->exceptionText : QString());
    m_exception->setToolTip(PlainTip(m_exception->text()));
    m_showingPair = false;
    updateStates();
}

void Tfrefitem::ruleChosen()
{
    Tlink_pair *pair = selectedPair();
    if (!m_showingPair && pair) {
        pair->updateRule = m_update->currentIndex();
        pair->deleteRule = m_onDelete->currentIndex();
        m_showingPair = true;
        m_exception->setText(pair->exceptionText);
        m_showingPair = false;
    }
    updateStates();
}

void Tfrefitem::exceptionEdited(const QString &text)
{
    m_exception->setToolTip(PlainTip(text));
    Tlink_pair *pair = selectedPair();
    // Showing a pair's text must not cut a longer one read from a file.
    if (!m_showingPair && pair)
        pair->exceptionText = CutChars(text, kMaxExceptionChars);
}

void Tfrefitem::clearException()
{
    m_exception->clear();
    if (Tlink_pair *pair = selectedPair())
        pair->exceptionText.clear();
}

bool Tfrefitem::canAdd() const
{
    const int32_t masterField = SelectedId(m_masterList);
    const int32_t slaveField = SelectedId(m_slaveList);
    // A pair needs a field on each side, a free slot among kPairSlots, and no existing pair with
    // the same two fields.
    return masterField != 0 && slaveField != 0 && pairCount() < kPairSlots
        && !m_link.pairExists(masterField, slaveField);
}

void Tfrefitem::addPair()
{
    if (!canAdd())
        return;
    // Pairs occupy the leading slots, so the next free slot equals the current count; for example,
    // with 2 pairs the new pair goes to slot 2 and row 2.
    const int slot = pairCount();
    Tlink_pair &pair = m_link.pairs[size_t(slot)];
    // The slot is reset first so that rules or exception text left in it do not carry over.
    pair = Tlink_pair{};
    pair.masterField = SelectedId(m_masterList);
    pair.slaveField = SelectedId(m_slaveList);
    fillPairLines();
    m_pairs->setCurrentRow(slot);
    pairSelected();
}

void Tfrefitem::deletePair()
{
    Tlink_pair *pair = selectedPair();
    if (!pair)
        return;
    const int row = m_pairs->currentRow();
    pair->masterField = 0;
    pair->slaveField = 0;
    // Both field ids are zeroed before compactPairs runs, and the lines are then rebuilt from the
    // link.
    m_link.compactPairs();
    fillPairLines();
    // The same row stays selected, or the last row when the bottom row was deleted; with no pairs
    // left, this gives -1.
    m_pairs->setCurrentRow(std::min(row, m_pairs->count() - 1));
    pairSelected();
}

void Tfrefitem::limitComment()
{
    const QString text = m_comment->toPlainText();
    const QByteArray utf8 = StoredComment(text).toUtf8();
    // The size is measured with CR LF, as the comment is stored, so each line end counts as two
    // bytes.
    if (utf8.size() <= m_commentLimit)
        return;
    // Cut what was typed or pasted at a character boundary, so the model file
    // keeps the comment whole.
    const QSignalBlocker quiet(m_comment);
    m_comment->setPlainText(ShownComment(QString::fromUtf8(CutUtf8(utf8, m_commentLimit))));
    m_comment->moveCursor(QTextCursor::End);
}

void Tfrefitem::updateStates()
{
    const bool pairs = pairCount() > 0;
    const bool selected = selectedPair() != nullptr;
    // The table choices lock once a pair exists, because the pairs name fields of the chosen
    // tables.
    m_masterTable->setEnabled(m_masterChoosable && !pairs);
    m_slaveTable->setEnabled(m_slaveChoosable && !pairs);
    m_add->setEnabled(canAdd());
    m_delete->setEnabled(selected);
    m_update->setEnabled(selected);
    m_onDelete->setEnabled(selected);
    // The exception text box is shown only when either rule is kRuleRaise.
    const bool raise = m_update->currentIndex() == kRuleRaise || m_onDelete->currentIndex() == kRuleRaise;
    m_exceptionLabel->setVisible(raise);
    m_exception->setVisible(raise);
    m_clearException->setVisible(raise);
    m_ok->setEnabled(pairs);
}

bool Tfrefitem::eventFilter(QObject *watched, QEvent *event)
{
    // Insert and Delete on the pair list add or delete a pair, but only when the matching button
    // is enabled.
    if (watched == m_pairs && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Insert && m_add->isEnabled()) {
            addPair();
            return true;
        }
        if (key == Qt::Key_Delete && m_delete->isEnabled()) {
            deletePair();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrefitem::accept()
{
    if (pairCount() == 0)
        return;
    m_link.name = m_name->text();
    const QString comment = m_comment->toPlainText();
    // An unchanged memo leaves the stored comment as it was, so line ends such as a lone CR
    // survive.
    if (comment != m_shownComment)
        m_link.comment = StoredComment(comment);
    if (m_owner)
        PostSuiteMessage(HandleOf(m_owner), canvas::kOpModified, 0);
    QDialog::accept();
}

} // namespace tessaly
