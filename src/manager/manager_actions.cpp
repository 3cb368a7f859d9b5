/*
 * Creates every QAction of the manager main window from two tables and decides which are enabled.
 * The constructor walks kActions, storing each new action in its ManagerActions member through a
 * pointer to member, then adds the eight trigger actions; all collects every action in that order.
 * ApplyActionStates derives each action's enabled state from a SelectionState and skips those
 * tagged kAlwaysEnabledTag or above.
 */
#include "manager_actions.h"

#include "window_utils.h"
#include "manager_icons.h"

#include <QAction>
#include <QKeySequence>
#include <utility>

namespace tessaly {
namespace {

// One table row: the member that receives the action, its object name, caption, hint, tag and icon
// key.
struct ActionText {
    // A pointer to a ManagerActions member, so the constructor can store each action without
    // naming it.
    QAction *ManagerActions::*member;
    const char *name;
    const char *caption;
    const char *hint;
    // kAlwaysEnabledTag keeps the action out of ApplyActionStates; 0 leaves it to the rules.
    int tag;
    // Key for ActionIcon; an empty string means no icon.
    const char *icon;
};

// Captions and hints as the user sees them.
const ActionText kActions[] = {
    {&ManagerActions::actConnect, "actConnect", "Connect", "", kAlwaysEnabledTag, "connect"},
    {&ManagerActions::actCancelConnect, "actCancelConnect", "Cancel", "", kAlwaysEnabledTag, "cancel"},
    {&ManagerActions::actLogin, "actLogin", "Connect to database", "Connect to database", kAlwaysEnabledTag, "login"},
    {&ManagerActions::actRefresh, "actRefresh", "Refresh database", "Refresh (reload) database.", 0, "refresh"},
    {&ManagerActions::actGoSQL, "actGoSQL", "SQL command", "Go to SQL window.", 0, "sql"},
    {&ManagerActions::actNewTable, "actNewTable", "Create new table", "Create new table", 0, "new-table"},
    {&ManagerActions::actRenameTable, "actRenameTable", "Rename selected table", "Rename selected table.", 0,
     "rename"},
    {&ManagerActions::actCreateIndex, "actCreateIndex", "Create new Index", "Create new Index.", 0, "new-index"},
    {&ManagerActions::actDropCreate, "actDropCreate", "Edit selected object", "Edit selected object.", 0, "edit"},
    {&ManagerActions::actDrop, "actDrop", "Drop selected object", "Drop selected object.", 0, "drop"},
    {&ManagerActions::actModifyTable, "actModifyTable", "Modify selected Table", "Modify selected Table", 0,
     "modify-table"},
    {&ManagerActions::actModifyView, "actModifyView", "Modify selected View", "Modify selected View", 0,
     "modify-view"},
    {&ManagerActions::actModifyTrigger, "actModifyTrigger", "Modify selected Trigger", "Modify selected Trigger", 0,
     "modify-trigger"},
    {&ManagerActions::actModifyIndex, "actModifyIndex", "Modify selected Index", "Modify selected Index", 0,
     "modify-index"},
    {&ManagerActions::actSQLbuider, "actSQLbuider", "SQL builder (create view)",
     "Create select SQL command (or Create View)...", 0, "builder"},
    {&ManagerActions::actSelectTableView, "actSelectTableView", "Select from selected table or view",
     "Select from selected table or view", 0, "select"},
    {&ManagerActions::actSelectMaster, "actSelectMaster", "Show master table", "Show master table.", 0, "master"},
    {&ManagerActions::actSelectTableInfo, "actSelectTableInfo", "Show selected table info",
     "Show selected table info.", 0, "info"},
    {&ManagerActions::actSelectIndexInfo, "actSelectIndexInfo", "Show selected index info",
     "Show selected index info.", 0, "info"},
    {&ManagerActions::actNewRec, "actNewRec", "Append new record", "Append new record.", 0, "rec-new"},
    {&ManagerActions::actEditRec, "actEditRec", "Edit selected field", "Edit selected field.", 0, "rec-edit"},
    {&ManagerActions::actDeleteRec, "actDeleteRec", "Delete selected record", "Delete selected record.", 0,
     "rec-delete"},
    {&ManagerActions::actEmptyTable, "actEmptyTable", "Empty table", "Empty table", 0, "empty"},
    {&ManagerActions::actBlob, "actBlob", "Show blob data", "Show blob data", 0, "blob"},
    {&ManagerActions::actGetInsertSQL, "actGetInsertSQL", "Get data as insert SQL commands",
     "Get data as insert SQL commands...", 0, "insert-sql"},
    {&ManagerActions::actExportData, "actExportData", "Export data as Insert SQL commands",
     "Export data as Insert SQL commands.", 0, "export"},
    {&ManagerActions::actExportDataXML, "actExportDataXML", "Export data to XML", "Export data to XML", 0, "export"},
    {&ManagerActions::actExportDataCSV, "actExportDataCSV", "Export data to CSV", "Export data to CSV", 0, "export"},
    {&ManagerActions::actExportDBSchema, "actExportDBSchema", "Export database schema", "Export database schema", 0,
     "schema"},
    {&ManagerActions::actMenu, "actMenu", "Menu", "Menu.", 0, ""},
};

struct TriggerText {
    const char *name;
    const char *caption;
};

// The index is the template kind, used as each action's tag and icon kind: 0 is Before Delete, 7
// is Instead Of.
const TriggerText kTriggers[8] = {
    {"actNewTriggerBeforeDelete", "Create new Trigger - Before Delete"},
    {"actNewTriggerAfterDelete", "Create new Trigger - After Delete"},
    {"actNewTriggerBeforeInsert", "Create new Trigger - Before Insert"},
    {"actNewTriggerAfterInsert", "Create new Trigger - After Insert"},
    {"actNewTriggerBeforeUpdate", "Create new Trigger - Before Update"},
    {"actNewTriggerAfterUpdate", "Create new Trigger - After Update"},
    {"actNewTriggerUpdateOf", "Create new Trigger - Update Of..."},
    {"actNewTriggerInsteadOf", "Create new Trigger - Instead Of..."},
};

QAction *NewAction(QObject *owner, const char *name, const QString &caption, const QString &hint, int tag)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    // An empty hint makes the tool tip fall back to the caption, while the status tip stays empty.
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setStatusTip(hint);
    SetActionTag(action, tag);
    return action;
}

} // namespace

