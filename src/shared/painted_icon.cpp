/*
 * Makes icons from a caller's paint function. Picture runs the function on a transparent,
 * antialiased square. PaintedIcon defers that until Qt first asks the engine for a picture, while
 * DrawnIcon runs it at once.
 */
#include "painted_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace tessaly {
namespace {

QPixmap Picture(const IconPainter &paint, int side)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter is not scaled, so paint works in pixels from 0 to side.
    paint(painter);
    painter.end();
    return picture;
}

class PaintedIconEngine final : public QIconEngine {
public:
    PaintedIconEngine(IconPainter paint, int side) : m_paint(std::move(paint)), m_side(side) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().pixmap(size, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // Never larger than side, since the picture exists only at that size and the QIcon scales
        // it.
        return size.boundedTo(QSize(m_side, m_side));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(m_side, m_side)}; }

    // The copy takes the function and any picture already drawn, so a clone made after the first
    // showing does not paint again.
    QIconEngine *clone() const override { return new PaintedIconEngine(*this); }

    QString key() const override { return QStringLiteral("tessaly.painted"); }

private:
    // Qt's own pixmap icon does the rest: the disabled and selected looks,
    // and scaling.
    const QIcon &drawn()
    {
        // Runs on the first paint or pixmap call only.
        if (m_drawn.isNull())
            m_drawn = QIcon(Picture(m_paint, m_side));
        return m_drawn;
    }

    IconPainter m_paint;
    int m_side;
    QIcon m_drawn;
};

} // namespace

QIcon PaintedIcon(IconPainter paint, int side)
{
    return QIcon(new PaintedIconEngine(std::move(paint), side));
}

QIcon DrawnIcon(const IconPainter &paint, int side)
{
    return QIcon(Picture(paint, side));
}

} // namespace tessaly
