#include "link_route.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace tessaly {
namespace {

// A turn costs as much as this much more line: a way with fewer bends wins
// over a slightly shorter one.
constexpr int kBendCost = 3 * kRouteMargin;
// An end keeps this far from the corners of its side.
constexpr int kCornerInset = 6;
// Leaving the master by its top or bottom costs a pixel more, so that of two
// equal ways the one out of a side wins, whatever order they were found in.
constexpr int kLeaveByEndCost = 1;
// Each pass adds the panels the last route ran into; a few always suffice.
constexpr int kMaxPasses = 8;

// A rectangle by its edges; r and b are left + width and top + height.
struct Box {
    int l = 0, t = 0, r = 0, b = 0;
};

Box BoxOf(const QRect &rect)
{
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

Box Grown(const Box &box, int by)
{
    return {box.l - by, box.t - by, box.r + by, box.b + by};
}

Box United(const Box &a, const Box &c)
{
    return {std::min(a.l, c.l), std::min(a.t, c.t), std::max(a.r, c.r), std::max(a.b, c.b)};
}

bool Meets(const Box &a, const Box &c)
{
    return a.l < c.r && c.l < a.r && a.t < c.b && c.t < a.b;
}

// Whether the piece from p to q (horizontal or vertical) runs through the
// inside of box.
bool PieceCrosses(QPoint p, QPoint q, const Box &box)
{
    if (p.y() == q.y()) {
        const int from = std::min(p.x(), q.x()), to = std::max(p.x(), q.x());
        return box.t < p.y() && p.y() < box.b && std::max(from, box.l) < std::min(to, box.r);
    }
    const int from = std::min(p.y(), q.y()), to = std::max(p.y(), q.y());
    return box.l < p.x() && p.x() < box.r && std::max(from, box.t) < std::min(to, box.b);
}

bool CrossesBox(const QPolygon &path, const Box &box)
{
    for (qsizetype i = 1; i < path.size(); ++i) {
        if (PieceCrosses(path[i - 1], path[i], box))
            return true;
    }
    return false;
}

// Directions of travel; a direction xor 1 is its reverse.
enum Dir : int { kEast, kWest, kSouth, kNorth };

Dir Outward(PanelSide side)
{
    switch (side) {
    case PanelSide::Left:
        return kWest;
    case PanelSide::Right:
        return kEast;
    case PanelSide::Top:
        return kNorth;
    case PanelSide::Bottom:
        break;
    }
    return kSouth;
}

Dir Reverse(Dir dir)
{
    return Dir(dir ^ 1);
}

struct Anchor {
    QPoint edge; // on the panel's edge
    QPoint stub; // kRouteMargin out from it, where routing starts
    PanelSide side;
};

Anchor AnchorOn(const Box &box, PanelSide side, int offset)
{
    auto along = [offset](int from, int to) {
        const int inset = std::min(kCornerInset, (to - from) / 2);
        return std::clamp(from + (to - from) / 2 + offset, from + inset, to - inset);
    };
    const int x = along(box.l, box.r);
    const int y = along(box.t, box.b);
    switch (side) {
    case PanelSide::Left:
        return {{box.l, y}, {box.l - kRouteMargin, y}, side};
    case PanelSide::Right:
        return {{box.r, y}, {box.r + kRouteMargin, y}, side};
    case PanelSide::Top:
        return {{x, box.t}, {x, box.t - kRouteMargin}, side};
    case PanelSide::Bottom:
        break;
    }
    return {{x, box.b}, {x, box.b + kRouteMargin}, side};
}

std::vector<Anchor> AnchorsOn(const Box &box, std::initializer_list<PanelSide> sides, int offset)
{
    std::vector<Anchor> anchors;
    for (PanelSide side : sides)
        anchors.push_back(AnchorOn(box, side, offset));
    return anchors;
}

// Drops repeated points and the middle of three points on one line.
QPolygon Corners(const std::vector<QPoint> &points)
{
    QPolygon corners;
    for (const QPoint &p : points) {
        if (!corners.isEmpty() && corners.last() == p)
            continue;
        const qsizetype n = corners.size();
        if (n >= 2) {
            const QPoint a = corners[n - 2];
            const QPoint m = corners[n - 1];
            if ((a.x() == m.x() && m.x() == p.x()) || (a.y() == m.y() && m.y() == p.y()))
                corners.removeLast();
        }
        corners.append(p);
    }
    return corners;
}

// The lines through every obstacle edge and every stub, and which of their
// crossings and pieces lie inside an obstacle. A route along them is as
// short as any with the same bends, so a search over them loses nothing.
class RouteGrid {
public:
    RouteGrid(const std::vector<Box> &obstacles, const std::vector<QPoint> &points)
    {
        for (const Box &box : obstacles) {
            m_xs.insert(m_xs.end(), {box.l, box.r});
            m_ys.insert(m_ys.end(), {box.t, box.b});
        }
        for (const QPoint &p : points) {
            m_xs.push_back(p.x());
            m_ys.push_back(p.y());
        }
        for (std::vector<int> *axis : {&m_xs, &m_ys}) {
            std::sort(axis->begin(), axis->end());
            axis->erase(std::unique(axis->begin(), axis->end()), axis->end());
        }
        nx = int(m_xs.size());
        ny = int(m_ys.size());
        const size_t cells = size_t(nx + 1) * size_t(ny + 1);
        m_node.assign(cells, 0);
        m_across.assign(cells, 0);
        m_down.assign(cells, 0);
        for (const Box &box : obstacles)
            mark(box);
        for (std::vector<int> *blocked : {&m_node, &m_across, &m_down})
            accumulate(*blocked);
    }

    int column(int x) const { return int(std::lower_bound(m_xs.begin(), m_xs.end(), x) - m_xs.begin()); }
    int row(int y) const { return int(std::lower_bound(m_ys.begin(), m_ys.end(), y) - m_ys.begin()); }
    QPoint point(int i, int j) const { return {m_xs[size_t(i)], m_ys[size_t(j)]}; }
    bool nodeFree(int i, int j) const { return at(m_node, i, j) == 0; }

    // Whether the step from crossing (i, j) to the next one in dir is free.
    bool stepFree(int i, int j, Dir dir) const
    {
        switch (dir) {
        case kEast:
            return i + 1 < nx && at(m_across, i, j) == 0;
        case kWest:
            return i > 0 && at(m_across, i - 1, j) == 0;
        case kSouth:
            return j + 1 < ny && at(m_down, i, j) == 0;
        case kNorth:
            break;
        }
        return j > 0 && at(m_down, i, j - 1) == 0;
    }

    int nx = 0;
    int ny = 0;

private:
    int at(const std::vector<int> &cells, int i, int j) const { return cells[size_t(j) * size_t(nx + 1) + size_t(i)]; }

    // Marks the obstacle's inside in difference form; accumulate() sums it up.
    void mark(const Box &box)
    {
        const int il = column(box.l), ir = column(box.r), jt = row(box.t), jb = row(box.b);
        add(m_node, il + 1, ir - 1, jt + 1, jb - 1);
        add(m_across, il, ir - 1, jt + 1, jb - 1);
        add(m_down, il + 1, ir - 1, jt, jb - 1);
    }

    void add(std::vector<int> &cells, int i0, int i1, int j0, int j1) const
    {
        if (i0 > i1 || j0 > j1)
            return;
        const size_t w = size_t(nx + 1);
        cells[size_t(j0) * w + size_t(i0)] += 1;
        cells[size_t(j0) * w + size_t(i1 + 1)] -= 1;
        cells[size_t(j1 + 1) * w + size_t(i0)] -= 1;
        cells[size_t(j1 + 1) * w + size_t(i1 + 1)] += 1;
    }

    void accumulate(std::vector<int> &cells) const
    {
        const size_t w = size_t(nx + 1);
        for (size_t j = 0; j <= size_t(ny); ++j) {
            for (size_t i = 0; i <= size_t(nx); ++i) {
                int &cell = cells[j * w + i];
                if (i > 0)
                    cell += cells[j * w + i - 1];
                if (j > 0)
                    cell += cells[(j - 1) * w + i];
                if (i > 0 && j > 0)
                    cell -= cells[(j - 1) * w + i - 1];
            }
        }
    }

    std::vector<int> m_xs, m_ys;
    std::vector<int> m_node, m_across, m_down;
};

// The fewest turns a way heading in dir needs to cover the distance to: it
// must travel every way the distance points, and it cannot turn back at once.
int FewestBends(QPoint to, Dir dir)
{
    const bool east = to.x() > 0, west = to.x() < 0, south = to.y() > 0, north = to.y() < 0;
    const int ways = int(east) + int(west) + int(south) + int(north);
    const bool ahead = (dir == kEast && east) || (dir == kWest && west) || (dir == kSouth && south) ||
                       (dir == kNorth && north);
    if (ways == 0)
        return 0;
    if (ways == 2)
        return ahead ? 1 : 2;
    if (ahead)
        return 0;
    const bool behind = (dir == kEast && west) || (dir == kWest && east) || (dir == kSouth && north) ||
                        (dir == kNorth && south);
    return behind ? 2 : 1;
}

struct Found {
    QPolygon points;
    PanelSide from;
    PanelSide to;
};

// The cheapest way from any source stub to any target stub: length plus a
// price per bend, over states of crossing and direction of travel.
std::optional<Found> Search(const RouteGrid &grid, const std::vector<Anchor> &sources,
                            const std::vector<Anchor> &targets)
{
    const int states = grid.nx * grid.ny * 4;
    // Kept between calls: a canvas routes hundreds of lines in a row.
    thread_local std::vector<int> cost, parent; // a start's parent holds -1 - its source
    cost.assign(size_t(states), INT_MAX);
    parent.assign(size_t(states), -1);
    auto stateOf = [&grid](int i, int j, int dir) { return (j * grid.nx + i) * 4 + dir; };
    auto estimate = [&targets](QPoint p, Dir dir) {
        int least = INT_MAX;
        for (const Anchor &target : targets) {
            const QPoint to = target.stub - p;
            least = std::min(least, to.manhattanLength() + kRouteMargin + kBendCost * FewestBends(to, dir));
        }
        return least;
    };
    // Of equal estimates the entry that got furthest goes first: on a grid
    // of many equally short ways that keeps the search on one of them.
    using Entry = std::tuple<int, int, int>; // estimated total, minus the cost so far, state
    thread_local std::vector<Entry> open; // a heap, least first
    open.clear();
    auto push = [](int estimated, int spent, int state) {
        open.emplace_back(estimated, -spent, state);
        std::push_heap(open.begin(), open.end(), std::greater<>());
    };
    for (size_t s = 0; s < sources.size(); ++s) {
        const int i = grid.column(sources[s].stub.x()), j = grid.row(sources[s].stub.y());
        if (!grid.nodeFree(i, j))
            continue;
        const Dir out = Outward(sources[s].side);
        const int state = stateOf(i, j, out);
        const int start = kRouteMargin + (out == kSouth || out == kNorth ? kLeaveByEndCost : 0);
        if (start < cost[size_t(state)]) {
            cost[size_t(state)] = start;
            parent[size_t(state)] = -1 - int(s);
            push(start + estimate(sources[s].stub, out), start, state);
        }
    }
    int best = INT_MAX, bestState = -1;
    size_t bestTarget = 0;
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), std::greater<>());
        const auto [estimated, negativeSpent, state] = open.back();
        const int spent = -negativeSpent;
        open.pop_back();
        if (estimated >= best)
            break;
        if (spent != cost[size_t(state)])
            continue; // a cheaper way here was found after this entry
        const Dir dir = Dir(state % 4);
        const int i = (state / 4) % grid.nx, j = (state / 4) / grid.nx;
        const QPoint here = grid.point(i, j);
        for (size_t t = 0; t < targets.size(); ++t) {
            if (targets[t].stub != here || dir == Outward(targets[t].side))
                continue;
            const int total = spent + kRouteMargin + (dir == Reverse(Outward(targets[t].side)) ? 0 : kBendCost);
            if (total < best) {
                best = total;
                bestState = state;
                bestTarget = t;
            }
        }
        for (int next = 0; next < 4; ++next) {
            if (next == Reverse(dir) || !grid.stepFree(i, j, Dir(next)))
                continue;
            const int ni = i + (next == kEast) - (next == kWest), nj = j + (next == kSouth) - (next == kNorth);
            if (!grid.nodeFree(ni, nj))
                continue;
            const QPoint there = grid.point(ni, nj);
            const int nextCost = spent + (there - here).manhattanLength() + (next == dir ? 0 : kBendCost);
            const int nextState = stateOf(ni, nj, next);
            if (nextCost < cost[size_t(nextState)]) {
                cost[size_t(nextState)] = nextCost;
                parent[size_t(nextState)] = state;
                push(nextCost + estimate(there, Dir(next)), nextCost, nextState);
            }
        }
    }
    if (bestState < 0)
        return std::nullopt;
    std::vector<QPoint> backwards{targets[bestTarget].edge};
    int state = bestState;
    for (;;) {
        backwards.push_back(grid.point((state / 4) % grid.nx, (state / 4) / grid.nx));
        if (parent[size_t(state)] < 0)
            break;
        state = parent[size_t(state)];
    }
    const Anchor &source = sources[size_t(-1 - parent[size_t(state)])];
    backwards.push_back(source.edge);
    std::reverse(backwards.begin(), backwards.end());
    return Found{Corners(backwards), source.side, targets[bestTarget].side};
}

