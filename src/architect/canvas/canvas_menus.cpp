// The menus of the canvas's items and what their entries and drops ask for.
#include "canvas_constants.h"
#include "comment_note_item.h"
#include "link_item.h"
#include "model.h"
#include "model_canvas.h"
#include "platform/suite_message.h"
#include "table_panel_item.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace tessaly {

using namespace canvas;

namespace {

QMenu *NewMenu(QWidget *parent, const char *name)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QString Text(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

void ModelCanvas::buildMenus()
{
    // The three item menus are built once as children of the canvas. Table entries go through
    // onTableMenu with the signal to emit, and link entries post an operation with the link id
    // remembered when the menu was shown.
    m_tableMenu = NewMenu(this, kTableMenuName);
    m_tableMenu->addAction(Text(kTablePropertiesText), this,
                           [this] { onTableMenu(&ModelCanvas::tablePropertiesRequested); });
    m_tableMenu->addAction(Text(kInsertCommentText), this,
                           [this] { onTableMenu(&ModelCanvas::tableCommentRequested); });
    m_tableMenu->addSeparator();
    m_tableMenu->addAction(Text(kDeleteTableText), this, [this] { onTableMenu(&ModelCanvas::tableDeleteRequested); });

    m_commentMenu = NewMenu(this, kCommentMenuName);
    m_commentMenu->addAction(Text(kCommentPropertiesText), this, [this] {
        // m_menuComment is set by showCommentMenu; while it is null the entry does nothing.
        if (m_menuComment)
            Q_EMIT commentPropertiesRequested(const_cast<Tcomment *>(m_menuComment));
    });
    m_commentMenu->addAction(Text(kDeleteCommentText), this, &ModelCanvas::onDeleteComment);

    m_linkMenu = NewMenu(this, kLinkMenuName);
    m_linkMenu->addAction(Text(kLinkPropertiesText), this, [this] { postToOwner(kOpLinkProperties, m_menuLinkId); });
    m_linkMenu->addAction(Text(kDeleteLinkText), this, [this] { postToOwner(kOpDeleteLink, m_menuLinkId); });
}

void ModelCanvas::setBackgroundMenu(QMenu *menu)
{
    m_backgroundMenu = menu;
}

void ModelCanvas::popUp(QMenu *menu, QPointF scenePos)
{
    // The scene point goes to view coordinates, then to screen coordinates, so the menu opens at
    // the item at any zoom or scroll.
    menu->popup(viewport()->mapToGlobal(mapFromScene(scenePos)));
}

void ModelCanvas::showTableMenu(TablePanelItem *panel, QPointF scenePos)
{
    // The menus act on the table remembered here, not on the panel, when an entry is chosen later.
    m_menuTable = panel->table();
    popUp(m_tableMenu, scenePos);
}

void ModelCanvas::showCommentMenu(CommentNoteItem *note, QPointF scenePos)
{
    m_menuComment = note->comment();
    popUp(m_commentMenu, scenePos);
}

void ModelCanvas::showLinkMenu(LinkButtonItem *button, QPointF scenePos)
{
    m_menuLinkId = button->linkId();
    popUp(m_linkMenu, scenePos);
}

void ModelCanvas::onTableMenu(void (ModelCanvas::*signal)(Ttable *))
{
    // The signal is emitted only while the remembered table still has a panel, since the table may
    // have gone while the menu was open.
    if (m_menuTable && m_panels.contains(m_menuTable))
        Q_EMIT(this->*signal)(const_cast<Ttable *>(m_menuTable));
}

// No question: the note goes at once, and the window counts the change.
void ModelCanvas::onDeleteComment()
{
    // The same check as for tables: the note must still be on the canvas.
    if (!m_menuComment || !m_notes.contains(m_menuComment))
        return;
    // The owner is told of the change before the comment is removed from the model.
    postToOwner(kOpModified, 0);
    m_model.removeComment(m_menuComment);
}

void ModelCanvas::onPanelDropped(TablePanelItem *panel, TablePanelItem *target)
{
    // A drop onto itself, or onto another panel of the same table, emits nothing.
    if (panel != target && panel->table() != target->table())
        Q_EMIT tableDroppedOnTable(panel->table(), target->table());
}

void ModelCanvas::postToOwner(int operation, intptr_t argument) const
{
    PostSuiteMessage(m_owner, operation, argument);
}

void ModelCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    // Items get the event first; the background menu opens only when none accepted it and one was
    // set.
    QGraphicsView::contextMenuEvent(event);
    if (event->isAccepted() || !m_backgroundMenu)
        return;
    event->accept();
    m_backgroundMenu->popup(event->globalPos());
}

} // namespace tessaly
