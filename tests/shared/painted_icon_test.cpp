/*
 * Checks that PaintedIcon calls its painting function lazily. Nothing is drawn until the first
 * pixmap request, and the result is reused afterwards, including by copies of the icon. It also
 * checks that the icon has a distinct disabled look.
 */
#include "painted_icon.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tessaly;

namespace {

// A red square in the middle of the picture; counts how often it is drawn.
IconPainter RedSquare(int *draws)
{
    // The lambda holds the counter's address, so the counter must outlive the icon.
    return [draws](QPainter &painter) {
        ++*draws;
        painter.fillRect(QRect(4, 4, 8, 8), Qt::red);
    };
}

} // namespace

TEST(PaintedIcon, draws_only_when_first_shown_and_then_once)
{
    int draws = 0;
    const QIcon icon = PaintedIcon(RedSquare(&draws));
    EXPECT_FALSE(icon.isNull());
    // A 32x32 request is capped at 16x16, while a smaller 8x8 request comes back at the size asked
    // for.
    EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(16, 16));
    EXPECT_EQ(icon.actualSize(QSize(8, 8)), QSize(8, 8));
    EXPECT_EQ(draws, 0);

    const QImage shown = icon.pixmap(16, 16).toImage();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(1, 1).alpha(), 0);

    icon.pixmap(16, 16);
    const QIcon copy = icon;
    copy.pixmap(16, 16);
    // The repeat request and the copy's request both reuse the first drawing, so the count stays
    // at 1.
    EXPECT_EQ(draws, 1);
}

TEST(PaintedIcon, has_a_disabled_look_that_differs_from_the_normal_one)
{
    int draws = 0;
    const QIcon icon = PaintedIcon(RedSquare(&draws));
    const QColor normal = icon.pixmap(16, 16).toImage().pixelColor(8, 8);
    const QColor disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage().pixelColor(8, 8);
    EXPECT_NE(disabled, normal);
    // The disabled look must still be visible, not fully transparent.
    EXPECT_GT(disabled.alpha(), 0);
}
