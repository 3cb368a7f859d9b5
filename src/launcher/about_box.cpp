/*
 * Builds the modal About dialog by stacking a bold name label, version and description labels, two
 * link labels and an OK button in one vertical layout. Each link label reports activation to
 * onLinkActivated, which hands the target to the prompt service's openDocument instead of letting
 * the label open it.
 */
#include "about_box.h"

#include "launcher_look.h"
#include "platform/prompt_service.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

namespace tessaly {
namespace {

constexpr char kSqliteHome[] = "https://www.sqlite.org/";
constexpr char kProductHome[] = "https://github.com/tessaly/tessaly";

// Every label is owned by parent and wraps, so the long description breaks to the dialog's width
// instead of widening it.
QLabel *NewLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// The href built here comes back unchanged as the argument of QLabel::linkActivated.
QString Link(const char *address, const QString &caption)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(address), caption);
}

} // namespace

TfAbout::TfAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfAbout"));
    setWindowTitle(QStringLiteral("About Tessaly"));
    setModal(true);
    ApplyPanelLook(this);
    auto *layout = new QVBoxLayout(this);
    QLabel *name = NewLabel(this, QStringLiteral("lName"), QStringLiteral("Tessaly Manager"));
    QFont bold = name->font();
    bold.setBold(true);
    // Scales whatever size the label font already had, e.g. 10 pt becomes 15 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    name->setFont(bold);
    layout->addWidget(name);
    layout->addWidget(NewLabel(this, QStringLiteral("lVersion"),
                               QStringLiteral("Version %1").arg(QStringLiteral(TESSALY_VERSION))));
    layout->addWidget(NewLabel(this, QStringLiteral("lDescription"),
                               QStringLiteral("A desktop suite for SQLite3 databases: the database manager opens, "
                                              "edits, exports and imports databases; the database architect models "
                                              "them and creates new databases from the model.")));
    // Each tuple holds the label's object name, the target and the caption as plain C strings,
    // converted with fromLatin1 below.
    for (const auto &[labelName, address, caption] :
         {std::tuple{"lSqliteHome", kSqliteHome, "SQLite3 home page"},
          std::tuple{"lProductHome", kProductHome, "Product home page"}}) {
        QLabel *link = NewLabel(this, QString::fromLatin1(labelName), Link(address, QString::fromLatin1(caption)));
        // openExternalLinks stays off, so activating a link only emits linkActivated; the keyboard
        // flag also lets Tab and Enter reach the links.
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(link, &QLabel::linkActivated, this, &TfAbout::onLinkActivated);
        layout->addWidget(link);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("bOK"));
    ok->setText(QStringLiteral("OK"));
    ok->setDefault(true);
    // The OK button emits accepted, and accept ends the exec loop of whoever opened the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void TfAbout::onLinkActivated(const QString &link)
{
    Prompts().openDocument(link);
}

} // namespace tessaly
