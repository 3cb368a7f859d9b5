#pragma once

#include <QPolygon>
#include <QRect>

#include <cstddef>
#include <memory>
#include <vector>

namespace tessaly {

// Routing of connector lines round the table panels: pure geometry over
// rectangles (content coordinates), no items.

// The side of a panel a line leaves or enters by.
enum class PanelSide { Left, Right, Top, Bottom };

// Room a routed line keeps from every panel; also the length of the straight
// piece at each end, which the link button sits on.
inline constexpr int kRouteMargin = 16;

// The most squares the router's index over the panels uses, however far
// apart the panels lie.
inline constexpr std::size_t kMaxRouteSquares = std::size_t(1) << 16;

struct LinkRoute {
    // From a point on the master's edge to a point on the slave's edge;
    // corners only, every piece horizontal or vertical.
    QPolygon points;
    PanelSide masterSide = PanelSide::Right;
    PanelSide slaveSide = PanelSide::Left;
    // False when the panels left no way round and the line takes the
    // shortest elbow between facing sides instead.
    bool clear = true;
};

// Routes many lines over one set of panels: where the panels lie is worked
// out once, so each line looks only at the panels near its way.
class LinkRouter {
public:
    explicit LinkRouter(const std::vector<QRect> &panels);
    ~LinkRouter();
    LinkRouter(const LinkRouter &) = delete;
    LinkRouter &operator=(const LinkRouter &) = delete;

    // As RouteLink below, over the panels given at construction.
    LinkRoute route(std::size_t master, std::size_t slave, int offset) const;

    // How many squares the index over the panels holds.
    std::size_t squareCount() const;

private:
    struct Field;
    std::unique_ptr<Field> m_field;
};

// An orthogonal line from panels[master] to panels[slave] (the same index for
// a table linked to itself) that keeps kRouteMargin away from every panel,
// preferring few bends to a shorter way. The offset moves both ends along
// their sides, so that the links into one panel stay apart. Empty rectangles
// stand for hidden panels and are no obstacle.
LinkRoute RouteLink(const std::vector<QRect> &panels, std::size_t master, std::size_t slave, int offset);

// Whether a line of horizontal and vertical pieces runs through the inside
// of rect (touching its edge does not count).
bool PathCrosses(const QPolygon &path, const QRect &rect);

} // namespace tessaly
