#pragma once
// The manager's side of the import callback for the import benches: SQL
// text through the data module's ExecSQL, row batches through ExecImportRows,
// exactly as the manager window answers commands 0 and 3.
#include "data/module_core.h"
#include "import_rows.h"
#include "import_run.h"

namespace tessaly::bench {

struct ManagerSide {
    TdmCore &dm;
    SqliteConnection &conn;

    static int32_t Callback(intptr_t context, uint32_t command, const char *text)
    {
        auto *side = reinterpret_cast<ManagerSide *>(context);
        switch (command) {
        case suite::import_command::kRunSql:
            return text && side->dm.ExecSQL(&side->conn, QString::fromUtf8(text), false) ? 1 : 0;
        case suite::import_command::kRunRows:
            return !text || side->dm.ExecImportRows(&side->conn, text) ? 1 : 0;
        default:
            return 0;
        }
    }

    // Fills the request's senders as the plug-ins' channel does over the callback.
    void connect(import::ImportRequest &request)
    {
        const intptr_t context = reinterpret_cast<intptr_t>(this);
        request.send = [context](const QByteArray &sql) {
            return Callback(context, suite::import_command::kRunSql, sql.constData()) != 0;
        };
        request.sendRows = import::RowsOverCallback(&Callback, context);
    }
};

} // namespace tessaly::bench
