/*
 * Implements the comment properties dialog: load copies a comment's colour code and font into the
 * dialog's own fields and its text into the memo, the buttons change those copies through the
 * prompt service, and store writes them back. After each change the show methods redraw the memo
 * the way the note will look: background and text colour, font, and one alignment for every
 * paragraph. Accept checks that the memo text fits the model file before the dialog closes.
 */
#include "comment_editor_dialog.h"

#include "comment_editor_text.h"
#include "comment_note_item.h"
#include "icon_set.h"
#include "platform/prompt_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("  Comment properties");

// Colour code of a plain colour: 0x00BBGGRR.
uint32_t CodeOfColour(const QColor &colour)
{
    // Alpha is dropped; for example red 255, green 128 and blue 0 give 0x000080FF.
    return uint32_t(colour.red()) | (uint32_t(colour.green()) << 8) | (uint32_t(colour.blue()) << 16);
}

QIcon Swatch(const QColor &colour)
{
    QPixmap picture(24, 16);
    picture.fill(colour);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    // The rectangle is shrunk by one pixel so that the one-pixel border falls inside the 24 by 16
    // picture.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return QIcon(picture);
}

// A tool button that names what it does beside its picture.
QToolButton *NewToolButton(QWidget *parent, const char *name, const QString &tip, const QIcon &icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setText(tip);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

QRadioButton *NewRadio(QWidget *parent, const char *name, const char *caption)
{
    auto *radio = new QRadioButton(QString::fromLatin1(caption), parent);
    radio->setObjectName(QString::fromLatin1(name));
    return radio;
}

Qt::Alignment QtAlignment(int32_t alignment)
{
    switch (alignment) {
    case Tcomment::kRight: return Qt::AlignRight;
    case Tcomment::kCentre: return Qt::AlignHCenter;
    // Any other code, kLeft included, shows as left-aligned.
    default: return Qt::AlignLeft;
    }
}

} // namespace

TfComment::TfComment(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfComment"));
    setWindowTitle(kTitle);
    buildControls();
    buildLayout();
}

void TfComment::buildControls()
{
    m_colour = NewToolButton(this, "ColorBox", QStringLiteral("Background colour"), QIcon());
    m_colour->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(m_colour, &QToolButton::clicked, this, &TfComment::chooseBackground);
    m_font = NewToolButton(this, "AdvToolBarButton7", QStringLiteral("Font"), QIcon());
    m_font->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_font, &QToolButton::clicked, this, &TfComment::chooseFont);
    m_ok = NewToolButton(this, "AdvToolBarButton8", QStringLiteral("OK"),
                         ThemeIcon(QStringLiteral("dialog-ok-apply")));
    connect(m_ok, &QToolButton::clicked, this, &TfComment::accept);

    m_left = NewRadio(this, "RadioButtonL", "Left justify");
    m_right = NewRadio(this, "RadioButtonR", "Right justify");
    m_centre = NewRadio(this, "RadioButtonC", "Center");
    m_left->setChecked(true);
    for (QRadioButton *radio : {m_left, m_right, m_centre})
        connect(radio, &QRadioButton::toggled, this, &TfComment::showAlignment);

    m_framed = new QCheckBox(QStringLiteral("Frame box:"), this);
    m_framed->setObjectName(QStringLiteral("framed"));
    // Right-to-left places the box after its caption.
    m_framed->setLayoutDirection(Qt::RightToLeft);

    m_memo = new QTextEdit(this);
    m_memo->setObjectName(QStringLiteral("comment_memo"));
    m_memo->setAccessibleName(QStringLiteral("Comment text"));
    m_memo->setToolTip(QStringLiteral("Comment text"));
    // Pasted rich text comes in as plain text.
    m_memo->setAcceptRichText(false);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setLineWrapMode(QTextEdit::NoWrap);
}

void TfComment::buildLayout()
{
    auto *colourLabel = new QLabel(QStringLiteral("Background:"), this);
    colourLabel->setBuddy(m_colour);
    auto *tools = new QHBoxLayout;
    tools->addWidget(colourLabel);
    tools->addWidget(m_colour);
    tools->addWidget(m_font);
    tools->addStretch();
    tools->addWidget(m_framed);
    tools->addWidget(m_ok);

    auto *alignment = new QHBoxLayout;
    alignment->addWidget(new QLabel(QStringLiteral("Alignment:"), this));
    alignment->addWidget(m_left);
    alignment->addWidget(m_right);
    alignment->addWidget(m_centre);
    alignment->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(alignment);
    layout->addWidget(m_memo, 1);
    resize(420, 260);
}

