/*
 * Gives each join a small button on the drawing area and an editor panel to change it. A TJoinItem
 * keeps its Join by panel ids, looks the panels up on its BuilderArea each time, and places itself
 * half-way between them in the colour of its type. The JoinEditor is created hidden; open fills
 * its label and radio buttons from one item and shows it over that item's button. OK, Delete join
 * and Exchange only emit signals, while Cancel hides the editor itself. The item is held through a
 * QPointer, so a destroyed item reads as nullptr.
 */
#include "join_editor.h"

#include "builder_area.h"
#include "table_panel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaly {
namespace {

const QColor kCaptionColour(52, 101, 164);

QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

TJoinItem::TJoinItem(BuilderArea *area, const builder::Join &join) : QToolButton(area), m_area(area), m_join(join)
{
    setObjectName(QStringLiteral("TJoinItem"));
    setText(QStringLiteral(".."));
    // The button is fixed at 16 by 16 and never takes focus, so clicking it leaves the focus in
    // whatever panel had it.
    setFixedSize(kSide, kSide);
    setFocusPolicy(Qt::NoFocus);
}

// Each of these three looks up its panel by id on every call, and returns nullptr once the panel
// is gone.
TTablePanel *TJoinItem::owner() const
{
    return m_area->panel(m_join.ownerId);
}

TTablePanel *TJoinItem::left() const
{
    return m_area->panel(m_join.leftId);
}

TTablePanel *TJoinItem::joined() const
{
    return m_area->panel(m_join.joinedId);
}

bool TJoinItem::touches(const TTablePanel *panel) const
{
    // True when the panel is the left, joined or owning side; a null panel touches nothing.
    return panel && (panel->id() == m_join.leftId || panel->id() == m_join.joinedId || panel->id() == m_join.ownerId);
}

void TJoinItem::exchange()
{
    builder::ExchangeSides(m_join);
}

QColor TJoinItem::colour() const
{
    switch (m_join.type) {
    case builder::kInnerJoin: return Qt::red;
    case builder::kLeftJoin: return Qt::blue;
    default: return Qt::black;
    }
}

void TJoinItem::placeBetweenPanels()
{
    const TTablePanel *leftPanel = left();
    const TTablePanel *joinedPanel = joined();
    if (!leftPanel || !joinedPanel)
        return;
    // Example: panels at (100, 40) and (300, 200) give the middle (200, 120), and the button's
    // top-left corner goes to (192, 112).
    const QPoint middle = (leftPanel->pos() + joinedPanel->pos()) / 2;
    move(middle - QPoint(kSide / 2, kSide / 2));
    // m_shownColour starts as an invalid QColor, so the first call always sets the style sheet;
    // later calls rebuild it only after the type has changed.
    if (m_shownColour != colour()) {
        m_shownColour = colour();
        setStyleSheet(QStringLiteral("QToolButton { color: white; background: %1; border: 1px solid %1; padding: 0; }")
                          .arg(m_shownColour.name()));
    }
    raise();
}

JoinEditor::JoinEditor(QWidget *area) : QFrame(area)
{
    setObjectName(QStringLiteral("JoinPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);

    auto *caption = new QLabel(QStringLiteral("  Set join..."), this);
    caption->setAutoFillBackground(true);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::Window, kCaptionColour);
    palette.setColor(QPalette::WindowText, Qt::white);
    caption->setPalette(palette);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("ljoin_fto"));
    m_inner = new QRadioButton(QStringLiteral("INNER JOIN"), this);
    m_inner->setObjectName(QStringLiteral("InnerRadio"));
    m_leftJoin = new QRadioButton(QStringLiteral("LEFT JOIN"), this);
    m_leftJoin->setObjectName(QStringLiteral("LeftRadio"));
    auto *group = new QButtonGroup(this);
    group->addButton(m_inner);
    group->addButton(m_leftJoin);

    QPushButton *ok = Button(this, "ok_join", QStringLiteral("OK"));
    QPushButton *cancel = Button(this, "can_join", QStringLiteral("Cancel"));
    QPushButton *remove = Button(this, "DelJoinButton", QStringLiteral("Delete join"));
    QPushButton *exchange = Button(this, "AdvGlowButton2", QStringLiteral("\u21c4"));
    exchange->setToolTip(QStringLiteral("Exchange join tables."));
    connect(ok, &QPushButton::clicked, this, &JoinEditor::accepted);
    connect(cancel, &QPushButton::clicked, this, &JoinEditor::dismiss);
    connect(remove, &QPushButton::clicked, this, &JoinEditor::deleteRequested);
    connect(exchange, &QPushButton::clicked, this, &JoinEditor::exchangeRequested);

    auto *radios = new QHBoxLayout;
    radios->addWidget(m_inner);
    radios->addWidget(m_leftJoin);
    radios->addStretch(1);
    radios->addWidget(exchange);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 4);
    layout->addWidget(caption);
    layout->addWidget(m_label);
    layout->addLayout(radios);
    layout->addLayout(buttons);
    hide();
}

void JoinEditor::open(TJoinItem *item, const QString &label)
{
    m_item = item;
    setLabel(label);
    QButtonGroup *group = m_inner->group();
    // An exclusive group does not let its checked button be unchecked, so exclusivity is off while
    // both buttons are set. For type 0, neither stays checked.
    group->setExclusive(false);
    m_inner->setChecked(item->type() == builder::kInnerJoin);
    m_leftJoin->setChecked(item->type() == builder::kLeftJoin);
    group->setExclusive(true);
    adjustSize();
    // Centred on the button, its top at the button's top, never left of or
    // above the drawing area's origin.
    const QRect button = item->geometry();
    // Example: a button centred at x 17 and an editor 200 wide give 17 - 100 = -83, so the editor
    // goes to x 0.
    move(std::max(0, button.center().x() - width() / 2), std::max(0, button.top()));
    show();
    raise();
}

void JoinEditor::setLabel(const QString &label)
{
    m_label->setText(label);
}

void JoinEditor::dismiss()
{
    m_item = nullptr;
    hide();
}

int JoinEditor::chosenType() const
{
    if (m_inner->isChecked())
        return builder::kInnerJoin;
    if (m_leftJoin->isChecked())
        return builder::kLeftJoin;
    // Reached only when neither radio is checked, as for an item of another type; kNoJoin is
    // returned when no item is held.
    return m_item ? m_item->type() : builder::kNoJoin;
}

} // namespace tessaly
