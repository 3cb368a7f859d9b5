#pragma once

#include <QRectF>
#include <QString>

class QGraphicsScene;

namespace tessaly {

// A part of the scene at zoom 1 as a PNG or SVG file. The file is written
// beside the target and renamed over it, so a failure keeps an old file
// whole; false with the reason in error on failure.
bool ExportScenePng(QGraphicsScene &scene, const QRectF &source, const QString &path, QString *error);
bool ExportSceneSvg(QGraphicsScene &scene, const QRectF &source, const QString &path, QString *error);

} // namespace tessaly
