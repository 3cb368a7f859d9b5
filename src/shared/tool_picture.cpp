#include "tool_picture.h"

#include "contracts/suite_contract.h"
#include "text_buffer.h"

#include <QPainter>
#include <QPixmap>

namespace tessaly {
namespace {

const QColor kOutline(40, 70, 120);
const QColor kFill(136, 174, 228);
const QColor kLight(218, 234, 253);

// A database: a cylinder with two bands.
void DrawDatabase(QPainter &p)
{
    p.setPen(kOutline);
    p.setBrush(kFill);
    p.drawRect(QRectF(2.5, 4, 11, 8.5));
    p.drawEllipse(QRectF(2.5, 10, 11, 4.5));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(3, 4, 10, 8.5));
    p.setPen(kOutline);
    p.drawLine(QPointF(2.5, 4), QPointF(2.5, 12.2));
    p.drawLine(QPointF(13.5, 4), QPointF(13.5, 12.2));
    p.setBrush(kLight);
    p.drawEllipse(QRectF(2.5, 1.5, 11, 4.5));
}

// A model: two tables joined by a link.
void DrawModel(QPainter &p)
{
    p.setPen(kOutline);
    p.setBrush(kLight);
    p.drawRect(QRectF(0.5, 0.5, 7, 8));
    p.drawRect(QRectF(8.5, 7.5, 7, 8));
    p.setBrush(kFill);
    p.drawRect(QRectF(0.5, 0.5, 7, 2.5));
    p.drawRect(QRectF(8.5, 7.5, 7, 2.5));
    p.drawLine(QPointF(4, 8.5), QPointF(4, 12));
    p.drawLine(QPointF(4, 12), QPointF(8.5, 12));
}

} // namespace

QPixmap *NewToolPicture(int32_t toolCode)
{
    auto *picture = new QPixmap(16, 16);
    picture->fill(Qt::transparent);
    QPainter painter(picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (toolCode == suite::kToolArchitect)
        DrawModel(painter);
    else
        DrawDatabase(painter);
    return picture;
}

int32_t AnswerIdent(const ToolIdentity &tool, char *caption, char *hint, intptr_t *picture)
{
    CopyToBuffer(tool.caption, caption, suite::kIdentTextSize);
    CopyToBuffer(tool.hint, hint, suite::kIdentTextSize);
    if (picture)
        *picture = reinterpret_cast<intptr_t>(NewToolPicture(tool.toolCode));
    return tool.toolCode;
}

} // namespace tessaly