ManagerActions::ManagerActions(QObject *owner)
{
    for (const ActionText &text : kActions) {
        QAction *action = NewAction(owner, text.name, QString::fromLatin1(text.caption),
                                    QString::fromLatin1(text.hint), text.tag);
        // Tests for an empty icon key, as actMenu has.
        if (*text.icon)
            action->setIcon(ActionIcon(QString::fromLatin1(text.icon)));
        // Stores the new action in the member named by the row.
        this->*text.member = action;
        all << action;
    }
    actMenu->setShortcut(QKeySequence(Qt::Key_F8));
    for (int kind = 0; kind < 8; ++kind) {
        const QString caption = QString::fromLatin1(kTriggers[kind].caption);
        // A full stop is added unless the caption already ends in "...": "Create new Trigger -
        // Before Delete" gets one, "Create new Trigger - Update Of..." is left as it is.
        const QString hint = caption.endsWith(QStringLiteral("...")) ? caption : caption + u'.';
        // The trigger kind, 0 to 7, doubles as the tag.
        newTrigger[size_t(kind)] = NewAction(owner, kTriggers[kind].name, caption, hint, kind);
        newTrigger[size_t(kind)]->setIcon(TriggerIcon(kind));
        all << newTrigger[size_t(kind)];
    }
}

// Example: a table with a rowid is open, the grid has rows and the selected field is not a blob,
// so append, edit and delete are on; if the field is a blob, edit goes off while blob and delete
// stay on.
void ApplyActionStates(const ManagerActions &actions, const SelectionState &state)
{
    const int a = state.a;
    const int b = state.b;
    // A table's rows; only a table with a rowid takes record edits.
    const bool tableRows = a == 1 && state.datasetOpen;
    const bool newRec = tableRows && !state.datasetReadOnly;
    const bool blob = newRec && state.blobField;
    const bool editRec = newRec && !state.datasetEmpty && !blob;
    // Actions not listed here only follow state.live.
    const std::pair<QAction *, bool> refined[] = {
        {actions.actModifyTable, a == 1},
        {actions.actModifyView, a == 2},
        {actions.actModifyTrigger, a == 3},
        {actions.actModifyIndex, a == 4},
        {actions.actExportData, a == 1},
        {actions.actExportDataXML, a == 1 || a == 2},
        {actions.actExportDataCSV, a == 1 || a == 2},
        {actions.actSelectTableView, b == 1 || b == 2},
        {actions.actSelectTableInfo, b == 1},
        {actions.actSelectIndexInfo, b == 4},
        {actions.actDrop, b >= 1 && b <= 4},
        {actions.actDropCreate, b >= 1 && b <= 4},
        {actions.actNewRec, newRec},
        {actions.actBlob, blob},
        {actions.actEditRec, editRec},
        {actions.actDeleteRec, editRec || blob},
        {actions.actGetInsertSQL, newRec && !state.datasetEmpty},
        {actions.actEmptyTable, newRec && !state.datasetEmpty},
    };
    // Each action is set once, to where it ends: switching one off and on
    // again would update every button and menu entry that shows it twice.
    for (QAction *action : actions.all) {
        if (ActionTag(action) >= kAlwaysEnabledTag)
            continue;
        // Starts from the connection state; a matching entry can only turn it off, never on.
        bool enabled = state.live;
        for (const auto &[refinedAction, on] : refined) {
            if (refinedAction == action)
                enabled = enabled && on;
        }
        action->setEnabled(enabled);
    }
}

} // namespace tessaly
