#pragma once

#include <QIcon>
#include <functional>

class QPainter;

namespace tessaly {

using IconPainter = std::function<void(QPainter &)>;

// An icon drawn by paint on a transparent square of side pixels (antialiased),
// the first time it is shown rather than when it is made: a window with many
// actions comes up without drawing pictures nobody has seen yet.
// Icons of a plug-in must not be drawn this way where Qt may keep a copy
// after the plug-in's windows are gone (the style keeps the last item-view
// option it measured, icon and all): the icon would outlive its code.
QIcon PaintedIcon(IconPainter paint, int side = 16);

// The same picture drawn at once, as a plain pixmap icon that needs no code
// of the caller later: for item views.
QIcon DrawnIcon(const IconPainter &paint, int side = 16);

} // namespace tessaly
