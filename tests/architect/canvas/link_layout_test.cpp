#include "link_layout.h"

#include <gtest/gtest.h>

#include <optional>

namespace tessaly {
namespace {

const QRect kMaster(100, 100, 158, 188); // centre 179, 194; bottom 288

struct PlaceCase {
    const char *where;
    QRect slave;
    int offset;
    std::optional<LinkButtonPlace> expected;
};

TEST(LinkLayout, button_enters_the_slave_from_the_side_the_line_comes_from)
{
    const PlaceCase cases[] = {
        {"right", QRect(400, 100, 158, 188), 8, LinkButtonPlace{{388, 196}, kEntryFromLeft}},
        {"right, leg on the edge", QRect(179, 400, 158, 188), 0, LinkButtonPlace{{167, 488}, kEntryFromLeft}},
        {"left", QRect(-300, 100, 158, 188), 8, LinkButtonPlace{{-142, 196}, kEntryFromRight}},
        {"below", QRect(100, 400, 158, 188), 8, LinkButtonPlace{{181, 388}, kEntryFromAbove}},
        {"above", QRect(100, -300, 158, 188), 8, LinkButtonPlace{{181, -112}, kEntryFromBelow}},
        {"overlapping", QRect(150, 150, 158, 188), 8, std::nullopt},
        {"overlapping, same place", kMaster, 16, std::nullopt},
    };
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(PlaceLinkButton(kMaster, c.slave, c.offset), c.expected);
    }
}

TEST(LinkLayout, line_runs_from_the_master_centre_down_then_across_shifted_by_the_offset)
{
    const QRect slave(400, 500, 200, 100); // centre 500, 550
    EXPECT_EQ(LinkPath(kMaster, slave, 16), QPolygon({QPoint(195, 210), QPoint(195, 566), QPoint(516, 566)}));
    EXPECT_EQ(PanelCentre(QRect(0, 0, 159, 189)), QPoint(79, 94));
}

TEST(LinkLayout, colour_follows_the_offset_modulo_three)
{
    EXPECT_EQ(LinkLineColour(8), QColor(0, 128, 0));
    EXPECT_EQ(LinkLineColour(16), QColor(0, 0, 255));
    EXPECT_EQ(LinkLineColour(24), QColor(128, 0, 0));
    EXPECT_EQ(LinkLineColour(0), QColor(128, 0, 0));
    EXPECT_EQ(LinkLineColour(-8), QColor(0, 0, 255)); // -8 = 1 modulo 3
}

} // namespace
} // namespace tessaly
