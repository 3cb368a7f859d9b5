#include "launcher_look.h"

#include "contracts/suite_contract.h"
#include "painted_icon.h"
#include "tool_picture.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>
#include <memory>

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

using Painter = void (*)(QPainter &);

QIcon Paint(Painter paint)
{
    return PaintedIcon([paint](QPainter &painter) {
        painter.setPen(kOutline);
        paint(painter);
    });
}

void Badge(QPainter &p, const QString &letter)
{
    p.setBrush(kHighlightColour);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, letter);
}

// A small window frame with a title strip; the glyph goes inside.
void Frame(QPainter &p)
{
    p.setBrush(kPanelColour);
    p.drawRect(QRectF(0.5, 1.5, 15, 13));
    p.setBrush(kHighlightColour);
    p.drawRect(QRectF(0.5, 1.5, 15, 3));
}

void Letter(QPainter &p, const QString &text)
{
    Frame(p);
    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 4.5, 16, 10), Qt::AlignCenter, text);
}

void Tree(QPainter &p)
{
    p.setBrush(kHighlightColour);
    p.drawRect(QRectF(1.5, 1.5, 5, 4));
    p.drawRect(QRectF(8.5, 6.5, 6, 3.5));
    p.drawRect(QRectF(8.5, 11.5, 6, 3.5));
    p.drawLine(QPointF(4, 5.5), QPointF(4, 13.2));
    p.drawLine(QPointF(4, 8.2), QPointF(8.5, 8.2));
    p.drawLine(QPointF(4, 13.2), QPointF(8.5, 13.2));
}

void Bar(QPainter &p)
{
    p.setBrush(kHighlightColour);
    p.drawRect(QRectF(0.5, 2.5, 15, 5));
    p.setBrush(kPanelColour);
    p.drawRect(QRectF(0.5, 7.5, 15, 6));
    p.drawLine(QPointF(3, 10.5), QPointF(13, 10.5));
}

void Grid(QPainter &p)
{
    Frame(p);
    for (qreal y : {7.5, 10.5})
        p.drawLine(QPointF(0.5, y), QPointF(15.5, y));
    p.drawLine(QPointF(6, 4.5), QPointF(6, 14.5));
}

QIcon Picture(int32_t toolCode)
{
    const std::unique_ptr<QPixmap> picture(NewToolPicture(toolCode));
    return QIcon(*picture);
}

} // namespace

void ApplyHintLook()
{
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
    window->setAutoFillBackground(true);
}

QIcon BarIcon(BarImage image)
{
    switch (image) {
    case kAboutImage:
        return Paint([](QPainter &p) { Badge(p, QStringLiteral("i")); });
    case kHelpImage:
        return Paint([](QPainter &p) { Badge(p, QStringLiteral("?")); });
    case kInspectorImage:
        return Paint(Tree);
    }
    return {};
}

QIcon InspectorIcon(int index)
{
    switch (index) {
    case 0:
        return Paint(Bar);
    case suite::kManagerWindow + 1:
        return Picture(suite::kToolManager);
    case suite::kSqlWindow + 1:
        return Paint([](QPainter &p) { Letter(p, QStringLiteral("SQL")); });
    case suite::kSqlBuilder + 1:
        return Paint([](QPainter &p) { Letter(p, QStringLiteral("B")); });
    case suite::kTableDesigner + 1:
        return Paint(Grid);
    case suite::kRenameDialog + 1:
        return Paint([](QPainter &p) { Letter(p, QStringLiteral("ab")); });
    case suite::kIndexDialog + 1:
        return Paint([](QPainter &p) { Letter(p, QStringLiteral("ix")); });
    case suite::kBlobViewer + 1:
        return Paint([](QPainter &p) { Letter(p, QStringLiteral("01")); });
    case suite::kArchitectWindow + 1:
        return Picture(suite::kToolArchitect);
    default:
        return Paint(Frame);
    }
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
    p.drawRoundedRect(QRectF(2, 4, 60, 14), 3, 3);
    p.drawRect(QRectF(14, 30, 36, 24));
    p.drawEllipse(QRectF(14, 48, 36, 12));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(15, 30, 34, 24));
    p.setPen(QPen(kOutline, 2));
    p.drawLine(QPointF(14, 30), QPointF(14, 54));
    p.drawLine(QPointF(50, 30), QPointF(50, 54));
    p.setBrush(kPanelColour);
    p.drawEllipse(QRectF(14, 24, 36, 12));
    p.end();
    return QIcon(picture);
}

} // namespace tessaly
