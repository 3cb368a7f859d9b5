// The link layout of the canvas: connector lines, routed round the panels,
// and their buttons follow the panels, laid out once per burst of model
// signals and at every step of a drag.
#include "canvas_constants.h"
#include "comment_note_item.h"
#include "link_item.h"
#include "link_layout.h"
#include "link_route.h"
#include "model.h"
#include "model_canvas.h"
#include "table_panel_item.h"

#include <QGraphicsScene>

#include <utility>

namespace tessaly {

using namespace canvas;

namespace {
constexpr int kBulkChange = 32;
}

void ModelCanvas::scheduleLayout(const Trel_def *link)
{
    m_dirtyLinks.insert(link);
    queueLayout();
}

// One pass after a burst of model signals: the dirty links and the scroll range.
void ModelCanvas::queueLayout()
{
    if (m_layoutQueued)
        return;
    m_layoutQueued = true;
    // A posted call, so it runs before the paint the same changes asked for.
    QMetaObject::invokeMethod(this, &ModelCanvas::runLayout, Qt::QueuedConnection);
}

void ModelCanvas::scheduleTableLinks(const Ttable *table)
{
    for (Trel_def *link : m_model.links().linksOfTable(table->id))
        scheduleLayout(link);
}

void ModelCanvas::scheduleLinksNear(const QRect &rect)
{
    if (rect.isEmpty())
        return;
    const QRect reach = rect.adjusted(-kRouteMargin, -kRouteMargin, kRouteMargin, kRouteMargin);
    for (const auto &[link, items] : m_links) {
        if (items.line->isVisible() && items.line->path().boundingRect().adjusted(0, 0, 1, 1).intersects(reach))
            scheduleLayout(link);
    }
}

void ModelCanvas::redrawLinks()
{
    m_layoutAll = true;
    runLayout();
}

// Runs a pending layout now; the lookups answer for the model as it is.
void ModelCanvas::flushLayout()
{
    if (m_layoutQueued || m_layoutAll || !m_dirtyLinks.isEmpty())
        runLayout();
}

void ModelCanvas::runLayout()
{
    if (!std::exchange(m_layoutQueued, false) && !m_layoutAll && m_dirtyLinks.isEmpty())
        return; // a flush ran it already
    const bool all = std::exchange(m_layoutAll, false);
    const QSet<const Trel_def *> dirty = std::exchange(m_dirtyLinks, {});
    if (all || !dirty.isEmpty()) {
        const PanelRects rects = panelRects();
        // In list order, as the lines were always drawn.
        for (const auto &link : m_model.links().items()) {
            if (all || dirty.contains(link.get()))
                layoutLink(link.get(), rects);
        }
    }
    m_addedItems = 0;
    updateSceneRect();
}

// Past a handful of new items the whole view is repainted at once: the
// view's region of small updates costs more than it saves then.
void ModelCanvas::noteAddedItems(int count)
{
    const bool wasBulk = m_addedItems > kBulkChange;
    m_addedItems += count;
    if (!wasBulk && m_addedItems > kBulkChange)
        m_scene->update();
}

// The first panel that carries the id, as the model lists the tables.
TablePanelItem *ModelCanvas::panelById(int32_t tableId)
{
    if (m_panelIdsStale) {
        m_panelById.clear();
        for (const auto &table : m_model.tables()) {
            auto it = m_panels.find(table.get());
            if (it != m_panels.end() && !m_panelById.contains(table->id))
                m_panelById.insert(table->id, it->second);
        }
        m_panelIdsStale = false;
    }
    return m_panelById.value(tableId, nullptr);
}

ModelCanvas::LinkItems &ModelCanvas::createLinkItems(Trel_def *link, const Ttable &master, const Ttable &slave)
{
    LinkItems &items = m_links[link];
    if (items.line)
        return items;
    items.line = new LinkLineItem();
    items.button = new LinkButtonItem(link->id);
    // The pairs as they are now; later edits of the pairs leave it.
    items.button->setToolTip(PlainToolTip(LinkPairsText(master, slave, *link)));
    connect(items.button, &LinkButtonItem::clicked, this,
            [this](LinkButtonItem *button) { postToOwner(kOpLinkProperties, button->linkId()); });
    connect(items.button, &LinkButtonItem::menuRequested, this, &ModelCanvas::showLinkMenu);
    m_scene->addItem(items.line);
    m_scene->addItem(items.button);
    noteAddedItems(2);
    return items;
}

// Hidden panels (a new table while its editor runs) stand in no line's way.
ModelCanvas::PanelRects ModelCanvas::panelRects() const
{
    PanelRects rects;
    rects.rects.reserve(m_panels.size());
    for (const auto &[table, panel] : m_panels) {
        rects.index.emplace(panel, rects.rects.size());
        rects.rects.push_back(panel->isVisible() ? panel->geometry() : QRect());
    }
    rects.router = std::make_unique<LinkRouter>(rects.rects);
    return rects;
}

void ModelCanvas::layoutLink(Trel_def *link, const PanelRects &rects)
{
    TablePanelItem *master = panelById(link->masterTableId);
    TablePanelItem *slave = panelById(link->slaveTableId);
    if (!master || !slave) {
        if (auto it = m_links.find(link); it != m_links.end()) {
            it->second.line->hide();
            it->second.button->hide();
        }
        return;
    }
    LinkItems &items = createLinkItems(link, *master->table(), *slave->table());
    const std::size_t from = rects.index.at(master);
    const std::size_t to = rects.index.at(slave);
    LinkRoute route;
    if (master->isVisible() && slave->isVisible()) {
        route = rects.router->route(from, to, link->lineOffset);
    } else { // a hidden end still needs its rectangle to route from
        std::vector<QRect> panels = rects.rects;
        panels[from] = master->geometry();
        panels[to] = slave->geometry();
        route = RouteLink(panels, from, to, link->lineOffset);
    }
    items.line->setPath(route.points, LinkLineColour(link->lineOffset));
    items.line->show();
    items.button->show();
    const LinkButtonPlace place = PlaceLinkButton(slave->geometry(), route);
    items.button->setPos(place.topLeft);
    items.button->setGlyph(place.glyph);
}

QRectF ModelCanvas::contentRect() const
{
    const_cast<ModelCanvas *>(this)->flushLayout();
    return itemsRect();
}

QRectF ModelCanvas::itemsRect() const
{
    QRectF rect;
    auto take = [&rect](const QGraphicsItem *item) {
        if (item->isVisible())
            rect |= item->sceneBoundingRect();
    };
    for (const auto &[table, panel] : m_panels)
        take(panel);
    for (const auto &[comment, note] : m_notes)
        take(note);
    for (const auto &[link, items] : m_links) {
        take(items.line);
        take(items.button);
    }
    return rect;
}

// The scroll range reaches every item and always the origin.
void ModelCanvas::updateSceneRect()
{
    const QRectF content = itemsRect().adjusted(0, 0, kContentMargin, kContentMargin);
    m_scene->setSceneRect(content.united(QRectF(0, 0, 1, 1)));
}

QGraphicsObject *ModelCanvas::buttonOf(const Trel_def *link) const
{
    const_cast<ModelCanvas *>(this)->flushLayout();
    auto it = m_links.find(link);
    return it == m_links.end() ? nullptr : it->second.button;
}

QGraphicsObject *ModelCanvas::lineOf(const Trel_def *link) const
{
    const_cast<ModelCanvas *>(this)->flushLayout();
    auto it = m_links.find(link);
    return it == m_links.end() ? nullptr : it->second.line;
}

// The panel's own lines and those it now blocks or no longer blocks follow
// it at every step of a drag.
void ModelCanvas::onPanelGeometryChanging(TablePanelItem *panel)
{
    const Ttable &table = *panel->table();
    const QRect before = m_dragRects.value(panel, QRect(table.left, table.top, table.width, table.height));
    const QRect now = panel->geometry();
    m_dragRects.insert(panel, now);
    scheduleTableLinks(&table);
    scheduleLinksNear(before);
    scheduleLinksNear(now);
    flushLayout();
}

void ModelCanvas::onPanelGeometryEdited(TablePanelItem *panel)
{
    const Ttable &table = *panel->table();
    const QRect started(table.left, table.top, table.width, table.height);
    m_dragRects.remove(panel);
    panel->storeGeometry();
    scheduleTableLinks(&table);
    scheduleLinksNear(started);
    scheduleLinksNear(panel->geometry());
    flushLayout();
    Q_EMIT tableGeometryChanged(panel->table());
}

} // namespace tessaly
