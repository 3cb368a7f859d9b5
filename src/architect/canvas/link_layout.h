#pragma once

#include <QColor>
#include <QPoint>
#include <QPolygon>
#include <QRect>

#include <optional>

namespace tessaly {

// Where a link's connector line runs and where its button goes, from the
// rectangles of the master and slave panels (content coordinates) and the
// link's line offset. Pure rules, no items.

inline constexpr int kLinkButtonSize = 12;

enum LinkGlyph : int {
    kEntryFromLeft = 0,
    kEntryFromRight = 1,
    kEntryFromAbove = 2,
    kEntryFromBelow = 3,
};

struct LinkButtonPlace {
    QPoint topLeft;
    int glyph = kEntryFromLeft;

    friend bool operator==(const LinkButtonPlace &, const LinkButtonPlace &) = default;
};

// A panel's centre: left + width div 2, top + height div 2.
QPoint PanelCentre(const QRect &panel);
// The three corners of the line: down or up from the master's centre, then
// across to the slave's centre, everything shifted by the offset.
QPolygon LinkPath(const QRect &master, const QRect &slave, int offset);
// Nothing when the tables overlap vertically: the button stays where it was.
std::optional<LinkButtonPlace> PlaceLinkButton(const QRect &master, const QRect &slave, int offset);
// Blue, green or maroon by the offset modulo 3.
QColor LinkLineColour(int offset);

} // namespace tessaly
