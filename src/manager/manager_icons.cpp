#include "manager_icons.h"

#include "painted_icon.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace tessaly {
namespace {

const QColor kInk(0x2e, 0x34, 0x36);
const QColor kBlue(0x34, 0x65, 0xa4);
const QColor kGreen(0x4e, 0x9a, 0x06);
const QColor kRed(0xcc, 0x00, 0x00);
const QColor kOrange(0xf5, 0x79, 0x00);
const QColor kPaper(0xee, 0xee, 0xec);

// A small grid: the sign of a table.
void Grid(QPainter &p, const QColor &head)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.fillRect(QRectF(2, 3, 12, 3), head);
    p.drawLine(QPointF(1.5, 9.5), QPointF(14.5, 9.5));
    p.drawLine(QPointF(7.5, 6), QPointF(7.5, 13.5));
}

void Lightning(QPainter &p, const QColor &colour)
{
    QPainterPath path;
    path.moveTo(9, 1);
    path.lineTo(3, 9);
    path.lineTo(7, 9);
    path.lineTo(5, 15);
    path.lineTo(13, 6);
    path.lineTo(9, 6);
    path.closeSubpath();
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(colour);
    p.drawPath(path);
}

void Key(QPainter &p, const QColor &colour)
{
    p.setPen(QPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 3, 6, 6));
    p.drawLine(QPointF(7.5, 8.5), QPointF(14, 14));
    p.drawLine(QPointF(11, 11.5), QPointF(13, 9.5));
}

void Eye(QPainter &p)
{
    p.setPen(QPen(kBlue, 1.2));
    p.setBrush(kPaper);
    QPainterPath path;
    path.moveTo(1, 8);
    path.quadTo(8, 1, 15, 8);
    path.quadTo(8, 15, 1, 8);
    p.drawPath(path);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
}

void Column(QPainter &p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(QRectF(5.5, 1.5, 5, 13));
    p.fillRect(QRectF(6, 2, 4, 3), kBlue);
}

void Folder(QPainter &p, const IconPainter &sign)
{
    p.setPen(QPen(QColor(0xc4, 0xa0, 0x00), 1));
    p.setBrush(QColor(0xfc, 0xe9, 0x4f));
    p.drawRect(QRectF(0.5, 3.5, 15, 11));
    p.save();
    p.scale(0.6, 0.6);
    p.translate(5, 7);
    sign(p);
    p.restore();
}

void Letter(QPainter &p, const QString &text, const QColor &colour)
{
    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(0, 6, 16, 10), Qt::AlignRight | Qt::AlignBottom, text);
}

void Arrow(QPainter &p, bool circular)
{
    p.setPen(QPen(kGreen, 2));
    p.setBrush(Qt::NoBrush);
    if (circular) {
        p.drawArc(QRectF(2, 2, 12, 12), 30 * 16, 300 * 16);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(10, 1), QPointF(15, 5), QPointF(10, 7)}));
    } else {
        p.drawLine(QPointF(2, 8), QPointF(13, 8));
        p.drawLine(QPointF(9, 4), QPointF(13, 8));
        p.drawLine(QPointF(9, 12), QPointF(13, 8));
    }
}

void Sheet(QPainter &p, const QString &text, const QColor &colour)
{
    p.setPen(kInk);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 0.5, 11, 15));
    Letter(p, text, colour);
}

} // namespace

QIcon ObjectIcon(int index)
{
    static QHash<int, QIcon> cache;
    if (auto it = cache.constFind(index); it != cache.constEnd())
        return *it;
    QIcon icon;
    switch (index) {
    case 1: icon = DrawnIcon([](QPainter &p) { p.setPen(kInk); p.setBrush(kPaper); p.drawRect(QRectF(3.5, 3.5, 9, 9)); }); break;
    case 2: icon = DrawnIcon([](QPainter &p) { Folder(p, [](QPainter &q) { Grid(q, kBlue); }); }); break;
    case 4: icon = DrawnIcon(Column); break;
    case 5: icon = DrawnIcon([](QPainter &p) { Folder(p, [](QPainter &q) { Lightning(q, kRed); }); }); break;
    case 9: icon = DrawnIcon([](QPainter &p) { Folder(p, Eye); }); break;
    case 10: icon = DrawnIcon([](QPainter &p) { Folder(p, [](QPainter &q) { Key(q, kGreen); }); }); break;
    case 11: icon = DrawnIcon([](QPainter &p) { Column(p); Key(p, kOrange); }); break;
    case 12: icon = DrawnIcon([](QPainter &p) { Folder(p, [](QPainter &q) { Key(q, kGreen); }); Letter(p, QStringLiteral("*"), kGreen); }); break;
    case 13: icon = DrawnIcon([](QPainter &p) { Lightning(p, kRed); }); break;
    default: break;
    }
    cache.insert(index, icon);
    return icon;
}

