// The CSV import plug-in's two exports.
#include "csv_dialog.h"
#include "import_session.h"

// The index is ignored, so every index is answered with the one item "CSV file".
extern "C" __attribute__((visibility("default"))) int32_t get_import_items(char *buffer, int32_t /*index*/)
{
    return tessaly::import::AnswerImportItem(buffer, "CSV file", 1);
}

extern "C" __attribute__((visibility("default"))) int32_t do_import(intptr_t owner, tessaly::suite::ImportCallback callback,
                                                                    intptr_t context, int32_t index)
{
    using namespace tessaly::import;
    // The factory is called with the item, the channel and the parent, and builds the CSV dialog
    // behind the common ImportDialog pointer.
    return RunImportDialog(owner, callback, context, index, [](int item, ImportChannel channel, QWidget *parent) {
        return std::unique_ptr<ImportDialog>(std::make_unique<CsvImportDialog>(item, std::move(channel), parent));
    });
}
