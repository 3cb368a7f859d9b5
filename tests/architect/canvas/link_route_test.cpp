/*
 * Tests the router that draws a link from its master panel to its slave panel in horizontal and
 * vertical pieces, going round the other panels. Cases cover well-formed pieces, margins kept from
 * unrelated panels, limits on bends, self links and overlapping ends. They also cover a boxed-in
 * fallback that reports clear as false, hidden panels, random crowded layouts, and far-apart or
 * extreme coordinates. RouteLink takes all panels, master and slave indexes and a line offset;
 * LinkRouter builds its index over the panels once and routes from it; PathCrosses decides whether
 * a path runs through a rectangle's inside.
 */
#include "link_route.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <limits>
#include <vector>

namespace tessaly {
namespace {

// The default size 158 by 188 matches the canvas's default table size.
QRect Panel(int left, int top, int width = 158, int height = 188)
{
    return {left, top, width, height};
}

// Grows on all four sides; used with kRouteMargin as the zone other panels keep clear.
QRect Grown(const QRect &rect, int by)
{
    return rect.adjusted(-by, -by, by, by);
}

// Whether point lies on the given side of rect (right = left + width).
bool OnSide(const QPoint &point, const QRect &rect, PanelSide side)
{
    // Right and bottom are left + width and top + height, one past QRect's right() and bottom();
    // e.g. Panel(0,0) has right 158 and bottom 188.
    const int right = rect.x() + rect.width(), bottom = rect.y() + rect.height();
    const bool withinX = rect.x() <= point.x() && point.x() <= right;
    const bool withinY = rect.y() <= point.y() && point.y() <= bottom;
    switch (side) {
    case PanelSide::Left:
        return point.x() == rect.x() && withinY;
    case PanelSide::Right:
        return point.x() == right && withinY;
    case PanelSide::Top:
        return point.y() == rect.y() && withinX;
    case PanelSide::Bottom:
        // Bottom falls through to the check after the switch.
        break;
    }
    return point.y() == bottom && withinX;
}

// Braces round two points would make a rectangle's outline.
QPolygon Path(std::initializer_list<QPoint> points)
{
    return QPolygon(QList<QPoint>(points));
}

int Bends(const QPolygon &path)
{
    // Points minus the two ends: a straight line has 0 bends, an L shape 1.
    return int(path.size()) - 2;
}

// What every route keeps to: pieces horizontal or vertical, from the
// master's edge to the slave's, a straight end long enough for the button.
void ExpectWellFormed(const LinkRoute &route, const QRect &master, const QRect &slave)
{
    // A fatal failure here returns only from this helper; the calling test goes on.
    ASSERT_GE(route.points.size(), 2);
    for (qsizetype i = 1; i < route.points.size(); ++i) {
        const QPoint a = route.points[i - 1], b = route.points[i];
        EXPECT_TRUE(a.x() == b.x() || a.y() == b.y()) << "piece " << i << " is slanted";
        EXPECT_NE(a, b) << "piece " << i << " is empty";
    }
    EXPECT_TRUE(OnSide(route.points.first(), master, route.masterSide));
    EXPECT_TRUE(OnSide(route.points.last(), slave, route.slaveSide));
    // The last piece, as a vector; it must be at least kRouteMargin long so the button has room.
    const QPoint last = route.points.last() - route.points[route.points.size() - 2];
    EXPECT_GE(last.manhattanLength(), kRouteMargin);
}

struct Layout {
    const char *name;
    std::vector<QRect> panels; // master first, slave second, the others after
    // An upper bound on bends; the router may use fewer.
    int maxBends;
};

TEST(LinkRoute, lines_go_round_every_other_panel_with_room_to_spare)
{
    const Layout layouts[] = {
        {"direct line free", {Panel(0, 0), Panel(400, 0)}, 0},
        {"slave below", {Panel(0, 0), Panel(0, 400)}, 0},
        {"slave diagonal", {Panel(0, 0), Panel(500, 500)}, 2},
        {"one table in the way", {Panel(0, 0), Panel(700, 0), Panel(350, 0)}, 4},
        {"one tall table in the way", {Panel(0, 200), Panel(700, 200), Panel(350, 0, 158, 600)}, 4},
        {"several in the way",
         {Panel(0, 300), Panel(900, 300), Panel(300, 0), Panel(300, 250), Panel(300, 500), Panel(600, 280)},
         6},
        {"a wall with one gap",
         {Panel(0, 300), Panel(800, 300), Panel(400, 0, 158, 280), Panel(400, 360, 158, 400)}, 4},
        {"slave behind a neighbour of the master", {Panel(0, 0), Panel(0, 500), Panel(0, 240)}, 4},
    };
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.name);
        // Master is index 0, slave index 1, offset 8.
        const LinkRoute route = RouteLink(layout.panels, 0, 1, 8);
        ExpectWellFormed(route, layout.panels[0], layout.panels[1]);
        EXPECT_TRUE(route.clear);
        EXPECT_LE(Bends(route.points), layout.maxBends);
        for (size_t k = 0; k < layout.panels.size(); ++k) {
            // The ends only at their edges, the others not within the margin.
            const QRect keepOut = k < 2 ? layout.panels[k] : Grown(layout.panels[k], kRouteMargin);
            EXPECT_FALSE(PathCrosses(route.points, keepOut)) << "panel " << k;
        }
    }
}

