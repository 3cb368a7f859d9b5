// The canvas as a view: zoom by wheel and keys, and the picture exports.
#include "canvas_constants.h"
#include "canvas_export.h"
#include "model_canvas.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace tessaly {

using namespace canvas;

double ModelCanvas::zoom() const
{
    return m_zoom;
}

void ModelCanvas::setZoom(double factor)
{
    // Clamping first means a request past either limit settles on the limit, and a repeat at the
    // limit then changes nothing and emits no signal.
    factor = qBound(kMinZoom, factor, kMaxZoom);
    if (qFuzzyCompare(factor, m_zoom))
        return;
    m_zoom = factor;
    // The whole view transform is replaced by a uniform scale, so any other transform set on the
    // view is dropped.
    setTransform(QTransform::fromScale(factor, factor));
    Q_EMIT zoomChanged(factor);
}

void ModelCanvas::zoomBy(double factor)
{
    setZoom(m_zoom * factor);
}

void ModelCanvas::zoomIn()
{
    zoomBy(kZoomStep);
}

void ModelCanvas::zoomOut()
{
    // Zooming out divides by the same step, so in then out returns to the same zoom unless a limit
    // clamped it on the way.
    zoomBy(1.0 / kZoomStep);
}

// The whole scroll range, which holds the origin and every item, fits.
void ModelCanvas::zoomToFit()
{
    // flushLayout() runs before sceneRect() is read, so the fit is measured on the scroll range
    // that call leaves in place.
    flushLayout();
    const QRectF whole = sceneRect();
    const QSizeF room = viewport()->size();
    // The smaller ratio makes both sides fit: room 800×600 over a 1600×600 range gives min(0.5,
    // 1.0) = 0.5, which setZoom then clamps to the zoom limits.
    setZoom(qMin(room.width() / whole.width(), room.height() / whole.height()));
    centerOn(whole.center());
}

QPoint ModelCanvas::contentPos(const QPoint &viewportPos) const
{
    return mapToScene(viewportPos).toPoint();
}

void ModelCanvas::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // Only the sign of the vertical delta counts: each Ctrl+wheel event zooms exactly one step,
    // however large the delta.
    const int steps = event->angleDelta().y();
    if (steps > 0)
        zoomIn();
    else if (steps < 0)
        zoomOut();
    event->accept();
}

void ModelCanvas::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Plus:
        // Ctrl with = also zooms in, so the plus key works without Shift.
        case Qt::Key_Equal:
            zoomIn();
            return;
        case Qt::Key_Minus:
            zoomOut();
            return;
        default:
            break;
        }
    }
    QGraphicsView::keyPressEvent(event);
}

static QRectF ExportRect(const QRectF &content)
{
    // The content is grown by the margin on every side and rounded out to whole pixels, so both
    // exports share the same picture area.
    return content.adjusted(-kContentMargin, -kContentMargin, kContentMargin, kContentMargin).toAlignedRect();
}

bool ModelCanvas::exportPng(const QString &path, QString *error) const
{
    return ExportScenePng(*m_scene, ExportRect(contentRect()), path, error);
}

bool ModelCanvas::exportSvg(const QString &path, QString *error) const
{
    return ExportSceneSvg(*m_scene, ExportRect(contentRect()), path, error);
}

} // namespace tessaly
