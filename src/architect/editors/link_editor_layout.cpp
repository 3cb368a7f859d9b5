/*
 * Creates and lays out the link editor's widgets. buildControls makes each control with an object
 * name and tooltip, and adds the Enter-moves-on filter where the control needs it. It then places
 * the controls in a four-column grid: the name and comment first, the master and slave choices and
 * field lists side by side, the pair list with its add and delete buttons, the two rule choices,
 * and the exception row. OK and Cancel sit below the grid. No control is filled or connected here,
 * and every widget member stays null until buildControls has run.
 */
#include "link_editor_dialog.h"

#include "edit_filters.h"
#include "model_constants.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// Passed to LimitText for the link name box.
constexpr int kNameLimit = 32;

// The same tooltip is used for both table choices and both field lists. The function-local static
// is built on the first call and shared after that.
const QString &ChoiceTip()
{
    static const QString tip =
        QStringLiteral("Select field from master table + slave table then click on \"add\" button.");
    return tip;
}

// The new widget is owned by parent. The name is read as Latin-1 and becomes the object name,
// which findChild and style sheets can match.
template <class T> T *Named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Every combo box here gets the move-on-Enter filter, so Enter steps through the boxes.
QComboBox *NewChoice(QWidget *parent, const char *name)
{
    auto *choice = Named<QComboBox>(parent, name);
    InstallMoveOnEnter(choice);
    return choice;
}

// The order of the five entries fixes each rule's combo index, from 0 for no action to 4 for set
// default. The update and delete choices share this order, so any index-to-rule mapping depends on
// it.
QComboBox *NewRuleChoice(QWidget *parent, const char *name)
{
    auto *choice = NewChoice(parent, name);
    choice->addItems({QStringLiteral("no action"), QStringLiteral("cascade"), QStringLiteral("raise exception"),
                      QStringLiteral("set null"), QStringLiteral("set default")});
    return choice;
}

QListWidget *NewList(QWidget *parent, const char *name)
{
    auto *list = Named<QListWidget>(parent, name);
    InstallMoveOnEnter(list);
    return list;
}

// An empty tip leaves the button without a tooltip.
QPushButton *NewButton(QWidget *parent, const char *name, const QString &caption, const QString &tip = {})
{
    auto *button = Named<QPushButton>(parent, name);
    button->setText(caption);
    button->setToolTip(tip);
    button->setAutoDefault(false); // Enter moves between the boxes
    return button;
}

// The label is tied to its control through setBuddy and is owned by parent.
QLabel *LabelFor(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

void Tfrefitem::buildControls()
{
    setWindowTitle(QStringLiteral("  Link item"));
    m_name = Named<QLineEdit>(this, "erefname");
    LimitText(m_name, kNameLimit);
    InstallMoveOnEnter(m_name);
    m_comment = Named<QPlainTextEdit>(this, "erefcomment");
    // Tab leaves the comment box instead of typing a tab character.
    m_comment->setTabChangesFocus(true);
    // Caps the comment box at four text lines; with a line spacing of 15 pixels, for example, it
    // grows to at most 60 pixels.
    m_comment->setMaximumHeight(m_comment->fontMetrics().lineSpacing() * 4);

    m_masterTable = NewChoice(this, "cmastertable");
    m_slaveTable = NewChoice(this, "cslavetable");
    m_masterList = NewList(this, "masterlist");
    m_slaveList = NewList(this, "slavelist");
    // The casts give the initializer list a single element type, QWidget pointer, so one loop
    // covers the mixed widget types.
    for (QWidget *w : {static_cast<QWidget *>(m_masterTable), static_cast<QWidget *>(m_slaveTable),
                       static_cast<QWidget *>(m_masterList), static_cast<QWidget *>(m_slaveList)})
        w->setToolTip(ChoiceTip());
    m_pairs = NewList(this, "lref");
    // The dialog's own eventFilter receives the pair list's events.
    m_pairs->installEventFilter(this);
    m_add = NewButton(this, "baddref", QStringLiteral("add"), QStringLiteral("Add reference."));
    m_delete = NewButton(this, "bdelref", QStringLiteral("delete"), QStringLiteral("Delete selected reference."));
    m_update = NewRuleChoice(this, "cupdate");
    m_onDelete = NewRuleChoice(this, "cdelete");
    m_exception = Named<QLineEdit>(this, "extext");
    LimitText(m_exception, kMaxExceptionChars);
    InstallMoveOnEnter(m_exception);
    m_exceptionLabel = LabelFor(this, QStringLiteral("Text of exception:"), m_exception);
    m_clearException = Named<QToolButton>(this, "exbutton");
    m_clearException->setToolTip(QStringLiteral("Add reference."));
    m_clearException->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    m_ok = NewButton(this, "BitBtn1", QStringLiteral("OK"));
    m_cancel = NewButton(this, "BitBtn2", QStringLiteral("Cancel"));

    // Four columns: the name and comment rows span columns 1 to 3 after their labels, while each
    // master control takes columns 0 to 1 and its slave twin takes columns 2 to 3.
    auto *grid = new QGridLayout;
    grid->addWidget(LabelFor(this, QStringLiteral("Link name:"), m_name), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 3);
    grid->addWidget(LabelFor(this, QStringLiteral("Comment:"), m_comment), 1, 0);
    grid->addWidget(m_comment, 1, 1, 1, 3);
    grid->addWidget(LabelFor(this, QStringLiteral("Master table:"), m_masterTable), 2, 0, 1, 2);
    grid->addWidget(LabelFor(this, QStringLiteral("Slave table:"), m_slaveTable), 2, 2, 1, 2);
    grid->addWidget(m_masterTable, 3, 0, 1, 2);
    grid->addWidget(m_slaveTable, 3, 2, 1, 2);
    grid->addWidget(m_masterList, 4, 0, 1, 2);
    grid->addWidget(m_slaveList, 4, 2, 1, 2);
    grid->addWidget(LabelFor(this, QStringLiteral("Link fields:"), m_pairs), 5, 0, 1, 4);
    grid->addWidget(m_pairs, 6, 0, 1, 4);

    auto *pairButtons = new QHBoxLayout;
    pairButtons->addWidget(m_add);
    pairButtons->addWidget(m_delete);
    pairButtons->addStretch();
    grid->addLayout(pairButtons, 7, 0, 1, 4);
    grid->addWidget(LabelFor(this, QStringLiteral("On update:"), m_update), 8, 0, 1, 2);
    grid->addWidget(LabelFor(this, QStringLiteral("On delete:"), m_onDelete), 8, 2, 1, 2);
    grid->addWidget(m_update, 9, 0, 1, 2);
    grid->addWidget(m_onDelete, 9, 2, 1, 2);
    grid->addWidget(m_exceptionLabel, 10, 0, 1, 4);
    auto *exceptionRow = new QHBoxLayout;
    exceptionRow->addWidget(m_exception);
    exceptionRow->addWidget(m_clearException);
    grid->addLayout(exceptionRow, 11, 0, 1, 4);

    // The exception row comes and goes with the rules; the dialog keeps its size.
    for (QWidget *w : {static_cast<QWidget *>(m_exceptionLabel), static_cast<QWidget *>(m_exception),
                       static_cast<QWidget *>(m_clearException)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    // The stretch pushes OK and Cancel to the right edge.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    // Passing this installs the vertical layout on the dialog, with the grid stacked above the
    // button row.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

} // namespace tessaly
