// The feed_ad plug-in's two exports: its items and the import dialog.
#include "ado_connect.h"
#include "contracts/suite_contract.h"
#include "import_session.h"

extern "C" __attribute__((visibility("default"))) int32_t get_import_items(char *buffer, int32_t index)
{
    const char *caption = index == 0 ? "MS SQL" : index == 1 ? "MS Access" : "ADO";
    return tessaly::import::AnswerImportItem(buffer, caption, 3);
}

extern "C" __attribute__((visibility("default"))) int32_t do_import(intptr_t owner,
                                                                    tessaly::suite::ImportCallback callback,
                                                                    intptr_t context, int32_t index)
{
    using namespace tessaly::import;
    return RunImportDialog(owner, callback, context, index,
                           [](int item, ImportChannel channel, QWidget *parent) -> std::unique_ptr<ImportDialog> {
                               return std::make_unique<TfADOConnect>(item, std::move(channel), parent);
                           });
}
