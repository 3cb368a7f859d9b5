// The link layout of the canvas: connector lines and buttons follow the
// panels, laid out once per burst of model signals.
#include "canvas_constants.h"
#include "comment_note_item.h"
#include "link_item.h"
#include "link_layout.h"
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
        // In list order, as the lines were always drawn.
        for (const auto &link : m_model.links().items()) {
            if (all || dirty.contains(link.get()))
                layoutLink(link.get());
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

void ModelCanvas::layoutLink(Trel_def *link)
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
    const bool fresh = !m_links.contains(link);
    LinkItems &items = createLinkItems(link, *master->table(), *slave->table());
    const QRect masterRect = master->geometry();
    const QRect slaveRect = slave->geometry();
    const QPolygon path = LinkPath(masterRect, slaveRect, link->lineOffset);
    items.line->setPath(path, LinkLineColour(link->lineOffset));
    items.line->show();
    items.button->show();
    if (fresh) // a new button starts where its line ends
        items.button->setPos(path.last() - QPoint(kLinkButtonSize / 2, kLinkButtonSize / 2));
    if (const auto place = PlaceLinkButton(masterRect, slaveRect, link->lineOffset)) {
        items.button->setPos(place->topLeft);
        items.button->setGlyph(place->glyph);
    }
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

void ModelCanvas::onPanelGeometryEdited(TablePanelItem *panel)
{
    panel->storeGeometry();
    for (Trel_def *link : m_model.links().linksOfTable(panel->table()->id))
        layoutLink(link);
    updateSceneRect();
    Q_EMIT tableGeometryChanged(panel->table());
}

} // namespace tessaly
