/*
 * Tests the note items the canvas shows for model comments: their size from text lines and font,
 * how they follow text and font changes, colour codes, mouse press and drag, and the note's
 * context menu. A press or drag must post a single modification and move the comment in the model.
 * Comments are added through the model, with events processed afterwards; each note is found
 * through canvas.noteOf and used as a CommentNoteItem.
 */
#include "canvas_fixture.h"
#include "comment_note_item.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QSignalSpy>

namespace tessaly::test {
namespace {

using namespace canvas;

class CommentNoteTest : public CanvasTest {
protected:
    // Events are processed after adding so the canvas has built the note before the test looks it
    // up.
    Tcomment *addComment(const QString &text, int left, int top)
    {
        auto comment = std::make_unique<Tcomment>();
        comment->text = text;
        comment->left = left;
        comment->top = top;
        Tcomment *added = model.addComment(std::move(comment));
        ProcessEvents();
        return added;
    }

    CommentNoteItem *note(const Tcomment *comment) const
    {
        return static_cast<CommentNoteItem *>(canvas.noteOf(comment));
    }

    void rightClick(QPointF scenePos)
    {
        const QPoint at = viewPoint(scenePos);
        // The context menu event goes to the viewport at the mapped point, as the fixture's mouse
        // events do.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas.viewport()->mapToGlobal(at));
        QApplication::sendEvent(canvas.viewport(), &event);
    }

    // The log after an action that only marks the model modified: one kOpModified entry with
    // argument 0.
    std::vector<std::pair<int, intptr_t>> modifiedOnly() const { return {{kOpModified, 0}}; }
};

TEST_F(CommentNoteTest, note_is_as_wide_as_its_widest_line_and_as_high_as_its_lines)
{
    // Each text with the lines it splits into at CRLF; an empty text still counts as one empty
    // line.
    struct Case {
        QString text;
        QStringList lines;
    } const cases[] = {
        {QStringLiteral("First line\r\nsecond, longer line"), {QStringLiteral("First line"), QStringLiteral("second, longer line")}},
        {QStringLiteral("one\r\n\r\nthree"), {QStringLiteral("one"), QString(), QStringLiteral("three")}},
        {QString(), {QString()}},
        {QStringLiteral("i"), {QStringLiteral("i")}},
    };
    for (const Case &c : cases) {
        Tcomment *comment = addComment(c.text, 10, 10);
        const QFontMetrics metrics(FontOfComment(comment->font));
        int widest = 8; // never narrower
        for (const QString &line : c.lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        // Width is 4 padding per side, the widest line and 8 more; height is 4 padding per side,
        // one font height per line and 4 more. E.g. for empty text the widest is the floor of 8,
        // so the width is 8 + 8 + 8 = 24.
        const QSize expected(2 * 4 + widest + 8, 2 * 4 + metrics.height() * int(c.lines.size()) + 4);
        EXPECT_EQ(note(comment)->size(), expected) << c.text.toStdString();
        // The bounding rectangle equals the size, so the painted and hit area match the note.
        EXPECT_EQ(note(comment)->boundingRect().size(), QSizeF(expected));
    }
    // Two lines: H x 2 + 8 + 4.
    const QFontMetrics metrics(FontOfComment(Tcomment().font));
    // NoteSizeForText gives the same height from text and font alone, with no item.
    EXPECT_EQ(NoteSizeForText(QStringLiteral("a\r\nb"), FontOfComment(Tcomment().font)).height(),
              metrics.height() * 2 + 8 + 4);
}

TEST_F(CommentNoteTest, note_follows_its_comment_text_and_font)
{
    Tcomment *comment = addComment(QStringLiteral("short"), 10, 10);
    EXPECT_EQ(note(comment)->objectName(), QLatin1String(kCommentPanelName));
    const int narrow = note(comment)->size().width();
    comment->text = QStringLiteral("a good deal longer than before");
    // A text change reaches the note through the model notification; no explicit resize call is
    // made.
    model.notifyCommentChanged(comment);
    EXPECT_GT(note(comment)->size().width(), narrow);
    const int normal = note(comment)->size().height();
    comment->font.size = 24;
    // The font change is applied by calling sizeCommentToText directly.
    canvas.sizeCommentToText(comment);
    EXPECT_GT(note(comment)->size().height(), normal);
}

TEST_F(CommentNoteTest, colour_codes_are_plain_colours_or_system_colours)
{
    QPalette palette;
    palette.setColor(QPalette::ToolTipBase, QColor(1, 2, 3));
    palette.setColor(QPalette::Base, QColor(4, 5, 6));
    // With top byte 0 the code is read as 0x00BBGGRR: 0xFF is red, and 0xFF8000 gives blue 255 and
    // green 128. With top byte 0xFF the low byte picks a palette role: 0x18 gives ToolTipBase and
    // 0x05 gives Base.
    EXPECT_EQ(ColourOfCode(0x000000FFu, palette), QColor(255, 0, 0));
    EXPECT_EQ(ColourOfCode(0x00FF8000u, palette), QColor(0, 128, 255));
    EXPECT_EQ(ColourOfCode(0xFF000018u, palette), QColor(1, 2, 3));
    EXPECT_EQ(ColourOfCode(0xFF000005u, palette), QColor(4, 5, 6));
}

TEST_F(CommentNoteTest, pressing_a_note_reports_a_change_and_dragging_moves_it_in_the_model)
{
    Tcomment *comment = addComment(QStringLiteral("note"), 100, 100);
    // A click without movement only marks the model modified; the comment stays at (100,100).
    click(QPointF(105, 105));
    EXPECT_EQ(owner.operations, modifiedOnly());
    EXPECT_EQ(QPoint(comment->left, comment->top), QPoint(100, 100));

    owner.operations.clear();
    // A drag by (50,60) moves the comment from (100,100) to (150,160) with one modification
    // posted, and the item follows.
    drag(QPointF(105, 105), QPointF(155, 165));
    EXPECT_EQ(owner.operations, modifiedOnly());
    EXPECT_EQ(QPoint(comment->left, comment->top), QPoint(150, 160));
    EXPECT_EQ(note(comment)->pos(), QPointF(150, 160));
}

TEST_F(CommentNoteTest, note_menu_deletes_at_once_or_asks_for_properties)
{
    Tcomment *kept = addComment(QStringLiteral("kept"), 300, 300);
    Tcomment *gone = addComment(QStringLiteral("gone"), 100, 100);
    // (105,105) lies on the note "gone" at (100,100), not on "kept" at (300,300).
    rightClick(QPointF(105, 105));
    EXPECT_EQ(openMenuTexts(), (QStringList{QStringLiteral("Comment properties"), QStringLiteral("Delete comment")}));
    QSignalSpy asked(&canvas, &ModelCanvas::commentPropertiesRequested);
    // Properties are requested by a canvas signal carrying the comment, not by a posted operation.
    ASSERT_TRUE(chooseFromMenu(kCommentPropertiesText));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).at(0).value<Tcomment *>(), gone);

    owner.operations.clear();
    rightClick(QPointF(105, 105));
    // Delete acts at once: the comment leaves the model, its note leaves the canvas, and one
    // modification is posted.
    ASSERT_TRUE(chooseFromMenu(kDeleteCommentText));
    ASSERT_EQ(model.comments().size(), 1u);
    EXPECT_EQ(model.comments().front().get(), kept);
    EXPECT_EQ(canvas.noteOf(gone), nullptr);
    EXPECT_NE(canvas.noteOf(kept), nullptr);
    EXPECT_EQ(owner.operations, modifiedOnly());
}

} // namespace
} // namespace tessaly::test
