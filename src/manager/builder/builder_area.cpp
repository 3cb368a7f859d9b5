/*
 * BuilderArea is a fixed-size canvas whose child widgets are table panels and join items, tracked
 * in m_panels and m_joins. Lookups, snapshots and pointer checks go through these vectors, so a
 * pointer no longer listed is ignored. Panels and joins are removed from the vectors first, then
 * hidden and deleted later. The join editor is dismissed whenever its join goes away. snapshot()
 * turns the current panels and joins into a builder::Layout, which the builder helpers use to
 * orient, load and label joins. redrawJoins repositions the join items after each change and keeps
 * the editor and chooser on top.
 */
#include "builder_area.h"

#include "join_editor.h"
#include "platform/tick_clock.h"
#include "table_chooser.h"

#include <QPainter>
#include <QRandomGenerator>

namespace tessaly {
namespace {

const QColor kAreaColour(200, 200, 200);
constexpr int kFirstPlace = 8;
constexpr int kPlaceSpread = 64;

// Erases the first match only. Returning false lets callers tell whether the item was still
// listed.
template <class T> bool Remove(std::vector<T *> &items, T *item)
{
    const auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end())
        return false;
    items.erase(found);
    return true;
}

} // namespace

BuilderArea::BuilderArea(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DrawArea"));
    setFixedSize(kSide, kSide);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kAreaColour);
    setPalette(palette);

    m_chooser = new TableChooser(this);
    m_editor = new JoinEditor(this);
    connect(m_editor, &JoinEditor::accepted, this, &BuilderArea::onJoinAccepted);
    connect(m_editor, &JoinEditor::deleteRequested, this, &BuilderArea::onJoinDeleted);
    connect(m_editor, &JoinEditor::exchangeRequested, this, &BuilderArea::onJoinExchanged);
}

// The children go with the widget; nothing may reach them through the lists then.
BuilderArea::~BuilderArea()
{
    m_editor->dismiss();
    m_joins.clear();
    m_panels.clear();
}

TTablePanel *BuilderArea::master() const
{
    // The first panel with isMaster set, or null if there is none.
    for (TTablePanel *panel : m_panels) {
        if (panel->isMaster())
            return panel;
    }
    return nullptr;
}

TTablePanel *BuilderArea::panel(const QString &id) const
{
    for (TTablePanel *panel : m_panels) {
        if (panel->id() == id)
            return panel;
    }
    return nullptr;
}

TJoinItem *BuilderArea::joinAt(intptr_t address) const
{
    // Only addresses are compared and the argument is never dereferenced, so a pointer to an item
    // that is gone yields null.
    for (TJoinItem *item : m_joins) {
        if (reinterpret_cast<intptr_t>(item) == address)
            return item;
    }
    return nullptr;
}

TTablePanel *BuilderArea::addPanel(const QString &table, const QStringList &columns)
{
    m_lastId = NextId(m_lastId);
    // m_panels.empty() is true only for the first panel added. The id is the decimal text of
    // m_lastId.
    auto *panel = new TTablePanel(this, table, QString::number(m_lastId), m_panels.empty(), this);
    panel->setColumns(columns);
    QRandomGenerator *random = QRandomGenerator::global();
    // bounded(64) returns 0–63, so each axis lands between 8 and 71.
    panel->move(kFirstPlace + random->bounded(kPlaceSpread), kFirstPlace + random->bounded(kPlaceSpread));
    m_panels.push_back(panel);
    connect(panel, &TTablePanel::closeRequested, this, &BuilderArea::closePanel);
    connect(panel, &TTablePanel::geometryChanged, this, &BuilderArea::redrawJoins);
    panel->show();
    panel->raise();
    m_editor->raise();
    redrawJoins();
    panel->list()->setFocus();
    return panel;
}

bool BuilderArea::assignId(TTablePanel *panel, const QString &id)
{
    // An empty id is refused, and so is an id held by another panel. Giving a panel its own id
    // again succeeds.
    if (id.isEmpty() || (this->panel(id) && this->panel(id) != panel))
        return false;
    panel->setId(id);
    bool numeric = false;
    const uint32_t value = id.toUInt(&numeric);
    // A numeric id raises m_lastId, so later generated ids continue from it. Example: assigning
    // "12" while m_lastId is 3 sets it to 12.
    if (numeric)
        m_lastId = std::max(m_lastId, value);
    return true;
}

void BuilderArea::closePanel(TTablePanel *panel)
{
    // A panel already closed is ignored, so a second request does nothing.
    if (std::find(m_panels.begin(), m_panels.end(), panel) == m_panels.end())
        return;
    // The loop iterates over a copy, because destroyJoin erases from m_joins.
    const std::vector<TJoinItem *> joins = m_joins;
    for (TJoinItem *item : joins) {
        if (item->touches(panel))
            destroyJoin(item);
    }
    Remove(m_panels, panel);
    panel->hide();
    // Its close button may be the one being clicked.
    panel->deleteLater();
    // Closing the master closes every other panel. The master is already out of m_panels, so it is
    // not closed twice.
    if (panel->isMaster())
        closeAll();
    redrawJoins();
}

void BuilderArea::closeAll()
{
    // Each call removes the front panel, so the loop ends.
    while (!m_panels.empty())
        closePanel(m_panels.front());
}

TJoinItem *BuilderArea::makeJoin(int type, TTablePanel *source, const QString &sourceColumn, TTablePanel *target,
                                 const QString &targetColumn)
{
    return addJoin(builder::OrientJoin(snapshot(), type, source->id(), sourceColumn, target->id(), targetColumn));
}

