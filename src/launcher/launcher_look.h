#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <cstdint>

class QWidget;

namespace tessaly {

// Panel and hint colour, highlight colour of the suite.
inline const QColor kPanelColour(218, 234, 253);
inline const QColor kHighlightColour(136, 174, 228);

constexpr int kHintPauseMs = 1000;

// Hint colour and pauses for the whole application (idempotent).
void ApplyHintLook();
// Panel background and highlight colour on one window.
void ApplyPanelLook(QWidget *window);

// Pictures of the bar's own actions, by image index: about 0, help 1, inspector 2.
enum BarImage { kAboutImage = 0, kHelpImage = 1, kInspectorImage = 2 };
QIcon BarIcon(BarImage image);
// The forms inspector's picture at index: 0 the launcher, kind + 1 a window kind.
QIcon InspectorIcon(int index);
constexpr int kInspectorIconCount = 10;
// A run action's icon from the picture a tool answered.
QIcon ToolRunIcon(const QPixmap &picture, int32_t toolCode);
// The launcher's own icon (window and desktop entry).
QIcon LauncherIcon();

} // namespace tessaly
