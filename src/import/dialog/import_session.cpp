// do_import's frame around a plug-in's dialog and get_import_items' answer.
#include "import_session.h"

#include "import_dialog.h"
#include "import_rows.h"
#include "platform/handle.h"
#include "window_utils.h"

#include <QString>
#include <cstring>

namespace tessaly::import {

namespace {

// The manager's reason for a refusal, where it leaves failures to the
// import; an empty sender where it shows its own error dialog.
RefusalReason RefusalOverCallback(suite::ImportCallback callback, intptr_t context)
{
    if (!callback || callback(context, suite::import_command::kReportsErrors, nullptr) != 1)
        return {};
    return [callback, context] {
        char buffer[2048] = {};
        suite::ImportMessage message{suite::kImportMessageMagic, sizeof(suite::ImportMessage), buffer,
                                     int32_t(sizeof buffer)};
        callback(context, suite::import_command::kLastError, reinterpret_cast<const char *>(&message));
        buffer[sizeof buffer - 1] = '\0';
        return QString::fromUtf8(buffer);
    };
}

} // namespace

ImportChannel CallbackChannel(suite::ImportCallback callback, intptr_t context)
{
    ImportChannel channel;
    channel.send = [callback, context](const QByteArray &sql) {
        // QByteArray keeps a NUL after its data; the engine never puts one inside.
        return callback && callback(context, suite::import_command::kRunSql, sql.constData()) != 0;
    };
    channel.sendRows = RowsOverCallback(callback, context);
    channel.refusal = RefusalOverCallback(callback, context);
    channel.ended = [callback, context](const QString &target) {
        if (callback)
            callback(context, suite::import_command::kImportEnded, target.toUtf8().constData());
    };
    return channel;
}

int32_t RunImportDialog(intptr_t owner, suite::ImportCallback callback, intptr_t context, int32_t item,
                        const DialogFactory &makeDialog)
{
    // Nothing may escape into the manager's C call: errors go to the log.
    RunGuarded([&] {
        std::unique_ptr<ImportDialog> dialog = makeDialog(item, CallbackChannel(callback, context), LiveWidget(owner));
        if (!dialog)
            return;
        dialog->start();
        dialog->exec();
    });
    return 0;
}

int32_t AnswerImportItem(char *buffer, const char *caption, int32_t count)
{
    if (!buffer)
        return count;
    const QByteArray text = caption ? QByteArray(caption) : QByteArray();
    int length = std::min<int>(text.size(), suite::kImportItemTextSize - 1);
    // Never end on half a UTF-8 character: step back over continuation bytes.
    while (length > 0 && length < text.size() && (uchar(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(buffer, text.constData(), size_t(length));
    buffer[length] = '\0';
    return count;
}

} // namespace tessaly::import
