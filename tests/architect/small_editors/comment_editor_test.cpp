/*
 * Tests for the note editor, each driven through a ModalDriver. A test prepares the fixture's
 * comment and queues answers for the colour and font prompts in the order the dialog will ask. It
 * then calls EditComment with a steps lambda that works the modal TfComment dialog and checks its
 * preview. Afterwards it checks the returned flag and the stored comment, or compares the model
 * bytes with m_before through modelUnchanged. The helpers find controls by object name and read
 * the preview memo's alignment, background and text.
 */
#include "small_editors_fixture.h"

#include "comment_note_item.h"
#include "editors/comment_editor.h"
#include "editors/comment_editor_dialog.h"
#include "model_file.h"
#include "modal_driver.h"
#include "model_canvas.h"

#include <QApplication>
#include <QGraphicsObject>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

namespace tessaly::test {
namespace {

// Uses EXPECT rather than ASSERT, so a control that is not found is reported by its name and the
// caller still gets the null pointer back.
template <class T> T *Control(QWidget &dialog, const char *name)
{
    T *control = dialog.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The memo is also the preview: the dialog styles it with the note's font, colours and alignment,
// so the tests read the note's look from this widget.
QTextEdit *Memo(TfComment &dialog) { return Control<QTextEdit>(dialog, "comment_memo"); }

void Click(TfComment &dialog, const char *name)
{
    // A real mouse click on the button's centre, so the dialog reacts through the same signals a
    // user's click would fire.
    QTest::mouseClick(Control<QAbstractButton>(dialog, name), Qt::LeftButton);
}

// The alignment every paragraph of the preview shows.
Qt::Alignment PreviewAlignment(TfComment &dialog)
{
    const QTextDocument *document = Memo(dialog)->document();
    // Only the horizontal bits are compared, because vertical flags may differ per block without
    // changing what the user sees.
    const Qt::Alignment first = document->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        // Any block that differs from the first makes the result an empty Alignment, which equals
        // no case's expectation. For example, a right first line and a left second line fail an
        // AlignRight check.
        if ((block.blockFormat().alignment() & Qt::AlignHorizontal_Mask) != first)
            return {};
    }
    return first;
}

// The memo's form of a model text: LF line ends.
QString MemoTextOfCase(QString text)
{
    // The stored note keeps CR LF line ends while the memo holds LF, so "ü\r\n" becomes "ü\n"
    // before it is compared with or put into the memo.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QColor PreviewBackground(TfComment &dialog)
{
    // The note's background is shown as the memo palette's Base colour.
    return Memo(dialog)->palette().color(QPalette::Base);
}

class CommentEditor : public SmallEditors {
protected:
    // Opens the editor with no parent on the fixture's comment. driver.ran() fails the test if the
    // steps never ran, for example when no dialog was shown. The result is EditComment's own
    // answer: true after OK, false after Escape or when closed without OK.
    bool run(const std::function<void(TfComment &)> &steps)
    {
        ModalDriver<TfComment> driver(steps);
        const bool ok = EditComment(nullptr, comment());
        EXPECT_TRUE(driver.ran());
        return ok;
    }
};

TEST_F(CommentEditor, opens_showing_the_note_in_its_controls_and_preview)
{
    struct Case {
        int32_t alignment;
        const char *radio;
        Qt::Alignment shown;
    };
    // The value 7 is not one of the three alignment codes, and the dialog shows it as left
    // justified.
    const Case cases[] = {
        {Tcomment::kLeft, "RadioButtonL", Qt::AlignLeft},
        {Tcomment::kRight, "RadioButtonR", Qt::AlignRight},
        {Tcomment::kCentre, "RadioButtonC", Qt::AlignHCenter},
        {7, "RadioButtonL", Qt::AlignLeft},
    };
    // Colours are stored as 0x00BBGGRR. Here 0x000000FF is pure red text, and the 0x00336699 below
    // is shown as red 0x99, green 0x66, blue 0x33.
    comment().font = {QStringLiteral("Serif"), 14, true, false, true, false, 0x000000FFu};
    comment().background = 0x00336699u;
    comment().frame = Tcomment::kNoFrame;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radio);
        comment().alignment = c.alignment;
        // m_before is refreshed in each case because comment() was changed in memory after the
        // fixture's snapshot; otherwise modelUnchanged would compare with a different alignment.
        m_before = ModelBytes(m_model);
        run([&c](TfComment &dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"  Comment properties");
            EXPECT_EQ(Memo(dialog)->toPlainText(), u"first line\nsecond line");
            EXPECT_TRUE(Control<QRadioButton>(dialog, c.radio)->isChecked());
            EXPECT_EQ(PreviewAlignment(dialog), c.shown);
            EXPECT_FALSE(Control<QCheckBox>(dialog, "framed")->isChecked());
            EXPECT_EQ(PreviewBackground(dialog), QColor(0x99, 0x66, 0x33));
            EXPECT_EQ(Memo(dialog)->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
            EXPECT_EQ(Memo(dialog)->font().pointSize(), 14);
            EXPECT_TRUE(Memo(dialog)->font().bold());
            EXPECT_TRUE(Memo(dialog)->font().underline());
            EXPECT_EQ(Memo(dialog)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            EXPECT_EQ(Control<QToolButton>(dialog, "AdvToolBarButton7")->toolTip(), u"Font");
            EXPECT_EQ(Control<QToolButton>(dialog, "AdvToolBarButton8")->toolTip(), u"OK");
            EXPECT_NE(Control<QToolButton>(dialog, "ColorBox"), nullptr);
            // Captions are looked up by text across all labels and buttons, whichever widget
            // carries them.
            QStringList captions;
            for (const QLabel *label : dialog.findChildren<QLabel *>())
                captions.append(label->text());
            for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
                captions.append(button->text());
            for (const char *caption : {"Background:", "Alignment:", "Left justify", "Right justify", "Center", "Frame box:"})
                EXPECT_TRUE(captions.contains(QString::fromLatin1(caption))) << caption;
        });
        // The steps never press OK, so merely opening the dialog must leave the model's bytes as
        // they were.
        EXPECT_TRUE(modelUnchanged());
    }
}

TEST_F(CommentEditor, choices_show_at_once_in_the_preview)
{
    // The prompts are answered in the order they are queued: the colour for the ColorBox click
    // first, then the font for the Font button.
    ScriptedPrompts().enqueue(QColor(10, 20, 30));
    QFont chosen(QStringLiteral("Monospace"));
    chosen.setPointSize(20);
    chosen.setItalic(true);
    ScriptedPrompts().enqueue(chosen);
    run([](TfComment &dialog) {
        Click(dialog, "ColorBox");
        EXPECT_EQ(PreviewBackground(dialog), QColor(10, 20, 30));
        Click(dialog, "AdvToolBarButton7");
        EXPECT_EQ(Memo(dialog)->font().pointSize(), 20);
        EXPECT_TRUE(Memo(dialog)->font().italic());
        Click(dialog, "RadioButtonC");
        EXPECT_EQ(PreviewAlignment(dialog), Qt::AlignHCenter);
        // Typed lines follow the chosen alignment.
        Memo(dialog)->moveCursor(QTextCursor::End);
        // A paragraph typed after the choice must take the centred alignment too; PreviewAlignment
        // checks every block, so a new left-aligned line would fail.
        QTest::keyClick(Memo(dialog), Qt::Key_Return);
        QTest::keyClicks(Memo(dialog), QStringLiteral("third"));
        EXPECT_EQ(PreviewAlignment(dialog), Qt::AlignHCenter);
        Click(dialog, "RadioButtonR");
        EXPECT_EQ(PreviewAlignment(dialog), Qt::AlignRight);
    });
    // The font dialog started with the note's font.
    const QStringList fonts = prompts(QStringLiteral("font"));
    // The font prompt is recorded as the font it was opened with, so this proves the dialog
    // started from FontOfComment of the note's font.
    EXPECT_EQ(fonts, QStringList({FontOfComment(comment().font).toString() + u'|'}));
    EXPECT_TRUE(modelUnchanged());
}

TEST_F(CommentEditor, ok_writes_text_font_colour_alignment_and_frame)
{
    comment().font.colour = 0x00008000u;
    ScriptedPrompts().enqueue(QColor(0x12, 0x34, 0x56));
    QFont chosen(QStringLiteral("Serif"));
    chosen.setPointSize(16);
    chosen.setBold(true);
    chosen.setStrikeOut(true);
    ScriptedPrompts().enqueue(chosen);
    const bool ok = run([](TfComment &dialog) {
        Memo(dialog)->clear();
        // The text mixes non-ASCII letters, a no-break space and markup-like characters to show
        // the note stores it verbatim. The Return key becomes CR LF in the stored text.
        TypeText(Memo(dialog), QStringLiteral("Grüße"));
        QTest::keyClick(Memo(dialog), Qt::Key_Return);
        TypeText(Memo(dialog), QStringLiteral("a\u00A0b <b>*/"));
        Click(dialog, "ColorBox");
        Click(dialog, "AdvToolBarButton7");
        Click(dialog, "RadioButtonR");
        Click(dialog, "framed");
        Click(dialog, "AdvToolBarButton8");
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(comment().text, QStringLiteral("Grüße\r\na\u00A0b <b>*/"));
    EXPECT_EQ(comment().font.face, chosen.family());
    EXPECT_EQ(comment().font.size, 16);
    EXPECT_TRUE(comment().font.bold);
    EXPECT_FALSE(comment().font.italic);
    EXPECT_TRUE(comment().font.strikeOut);
    // The font dialog returns no colour, so the text colour set above survives.
    EXPECT_EQ(comment().font.colour, 0x00008000u); // a font dialog picks no colour
    // The picked QColor(0x12, 0x34, 0x56) is stored in 0x00BBGGRR order as 0x00563412.
    EXPECT_EQ(comment().background, 0x00563412u);
    EXPECT_EQ(comment().alignment, Tcomment::kRight);
    EXPECT_EQ(comment().frame, Tcomment::kNoFrame);
    // The note's position is not touched by the editor.
    EXPECT_EQ(comment().left, 40);
    EXPECT_EQ(comment().top, 60);
    // Back through the model file unchanged.
    Tmodel reread;
    // Writing and rereading the model file must give back the same text, including the CR LF and
    // the non-ASCII characters.
    ASSERT_TRUE(ReadModelBytes(ModelBytes(m_model), reread).read);
    EXPECT_EQ(reread.comments().front()->text, comment().text);
}

TEST_F(CommentEditor, system_colour_codes_stay_unless_a_colour_is_picked)
{
    struct Case {
        const char *label;
        std::optional<QColor> picked; // none: the colour dialog is cancelled
        bool openColours;
        uint32_t stored;
    };
    // kInfoBackgroundColour is kept as a code rather than an RGB value; only a colour actually
    // picked replaces it. A picked QColor(1, 2, 3) is stored as 0x00030201.
    const Case cases[] = {
        {"untouched", std::nullopt, false, kInfoBackgroundColour},
        {"colour dialog cancelled", std::nullopt, true, kInfoBackgroundColour},
        {"picked", QColor(1, 2, 3), true, 0x00030201u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        comment().background = kInfoBackgroundColour;
        comment().font.colour = 0xFF000017u;
        // The queue is emptied per case. In the cancelled case the colour dialog then finds no
        // answer, which counts as a cancel.
        ScriptedPrompts().clear();
        if (c.picked)
            ScriptedPrompts().enqueue(*c.picked);
        const bool ok = run([&c](TfComment &dialog) {
            // A system colour code is previewed with the application palette's ToolTipBase colour.
            EXPECT_EQ(PreviewBackground(dialog), QApplication::palette().color(QPalette::ToolTipBase));
            if (c.openColours)
                Click(dialog, "ColorBox");
            Click(dialog, "AdvToolBarButton8");
        });
        ASSERT_TRUE(ok);
        EXPECT_EQ(comment().background, c.stored);
        // The text colour carries a high byte that is set, and it must come back unchanged even
        // though the dialog never touches it.
        EXPECT_EQ(comment().font.colour, 0xFF000017u);
    }
}

TEST_F(CommentEditor, escape_after_changes_leaves_the_model_file_byte_for_byte)
{
    QFont chosen(QStringLiteral("Serif"));
    chosen.setPointSize(30);
    ScriptedPrompts().enqueue(QColor(200, 0, 0));
    ScriptedPrompts().enqueue(chosen);
    const bool ok = run([](TfComment &dialog) {
        Click(dialog, "ColorBox");
        Click(dialog, "AdvToolBarButton7");
        Click(dialog, "RadioButtonC");
        Click(dialog, "framed");
        QTest::keyClicks(Memo(dialog), QStringLiteral("more"));
        // Escape after every kind of change must make EditComment return false and write nothing
        // back.
        QTest::keyClick(Memo(dialog), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(modelUnchanged());
}

TEST_F(CommentEditor, opens_where_the_note_is_on_the_screen)
{
    QWidget window;
    // The window is given this object name, which the editor may look for when placing itself.
    window.setObjectName(QStringLiteral("TfModelerWin"));
    auto *canvas = new ModelCanvas(m_model, &window);
    window.resize(600, 400);
    canvas->resize(600, 400);
    window.show();
    // The view is centred and events are processed so that the layout is final before the note's
    // screen position is worked out.
    canvas->centerOn(0, 0);
    ProcessEvents();
    const QGraphicsObject *note = canvas->noteOf(&comment());
    ASSERT_NE(note, nullptr);
    const QPoint expected = canvas->viewport()->mapToGlobal(canvas->mapFromScene(note->scenePos()));
    // A zero point would let a dialog left at the screen origin pass, so the expected point must
    // differ from it.
    ASSERT_NE(expected, QPoint(0, 0));
    QPoint shownAt;
    ModalDriver<TfComment> driver([&shownAt](TfComment &dialog) { shownAt = dialog.pos(); });
    // The steps only record the dialog's position and never press OK, so EditComment returns
    // false.
    EXPECT_FALSE(EditComment(&window, comment()));
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(shownAt, expected);
}

TEST_F(CommentEditor, texts_beyond_the_file_limit_are_cut_at_a_character_boundary_with_a_message)
{
    struct Case {
        const char *label;
        QString typed;
        QString stored;
        bool cut;
    };
    // Line ends count as the two bytes the model keeps.
    const QString lines = TextOfBytes({}, QStringLiteral("ü\r\n"), 1024);
    const QString over = TextOfBytes(QStringLiteral("a"), QStringLiteral("€"), 1025); // 1 + 3 * 341 bytes; one more is too many
    const Case cases[] = {
        {"lines that fit", lines, lines, false},
        {"over", over + QStringLiteral("€"), over, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedPrompts().clear();
        const bool ok = run([&c](TfComment &dialog) {
            // The memo gets the LF form, while the byte limit is checked on the CR LF form the
            // model keeps.
            Memo(dialog)->setPlainText(MemoTextOfCase(c.typed));
            Click(dialog, "AdvToolBarButton8");
            // On the first OK a text that is too long is cut, a warning is shown and the dialog
            // stays open with the cut text. The second OK then accepts it.
            EXPECT_EQ(dialog.isVisible(), c.cut);
            if (c.cut) {
                EXPECT_EQ(Memo(dialog)->toPlainText(), MemoTextOfCase(c.stored));
                Click(dialog, "AdvToolBarButton8");
            }
        });
        ASSERT_TRUE(ok);
        EXPECT_EQ(comment().text, c.stored);
        EXPECT_LE(comment().text.toUtf8().size(), kMaxTextBytes);
        EXPECT_EQ(prompts(QStringLiteral("warning")).size(), c.cut ? 1 : 0);
        QStringList cutTexts;
        Tmodel reread;
        ASSERT_TRUE(ReadModelBytes(ModelBytes(m_model, &cutTexts), reread).read);
        // ModelBytes lists the texts it had to cut while writing. It must report none, so the
        // editor's cut already fits the file's limit.
        EXPECT_TRUE(cutTexts.isEmpty());
        EXPECT_EQ(reread.comments().front()->text, c.stored);
    }
}

} // namespace
} // namespace tessaly::test
