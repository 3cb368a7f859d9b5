/*
 * Gives batches of source rows to the manager's callback as typed values, not as SQL text.
 * RowsOverCallback first asks the callback whether it takes kRunRows, and returns a sender only on
 * an answer of 1; otherwise the copy writes SQL text.
 */
#include "import_rows.h"

namespace tessaly::import {
namespace {

suite::ImportValue ValueOf(const SourceCell &cell)
{
    // Starts as a NULL with zeroed fields, which a Null cell keeps.
    suite::ImportValue value{suite::ImportValue::Null, 0, 0, 0, nullptr};
    switch (cell.type) {
    case SourceCell::Type::Integer:
        value.type = suite::ImportValue::Integer;
        value.integer = cell.integer;
        break;
    case SourceCell::Type::Real:
        value.type = suite::ImportValue::Real;
        value.real = cell.real;
        break;
    case SourceCell::Type::Text:
    case SourceCell::Type::Exact:
    case SourceCell::Type::Blob:
        value.type = cell.type == SourceCell::Type::Blob ? suite::ImportValue::Blob : suite::ImportValue::Text;
        value.size = int32_t(cell.bytes.size());
        // The pointer borrows cell.bytes, so the values stay valid only while cells lives, which
        // covers the callback call.
        value.bytes = cell.bytes.constData();
        break;
    case SourceCell::Type::Null:
        break;
    }
    return value;
}

} // namespace

RowSender RowsOverCallback(suite::ImportCallback callback, intptr_t context)
{
    // A probe with no data: only an answer of 1 means the manager takes bound rows.
    if (!callback || callback(context, suite::import_command::kRunRows, nullptr) != 1)
        return {};
    return [callback, context](const QByteArray &insertSql, int columns, const std::vector<SourceCell> &cells) {
        std::vector<suite::ImportValue> values;
        values.reserve(cells.size());
        for (const SourceCell &cell : cells)
            values.push_back(ValueOf(cell));
        const suite::ImportRows rows{suite::kImportRowsMagic, sizeof(suite::ImportRows), insertSql.constData(), columns,
                                     columns > 0 ? int32_t(cells.size() / size_t(columns)) : 0, values.data()};
        return callback(context, suite::import_command::kRunRows, reinterpret_cast<const char *>(&rows)) != 0;
    };
}

} // namespace tessaly::import
