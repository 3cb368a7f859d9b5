#pragma once
// What do_import does around a plug-in's dialog: keeps the callback for the
// call, parents the dialog to the owner window, runs it modally.
#include "contracts/suite_contract.h"
#include "import_run.h"

#include <functional>
#include <memory>

class QWidget;

namespace tessaly::import {

class ImportDialog;

// Makes the dialog of one item; parent is the owner's window (or null).
using DialogFactory = std::function<std::unique_ptr<ImportDialog>(int item, ImportChannel channel, QWidget *parent)>;

// The channel over the manager's callback: SQL text (kRunSql), rows with
// bound values where the manager takes them (kRunRows) and the end of a run
// (kImportEnded), each with context.
ImportChannel CallbackChannel(suite::ImportCallback callback, intptr_t context);

// The body of do_import: runs the item's dialog modally and returns 0.
int32_t RunImportDialog(intptr_t owner, suite::ImportCallback callback, intptr_t context, int32_t item,
                        const DialogFactory &makeDialog);

// Copies caption into buffer (at most 127 bytes, cut at a character
// boundary, NUL-terminated) and returns count: the body of get_import_items.
int32_t AnswerImportItem(char *buffer, const char *caption, int32_t count);

} // namespace tessaly::import
