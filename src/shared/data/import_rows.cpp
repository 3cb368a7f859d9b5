// Rows an import plug-in sends with bound values: one prepared INSERT, run
// once per row, so a million-row import parses its SQL once per batch.
#include "data/module_core.h"

#include "contracts/suite_contract.h"

namespace tessaly {
namespace {

// The batch as the plug-in built it, or null when it is not one.
const suite::ImportRows *ImportRowsOf(const char *text)
{
    const auto *rows = reinterpret_cast<const suite::ImportRows *>(text);
    if (!rows || rows->magic != suite::kImportRowsMagic || rows->structSize < sizeof(suite::ImportRows) || !rows->sql
        || rows->columns < 0 || rows->rows < 0
        || (rows->rows > 0 && rows->columns > 0 && !rows->values))
        return nullptr;
    return rows;
}

void BindImportRow(SqliteStatement &statement, const suite::ImportValue *row, int columns)
{
    for (int i = 0; i < columns; ++i) {
        const suite::ImportValue &value = row[i];
        const int index = i + 1;
        if (value.size < 0)
            throw SqliteError(QStringLiteral("A value of the import has a negative size."));
        // Empty text and empty BLOBs stay empty values, not NULL.
        const QByteArray bytes = value.bytes && value.size > 0 ? QByteArray::fromRawData(value.bytes, value.size)
                                                               : QByteArray("");
        switch (value.type) {
        case suite::ImportValue::Integer: statement.bindInteger(index, value.integer); break;
        case suite::ImportValue::Real: statement.bindReal(index, value.real); break;
        case suite::ImportValue::Text: statement.bindText(index, bytes); break;
        case suite::ImportValue::Blob: statement.bindBlob(index, bytes); break;
        default: statement.bindNull(index); break;
        }
    }
}

} // namespace

bool TdmCore::ExecImportRows(SqliteConnection *conn, const char *batch, bool quiet)
{
    const suite::ImportRows *rows = ImportRowsOf(batch);
    if (!rows) {
        fail(conn, QStringLiteral("SQL command error:"),
             QStringLiteral("The import sent its rows in a form this program does not take."), quiet);
        return false;
    }
    const auto insertRows = [rows](SqliteStatement &statement) {
        for (int row = 0; row < rows->rows; ++row) {
            BindImportRow(statement, rows->values + qsizetype(row) * rows->columns, rows->columns);
            statement.step();
            statement.reset();
        }
    };
    return ExecPrepared(conn, QByteArray(rows->sql), insertRows, QStringLiteral("SQL command error:"), quiet);
}

} // namespace tessaly