TEST(LinkRoute, free_straight_line_joins_facing_sides_at_the_offset)
{
    const std::vector<QRect> panels{Panel(0, 0), Panel(400, 0)};
    const LinkRoute route = RouteLink(panels, 0, 1, 16);
    // Side by side at the same top: master's right x 158, slave's left x 400, both at half height
    // 94 plus offset 16 = 110.
    EXPECT_EQ(route.points, Path({QPoint(158, 94 + 16), QPoint(400, 94 + 16)}));
    EXPECT_EQ(route.masterSide, PanelSide::Right);
    EXPECT_EQ(route.slaveSide, PanelSide::Left);
    // Other offsets give other, parallel lines.
    EXPECT_EQ(RouteLink(panels, 0, 1, 24).points.first().y(), 94 + 24);
}

TEST(LinkRoute, link_to_itself_loops_round_a_corner_outside_the_panel)
{
    const std::vector<QRect> panels{Panel(100, 100), Panel(400, 100)};
    // Master and slave are the same panel.
    const LinkRoute route = RouteLink(panels, 0, 0, 8);
    ExpectWellFormed(route, panels[0], panels[0]);
    EXPECT_TRUE(route.clear);
    // The loop leaves one side of the panel and comes back into another.
    EXPECT_NE(route.masterSide, route.slaveSide);
    EXPECT_FALSE(PathCrosses(route.points, panels[0]));
    EXPECT_FALSE(PathCrosses(route.points, Grown(panels[1], kRouteMargin)));
    EXPECT_LE(Bends(route.points), 3);
}

