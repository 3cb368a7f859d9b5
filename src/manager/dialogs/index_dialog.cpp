/*
 * Builds the index dialog's page on the shared command dialog: the shared table combo, a name box,
 * a checkable field list with up and down buttons, and a unique box. Choosing a table asks the
 * owner window for its columns through kTableColumns and refills the list, each column unticked.
 * statement() passes the ticked fields, in their current list order, to IndexStatement.
 * OpenIndexDialog prepares the dialog with host and table before filling the fields, so the list
 * matches the chosen table.
 */
#include "index_dialog.h"

#include "dialog_statements.h"
#include "edit_filters.h"
#include "sql_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly {

namespace {

// The index name box accepts at most 24 characters.
constexpr int kNameLength = 24;

// These are the texts and the default 360 by 440 size that the shared dialog base uses for this
// dialog.
SqlCommandDialog::Texts IndexTexts()
{
    return {QStringLiteral("Create new index"),
            QStringLiteral("S3INDEX"),
            QStringLiteral("Index"),
            QStringLiteral("Create index SQL command"),
            "actCreateIndexSQL",
            QStringLiteral("Create index SQL command"),
            QStringLiteral("Create index SQL command."),
            QStringLiteral("new-index"),
            QSize(360, 440)};
}

QToolButton *ArrowButton(QWidget *parent, const char *name, Qt::ArrowType arrow)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(arrow);
    button->setToolTip(QStringLiteral("Move field (up/down)"));
    // Auto-repeat moves a held field one place per repeat. Without focus the buttons leave the
    // keyboard focus on the field list.
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TfSQL3index *OpenIndexDialog(QWidget *manager, SqliteConnection *conn, const QString &table, Handle host)
{
    auto *dialog = new TfSQL3index(manager, conn);
    // prepare must run before onTableChosen, which reads the table the combo then holds.
    dialog->prepare(host, table);
    dialog->onTableChosen();
    dialog->show();
    dialog->activateWindow();
    dialog->m_index->setFocus();
    return dialog;
}

TfSQL3index::TfSQL3index(QWidget *owner, SqliteConnection *conn) : SqlCommandDialog(owner, conn, IndexTexts())
{
    setObjectName(QStringLiteral("TfSQL3index"));
    buildPage();
    // activated fires on the user's choice, so a table picked in the combo refills the field list.
    connect(tables(), &QComboBox::activated, this, &TfSQL3index::onTableChosen);
    connect(m_index, &QLineEdit::textChanged, this, &TfSQL3index::updateActions);
}

void TfSQL3index::buildPage()
{
    QWidget *page = firstPage();
    m_index = new QLineEdit(page);
    m_index->setObjectName(QStringLiteral("eIndex"));
    m_index->setMaxLength(kNameLength);
    m_fields = new QListWidget(page);
    m_fields->setObjectName(QStringLiteral("CheckListBox1"));
    m_unique = new QCheckBox(QStringLiteral("Unique Index"), page);
    m_unique->setObjectName(QStringLiteral("CheckBox1"));
    for (QWidget *control : {static_cast<QWidget *>(m_index), static_cast<QWidget *>(m_fields),
                             static_cast<QWidget *>(m_unique)})
        InstallMoveOnEnter(control);

    auto *tableLabel = new QLabel(QStringLiteral("On table:"), page);
    tableLabel->setBuddy(tables());
    auto *nameLabel = new QLabel(QStringLiteral("New index name:"), page);
    nameLabel->setBuddy(m_index);
    auto *fieldsLabel = new QLabel(QStringLiteral("Select fields:"), page);
    fieldsLabel->setBuddy(m_fields);

    auto *layout = new QGridLayout(page);
    layout->addWidget(tableLabel, 0, 0, 1, 2);
    layout->addWidget(tables(), 1, 0, 1, 2);
    layout->addWidget(nameLabel, 2, 0, 1, 2);
    layout->addWidget(m_index, 3, 0, 1, 2);
    layout->addWidget(fieldsLabel, 4, 0, 1, 2);
    layout->addWidget(m_fields, 5, 0);
    // The move buttons sit beside the list at the top of its cell. Row 5 takes the spare height,
    // so the list grows with the dialog.
    layout->addWidget(buildMoveButtons(), 5, 1, Qt::AlignTop);
    layout->addWidget(m_unique, 6, 0, 1, 2);
    layout->addWidget(buildButton(page), 7, 0, 1, 2, Qt::AlignRight);
    layout->setRowStretch(5, 1);
}

QWidget *TfSQL3index::buildMoveButtons()
{
    auto *spin = new QWidget(firstPage());
    spin->setObjectName(QStringLiteral("UpDown1"));
    spin->setToolTip(QStringLiteral("Move field (up/down)"));
    auto *layout = new QVBoxLayout(spin);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton *up = ArrowButton(spin, "bFieldUp", Qt::UpArrow);
    QToolButton *down = ArrowButton(spin, "bFieldDown", Qt::DownArrow);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { moveField(-1); });
    connect(down, &QToolButton::clicked, this, [this] { moveField(1); });
    return spin;
}

void TfSQL3index::onTableChosen()
{
    updateActions();
    const QString table = tables()->currentText();
    // A blank table name leaves the list as it is.
    if (IsBlank(table))
        return;
    QStringList items;
    // The current field names go to the owner with the table. Its answer replaces the whole list.
    for (int i = 0; i < m_fields->count(); ++i)
        items << m_fields->item(i)->text();
    m_fields->clear();
    for (const QString &column : askOwner(suite::manager::kTableColumns, table, items)) {
        auto *item = new QListWidgetItem(column, m_fields);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TfSQL3index::moveField(int step)
{
    const int from = m_fields->currentRow();
    const int to = from + step;
    if (m_fields->count() < 2 || from < 0 || to < 0 || to >= m_fields->count())
        return;
    // The item itself moves, with its tick.
    QListWidgetItem *item = m_fields->takeItem(from);
    m_fields->insertItem(to, item);
    // Keeping the moved item current lets repeated clicks carry on moving the same field.
    m_fields->setCurrentRow(to);
}

QStringList TfSQL3index::tickedFields() const
{
    QStringList ticked;
    for (int i = 0; i < m_fields->count(); ++i) {
        // Only fully checked items count, in their list order.
        if (m_fields->item(i)->checkState() == Qt::Checked)
            ticked << m_fields->item(i)->text();
    }
    return ticked;
}

int TfSQL3index::suiteKind() const
{
    return suite::kIndexDialog;
}

QString TfSQL3index::newName() const
{
    return m_index->text();
}

QString TfSQL3index::statement() const
{
    return IndexStatement(m_index->text(), tables()->currentText(), tickedFields(), m_unique->isChecked());
}

} // namespace tessaly
