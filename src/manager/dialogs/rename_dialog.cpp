/*
 * Builds the rename dialog's page: the shared table combo with a box for the new name below it.
 * statement() renames the combo's current table to the box's text through RenameStatement. Unlike
 * the index dialog, choosing a table fills nothing. OpenRenameTableDialog prepares the dialog with
 * host and table, shows it and puts the focus on the combo.
 */
#include "rename_dialog.h"

#include "dialog_statements.h"
#include "edit_filters.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly {

namespace {

// The new name box accepts at most 24 characters.
constexpr int kNameLength = 24;

SqlCommandDialog::Texts RenameTexts()
{
    return {QStringLiteral("Rename existing table"),
            QStringLiteral("S3REN"),
            QStringLiteral("Table"),
            QStringLiteral("Rename table SQL command"),
            "actCreateRenSQL",
            QStringLiteral("Create rename table SQL command"),
            QStringLiteral("Create rename table SQL command."),
            QStringLiteral("rename"),
            QSize(360, 300)};
}

} // namespace

TfSQL3rename *OpenRenameTableDialog(QWidget *manager, SqliteConnection *conn, const QString &table, Handle host)
{
    auto *dialog = new TfSQL3rename(manager, conn);
    dialog->prepare(host, table);
    dialog->show();
    dialog->activateWindow();
    dialog->tables()->setFocus();
    return dialog;
}

TfSQL3rename::TfSQL3rename(QWidget *owner, SqliteConnection *conn) : SqlCommandDialog(owner, conn, RenameTexts())
{
    setObjectName(QStringLiteral("TfSQL3rename"));
    buildPage();
    // Each edit of the new name re-evaluates the actions.
    connect(m_table, &QLineEdit::textChanged, this, &TfSQL3rename::updateActions);
}

void TfSQL3rename::buildPage()
{
    QWidget *page = firstPage();
    m_table = new QLineEdit(page);
    m_table->setObjectName(QStringLiteral("eTable"));
    m_table->setMaxLength(kNameLength);
    InstallMoveOnEnter(m_table);

    auto *tableLabel = new QLabel(QStringLiteral("Select existing table:"), page);
    tableLabel->setBuddy(tables());
    auto *nameLabel = new QLabel(QStringLiteral("New table name:"), page);
    nameLabel->setBuddy(m_table);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(tableLabel);
    layout->addWidget(tables());
    layout->addWidget(nameLabel);
    layout->addWidget(m_table);
    layout->addWidget(buildButton(page), 0, Qt::AlignRight);
    // The stretch keeps the controls at the top when the dialog grows.
    layout->addStretch(1);
}

int TfSQL3rename::suiteKind() const
{
    return suite::kRenameDialog;
}

QString TfSQL3rename::newName() const
{
    // The name is returned as typed, without trimming.
    return m_table->text();
}

QString TfSQL3rename::statement() const
{
    return RenameStatement(tables()->currentText(), m_table->text());
}

} // namespace tessaly
