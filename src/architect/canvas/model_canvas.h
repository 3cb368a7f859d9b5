#pragma once

#include "platform/handle.h"

#include <QGraphicsView>
#include <QString>

#include <cstdint>

class QGraphicsObject;

namespace tessaly {

class Tcomment;
class Tmodel;
class Trel_def;
class Ttable;

// The modeler's drawing area over a model: a table panel per table, a note per
// comment, a connector line and a link button per link. It follows the model's
// signals; what needs a dialog or a question goes out through its signals,
// and the link buttons and notes post their suite operations (1, 2, 3) to the
// owner window.
class ModelCanvas : public QGraphicsView {
    Q_OBJECT

public:
    explicit ModelCanvas(Tmodel &model, QWidget *parent = nullptr);
    ~ModelCanvas() override;

    Tmodel &model() const { return m_model; }

    // Where link buttons and notes post their suite operations.
    void setOwnerWindow(Handle window);
    Handle ownerWindow() const { return m_owner; }

    // A new table's panel stays hidden until its editor confirms it.
    void setTableVisible(const Ttable *table, bool visible);
    // Sizes a note to its text and keeps the size.
    void sizeCommentToText(const Tcomment *comment);
    // Lays every connector line and link button out again.
    void redrawLinks();

    // The canvas objects of model objects, found by the tests and the window;
    // nullptr when the object has none. Each carries the object name its
    // kind has ("table_panel", "comment_panel", "link_button").
    QGraphicsObject *panelOf(const Ttable *table) const;
    QGraphicsObject *noteOf(const Tcomment *comment) const;
    QGraphicsObject *buttonOf(const Trel_def *link) const;

    // Content coordinates (the model's, unzoomed) of a point of the viewport.
    QPoint contentPos(const QPoint &viewportPos) const;
    // The bounding rectangle of everything drawn, in content coordinates.
    QRectF contentRect() const;

    // Zoom changes only the view: the model keeps its coordinates.
    double zoom() const;
    void setZoom(double factor);
    void zoomIn();
    void zoomOut();
    void zoomToFit();

    // The whole diagram at zoom 1 as a picture; false with error set on failure.
    bool exportPng(const QString &path, QString *error) const;
    bool exportSvg(const QString &path, QString *error) const;

Q_SIGNALS:
    // The panel menu's items and a body dropped onto another panel.
    void tablePropertiesRequested(tessaly::Ttable *table);
    void tableCommentRequested(tessaly::Ttable *table);
    void tableDeleteRequested(tessaly::Ttable *table);
    void tableDroppedOnTable(tessaly::Ttable *master, tessaly::Ttable *slave);
    // The end of a move or resize, after the model took the new geometry.
    void tableGeometryChanged(tessaly::Ttable *table);
    // The note menu's "Comment properties".
    void commentPropertiesRequested(tessaly::Tcomment *comment);
    void zoomChanged(double factor);

private:
    Tmodel &m_model;
    Handle m_owner = 0;
};

} // namespace tessaly