void TfComment::load(const Tcomment &comment)
{
    m_background = comment.background;
    m_storedFont = comment.font;
    m_memo->setPlainText(MemoTextOfModel(comment.text));
    // Any alignment code other than right or centre selects Left justify.
    QRadioButton *radio = comment.alignment == Tcomment::kRight    ? m_right
                          : comment.alignment == Tcomment::kCentre ? m_centre
                                                                   : m_left;
    radio->setChecked(true);
    // Any frame other than kNoFrame checks the box, and store writes kSingleFrame back for a
    // checked box.
    m_framed->setChecked(comment.frame != Tcomment::kNoFrame);
    showBackground();
    showFont();
    // Called directly because setChecked emits toggled only when the state changes, and the text
    // just set must take the alignment either way.
    showAlignment();
}

int32_t TfComment::alignment() const
{
    if (m_right->isChecked())
        return Tcomment::kRight;
    return m_centre->isChecked() ? Tcomment::kCentre : Tcomment::kLeft;
}

void TfComment::showBackground()
{
    const QColor colour = ColourOfCode(m_background, QApplication::palette());
    m_colour->setIcon(Swatch(colour));
    QPalette palette = m_memo->palette();
    palette.setColor(QPalette::Base, colour);
    // The memo shows the note's font colour on the note's background.
    palette.setColor(QPalette::Text, ColourOfCode(m_storedFont.colour, QApplication::palette()));
    m_memo->setPalette(palette);
}

void TfComment::showFont()
{
    const QFont font = FontOfComment(m_storedFont);
    m_memo->setFont(font);
    // The font is set on the document as well as on the widget, so the document's text uses it.
    m_memo->document()->setDefaultFont(font);
}

void TfComment::showAlignment()
{
    // Every paragraph, and what is typed next, takes the alignment.
    QTextCursor cursor(m_memo->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(QtAlignment(alignment()));
    cursor.mergeBlockFormat(format);
    m_memo->setAlignment(QtAlignment(alignment()));
}

void TfComment::chooseFont()
{
    const std::optional<QFont> chosen = Prompts().chooseFont(FontOfComment(m_storedFont));
    // A cancelled chooser leaves the stored font unchanged; the chooser sets no colour, so the
    // font colour stays as loaded.
    if (!chosen)
        return;
    m_storedFont.face = chosen->family();
    // Point sizes are kept positive and pixel sizes negative: a font set as 14 pixels has a
    // pointSize of -1 and is stored as -14.
    m_storedFont.size = chosen->pointSize() > 0 ? chosen->pointSize() : -chosen->pixelSize();
    m_storedFont.bold = chosen->bold();
    m_storedFont.italic = chosen->italic();
    m_storedFont.underline = chosen->underline();
    m_storedFont.strikeOut = chosen->strikeOut();
    showFont();
}

void TfComment::chooseBackground()
{
    const std::optional<QColor> chosen = Prompts().chooseColor(ColourOfCode(m_background, QApplication::palette()));
    // A cancelled or invalid choice keeps the current background.
    if (!chosen || !chosen->isValid())
        return;
    m_background = CodeOfColour(*chosen);
    showBackground();
}

void TfComment::accept()
{
    // When the length check hands back a shortened text, it is put into the memo and the alignment
    // is applied again, because setPlainText resets paragraph formats.
    const auto showCut = [this](const QString &cut) {
        m_memo->setPlainText(MemoTextOfModel(cut));
        showAlignment();
    };
    // The text is checked in model form, the form that store writes; a false result leaves the
    // dialog open.
    if (!TextFitsModelFile(ModelTextOfMemo(MemoText(*m_memo->document())), QStringLiteral("comment text"),
                           kTitle.trimmed(), showCut))
        return;
    QDialog::accept();
}

void TfComment::store(Tcomment &comment) const
{
    // The memo text is turned back into model form, the reverse of the conversion load applies.
    comment.text = ModelTextOfMemo(MemoText(*m_memo->document()));
    comment.font = m_storedFont;
    comment.background = m_background;
    comment.alignment = alignment();
    comment.frame = m_framed->isChecked() ? Tcomment::kSingleFrame : Tcomment::kNoFrame;
}

} // namespace tessaly
