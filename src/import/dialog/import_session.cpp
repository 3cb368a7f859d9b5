// Placeholder bodies: do_import's frame lands with the import dialog.
#include "import_session.h"
#include "import_dialog.h"

#include <cstring>

namespace tessaly::import {

ImportChannel CallbackChannel(suite::ImportCallback callback, intptr_t context)
{
    ImportChannel channel;
    channel.send = [callback, context](const QByteArray &sql) {
        return callback(context, suite::import_command::kRunSql, sql.constData()) != 0;
    };
    channel.ended = [callback, context](const QString &target) {
        callback(context, suite::import_command::kImportEnded, target.toUtf8().constData());
    };
    return channel;
}

int32_t RunImportDialog(intptr_t, suite::ImportCallback callback, intptr_t context, int32_t item,
                        const DialogFactory &makeDialog)
{
    std::unique_ptr<ImportDialog> dialog = makeDialog(item, CallbackChannel(callback, context), nullptr);
    dialog->start();
    dialog->exec();
    return 0;
}

int32_t AnswerImportItem(char *buffer, const char *caption, int32_t count)
{
    std::strncpy(buffer, caption, 127);
    buffer[127] = 0;
    return count;
}

} // namespace tessaly::import
