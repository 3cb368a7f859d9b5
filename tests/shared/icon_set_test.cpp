/*
 * Checks the built-in icon set: that each named theme icon draws something, draws separately for
 * each pixel ratio, has its own disabled look, and takes tints and corner badges. It also checks
 * the 16-pixel tool pictures. The helpers render an icon recipe to an ARGB32 image and count the
 * opaque pixels in it.
 */
#include "icon_set.h"
#include "tool_picture.h"

#include "contracts/suite_contract.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

using namespace tessaly;

namespace {

// Counts the pixels in the area whose alpha is above 128. QRect's bottom() and right() are
// inclusive, so the loops use <=.
int OpaquePixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
    }
    return count;
}

// Converts to ARGB32 so that pixelColor reads and whole-image comparisons all work on one pixel
// format.
QImage Picture(const IconRecipe &recipe, int side = 16)
{
    return IconPicture(recipe, side).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(IconSet, every_embedded_theme_icon_draws_a_picture)
{
    for (const char *name : {"table", "folder-red", "database-index", "help-about", "application-x-sqlite3",
                             "code-class", "media-playback-start", "window"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(HasThemeIcon(QString::fromLatin1(name)));
        const QImage picture = Picture({QString::fromLatin1(name)});
        // More than 10 opaque pixels rules out a blank or nearly empty picture.
        EXPECT_GT(OpaquePixels(picture, picture.rect()), 10);
    }
    EXPECT_FALSE(HasThemeIcon(QStringLiteral("no-such-icon")));
    EXPECT_TRUE(ThemeIcon(QStringLiteral("no-such-icon")).isNull());
    EXPECT_FALSE(ThemeIcon(QStringLiteral("table")).isNull());
}

TEST(IconSet, draws_at_the_pixel_ratio_it_is_shown_at)
{
    const QIcon icon = ThemeIcon(QStringLiteral("table"));
    const QPixmap single = icon.pixmap(QSize(16, 16), 1.0);
    const QPixmap dense = icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(single.size(), QSize(16, 16));
    EXPECT_EQ(dense.size(), QSize(32, 32)) << "a dense screen gets its own drawing, not a stretched one";
    EXPECT_DOUBLE_EQ(dense.devicePixelRatio(), 2.0);

    // A still icon still offers both 16 and 32 pixel sizes, so a 2.0 ratio gets a real 32-pixel
    // pixmap.
    const QIcon still = StillIcon({QStringLiteral("table")});
    EXPECT_EQ(still.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
    EXPECT_EQ(still.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
}

TEST(IconSet, has_a_disabled_look_that_differs_from_the_normal_one)
{
    const QIcon icon = ThemeIcon({QStringLiteral("table"), QColor(Qt::red)});
    const QImage normal = icon.pixmap(QSize(16, 16), 1.0).toImage();
    const QImage disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
    ASSERT_EQ(disabled.size(), normal.size());
    EXPECT_NE(disabled, normal);
}

TEST(IconSet, tint_recolours_the_one_colour_parts)
{
    // A tinted "window" must contain at least one pure red pixel and must differ from the untinted
    // drawing.
    const QImage tinted = Picture({QStringLiteral("window"), QColor(Qt::red)}, 32);
    bool red = false;
    for (int y = 0; y < tinted.height() && !red; ++y) {
        for (int x = 0; x < tinted.width() && !red; ++x)
            red = tinted.pixelColor(x, y) == QColor(Qt::red);
    }
    EXPECT_TRUE(red);
    EXPECT_NE(tinted, Picture({QStringLiteral("window")}, 32));
}

TEST(IconSet, a_badge_sits_in_the_lower_right_corner_only)
{
    const QImage plain = Picture({QStringLiteral("table")}, 32);
    // The top-left 10x10 block must be unchanged, while the lower-right quadrant (16..31 on both
    // axes) must change.
    const QImage badged = Picture({QStringLiteral("table"), {}, QStringLiteral("media-seek-forward"), QColor(Qt::blue), Qt::white}, 32);
    EXPECT_EQ(badged.copy(0, 0, 10, 10), plain.copy(0, 0, 10, 10));
    EXPECT_NE(badged.copy(16, 16, 16, 16), plain.copy(16, 16, 16, 16));
}

TEST(ToolPicture, is_a_16_pixel_picture_of_each_tool)
{
    // NewToolPicture returns a pixmap the caller owns, so unique_ptr deletes it.
    const std::unique_ptr<QPixmap> manager(NewToolPicture(suite::kToolManager));
    const std::unique_ptr<QPixmap> architect(NewToolPicture(suite::kToolArchitect));
    ASSERT_EQ(manager->size(), QSize(16, 16));
    ASSERT_EQ(architect->size(), QSize(16, 16));
    EXPECT_NE(manager->toImage(), architect->toImage());
    EXPECT_GT(OpaquePixels(manager->toImage(), manager->rect()), 10);
}
