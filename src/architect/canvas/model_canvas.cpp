#include "model_canvas.h"

#include "model.h"

namespace tessaly {

// Placeholder bodies until the canvas lands.
ModelCanvas::ModelCanvas(Tmodel &model, QWidget *parent) : QGraphicsView(parent), m_model(model)
{
    setObjectName(QStringLiteral("ScrollBox"));
}

ModelCanvas::~ModelCanvas() = default;

void ModelCanvas::setOwnerWindow(Handle window)
{
    m_owner = window;
}

void ModelCanvas::setTableVisible(const Ttable *, bool) {}
void ModelCanvas::sizeCommentToText(const Tcomment *) {}
void ModelCanvas::redrawLinks() {}
QGraphicsObject *ModelCanvas::panelOf(const Ttable *) const { return nullptr; }
QGraphicsObject *ModelCanvas::noteOf(const Tcomment *) const { return nullptr; }
QGraphicsObject *ModelCanvas::buttonOf(const Trel_def *) const { return nullptr; }
QPoint ModelCanvas::contentPos(const QPoint &viewportPos) const { return mapToScene(viewportPos).toPoint(); }
QRectF ModelCanvas::contentRect() const { return {}; }
double ModelCanvas::zoom() const { return 1.0; }
void ModelCanvas::setZoom(double) {}
void ModelCanvas::zoomIn() {}
void ModelCanvas::zoomOut() {}
void ModelCanvas::zoomToFit() {}
bool ModelCanvas::exportPng(const QString &, QString *) const { return false; }
bool ModelCanvas::exportSvg(const QString &, QString *) const { return false; }

} // namespace tessaly
