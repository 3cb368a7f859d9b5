// The feed_fb plug-in's two exports: its import items and one import run.
#include "contracts/suite_contract.h"
#include "fb_connect_dialog.h"
#include "import_session.h"

using namespace tessaly;

// Both exported functions take a zero-based item index; get_import_items answers it into the
// caller's buffer, and do_import runs the dialog for it.
extern "C" __attribute__((visibility("default"))) int32_t get_import_items(char *buffer, int32_t index)
{
    // Index 0 is named "Firebird database" and every other index "InterBase"; do_import opens the
    // same dialog for both.
    return import::AnswerImportItem(buffer, index == 0 ? "Firebird database" : "InterBase", 2);
}

extern "C" __attribute__((visibility("default"))) int32_t do_import(intptr_t owner, suite::ImportCallback callback,
                                                                     intptr_t context, int32_t index)
{
    // The factory hands the item number and the moved channel to TfFBConnect, so one dialog class
    // serves both items.
    return import::RunImportDialog(owner, callback, context, index,
                                   [](int item, import::ImportChannel channel, QWidget *parent) {
                                       return std::unique_ptr<import::ImportDialog>(
                                           new import::TfFBConnect(item, std::move(channel), parent));
                                   });
}
