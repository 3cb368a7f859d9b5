#include "link_layout.h"

namespace tessaly {

QPoint PanelCentre(const QRect &panel)
{
    return {panel.left() + panel.width() / 2, panel.top() + panel.height() / 2};
}

QPolygon LinkPath(const QRect &master, const QRect &slave, int offset)
{
    const QPoint shift(offset, offset);
    const QPoint from = PanelCentre(master) + shift;
    const QPoint to = PanelCentre(slave) + shift;
    return QPolygon({from, QPoint(from.x(), to.y()), to});
}

std::optional<LinkButtonPlace> PlaceLinkButton(const QRect &master, const QRect &slave, int offset)
{
    const int mcx = PanelCentre(master).x();
    const int scy = PanelCentre(slave).y();
    const int half = kLinkButtonSize / 2;
    const int slaveRight = slave.left() + slave.width();
    if (slave.left() - offset >= mcx)
        return LinkButtonPlace{{slave.left() - kLinkButtonSize, scy + offset - half}, kEntryFromLeft};
    if (mcx >= slaveRight - offset)
        return LinkButtonPlace{{slaveRight, scy + offset - half}, kEntryFromRight};
    if (scy >= master.top() + master.height())
        return LinkButtonPlace{{mcx + offset - half, slave.top() - kLinkButtonSize}, kEntryFromAbove};
    if (scy <= master.top())
        return LinkButtonPlace{{mcx + offset - half, slave.top() + slave.height()}, kEntryFromBelow};
    return std::nullopt;
}

QColor LinkLineColour(int offset)
{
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
