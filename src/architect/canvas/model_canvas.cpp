/*
 * Keeps the graphics scene in step with the model: one TablePanelItem per table, one
 * CommentNoteItem per comment, and a line and button pair per link, each kept in a map keyed by
 * its model object. Model signals add or remove these items, or mark links and the areas around
 * changed panels for layout through the schedule and queue calls, so that links are laid out later
 * in one pass. Removals take an item out of the scene at once but delete it later, and they also
 * clear any menu or drag state that still points at it. panelOf and noteOf look up items through
 * the same maps.
 */
#include "model_canvas.h"

#include "canvas_constants.h"
#include "comment_note_item.h"
#include "link_item.h"
#include "model.h"
#include "table_panel_item.h"

#include <QGraphicsScene>

namespace tessaly {

using namespace canvas;

// Menus and model connections are set up before the existing tables and comments get items, and
// the first layout then runs at once over every link instead of being queued.
ModelCanvas::ModelCanvas(Tmodel &model, QWidget *parent)
    : QGraphicsView(parent), m_model(model), m_scene(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("ScrollBox"));
    m_scene->setBackgroundBrush(kCanvasColour);
    // Panels move often and a paint asks for a few hundred items at most:
    // a plain list beats keeping a tree of them up to date.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    buildMenus();
    connectModel();
    for (const auto &table : m_model.tables())
        addPanel(table.get());
    for (const auto &comment : m_model.comments())
        addNote(comment.get());
    m_layoutAll = true;
    runLayout();
}

ModelCanvas::~ModelCanvas() = default;

void ModelCanvas::connectModel()
{
    // The new panel's rectangle is read with at(), which works because addPanel has just put the
    // panel into m_panels.
    connect(&m_model, &Tmodel::tableAdded, this, [this](Ttable *table) {
        addPanel(table);
        scheduleTableLinks(table);
        scheduleLinksNear(m_panels.at(table)->geometry());
    });
    connect(&m_model, &Tmodel::tableChanged, this, [this](Ttable *table) {
        // The rectangle is compared before and after refresh. Only a real move or resize schedules
        // the links near both the old and the new rectangle, because lines there may now be
        // blocked or may now have room.
        if (auto it = m_panels.find(table); it != m_panels.end()) {
            const QRect before = it->second->geometry();
            it->second->refresh();
            if (it->second->geometry() != before) {
                scheduleLinksNear(before);
                scheduleLinksNear(it->second->geometry());
            }
        }
        // Set even when the table has no panel, together with scheduling the table's own links.
        m_panelIdsStale = true;
        scheduleTableLinks(table);
        queueLayout();
    });
    connect(&m_model, &Tmodel::tableRemoved, this, &ModelCanvas::removePanel);
    connect(&m_model, &Tmodel::linkAdded, this, &ModelCanvas::scheduleLayout);
    connect(&m_model, &Tmodel::linkChanged, this, &ModelCanvas::scheduleLayout);
    // A removed link has its items taken away at once rather than being scheduled for layout.
    connect(&m_model, &Tmodel::linkRemoved, this, &ModelCanvas::removeLinkItems);
    connect(&m_model, &Tmodel::commentAdded, this, &ModelCanvas::addNote);
    connect(&m_model, &Tmodel::commentChanged, this, &ModelCanvas::sizeCommentToText);
    connect(&m_model, &Tmodel::commentRemoved, this, &ModelCanvas::removeNote);
    connect(&m_model, &Tmodel::modelCleared, this, &ModelCanvas::clearItems);
}

void ModelCanvas::setOwnerWindow(Handle window)
{
    m_owner = window;
}

void ModelCanvas::addPanel(Ttable *table)
{
    // The panel's signals are connected before it enters the scene, so its first events already
    // reach the canvas.
    auto *panel = new TablePanelItem(table);
    connect(panel, &TablePanelItem::geometryChanging, this, &ModelCanvas::onPanelGeometryChanging);
    connect(panel, &TablePanelItem::geometryEdited, this, &ModelCanvas::onPanelGeometryEdited);
    connect(panel, &TablePanelItem::droppedOn, this, &ModelCanvas::onPanelDropped);
    connect(panel, &TablePanelItem::menuRequested, this, &ModelCanvas::showTableMenu);
    m_scene->addItem(panel);
    m_panels[table] = panel;
    m_panelIdsStale = true;
    noteAddedItems(1);
    queueLayout();
}

