/*
 * Gives the launcher its look: panel and highlight colours for windows and tool tips, a tool-tip
 * pause set through a proxy style, and the icons of the bar, the inspector and the tools.
 * Inspector pictures are built once per index and cached, and the launcher icon is painted in
 * code.
 */
#include "launcher_look.h"

#include "contracts/suite_contract.h"
#include "icon_set.h"
#include "tool_picture.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace tessaly {
namespace {

const QColor kOutline(40, 70, 120);

// Hint pauses are style hints in Qt; this style only changes those.
class HintStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return kHintPauseMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The index is a window kind plus one, as TfInspect stores it; the two tool windows reuse their
// tool's recipe and any other index gets the generic window icon.
IconRecipe InspectorRecipe(int index)
{
    switch (index) {
    case suite::kManagerWindow + 1:
        return ToolRecipe(suite::kToolManager);
    case suite::kSqlWindow + 1:
        return {QStringLiteral("dialog-scripts")};
    case suite::kSqlBuilder + 1:
        return {QStringLiteral("view-filter")};
    case suite::kTableDesigner + 1:
        return {QStringLiteral("insert-table")};
    case suite::kRenameDialog + 1:
        return {QStringLiteral("edit-rename")};
    case suite::kIndexDialog + 1:
        return {QStringLiteral("view-sort-ascending")};
    case suite::kBlobViewer + 1:
        return {QStringLiteral("view-preview")};
    case suite::kArchitectWindow + 1:
        return ToolRecipe(suite::kToolArchitect);
    default:
        return {QStringLiteral("window")};
    }
}

} // namespace

void ApplyHintLook()
{
    // The check keeps repeated calls from wrapping a new HintStyle around the last one; the
    // application takes ownership of the style.
    if (!dynamic_cast<HintStyle *>(QApplication::style()))
        QApplication::setStyle(new HintStyle);
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, kPanelColour);
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);
}

void ApplyPanelLook(QWidget *window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, kPanelColour);
    palette.setColor(QPalette::Highlight, kHighlightColour);
    window->setPalette(palette);
    // Without auto-fill a plain QWidget does not paint its Window colour.
    window->setAutoFillBackground(true);
}

QIcon BarIcon(BarImage image)
{
    switch (image) {
    case kAboutImage:
        return ThemeIcon(QStringLiteral("help-about"));
    case kHelpImage:
        return ThemeIcon(QStringLiteral("help-contents"));
    case kInspectorImage:
        return ThemeIcon(QStringLiteral("view-list-tree"));
    }
    // Reached only for a value outside the enum, giving an empty icon.
    return {};
}

QIcon InspectorIcon(int index)
{
    // The static cache lives for the whole program; index 0 gets the launcher icon.
    static QHash<int, QIcon> icons;
    if (auto it = icons.constFind(index); it != icons.constEnd())
        return *it;
    const QIcon icon = index == 0 ? LauncherIcon() : StillIcon(InspectorRecipe(index));
    icons.insert(index, icon);
    return icon;
}

QIcon ToolRunIcon(const QPixmap &picture, int32_t toolCode)
{
    // The double-size copy is added only when the picture matches the suite's own pixel for pixel
    // at the same width, e.g. 16 pixels gets a 32-pixel copy; any other picture stays single.
    QIcon icon(picture);
    // The suite's own picture gets its sharp copy for dense screens.
    if (picture.toImage() == IconPicture(ToolRecipe(toolCode), picture.width()).toImage())
        icon.addPixmap(IconPicture(ToolRecipe(toolCode), 2 * picture.width()));
    return icon;
}

QIcon LauncherIcon()
{
    // Drawn like the desktop entry's icon: loading that SVG would pull the
    // SVG and image-format plug-ins into every start.
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kOutline, 2));
    p.setBrush(kHighlightColour);
    // A rounded bar on top, then a cylinder whose body is the rectangle and whose base is the
    // lower ellipse.
    p.drawRoundedRect(QRectF(2, 4, 60, 14), 3, 3);
    p.drawRect(QRectF(14, 30, 36, 24));
    p.drawEllipse(QRectF(14, 48, 36, 12));
    p.setPen(Qt::NoPen);
    // An unoutlined fill over the body hides the rectangle's edges and the base's upper arc, so
    // the side lines are drawn again.
    p.drawRect(QRectF(15, 30, 34, 24));
    p.setPen(QPen(kOutline, 2));
    p.drawLine(QPointF(14, 30), QPointF(14, 54));
    p.drawLine(QPointF(50, 30), QPointF(50, 54));
    p.setBrush(kPanelColour);
    // The top ellipse in panel colour closes the cylinder.
    p.drawEllipse(QRectF(14, 24, 36, 12));
    p.end();
    return QIcon(picture);
}

} // namespace tessaly
