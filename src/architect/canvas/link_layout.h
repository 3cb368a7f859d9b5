#pragma once

#include "link_route.h"

#include <QColor>
#include <QPoint>
#include <QRect>

namespace tessaly {

// Where a link's button goes and how its line is coloured. Pure rules, no
// items; the line itself comes from RouteLink.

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

// Just outside the slave, on the line where it enters, pointing inwards.
LinkButtonPlace PlaceLinkButton(const QRect &slave, const LinkRoute &route);
// Blue, green or maroon by the offset modulo 3.
QColor LinkLineColour(int offset);

} // namespace tessaly