TEST(LinkRoute, overlapping_ends_still_join_their_edges_and_avoid_the_others)
{
    // Ends that overlap, that coincide exactly, or that touch at x 258 = 100 + 158; each must
    // still avoid the third panel.
    const struct {
        const char *name;
        std::vector<QRect> panels;
    } cases[] = {
        {"overlapping", {Panel(100, 100), Panel(180, 150), Panel(600, 100)}},
        {"one on top of the other", {Panel(100, 100), Panel(100, 100), Panel(600, 100)}},
        {"touching", {Panel(100, 100), Panel(258, 100), Panel(100, 500)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LinkRoute route = RouteLink(c.panels, 0, 1, 8);
        ExpectWellFormed(route, c.panels[0], c.panels[1]);
        EXPECT_FALSE(PathCrosses(route.points, c.panels[2]));
    }
}

TEST(LinkRoute, boxed_in_master_falls_back_to_an_elbow_between_facing_sides)
{
    // Four panels close round the master, no gap wide enough for a line.
    const std::vector<QRect> panels{Panel(200, 200), Panel(900, 220), Panel(20, 200),  Panel(376, 200),
                                    Panel(200, 20),  Panel(200, 406), Panel(20, 20),   Panel(376, 20),
                                    Panel(20, 406),  Panel(376, 406)};
    const LinkRoute route = RouteLink(panels, 0, 1, 8);
    // clear is false when no route avoids the other panels; the fallback must still be well
    // formed, go from the master's right to the slave's left, and have at most two bends.
    EXPECT_FALSE(route.clear);
    ExpectWellFormed(route, panels[0], panels[1]);
    EXPECT_EQ(route.masterSide, PanelSide::Right);
    EXPECT_EQ(route.slaveSide, PanelSide::Left);
    EXPECT_LE(Bends(route.points), 2);
}

TEST(LinkRoute, hidden_panels_stand_in_no_way)
{
    // A default QRect is empty and is no obstacle; a real panel at the same index forces a detour.
    const std::vector<QRect> panels{Panel(0, 0), Panel(700, 0), QRect()};
    std::vector<QRect> blocked = panels;
    blocked[2] = Panel(350, 0);
    EXPECT_EQ(RouteLink(panels, 0, 1, 8).points.size(), 2);
    EXPECT_GT(RouteLink(blocked, 0, 1, 8).points.size(), 2);
}

// Many random layouts: whenever a clear route is found it keeps its margin
// from every panel, however far from the ends the panel is.
TEST(LinkRoute, clear_routes_on_crowded_canvases_never_run_under_a_panel)
{
    // A fixed seed makes every run see the same layouts.
    QRandomGenerator random(24);
    int clear = 0;
    for (int round = 0; round < 40; ++round) {
        std::vector<QRect> panels;
        while (panels.size() < 25) {
            const QRect candidate = Panel(random.bounded(2400), random.bounded(1600), 158 + random.bounded(100),
                                          158 + random.bounded(120));
            bool free = true;
            // Each new panel keeps three margins from every placed one, leaving room for lines
            // between them.
            for (const QRect &placed : panels)
                free = free && !Grown(placed, 3 * kRouteMargin).intersects(candidate);
            if (free)
                panels.push_back(candidate);
        }
        // Master and slave may be drawn equal, which covers self links.
        const size_t master = random.bounded(25u), slave = random.bounded(25u);
        // Offsets 0, 8, 16 or 24.
        const LinkRoute route = RouteLink(panels, master, slave, 8 * int(random.bounded(4u)));
        SCOPED_TRACE(round);
        ExpectWellFormed(route, panels[master], panels[slave]);
        // Routes that are not clear are checked for form only.
        if (!route.clear)
            continue;
        ++clear;
        for (size_t k = 0; k < panels.size(); ++k) {
            const QRect keepOut = k == master || k == slave ? panels[k] : Grown(panels[k], kRouteMargin);
            EXPECT_FALSE(PathCrosses(route.points, keepOut)) << "panel " << k;
        }
    }
    EXPECT_EQ(clear, 40); // spread out as they are, every pair has a way
}

// The index over the panels stays small however far apart they lie, and
// extreme places neither overflow nor stop the routing.
TEST(LinkRoute, panels_far_apart_keep_the_router_small)
{
    // Ends ten million apart, with a third panel halfway along the top row.
    const std::vector<QRect> apart{Panel(0, 0), Panel(10'000'000, 10'000'000), Panel(5'000'000, 0)};
    const LinkRouter router(apart);
    // The square count stays under kMaxRouteSquares however far apart the panels lie.
    EXPECT_LE(router.squareCount(), kMaxRouteSquares);
    const LinkRoute route = router.route(0, 1, 8);
    ExpectWellFormed(route, apart[0], apart[1]);
    EXPECT_TRUE(route.clear);
    EXPECT_FALSE(PathCrosses(route.points, Grown(apart[2], kRouteMargin)));

    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // One panel at the lowest corner, one ending just below the highest, and one spanning almost
    // the whole horizontal range; every pair, self links included, must give at least two points.
    const std::vector<QRect> extreme{QRect(QPoint(kMin, kMin), QPoint(kMin + 157, kMin + 187)),
                                     QRect(QPoint(kMax - 200, kMax - 200), QPoint(kMax - 1, kMax - 1)),
                                     QRect(QPoint(kMin, 0), QPoint(kMax - 1, 187))};
    const LinkRouter far(extreme);
    EXPECT_LE(far.squareCount(), kMaxRouteSquares);
    for (size_t master = 0; master < extreme.size(); ++master) {
        for (size_t slave = 0; slave < extreme.size(); ++slave)
            EXPECT_GE(far.route(master, slave, 8).points.size(), 2) << master << " to " << slave;
    }
}

TEST(LinkRoute, crossing_means_running_through_the_inside)
{
    const QRect rect(100, 100, 100, 100);
    // Through the middle from outside to outside.
    EXPECT_TRUE(PathCrosses(Path({QPoint(50, 150), QPoint(250, 150)}), rect));
    // Ends inside, at y 120, which counts as crossing.
    EXPECT_TRUE(PathCrosses(Path({QPoint(150, 0), QPoint(150, 120)}), rect));
    EXPECT_FALSE(PathCrosses(Path({QPoint(50, 100), QPoint(250, 100)}), rect)); // along the edge
    // Along the left edge x 100.
    EXPECT_FALSE(PathCrosses(Path({QPoint(100, 0), QPoint(100, 300)}), rect));
    // Stays outside: it runs below the rectangle and stops at x 99, short of the left edge.
    EXPECT_FALSE(PathCrosses(Path({QPoint(0, 0), QPoint(0, 300), QPoint(99, 300)}), rect));
}

} // namespace
} // namespace tessaly
