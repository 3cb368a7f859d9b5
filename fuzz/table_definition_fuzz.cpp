// Reads arbitrary bytes as a table-definition file (".tdf"). Whatever it
// loads writes back to a file that loads the same rows; the designer's uses
// of the rows (icons, the field dialog's record, the CREATE TABLE text, the
// name map) take any of them.
#include "table_definition.h"
#include "table_sql_parser.h"

using namespace tessaly;
using namespace tessaly::tabledef;

namespace {

bool SameRows(const FieldRows &a, const FieldRows &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        for (int column = 0; column < kColumnCount; ++column) {
            if (a[i].cell(column) != b[i].cell(column))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const DefinitionFile file = ParseDefinitionFile(bytes);
    if (file.ok == !file.error.isEmpty())
        __builtin_trap();
    if (!file.ok)
        return 0;
    if (file.rows.size() > 2000)
        __builtin_trap();
    const QByteArray written = DefinitionFileBytes(file.tableName, file.rows);
    const DefinitionFile again = ParseDefinitionFile(written);
    if (!again.ok || again.tableName != file.tableName || !SameRows(again.rows, file.rows) ||
        DefinitionFileBytes(again.tableName, again.rows) != written)
        __builtin_trap();

    FieldRows edited;
    for (const FieldRow &row : file.rows) {
        if (row.cells.size() > kColumnCount)
            __builtin_trap();
        const int icon = RowIcon(row);
        if (icon != 1 && icon != 10 && icon != 11 && icon != 12)
            __builtin_trap();
        edited << RowFromItem(ItemFromRow(row));
    }
    ParseCreateTable(BuildCreateSQL(file.rows, file.tableName));
    ParseCreateTable(BuildCreateSQL(edited, file.tableName));
    NameMap(file.rows);
    HasPrimaryKey(file.rows);
    return 0;
}