// When no way round is free: out of the sides that face each other, one
// bend each way to meet halfway; a table to itself loops round its
// lower right corner.
LinkRoute Elbow(const Box &from, const Box &to, int offset, bool self)
{
    const int dx = (to.l + to.r) / 2 - (from.l + from.r) / 2;
    const int dy = (to.t + to.b) / 2 - (from.t + from.b) / 2;
    LinkRoute route;
    route.clear = false;
    if (self || (dx == 0 && dy == 0)) {
        const Anchor a = AnchorOn(from, PanelSide::Right, offset);
        const Anchor b = AnchorOn(to, PanelSide::Bottom, offset);
        route.points = Corners({a.edge, a.stub, QPoint(a.stub.x(), b.stub.y()), b.stub, b.edge});
        route.masterSide = a.side;
        route.slaveSide = b.side;
        return route;
    }
    const bool across = std::abs(dx) >= std::abs(dy);
    const PanelSide out = across ? (dx > 0 ? PanelSide::Right : PanelSide::Left)
                                 : (dy > 0 ? PanelSide::Bottom : PanelSide::Top);
    const PanelSide in = across ? (dx > 0 ? PanelSide::Left : PanelSide::Right)
                                : (dy > 0 ? PanelSide::Top : PanelSide::Bottom);
    const Anchor a = AnchorOn(from, out, offset);
    const Anchor b = AnchorOn(to, in, offset);
    if (across) {
        const int mid = (a.edge.x() + b.edge.x()) / 2;
        route.points = Corners({a.edge, QPoint(mid, a.edge.y()), QPoint(mid, b.edge.y()), b.edge});
    } else {
        const int mid = (a.edge.y() + b.edge.y()) / 2;
        route.points = Corners({a.edge, QPoint(a.edge.x(), mid), QPoint(b.edge.x(), mid), b.edge});
    }
    route.masterSide = out;
    route.slaveSide = in;
    return route;
}

} // namespace

