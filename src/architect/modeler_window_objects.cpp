// The modeler window's work on tables, links and comment notes.
#include "modeler_window.h"

#include "data_module.h"
#include "model.h"
#include "model_canvas.h"
#include "model_editors.h"
#include "platform/prompt_service.h"

#include <QCursor>
#include <QGraphicsObject>
#include <QScrollBar>

namespace tessaly {
namespace {

// Cascade positions run 8, 16 and so on up to 128, then start again at 8, so each new table steps
// down and right until the run restarts.
constexpr int kFirstCascade = 8;
constexpr int kLastCascade = 128;
constexpr int kCascadeStep = 8;
// A table's own comment note sits this far right of and below the table.
constexpr int kTableCommentOffset = 32;

// Runs an editor on an object just added for it: an object whose editor did
// not confirm it (Cancel, or an error escaping the editor) leaves the model.
template <class T, class Edit, class Remove> bool EditNew(T *object, Edit edit, Remove remove)
{
    // If the editor throws, the object is removed before the error is rethrown, so the model never
    // keeps an object its editor did not confirm; the caller still sees the error.
    bool confirmed = false;
    try {
        confirmed = edit(*object);
    } catch (...) {
        remove(object);
        throw;
    }
    if (!confirmed)
        remove(object);
    return confirmed;
}

// Asks through the data module when there is one; otherwise the prompt service asks, with
// "Warning" passed alongside the question.
bool Confirm(const QString &question)
{
    Tdm *dm = DataModule();
    return dm ? dm->Confirm(question) : Prompts().confirm(question, QStringLiteral("Warning"));
}

} // namespace

// For example, 120 gives 128, while 128 gives 136, which is past the last position, so the result
// is 8.
int NextCascadePosition(int pos)
{
    const int next = pos + kCascadeStep;
    return next > kLastCascade ? kFirstCascade : next;
}

void TfModelerWin::advanceCascade()
{
    m_cascade = NextCascadePosition(m_cascade);
}

// Uses the current cascade position for both left and top and moves the cascade on at once, so a
// cancelled table still uses up its step. The table enters the model hidden.
Ttable *TfModelerWin::newTableRoutine()
{
    auto table = std::make_unique<Ttable>();
    table->id = m_model->newId();
    table->left = m_cascade;
    table->top = m_cascade;
    advanceCascade();
    Ttable *added = m_model->addTable(std::move(table));
    m_canvas->setTableVisible(added, false);
    return added;
}

void TfModelerWin::onAddTable()
{
    // On cancel, EditNew has already removed the table, so returning leaves nothing behind. Only a
    // confirmed table is announced, shown and marks the window modified.
    Ttable *table = newTableRoutine();
    if (!EditNew(
            table, [this](Ttable &t) { return Editors().editTable(this, *m_model, t, 0); },
            [this](Ttable *t) { m_model->removeTable(t); }))
        return;
    m_model->notifyTableChanged(table);
    m_canvas->setTableVisible(table, true);
    setModified(true);
}

void TfModelerWin::onTableProperties(Ttable *table)
{
    if (!Editors().editTable(this, *m_model, *table, 0))
        return;
    m_model->notifyTableChanged(table);
    m_canvas->redrawLinks();
    setModified(true);
}

void TfModelerWin::onDeleteTable(Ttable *table)
{
    if (!Confirm(QStringLiteral("Delete the table and all its references?")))
        return;
    m_model->removeTable(table);
    setModified(true);
}

// A drop onto the same table is ignored. An existing link from master to slave is edited rather
// than duplicated. Otherwise a new link with a fresh id is built outside the model and added only
// once its editor confirms it.
void TfModelerWin::onTableDropped(Ttable *master, Ttable *slave)
{
    if (master == slave)
        return;
    Trel_def *existing = m_model->links().find(master->id, slave->id);
    if (existing) {
        if (!Editors().editLink(this, *m_model, *existing))
            return;
        m_model->notifyLinkChanged(existing);
    } else {
        auto link = std::make_unique<Trel_def>();
        link->id = m_model->newId();
        link->masterTableId = master->id;
        link->slaveTableId = slave->id;
        if (!Editors().editLink(this, *m_model, *link))
            return;
        m_model->addLink(link);
    }
    m_canvas->redrawLinks();
    setModified(true);
}

void TfModelerWin::editLinkById(int32_t linkId)
{
    // A link id that is no longer in the model is ignored silently.
    Trel_def *link = m_model->links().findById(linkId);
    if (!link || !Editors().editLink(this, *m_model, *link))
        return;
    m_model->notifyLinkChanged(link);
    m_canvas->redrawLinks();
    setModified(true);
}

void TfModelerWin::deleteLinkById(int32_t linkId)
{
    const Trel_def *link = m_model->links().findById(linkId);
    if (!link || !Confirm(QStringLiteral("Delete selected reference?")))
        return;
    m_model->removeLink(link);
    m_canvas->redrawLinks();
    setModified(true);
}

// Unlike a table, the note goes into the model before its editor opens and is removed again on
// cancel. Only a confirmed note is sized to its text and advances the cascade.
void TfModelerWin::insertComment(int left, int top, const QString &text)
{
    auto comment = std::make_unique<Tcomment>();
    comment->left = left;
    comment->top = top;
    if (!text.isNull())
        comment->text = text;
    Tcomment *added = m_model->addComment(std::move(comment));
    if (!EditNew(
            added, [this](Tcomment &c) { return Editors().editComment(this, c); },
            [this](Tcomment *c) { m_model->removeComment(c); }))
        return;
    m_model->notifyCommentChanged(added);
    m_canvas->sizeCommentToText(added);
    advanceCascade();
    setModified(true);
}

// For example, a table at (16, 16) gets its note at (48, 48), prefilled with the table's comment.
void TfModelerWin::onTableComment(Ttable *table)
{
    insertComment(table->left + kTableCommentOffset, table->top + kTableCommentOffset, table->comment);
}

void TfModelerWin::onComment()
{
    // At the mouse when it is over the canvas; else (the toolbar, the menu
    // key) at the visible area's corner, so the note is never out of sight.
    QPoint at = m_canvas->viewport()->mapFromGlobal(m_menuOpenedAt.value_or(QCursor::pos()));
    if (!m_canvas->viewport()->rect().contains(at))
        at = QPoint(kFirstCascade, kFirstCascade);
    const QPoint content = m_canvas->contentPos(at);
    // Content coordinates are clamped at zero, so a note never starts before the canvas origin.
    insertComment(std::max(0, content.x()), std::max(0, content.y()), QString());
}

void TfModelerWin::onCommentProperties(Tcomment *comment)
{
    if (!Editors().editComment(this, *comment))
        return;
    m_model->notifyCommentChanged(comment);
    m_canvas->sizeCommentToText(comment);
    setModified(true);
}

} // namespace tessaly
