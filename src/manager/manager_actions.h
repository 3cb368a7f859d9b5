#pragma once

#include <QList>
#include <array>

class QAction;
class QObject;

namespace tessaly {

// The commands of the manager main window, each a QAction named after its
// command (objectName "actConnect" ...) with its caption, hint, key and tag.
struct ManagerActions {
    QAction *actConnect = nullptr;
    QAction *actCancelConnect = nullptr;
    QAction *actLogin = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actGoSQL = nullptr;
    QAction *actNewTable = nullptr;
    QAction *actRenameTable = nullptr;
    QAction *actCreateIndex = nullptr;
    QAction *actDropCreate = nullptr;
    QAction *actDrop = nullptr;
    QAction *actModifyTable = nullptr;
    QAction *actModifyView = nullptr;
    QAction *actModifyTrigger = nullptr;
    QAction *actModifyIndex = nullptr;
    QAction *actSQLbuider = nullptr;
    QAction *actSelectTableView = nullptr;
    QAction *actSelectMaster = nullptr;
    QAction *actSelectTableInfo = nullptr;
    QAction *actSelectIndexInfo = nullptr;
    QAction *actNewRec = nullptr;
    QAction *actEditRec = nullptr;
    QAction *actDeleteRec = nullptr;
    QAction *actEmptyTable = nullptr;
    QAction *actBlob = nullptr;
    QAction *actGetInsertSQL = nullptr;
    QAction *actExportData = nullptr;
    QAction *actExportDataXML = nullptr;
    QAction *actExportDataCSV = nullptr;
    QAction *actExportDBSchema = nullptr;
    QAction *actMenu = nullptr;
    // actNewTriggerBeforeDelete ... actNewTriggerInsteadOf, by tag (template kind).
    std::array<QAction *, 8> newTrigger{};

    // Every action above, in declaration order.
    QList<QAction *> all;

    explicit ManagerActions(QObject *owner);
};

// What the enabling rules look at: the selection values a and b, and the
// grid's data set.
struct SelectionState {
    bool live = false; // connected, connect panel closed
    int a = 0;
    int b = 0;
    bool datasetOpen = false;
    bool datasetEmpty = true;
    bool datasetReadOnly = false; // a view, or a table without rowid
    bool blobField = false;       // the grid's selected field is of a BLOB kind
};

// Enables every action with a tag below 1000 by the connection state, then
// refines the selection-dependent ones.
void ApplyActionStates(const ManagerActions &actions, const SelectionState &state);

} // namespace tessaly