// The panels as boxes, and which of them lie in each square of a coarse
// grid over the canvas, so that a question about a small area looks at a few.
struct LinkRouter::Field {
    static constexpr int kSquare = 256;

    explicit Field(const std::vector<QRect> &panels)
    {
        Box all;
        bool first = true;
        for (const QRect &panel : panels) {
            const Box box = BoxOf(panel);
            boxes.push_back(box);
            grown.push_back(Grown(box, kRouteMargin));
            present.push_back(!panel.isEmpty());
            if (panel.isEmpty())
                continue;
            all = first ? grown.back() : United(all, grown.back());
            first = false;
        }
        left = all.l;
        top = all.t;
        columns = std::max(1, (all.r - all.l) / kSquare + 1);
        rows = std::max(1, (all.b - all.t) / kSquare + 1);
        squares.resize(size_t(columns) * size_t(rows));
        seen.assign(boxes.size(), 0);
        for (size_t k = 0; k < boxes.size(); ++k) {
            if (present[k])
                forSquares(grown[k], [k](std::vector<int> &square) { square.push_back(int(k)); });
        }
    }

    template <class Visit>
    void forSquares(const Box &area, Visit visit)
    {
        const int c0 = std::clamp((area.l - left) / kSquare, 0, columns - 1);
        const int c1 = std::clamp((area.r - left) / kSquare, 0, columns - 1);
        const int r0 = std::clamp((area.t - top) / kSquare, 0, rows - 1);
        const int r1 = std::clamp((area.b - top) / kSquare, 0, rows - 1);
        for (int r = r0; r <= r1; ++r) {
            for (int col = c0; col <= c1; ++col)
                visit(squares[size_t(r) * size_t(columns) + size_t(col)]);
        }
    }

