/*
 * Tests the layout helpers alone, without a canvas: where a link's button goes for a route
 * entering the slave from each side, and which colour a line offset gives.
 */
#include "link_layout.h"

#include <gtest/gtest.h>


namespace tessaly {
namespace {

const QRect kSlave(400, 100, 158, 188); // right 558, bottom 288

TEST(LinkLayout, button_sits_outside_the_slave_on_the_line_where_it_enters)
{
    struct Case {
        const char *side;
        PanelSide slaveSide;
        QPoint entry;
        LinkButtonPlace expected;
    } const cases[] = {
        {"left", PanelSide::Left, {400, 202}, {{388, 196}, kEntryFromLeft}},
        {"right", PanelSide::Right, {558, 202}, {{558, 196}, kEntryFromRight}},
        {"top", PanelSide::Top, {487, 100}, {{481, 88}, kEntryFromAbove}},
        {"bottom", PanelSide::Bottom, {487, 288}, {{481, 288}, kEntryFromBelow}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.side);
        LinkRoute route;
        // A three-point route ending at the entry point, with the slave side set to match it.
        route.points = QPolygon({QPoint(0, 0), QPoint(0, c.entry.y()), c.entry});
        route.slaveSide = c.slaveSide;
        EXPECT_EQ(PlaceLinkButton(kSlave, route), c.expected);
    }
}

TEST(LinkLayout, colour_follows_the_offset_modulo_three)
{
    // The colour follows the offset's remainder by 3: 8 leaves 2 and gives green, 16 leaves 1 and
    // gives blue, 24 and 0 leave 0 and give (128,0,0).
    EXPECT_EQ(LinkLineColour(8), QColor(0, 128, 0));
    EXPECT_EQ(LinkLineColour(16), QColor(0, 0, 255));
    EXPECT_EQ(LinkLineColour(24), QColor(128, 0, 0));
    EXPECT_EQ(LinkLineColour(0), QColor(128, 0, 0));
    EXPECT_EQ(LinkLineColour(-8), QColor(0, 0, 255)); // -8 = 1 modulo 3
}

} // namespace
} // namespace tessaly