void BuilderArea::loadJoins(const std::vector<builder::BuilderFile::JoinRecord> &records)
{
    for (const builder::Join &join : builder::LoadedJoins(snapshot(), records))
        addJoin(join);
    redrawJoins();
}

TJoinItem *BuilderArea::addJoin(const builder::Join &join)
{
    const TTablePanel *left = panel(join.leftId);
    const TTablePanel *joined = panel(join.joinedId);
    // A join whose left, joined or owner id names no current panel is dropped, and null is
    // returned.
    if (!left || !joined || !panel(join.ownerId))
        return nullptr;
    auto *item = new TJoinItem(this, join);
    // Named as it was made: from its owner, the panel it was dragged from or
    // the file's left panel, to the other one.
    const bool fromLeft = join.ownerId == join.leftId;
    item->setToolTip(fromLeft ? builder::JoinToolTip(join.type, left->table(), join.leftColumn, joined->table(),
                                                     join.joinedColumn)
                              : builder::JoinToolTip(join.type, joined->table(), join.joinedColumn, left->table(),
                                                     join.leftColumn));
    // The item is captured by pointer. openJoinEditor checks that it is still listed before using
    // it.
    connect(item, &TJoinItem::clicked, this, [this, item] { openJoinEditor(item); });
    m_joins.push_back(item);
    item->show();
    redrawJoins();
    return item;
}

void BuilderArea::destroyJoin(TJoinItem *item)
{
    // The editor must never act on a join that is gone.
    if (m_editor->item() == item)
        m_editor->dismiss();
    // A second destroy of the same item stops here after the editor check.
    if (!Remove(m_joins, item))
        return;
    item->hide();
    item->deleteLater();
}

void BuilderArea::openJoinEditor(TJoinItem *item)
{
    if (!joinAt(reinterpret_cast<intptr_t>(item)))
        return;
    m_editor->open(item, builder::JoinLabel(snapshot(), item->join()));
}

void BuilderArea::redrawJoins()
{
    for (TJoinItem *item : m_joins)
        item->placeBetweenPanels();
    m_editor->raise();
    m_chooser->raise();
    update();
}

TTablePanel *BuilderArea::focusedPanel() const
{
    // The search walks up from the focused widget and stops at this area. A panel no longer in
    // m_panels gives null.
    for (QWidget *widget = window()->focusWidget(); widget && widget != this; widget = widget->parentWidget()) {
        if (auto *panel = qobject_cast<TTablePanel *>(widget))
            return std::find(m_panels.begin(), m_panels.end(), panel) != m_panels.end() ? panel : nullptr;
    }
    return nullptr;
}

builder::Layout BuilderArea::snapshot() const
{
    builder::Layout layout;
    for (const TTablePanel *panel : m_panels)
        layout.panels.push_back({panel->table(), panel->id(), panel->pos(), panel->columns(), panel->ticks()});
    // Each panel's join list in turn, in the order its joins were made.
    for (const TTablePanel *panel : m_panels) {
        for (const TJoinItem *item : m_joins) {
            if (item->join().ownerId == panel->id())
                layout.joins.push_back(item->join());
        }
    }
    return layout;
}

TTablePanel *BuilderArea::draggedPanel(const QMimeData *data) const
{
    const quintptr list = DraggedList(data);
    for (TTablePanel *panel : m_panels) {
        // The drag's list is matched by address against each panel's list; a zero value matches no
        // panel.
        if (list && reinterpret_cast<quintptr>(panel->list()) == list)
            return panel;
    }
    return nullptr;
}

bool BuilderArea::canDropColumn(const QMimeData *data, const TTablePanel *target) const
{
    const TTablePanel *source = draggedPanel(data);
    return source && source != target && !source->selectedColumn().isEmpty();
}

void BuilderArea::dropColumn(const QMimeData *data, TTablePanel *target)
{
    TTablePanel *source = draggedPanel(data);
    if (!source || source == target)
        return;
    const QString targetColumn = target->selectedColumn();
    TJoinItem *item = makeJoin(builder::kInnerJoin, source, source->selectedColumn(), target,
                               targetColumn.isEmpty() ? QStringLiteral("???") : targetColumn);
    if (item)
        openJoinEditor(item);
}

void BuilderArea::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    for (const TJoinItem *item : m_joins) {
        // Joins whose panels are missing are skipped.
        if (!item->left() || !item->joined())
            continue;
        painter.setPen(QPen(item->colour(), 1));
        // The line runs from the top-left corner of one panel to the top-left corner of the other.
        painter.drawLine(item->left()->pos(), item->joined()->pos());
    }
}

void BuilderArea::onJoinAccepted()
{
    TJoinItem *item = m_editor->item();
    // The editor may hold no item; it is dismissed either way.
    if (item)
        item->setType(m_editor->chosenType());
    m_editor->dismiss();
    redrawJoins();
}

void BuilderArea::onJoinDeleted()
{
    if (TJoinItem *item = m_editor->item())
        destroyJoin(item);
    m_editor->dismiss();
    redrawJoins();
}

void BuilderArea::onJoinExchanged()
{
    TJoinItem *item = m_editor->item();
    if (!item)
        return;
    item->exchange();
    // The exchange swaps the join's sides, so the label is rebuilt from a fresh snapshot.
    m_editor->setLabel(builder::JoinLabel(snapshot(), item->join()));
    redrawJoins();
}

} // namespace tessaly
