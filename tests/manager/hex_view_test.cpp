// The BLOB manager's hex view: line texts, scrolling by keys and wheel,
// selecting and copying, and large values shown without copies.
#include "hex_view.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace tessaly::test {
namespace {

// Exercises the hex view from the outside. A table of cases checks the static line formatter, and
// a fixture holding a shown 500 by 300 view drives keys, wheel events and mouse drags through the
// real widget, then reads the results back from the scroll bars and the system clipboard. Each
// line holds eight bytes as upper-case hex pairs, padded so the character column always starts at
// column 28, followed by one character per byte. The fixture seeds the clipboard with a marker so
// a refused or empty copy can be told apart from a real one, and it clears the scripted prompts so
// each test sees only its own warnings.
struct LineCase {
    const char *name;
    QByteArray bytes;
    qsizetype line;
    QString expected;
};

// Eight hex pairs with single spaces take 23 characters, and five more spaces put the characters
// at column 28. A lone byte therefore gives "41", padding up to column 28, then "A". Line numbers
// outside 0..count-1, including -1, give an empty string, and so does an empty value.
TEST(HexViewLines, format_eight_bytes_a_line_padded_to_the_character_column)
{
    // The last two cases pin down which bytes become dots: 0x00, 0x1F, 0x7F, 0x80, 0x9F, 0xAD and
    // 0x0A are dotted, while 0x20, 0x7E, 0xA0, 0xE9 and 0xFF are shown as their Latin-1
    // characters.
    const LineCase cases[] = {
        {"empty", QByteArray(), 0, QString()},
        {"one byte", QByteArray("A"), 0, QStringLiteral("41                          A")},
        {"eight bytes", QByteArray("ABCDEFGH"), 0, QStringLiteral("41 42 43 44 45 46 47 48     ABCDEFGH")},
        {"ninth byte, first line", QByteArray("ABCDEFGHI"), 0,
         QStringLiteral("41 42 43 44 45 46 47 48     ABCDEFGH")},
        {"ninth byte, second line", QByteArray("ABCDEFGHI"), 1, QStringLiteral("49                          I")},
        {"past the end", QByteArray("ABCDEFGHI"), 2, QString()},
        {"before the start", QByteArray("ABCDEFGHI"), -1, QString()},
        {"controls, delete, C1, no-break space", QByteArray("\x00\x1f\x20\x7e\x7f\x80\x9f\xa0", 8), 0,
         QStringLiteral("00 1F 20 7E 7F 80 9F A0     .. ~...") + QChar(0xa0)},
        {"soft hyphen and Latin-1 letters", QByteArray("x\xad\xe9\xff\n", 5), 0,
         QStringLiteral("78 AD E9 FF 0A              x.") + QChar(0xe9) + QChar(0xff) + u'.'},
    };
    for (const LineCase &c : cases)
        EXPECT_EQ(HexView::FormatLine(c.bytes, c.line), c.expected) << c.name;
}

// A shown view with the test's prompts and clipboard cleared.
class HexViewWidget : public ::testing::Test {
protected:
    // The clipboard is seeded with "before" so later checks can prove a copy left it untouched.
    // The view must be exposed before fontMetrics, cellPosition and grab are used, because they
    // depend on layout.
    void SetUp() override
    {
        ScriptedPrompts().clear();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        view.resize(500, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&view, key, modifiers); }

    // A press at one character cell and a release at another.
    void drag(qsizetype fromLine, int fromColumn, qsizetype toLine, int toColumn)
    {
        // Half a line spacing below cellPosition keeps the press and the release inside the wanted
        // row rather than on its boundary with the row above.
        const int half = view.fontMetrics().lineSpacing() / 2;
        const QPoint from = view.cellPosition(fromLine, fromColumn) + QPoint(0, half);
        const QPoint to = view.cellPosition(toLine, toColumn) + QPoint(0, half);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view.viewport(), to);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
    }

    // A press on a line's number.
    void clickNumber(qsizetype line, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // An x of 2 puts the click at the left edge, where the line numbers are drawn; only the
        // row's y comes from the cell.
        const QPoint cell = view.cellPosition(line, 0);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers,
                          QPoint(2, cell.y() + view.fontMetrics().lineSpacing() / 2));
    }

    QString clipboard() const { return QApplication::clipboard()->text(); }

    HexView view;
};

// With no bytes there is nothing to select, so select-all followed by copy must leave the marker
// text in place. grab checks that painting an empty view still yields an image.
TEST_F(HexViewWidget, an_empty_value_shows_no_lines_and_copies_nothing)
{
    view.setBytes(QByteArray());
    EXPECT_EQ(view.lineCount(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    EXPECT_FALSE(view.grab().isNull());
}

// 125 full lines plus three bytes make 126 lines. The scroll bar's value is the first visible
// line, so its maximum is 126 minus the rows that fit.
TEST_F(HexViewWidget, control_end_shows_the_last_line_and_keys_and_wheel_scroll_by_lines)
{
    QByteArray bytes(125 * 8, '\0');
    bytes += "xyz";
    view.setBytes(bytes);
    ASSERT_EQ(view.lineCount(), 126);
    const int rows = view.visibleLineCount();
    ASSERT_GT(rows, 3);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 126 - rows);

    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.firstVisibleLine() + rows, 126);
    clickNumber(125);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("78 79 7A                    xyz\n"));

    // PageDown moves a full page of rows and Up moves one line. The first visible line goes 0,
    // rows, rows-1, and PageUp from rows-1 is clamped at 0.
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.firstVisibleLine(), 0);
    key(Qt::Key_PageDown);
    EXPECT_EQ(view.firstVisibleLine(), rows);
    key(Qt::Key_Up);
    EXPECT_EQ(view.firstVisibleLine(), rows - 1);
    key(Qt::Key_PageUp);
    EXPECT_EQ(view.firstVisibleLine(), 0);

    const QPoint middle = view.viewport()->rect().center();
    QWheelEvent wheel(middle, view.viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_EQ(view.firstVisibleLine(), QApplication::wheelScrollLines());
}

