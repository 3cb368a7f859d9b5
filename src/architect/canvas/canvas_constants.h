#pragma once

#include <QColor>

namespace tessaly::canvas {

// Operations the canvas posts to its owner window.
inline constexpr int kOpLinkProperties = 1;
inline constexpr int kOpDeleteLink = 2;
inline constexpr int kOpModified = 3;

// Object names the tests and the window find the items by.
inline constexpr char kTablePanelName[] = "table_panel";
inline constexpr char kTableMenuButtonName[] = "table_menu_button";
inline constexpr char kCommentPanelName[] = "comment_panel";
inline constexpr char kLinkButtonName[] = "link_button";
inline constexpr char kLinkLineName[] = "link_line";
inline constexpr char kLinkRubberName[] = "link_rubber_line";
inline constexpr char kTableMenuName[] = "table_menu";
inline constexpr char kCommentMenuName[] = "comment_menu";
inline constexpr char kLinkMenuName[] = "link_menu";

// Menu texts.
inline constexpr char kTablePropertiesText[] = "Table properties";
inline constexpr char kInsertCommentText[] = "Insert comment...";
inline constexpr char kDeleteTableText[] = "Delete table";
inline constexpr char kCommentPropertiesText[] = "Comment properties";
inline constexpr char kDeleteCommentText[] = "Delete comment";
inline constexpr char kLinkPropertiesText[] = "Properties";
inline constexpr char kDeleteLinkText[] = "Delete reference";

// Look.
inline const QColor kCanvasColour(192, 192, 192);
inline const QColor kPanelLight(218, 234, 253);
inline const QColor kPanelDark(136, 174, 228);
inline const QColor kCaptionTop(192, 192, 192);
inline const QColor kCaptionBottom(0, 0, 255);
inline const QColor kLinkButtonColour(128, 128, 128);

// Table panel geometry.
inline constexpr int kCaptionHeight = 19;
inline constexpr int kStatusHeight = 16;
inline constexpr int kMenuButtonSize = 15;
inline constexpr int kMenuButtonTop = 2;
inline constexpr int kMenuButtonRightGap = 30; // left 128 on a panel 158 wide
inline constexpr int kGripSize = 6;

// Comment note geometry.
inline constexpr int kNoteBorder = 4;

// Stacking: lines under panels, buttons over everything they mark.
inline constexpr double kLineZ = 0;
inline constexpr double kPanelZ = 1;
inline constexpr double kNoteZ = 2;
inline constexpr double kButtonZ = 3;
inline constexpr double kRubberZ = 4;

// Zoom bounds and step.
inline constexpr double kMinZoom = 0.1;
inline constexpr double kMaxZoom = 4.0;
inline constexpr double kZoomStep = 1.25;
// Room around the diagram in exports and in the scroll range.
inline constexpr int kContentMargin = 8;

} // namespace tessaly::canvas
