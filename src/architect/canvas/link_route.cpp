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

// No panel lies further out than this; held there, every sum of coordinates
// and lengths below stays well inside an int.
constexpr int kFarthest = 1 << 24;

int Held(int64_t coordinate)
{
    return int(std::clamp<int64_t>(coordinate, -kFarthest, kFarthest));
}

Box BoxOf(const QRect &rect)
{
    return {Held(rect.left()), Held(rect.top()), Held(int64_t(rect.right()) + 1), Held(int64_t(rect.bottom()) + 1)};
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

// Where a line may leave its master and enter its slave.
struct Ends {
    std::vector<Anchor> sources, targets;
};

Ends EndsOf(const Box &from, const Box &to, bool self, int offset)
{
    using enum PanelSide;
    // A loop leaves by a side and comes back by a neighbouring one.
    Ends ends{self ? AnchorsOn(from, {Right, Left}, offset) : AnchorsOn(from, {Right, Left, Bottom, Top}, offset),
              self ? AnchorsOn(to, {Bottom, Top}, offset) : AnchorsOn(to, {Left, Right, Top, Bottom}, offset)};
    // Panels on top of each other share ends, which would make no line.
    std::erase_if(ends.targets, [&ends](const Anchor &target) {
        return std::any_of(ends.sources.begin(), ends.sources.end(),
                           [&target](const Anchor &source) { return source.edge == target.edge; });
    });
    return ends;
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

// Of equal estimates the entry that got furthest goes first: on a grid of
// many equally short ways that keeps the search on one of them.
using Entry = std::tuple<int, int, int>; // estimated total, minus the cost so far, state

// Kept between searches: a canvas routes hundreds of lines in a row.
struct SearchBuffers {
    std::vector<int> cost, parent; // a start's parent holds -1 - its source
    std::vector<Entry> open;       // a heap, least first
};

SearchBuffers &Buffers()
{
    thread_local SearchBuffers buffers;
    return buffers;
}

// The cheapest way from any source stub to any target stub: length plus a
// price per bend, over states of crossing and direction of travel.
class WaySearch {
public:
    WaySearch(const RouteGrid &grid, const std::vector<Anchor> &sources, const std::vector<Anchor> &targets)
        : m_grid(grid), m_sources(sources), m_targets(targets), m_cost(Buffers().cost),
          m_parent(Buffers().parent), m_open(Buffers().open)
    {
        const size_t states = size_t(grid.nx) * size_t(grid.ny) * 4;
        m_cost.assign(states, INT_MAX);
        m_parent.assign(states, -1);
        m_open.clear();
    }

    std::optional<Found> run()
    {
        seed();
        while (!m_open.empty()) {
            std::pop_heap(m_open.begin(), m_open.end(), std::greater<>());
            const auto [estimated, negativeSpent, state] = m_open.back();
            m_open.pop_back();
            if (estimated >= m_best)
                break;
            if (-negativeSpent != m_cost[size_t(state)])
                continue; // a cheaper way here was found after this entry
            arrive(state);
            expand(state);
        }
        if (m_bestState < 0)
            return std::nullopt;
        return path();
    }

private:
    int stateOf(int i, int j, Dir dir) const { return (j * m_grid.nx + i) * 4 + dir; }
    int columnOf(int state) const { return (state / 4) % m_grid.nx; }
    int rowOf(int state) const { return (state / 4) / m_grid.nx; }
    QPoint pointOf(int state) const { return m_grid.point(columnOf(state), rowOf(state)); }

    // A lower bound of what is left from p, heading in dir, to the nearest target.
    int estimate(QPoint p, Dir dir) const
    {
        int least = INT_MAX;
        for (const Anchor &target : m_targets) {
            const QPoint to = target.stub - p;
            least = std::min(least, to.manhattanLength() + kRouteMargin + kBendCost * FewestBends(to, dir));
        }
        return least;
    }

    // Records a cheaper way into state, with where it came from.
    void reach(int state, int spent, int from, QPoint at)
    {
        if (spent >= m_cost[size_t(state)])
            return;
        m_cost[size_t(state)] = spent;
        m_parent[size_t(state)] = from;
        m_open.emplace_back(spent + estimate(at, Dir(state % 4)), -spent, state);
        std::push_heap(m_open.begin(), m_open.end(), std::greater<>());
    }

    // Every free source stub, heading out of its side.
    void seed()
    {
        for (size_t s = 0; s < m_sources.size(); ++s) {
            const Anchor &source = m_sources[s];
            const int i = m_grid.column(source.stub.x()), j = m_grid.row(source.stub.y());
            if (!m_grid.nodeFree(i, j))
                continue;
            const Dir out = Outward(source.side);
            const int start = kRouteMargin + (out == kSouth || out == kNorth ? kLeaveByEndCost : 0);
            reach(stateOf(i, j, out), start, -1 - int(s), source.stub);
        }
    }

    // Whether state stands on a target stub, and what finishing there costs.
    void arrive(int state)
    {
        const Dir dir = Dir(state % 4);
        const QPoint here = pointOf(state);
        for (size_t t = 0; t < m_targets.size(); ++t) {
            const Dir out = Outward(m_targets[t].side);
            if (m_targets[t].stub != here || dir == out)
                continue;
            const int total = m_cost[size_t(state)] + kRouteMargin + (dir == Reverse(out) ? 0 : kBendCost);
            if (total < m_best) {
                m_best = total;
                m_bestState = state;
                m_bestTarget = t;
            }
        }
    }

    // One step on to each free neighbouring crossing, never straight back.
    void expand(int state)
    {
        const Dir dir = Dir(state % 4);
        const int i = columnOf(state), j = rowOf(state);
        const QPoint here = m_grid.point(i, j);
        for (int n = 0; n < 4; ++n) {
            const Dir next = Dir(n);
            if (next == Reverse(dir) || !m_grid.stepFree(i, j, next))
                continue;
            const int ni = i + (next == kEast) - (next == kWest), nj = j + (next == kSouth) - (next == kNorth);
            if (!m_grid.nodeFree(ni, nj))
                continue;
            const QPoint there = m_grid.point(ni, nj);
            const int spent =
                m_cost[size_t(state)] + (there - here).manhattanLength() + (next == dir ? 0 : kBendCost);
            reach(stateOf(ni, nj, next), spent, state, there);
        }
    }

    // Back from the best target to its source, edge to edge.
    Found path() const
    {
        std::vector<QPoint> backwards{m_targets[m_bestTarget].edge};
        int state = m_bestState;
        for (;;) {
            backwards.push_back(pointOf(state));
            if (m_parent[size_t(state)] < 0)
                break;
            state = m_parent[size_t(state)];
        }
        const Anchor &source = m_sources[size_t(-1 - m_parent[size_t(state)])];
        backwards.push_back(source.edge);
        std::reverse(backwards.begin(), backwards.end());
        return Found{Corners(backwards), source.side, m_targets[m_bestTarget].side};
    }

    const RouteGrid &m_grid;
    const std::vector<Anchor> &m_sources;
    const std::vector<Anchor> &m_targets;
    std::vector<int> &m_cost;
    std::vector<int> &m_parent;
    std::vector<Entry> &m_open;
    int m_best = INT_MAX;
    int m_bestState = -1;
    size_t m_bestTarget = 0;
};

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
        placeSquares(all);
        seen.assign(boxes.size(), 0);
        for (size_t k = 0; k < boxes.size(); ++k) {
            if (present[k])
                forSquares(grown[k], [k](std::vector<int> &square) { square.push_back(int(k)); });
        }
    }

    // Panels far apart get larger squares rather than more of them.
    void placeSquares(const Box &all)
    {
        left = all.l;
        top = all.t;
        const int64_t width = std::max<int64_t>(int64_t(all.r) - all.l, 0);
        const int64_t height = std::max<int64_t>(int64_t(all.b) - all.t, 0);
        while ((width / square + 1) * (height / square + 1) > int64_t(kMaxRouteSquares))
            square *= 2;
        columns = int(width / square + 1);
        rows = int(height / square + 1);
        squares.resize(size_t(columns) * size_t(rows));
    }

    template <class Visit>
    void forSquares(const Box &area, Visit visit)
    {
        const int c0 = std::clamp((area.l - left) / square, 0, columns - 1);
        const int c1 = std::clamp((area.r - left) / square, 0, columns - 1);
        const int r0 = std::clamp((area.t - top) / square, 0, rows - 1);
        const int r1 = std::clamp((area.b - top) / square, 0, rows - 1);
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

    LinkRoute route(size_t master, size_t slave, int offset);
    std::optional<LinkRoute> straightLine(const Ends &ends, size_t master, size_t slave);
    std::optional<LinkRoute> wayRound(const Ends &ends, size_t master, size_t slave);
    std::vector<char> panelsNear(size_t master, size_t slave);
    bool countMissed(const QPolygon &path, std::vector<char> &counted, size_t master, size_t slave);

    std::vector<Box> boxes, grown;
    std::vector<char> present;
    int left = 0, top = 0, columns = 1, rows = 1;
    int square = 256;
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

LinkRoute LinkRouter::Field::route(size_t master, size_t slave, int offset)
{
    const Ends ends = EndsOf(boxes[master], boxes[slave], master == slave, offset);
    if (std::optional<LinkRoute> line = straightLine(ends, master, slave))
        return *line;
    if (std::optional<LinkRoute> way = wayRound(ends, master, slave))
        return *way;
    return Elbow(boxes[master], boxes[slave], offset, master == slave);
}

// A straight line between facing sides whose ends line up, when no panel is
// in its way: no way round is shorter.
std::optional<LinkRoute> LinkRouter::Field::straightLine(const Ends &ends, size_t master, size_t slave)
{
    if (master == slave)
        return std::nullopt;
    for (const Anchor &a : ends.sources) {
        for (const Anchor &b : ends.targets) {
            if (Outward(b.side) != Reverse(Outward(a.side)) || a.edge == b.edge)
                continue;
            const QPoint gap = b.stub - a.stub;
            const QPoint out = a.stub - a.edge;
            const bool ahead = out.x() != 0 ? (gap.y() == 0 && gap.x() * out.x() >= 0)
                                            : (gap.x() == 0 && gap.y() * out.y() >= 0);
            if (!ahead)
                continue;
            const QPolygon line(QList<QPoint>{a.edge, b.edge});
            const std::vector<size_t> nearby = near(Around(line));
            if (std::none_of(nearby.begin(), nearby.end(),
                             [&](size_t k) { return blocks(k, line, master, slave); }))
                return LinkRoute{line, a.side, b.side, true};
        }
    }
    return std::nullopt;
}

// Only the panels near the two ends count at first; a route that runs into
// one further away is searched again with it.
std::optional<LinkRoute> LinkRouter::Field::wayRound(const Ends &ends, size_t master, size_t slave)
{
    std::vector<QPoint> stubs;
    for (const std::vector<Anchor> *side : {&ends.sources, &ends.targets}) {
        for (const Anchor &anchor : *side)
            stubs.push_back(anchor.stub);
    }
    std::vector<char> counted = panelsNear(master, slave);
    for (int pass = 0; pass < kMaxPasses && !ends.targets.empty(); ++pass) {
        std::vector<Box> obstacles;
        for (size_t k = 0; k < counted.size(); ++k) {
            if (counted[k])
                obstacles.push_back(grown[k]);
        }
        const RouteGrid grid(obstacles, stubs);
        const std::optional<Found> found = WaySearch(grid, ends.sources, ends.targets).run();
        if (!found)
            break;
        if (!countMissed(found->points, counted, master, slave))
            return LinkRoute{found->points, found->from, found->to, true};
    }
    return std::nullopt;
}

// The two ends and the panels that meet the box round both.
std::vector<char> LinkRouter::Field::panelsNear(size_t master, size_t slave)
{
    std::vector<char> counted(boxes.size(), 0);
    counted[master] = counted[slave] = 1;
    const Box reach = Grown(United(boxes[master], boxes[slave]), kRouteMargin);
    for (size_t k : near(reach)) {
        if (Meets(grown[k], reach))
            counted[k] = 1;
    }
    return counted;
}

// Counts the panels the path runs into that were left out; whether any were.
bool LinkRouter::Field::countMissed(const QPolygon &path, std::vector<char> &counted, size_t master, size_t slave)
{
    bool missed = false;
    for (size_t k : near(Around(path))) {
        if (!counted[k] && blocks(k, path, master, slave)) {
            counted[k] = 1;
            missed = true;
        }
    }
    return missed;
}

LinkRouter::LinkRouter(const std::vector<QRect> &panels) : m_field(std::make_unique<Field>(panels)) {}

LinkRouter::~LinkRouter() = default;

LinkRoute LinkRouter::route(std::size_t master, std::size_t slave, int offset) const
{
    return m_field->route(master, slave, offset);
}

std::size_t LinkRouter::squareCount() const
{
    return m_field->squares.size();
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