    // The present panels whose grown box may meet area, each once.
    std::vector<size_t> near(const Box &area)
    {
        ++stamp;
        std::vector<size_t> found;
        forSquares(area, [this, &found](std::vector<int> &square) {
            for (int k : square) {
                if (seen[size_t(k)] != stamp) {
                    seen[size_t(k)] = stamp;
                    found.push_back(size_t(k));
                }
            }
        });
        return found;
    }

    // The present panels the path runs into, apart from the ends (their
    // own boxes) and those already counted (their grown boxes).
    bool blocks(size_t k, const QPolygon &path, size_t master, size_t slave) const
    {
        return CrossesBox(path, k == master || k == slave ? boxes[k] : grown[k]);
    }

    std::vector<Box> boxes, grown;
    std::vector<char> present;
    int left = 0, top = 0, columns = 1, rows = 1;
    std::vector<std::vector<int>> squares;
    std::vector<int> seen;
    int stamp = 0;
};

namespace {

Box Around(const QPolygon &path)
{
    const QRect bounds = path.boundingRect();
    return {bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
}

} // namespace

LinkRouter::LinkRouter(const std::vector<QRect> &panels) : m_field(std::make_unique<Field>(panels)) {}

LinkRouter::~LinkRouter() = default;

LinkRoute LinkRouter::route(std::size_t master, std::size_t slave, int offset) const
{
    Field &field = *m_field;
    const Box from = field.boxes[master];
    const Box to = field.boxes[slave];
    const bool self = master == slave;
    using enum PanelSide;
    // A loop leaves by a side and comes back by a neighbouring one.
    const std::vector<Anchor> sources =
        self ? AnchorsOn(from, {Right, Left}, offset) : AnchorsOn(from, {Right, Left, Bottom, Top}, offset);
    std::vector<Anchor> targets =
        self ? AnchorsOn(to, {Bottom, Top}, offset) : AnchorsOn(to, {Left, Right, Top, Bottom}, offset);
    // Panels on top of each other share ends, which would make no line.
    std::erase_if(targets, [&sources](const Anchor &target) {
        return std::any_of(sources.begin(), sources.end(),
                           [&target](const Anchor &source) { return source.edge == target.edge; });
    });
    auto clearOf = [&](const QPolygon &path, const std::vector<char> *counted) {
        for (size_t k : field.near(Around(path))) {
            if ((!counted || !(*counted)[k]) && field.blocks(k, path, master, slave))
                return false;
        }
        return true;
    };

    // A straight line between facing sides whose ends line up, when no
    // panel is in its way: no way round is shorter.
    for (const Anchor &a : self ? std::vector<Anchor>{} : sources) {
        for (const Anchor &b : targets) {
            if (Outward(b.side) != Reverse(Outward(a.side)) || a.edge == b.edge)
                continue;
            const QPoint gap = b.stub - a.stub;
            const QPoint out = a.stub - a.edge;
            const bool ahead = out.x() != 0 ? (gap.y() == 0 && gap.x() * out.x() >= 0)
                                            : (gap.x() == 0 && gap.y() * out.y() >= 0);
            const QPolygon line(QList<QPoint>{a.edge, b.edge});
            if (ahead && clearOf(line, nullptr))
                return {line, a.side, b.side, true};
        }
    }

    std::vector<QPoint> stubs;
    for (const Anchor &anchor : sources)
        stubs.push_back(anchor.stub);
    for (const Anchor &anchor : targets)
        stubs.push_back(anchor.stub);
    // Only the panels near the two ends count at first; a route that runs
    // into one further away is searched again with it.
    std::vector<char> counted(field.boxes.size(), 0);
    counted[master] = counted[slave] = 1;
    const Box reach = Grown(United(from, to), kRouteMargin);
    for (size_t k : field.near(reach)) {
        if (Meets(field.grown[k], reach))
            counted[k] = 1;
    }
    for (int pass = 0; pass < kMaxPasses && !targets.empty(); ++pass) {
        std::vector<Box> obstacles;
        for (size_t k = 0; k < counted.size(); ++k) {
            if (counted[k])
                obstacles.push_back(field.grown[k]);
        }
        const std::optional<Found> found = Search(RouteGrid(obstacles, stubs), sources, targets);
        if (!found)
            break;
        bool missed = false;
        for (size_t k : field.near(Around(found->points))) {
            if (!counted[k] && field.blocks(k, found->points, master, slave)) {
                counted[k] = 1;
                missed = true;
            }
        }
        if (!missed)
            return {found->points, found->from, found->to, true};
    }
    return Elbow(from, to, offset, self);
}

LinkRoute RouteLink(const std::vector<QRect> &panels, std::size_t master, std::size_t slave, int offset)
{
    return LinkRouter(panels).route(master, slave, offset);
}

bool PathCrosses(const QPolygon &path, const QRect &rect)
{
    return CrossesBox(path, BoxOf(rect));
}

} // namespace tessaly