QIcon ActionIcon(const QString &name)
{
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd())
        return *it;
    static const QHash<QString, IconPainter> painters = {
        {QStringLiteral("connect"), [](QPainter &p) { Arrow(p, false); }},
        {QStringLiteral("cancel"), [](QPainter &p) { p.setPen(QPen(kRed, 2)); p.drawLine(3, 3, 13, 13); p.drawLine(13, 3, 3, 13); }},
        {QStringLiteral("login"), [](QPainter &p) { Grid(p, kBlue); Arrow(p, false); }},
        {QStringLiteral("refresh"), [](QPainter &p) { Arrow(p, true); }},
        {QStringLiteral("sql"), [](QPainter &p) { Sheet(p, QStringLiteral("SQL"), kBlue); }},
        {QStringLiteral("new-table"), [](QPainter &p) { Grid(p, kGreen); Letter(p, QStringLiteral("+"), kGreen); }},
        {QStringLiteral("rename"), [](QPainter &p) { Grid(p, kBlue); Letter(p, QStringLiteral("ab"), kOrange); }},
        {QStringLiteral("new-index"), [](QPainter &p) { Key(p, kGreen); Letter(p, QStringLiteral("+"), kGreen); }},
        {QStringLiteral("edit"), [](QPainter &p) { Sheet(p, QStringLiteral("ed"), kOrange); }},
        {QStringLiteral("drop"), [](QPainter &p) { Grid(p, kRed); Letter(p, QStringLiteral("x"), kRed); }},
        {QStringLiteral("modify-table"), [](QPainter &p) { Grid(p, kOrange); }},
        {QStringLiteral("modify-view"), [](QPainter &p) { Eye(p); Letter(p, QStringLiteral("*"), kOrange); }},
        {QStringLiteral("modify-trigger"), [](QPainter &p) { Lightning(p, kOrange); }},
        {QStringLiteral("modify-index"), [](QPainter &p) { Key(p, kOrange); }},
        {QStringLiteral("builder"), [](QPainter &p) { Grid(p, kBlue); Eye(p); }},
        {QStringLiteral("select"), [](QPainter &p) { Sheet(p, QStringLiteral("S"), kGreen); }},
        {QStringLiteral("master"), [](QPainter &p) { Sheet(p, QStringLiteral("M"), kBlue); }},
        {QStringLiteral("info"), [](QPainter &p) { Sheet(p, QStringLiteral("i"), kBlue); }},
        {QStringLiteral("rec-new"), [](QPainter &p) { Column(p); Letter(p, QStringLiteral("+"), kGreen); }},
        {QStringLiteral("rec-edit"), [](QPainter &p) { Column(p); Letter(p, QStringLiteral("e"), kOrange); }},
        {QStringLiteral("rec-delete"), [](QPainter &p) { Column(p); Letter(p, QStringLiteral("-"), kRed); }},
        {QStringLiteral("empty"), [](QPainter &p) { Grid(p, kPaper); Letter(p, QStringLiteral("0"), kRed); }},
        {QStringLiteral("blob"), [](QPainter &p) { Sheet(p, QStringLiteral("01"), kInk); }},
        {QStringLiteral("insert-sql"), [](QPainter &p) { Sheet(p, QStringLiteral("INS"), kGreen); }},
        {QStringLiteral("export"), [](QPainter &p) { Grid(p, kBlue); Arrow(p, false); }},
        {QStringLiteral("schema"), [](QPainter &p) { Sheet(p, QStringLiteral("DB"), kBlue); }},
    };
    const auto painter = painters.constFind(name);
    const QIcon icon = painter == painters.constEnd() ? QIcon() : PaintedIcon(*painter);
    cache.insert(name, icon);
    return icon;
}

QIcon TriggerIcon(int kind)
{
    static const char *const marks[8] = {"D", "D", "I", "I", "U", "U", "U", "V"};
    const QColor colour = kind % 2 == 0 && kind < 6 ? kRed : kOrange;
    return PaintedIcon([colour, kind](QPainter &p) {
        Lightning(p, colour);
        Letter(p, QString::fromLatin1(marks[kind & 7]), kBlue);
    });
}

} // namespace tessaly