// Items go out of the scene at once and are deleted later: the removal may
// come from inside one of their own events.
void ModelCanvas::removePanel(const Ttable *table)
{
    auto it = m_panels.find(table);
    if (it == m_panels.end())
        return;
    // The old rectangle is scheduled before the panel goes, because lines routed around it may now
    // take a shorter way.
    scheduleLinksNear(it->second->geometry());
    // The drag entry is dropped so that no rectangle stays keyed by a panel that will be deleted.
    m_dragRects.remove(it->second);
    m_scene->removeItem(it->second);
    it->second->deleteLater();
    m_panels.erase(it);
    m_panelIdsStale = true;
    // Forgets the table an open panel menu was shown for, so the menu cannot act on a table that
    // is gone.
    if (m_menuTable == table)
        m_menuTable = nullptr;
    queueLayout();
}

void ModelCanvas::addNote(Tcomment *comment)
{
    auto *note = new CommentNoteItem(comment);
    connect(note, &CommentNoteItem::pressed, this, [this] { postToOwner(kOpModified, 0); });
    connect(note, &CommentNoteItem::moved, this, [this] { updateSceneRect(); });
    connect(note, &CommentNoteItem::menuRequested, this, &ModelCanvas::showCommentMenu);
    m_scene->addItem(note);
    m_notes[comment] = note;
    noteAddedItems(1);
    queueLayout();
}

void ModelCanvas::removeNote(const Tcomment *comment)
{
    auto it = m_notes.find(comment);
    if (it == m_notes.end())
        return;
    m_scene->removeItem(it->second);
    it->second->deleteLater();
    m_notes.erase(it);
    if (m_menuComment == comment)
        m_menuComment = nullptr;
    queueLayout();
}

void ModelCanvas::removeLinkItems(const Trel_def *link)
{
    // Taken out of the dirty set even when the link has no items, so that a pending layout pass
    // never reaches a removed link.
    m_dirtyLinks.remove(link);
    auto it = m_links.find(link);
    if (it == m_links.end())
        return;
    // The line and the button are cast to their shared base so that one loop can remove both.
    for (QGraphicsObject *item : {static_cast<QGraphicsObject *>(it->second.line),
                                  static_cast<QGraphicsObject *>(it->second.button)}) {
        m_scene->removeItem(item);
        item->deleteLater();
    }
    m_links.erase(it);
}

void ModelCanvas::clearItems()
{
    // Each removal erases its own map entry, so these loops always take begin() until the map is
    // empty.
    while (!m_links.empty())
        removeLinkItems(m_links.begin()->first);
    while (!m_notes.empty())
        removeNote(m_notes.begin()->first);
    while (!m_panels.empty())
        removePanel(m_panels.begin()->first);
    // Cleared after the loops, which drops whatever the panel removals scheduled through
    // scheduleLinksNear.
    m_dirtyLinks.clear();
    m_layoutAll = false;
    queueLayout();
}

void ModelCanvas::setTableVisible(const Ttable *table, bool visible)
{
    if (auto it = m_panels.find(table); it != m_panels.end()) {
        it->second->setVisible(visible);
        // The panel's rectangle is rescheduled because showing or hiding it can open or close a
        // way for nearby lines.
        scheduleLinksNear(it->second->geometry());
        queueLayout();
    }
}

void ModelCanvas::sizeCommentToText(const Tcomment *comment)
{
    if (auto it = m_notes.find(comment); it != m_notes.end()) {
        it->second->refresh();
        queueLayout();
    }
}

QGraphicsObject *ModelCanvas::panelOf(const Ttable *table) const
{
    auto it = m_panels.find(table);
    // nullptr for a table that has no panel.
    return it == m_panels.end() ? nullptr : it->second;
}

QGraphicsObject *ModelCanvas::noteOf(const Tcomment *comment) const
{
    auto it = m_notes.find(comment);
    return it == m_notes.end() ? nullptr : it->second;
}

} // namespace tessaly
