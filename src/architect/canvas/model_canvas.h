#pragma once

#include "platform/handle.h"

#include <QGraphicsView>
#include <QHash>
#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QGraphicsObject;
class QMenu;

namespace tessaly {

class Tcomment;
class Tmodel;
class Trel_def;
class Ttable;
class CommentNoteItem;
class LinkButtonItem;
class LinkLineItem;
class LinkRouter;
class TablePanelItem;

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

    // A new table's panel stays hidden until its editor confirms it. Panels
    // show when their table is added (a model read from a file shows whole);
    // the window hides a new table's panel while its editor runs.
    void setTableVisible(const Ttable *table, bool visible);
    // Sizes a note to its text and keeps the size.
    void sizeCommentToText(const Tcomment *comment);
    // Lays every connector line and link button out again; only what moved
    // is repainted.
    void redrawLinks();

    // The canvas objects of model objects, found by the tests and the window;
    // nullptr when the object has none. Each carries the object name its
    // kind has ("table_panel", "comment_panel", "link_button").
    QGraphicsObject *panelOf(const Ttable *table) const;
    QGraphicsObject *noteOf(const Tcomment *comment) const;
    QGraphicsObject *buttonOf(const Trel_def *link) const;
    // The link's connector line ("link_line"); nullptr when it has none.
    QGraphicsObject *lineOf(const Trel_def *link) const;

    // Shown on a right click where no panel, note or button is.
    void setBackgroundMenu(QMenu *menu);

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

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct LinkItems {
        LinkLineItem *line = nullptr;
        LinkButtonItem *button = nullptr;
    };

    void connectModel();
    void buildMenus();
    void addPanel(Ttable *table);
    void removePanel(const Ttable *table);
    void addNote(Tcomment *comment);
    void removeNote(const Tcomment *comment);
    void removeLinkItems(const Trel_def *link);
    void clearItems();

    // The panels' rectangles as the router sees them, and which is whose.
    struct PanelRects {
        std::vector<QRect> rects;
        std::unordered_map<const TablePanelItem *, std::size_t> index;
        std::unique_ptr<LinkRouter> router;
    };

    void scheduleLayout(const Trel_def *link);
    void scheduleTableLinks(const Ttable *table);
    // Links whose lines pass near rect: a panel that came, went or moved
    // there may be in their way or may have made room.
    void scheduleLinksNear(const QRect &rect);
    void queueLayout();
    void noteAddedItems(int count);
    void flushLayout();
    void runLayout();
    PanelRects panelRects() const;
    void layoutLink(Trel_def *link, const PanelRects &rects);
    LinkItems &createLinkItems(Trel_def *link, const Ttable &master, const Ttable &slave);
    TablePanelItem *panelById(int32_t tableId);
    QRectF itemsRect() const;
    void updateSceneRect();

    void onPanelGeometryChanging(TablePanelItem *panel);
    void onPanelGeometryEdited(TablePanelItem *panel);
    void onPanelDropped(TablePanelItem *panel, TablePanelItem *target);
    void showTableMenu(TablePanelItem *panel, QPointF scenePos);
    void showCommentMenu(CommentNoteItem *note, QPointF scenePos);
    void showLinkMenu(LinkButtonItem *button, QPointF scenePos);
    void popUp(QMenu *menu, QPointF scenePos);
    void onTableMenu(void (ModelCanvas::*signal)(tessaly::Ttable *));
    void onDeleteComment();
    void postToOwner(int operation, intptr_t argument) const;
    void zoomBy(double factor);

    Tmodel &m_model;
    Handle m_owner = 0;
    QGraphicsScene *m_scene;
    std::unordered_map<const Ttable *, TablePanelItem *> m_panels;
    std::unordered_map<const Tcomment *, CommentNoteItem *> m_notes;
    std::unordered_map<const Trel_def *, LinkItems> m_links;

    // Links wait for one layout pass after a burst of model signals.
    QSet<const Trel_def *> m_dirtyLinks;
    bool m_layoutAll = false;
    bool m_layoutQueued = false;
    int m_addedItems = 0;
    QHash<int32_t, TablePanelItem *> m_panelById;
    bool m_panelIdsStale = true;
    // Where each panel being dragged was at the last step of the drag.
    QHash<const TablePanelItem *, QRect> m_dragRects;

    QMenu *m_tableMenu = nullptr;
    QMenu *m_commentMenu = nullptr;
    QMenu *m_linkMenu = nullptr;
    QMenu *m_backgroundMenu = nullptr;
    const Ttable *m_menuTable = nullptr;
    const Tcomment *m_menuComment = nullptr;
    int32_t m_menuLinkId = 0;

    double m_zoom = 1.0;
};

} // namespace tessaly