// Nine bytes need two lines. At 120 pixels wide, the test requires a horizontal scroll bar to
// appear, and End and Home without Control move it to its ends.
TEST_F(HexViewWidget, nine_bytes_make_two_lines_and_a_narrow_view_scrolls_sideways)
{
    view.setBytes(QByteArray("ABCDEFGHI"));
    EXPECT_EQ(view.lineCount(), 2);
    view.resize(120, 200);
    // Processing events lets the resize relayout the scroll bars before their maximum is read.
    QCoreApplication::processEvents();
    QScrollBar *sideways = view.horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    key(Qt::Key_End);
    EXPECT_EQ(sideways->value(), sideways->maximum());
    key(Qt::Key_Home);
    EXPECT_EQ(sideways->value(), 0);
}

TEST_F(HexViewWidget, copy_takes_the_selected_characters_or_whole_numbered_lines)
{
    view.setBytes(QByteArray("ABCDEFGHIJKLMNOPQ"));
    drag(0, 28, 1, 5);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("ABCDEFGH\n49 4A"));

    drag(1, 5, 0, 28);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("ABCDEFGH\n49 4A"));

    clickNumber(2);
    clickNumber(1, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("49 4A 4B 4C 4D 4E 4F 50     IJKLMNOP\n"
                                          "51                          Q\n"));

    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("41 42 43 44 45 46 47 48     ABCDEFGH\n"
                                          "49 4A 4B 4C 4D 4E 4F 50     IJKLMNOP\n"
                                          "51                          Q"));
    // None of these copies may raise a prompt.
    EXPECT_TRUE(ScriptedPrompts().records().empty());
}

// kCopyLineLimit*8+1 bytes is one line over the limit, so the copy is refused, the clipboard keeps
// "before" and exactly one warning is recorded. Exactly kCopyLineLimit lines do copy, joined by
// limit-1 newlines, and no new prompt appears.
TEST_F(HexViewWidget, copying_more_than_the_limit_is_refused_with_a_message)
{
    view.setBytes(QByteArray(HexView::kCopyLineLimit * 8 + 1, 'a'));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    EXPECT_EQ(ScriptedPrompts().records()[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(ScriptedPrompts().records()[0].instruction, QStringLiteral("The selection is too large to copy."));

    view.setBytes(QByteArray(HexView::kCopyLineLimit * 8, 'a'));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard().count(u'\n'), HexView::kCopyLineLimit - 1);
    EXPECT_EQ(ScriptedPrompts().records().size(), 1u);
}

// Resident memory in kB.
long long ResidentKb()
{
    // Reads the Linux process status file, whose VmRSS line holds a number of kilobytes after the
    // 6-character label. The rest of the line is trimmed and its first word is parsed; a missing
    // file or line gives 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

TEST_F(HexViewWidget, a_64_mb_value_is_shared_not_copied_and_its_end_is_shown)
{
    // The value is 64 MiB of 0x07 with a 'Z' last. A small value is shown and painted first, so
    // the first paint's own allocations happen before the baseline reading.
    constexpr qsizetype kSize = qsizetype(64) << 20;
    QByteArray bytes(kSize, '\x07');
    bytes[kSize - 1] = 'Z';
    view.setBytes(QByteArray("warm"));
    view.grab();
    const long long before = ResidentKb();

    view.setBytes(bytes);
    // An equal constData pointer shows that setBytes shares the caller's buffer. The line count is
    // 67,108,864 / 8 = 8,388,608.
    EXPECT_EQ(view.bytes().constData(), bytes.constData());
    EXPECT_EQ(view.lineCount(), kSize / 8);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), kSize / 8 - view.visibleLineCount());
    key(Qt::Key_End, Qt::ControlModifier);
    view.grab();
    // Scrolling to the end and painting must add under 32 MiB of resident memory, half the value's
    // size. A second full copy of the bytes would exceed that.
    EXPECT_LT(ResidentKb() - before, 32 * 1024);

    // The last line copies as seven 07 bytes shown as dots plus the 'Z', and the buffer is still
    // shared after the copy.
    clickNumber(kSize / 8 - 1);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("07 07 07 07 07 07 07 5A     .......Z\n"));
    EXPECT_EQ(view.bytes().constData(), bytes.constData());

    // Setting the bytes again brings scrolling back to the top, even though the data is the same.
    view.setBytes(bytes);
    EXPECT_EQ(view.firstVisibleLine(), 0);
}

} // namespace
} // namespace tessaly::test
