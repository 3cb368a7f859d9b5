// TfInputValue: a small tool window with a label, one edit, OK and Cancel.
#include "input_value_dialog.h"

#include "import_engine.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::import {

namespace {

// A fixed-size tool window asking for one value. The ok and cancel buttons and both layouts are
// owned by the dialog through its layout.
class TfInputValue : public QDialog {
public:
    TfInputValue(QWidget *owner, const QString &caption, const QString &prompt, const QString &value)
        : QDialog(owner, Qt::Tool)
    {
        setObjectName(QStringLiteral("TfInputValue"));
        setWindowTitle(caption);
        setFixedSize(350, 94);
        auto *label = new QLabel(prompt);
        label->setObjectName(QStringLiteral("label_caption"));
        m_edit = new QLineEdit(value);
        m_edit->setObjectName(QStringLiteral("edit_val"));
        // The buddy lets the label's mnemonic move focus to the edit.
        label->setBuddy(m_edit);
        auto *ok = new QPushButton(QStringLiteral("OK"));
        ok->setObjectName(QStringLiteral("Button1"));
        // OK is the default button, so Enter in the edit presses OK.
        ok->setDefault(true);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("Button2"));
        // Cancel never becomes the default button, so Enter does not reject the dialog even while
        // Cancel has focus.
        cancel->setAutoDefault(false);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addWidget(m_edit);
        layout->addLayout(buttons);
        connect(ok, &QPushButton::clicked, this, [this] {
            // Text made only of characters coded 32 or less keeps the dialog open, with no
            // message.
            if (NonBlank(m_edit->text()))
                accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject); // Escape rejects too
    }
    QString text() const { return m_edit->text(); }

private:
    QLineEdit *m_edit;
};

} // namespace

bool AskValue(QWidget *owner, const QString &caption, const QString &prompt, QString &value)
{
    TfInputValue dialog(owner, caption, prompt, value);
    if (owner) // centred on the dialog that asks
        dialog.move(owner->geometry().center() - dialog.rect().center());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // value changes only on OK, and keeps any spaces the user typed.
    value = dialog.text();
    return true;
}

} // namespace tessaly::import
