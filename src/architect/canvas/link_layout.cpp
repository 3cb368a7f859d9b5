/*
 * Places a link's button just outside the slave's entry side, centred on the point where the route
 * enters, with an arrow glyph for that side, and picks the line colour from three by offset.
 */
#include "link_layout.h"

namespace tessaly {

LinkButtonPlace PlaceLinkButton(const QRect &slave, const LinkRoute &route)
{
    // An empty route falls back to the slave's centre.
    const QPoint entry = route.points.isEmpty() ? slave.center() : route.points.last();
    const int half = kLinkButtonSize / 2;
    switch (route.slaveSide) {
    case PanelSide::Left:
        return {{slave.left() - kLinkButtonSize, entry.y() - half}, kEntryFromLeft};
    case PanelSide::Right:
        return {{slave.left() + slave.width(), entry.y() - half}, kEntryFromRight};
    case PanelSide::Top:
        return {{entry.x() - half, slave.top() - kLinkButtonSize}, kEntryFromAbove};
    case PanelSide::Bottom:
        break;
    }
    return {{entry.x() - half, slave.top() + slave.height()}, kEntryFromBelow};
}

QColor LinkLineColour(int offset)
{
    // The double modulo keeps negative offsets in 0..2: -1 gives 2, which is green.
    switch (((offset % 3) + 3) % 3) {
    case 1:
        return QColor(0, 0, 255);
    case 2:
        return QColor(0, 128, 0);
    default:
        return QColor(128, 0, 0);
    }
}

} // namespace tessaly
