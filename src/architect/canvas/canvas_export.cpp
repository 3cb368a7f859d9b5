/*
 * Renders a rectangle of a graphics scene into a PNG image or an SVG drawing and stores it through
 * QSaveFile, so the file at the path is replaced only when the write commits. Both exporters paint
 * the source rectangle onto a target of the same size at the origin, then commit. Each failure
 * goes through Fail, which fills the optional error text and returns false.
 */
#include "canvas_export.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace tessaly {

namespace {

bool Fail(QString *error, const QString &path, const QString &reason)
{
    if (error)
        *error = QStringLiteral("The picture cannot be saved to \"%1\": %2").arg(path, reason);
    return false;
}

bool OpenTarget(QSaveFile &file, QString *error)
{
    if (file.open(QIODevice::WriteOnly))
        return true;
    return Fail(error, file.fileName(), file.errorString());
}

bool Commit(QSaveFile &file, QString *error)
{
    if (file.commit())
        return true;
    return Fail(error, file.fileName(), file.errorString());
}

QRectF Target(const QRectF &source)
{
    return QRectF(QPointF(0, 0), source.size());
}

} // namespace

bool ExportScenePng(QGraphicsScene &scene, const QRectF &source, const QString &path, QString *error)
{
    QImage image(source.size().toSize(), QImage::Format_RGB32);
    // A null image means none could be made at this size, for example an empty source, so nothing
    // is opened or written.
    if (image.isNull())
        return Fail(error, path, QStringLiteral("the diagram is too large for a picture."));
    {
        // The block ends the painter before the image is saved, so all painting is done by then.
        QPainter painter(&image);
        scene.render(&painter, Target(source), source);
    }
    QSaveFile file(path);
    if (!OpenTarget(file, error))
        return false;
    if (!image.save(&file, "PNG")) {
        // Cancelling leaves any existing file at the path as it was.
        file.cancelWriting();
        return Fail(error, path, file.errorString());
    }
    return Commit(file, error);
}

bool ExportSceneSvg(QGraphicsScene &scene, const QRectF &source, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!OpenTarget(file, error))
        return false;
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(source.size().toSize());
    // The view box starts at 0,0 like the Target rectangle the scene is rendered into.
    generator.setViewBox(Target(source));
    generator.setTitle(QStringLiteral("Database model"));
    {
        // The generator finishes its document when this painter ends at the block's close, which
        // must come before Commit.
        QPainter painter;
        if (!painter.begin(&generator)) {
            file.cancelWriting();
            return Fail(error, path, file.errorString());
        }
        scene.render(&painter, Target(source), source);
    }
    return Commit(file, error);
}

} // namespace tessaly
