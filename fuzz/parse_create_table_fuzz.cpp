// Feeds arbitrary text to the CREATE TABLE reader. Whatever it accepts must
// read the same again when put back together from the parts it reported:
// each column's name, type and constraints, the table constraints and options.
#include "fuzz_text.h"
#include "sql_names.h"
#include "table_sql_parser.h"

using tessaly::ColumnDefinition;
using tessaly::TableDefinition;

namespace {

// SQLite cuts a trailing ALWAYS off a long declared type each time it reads
// one, so such a type written back may lose one more word: only its start holds.
bool SameType(const QString &original, const QString &again)
{
    if (original.endsWith(QLatin1String("always"), Qt::CaseInsensitive) && original.size() >= 16)
        return original.startsWith(again);
    return original == again;
}

bool SameColumn(const ColumnDefinition &a, const ColumnDefinition &b)
{
    return a.name == b.name && SameType(a.type, b.type) && a.checks == b.checks &&
           a.defaultText == b.defaultText && a.collation == b.collation &&
           a.references == b.references && a.primaryKey == b.primaryKey &&
           a.autoincrement == b.autoincrement && a.notNull == b.notNull && a.unique == b.unique &&
           a.generated == b.generated && a.generatedExpression == b.generatedExpression &&
           a.stored == b.stored && a.primaryKeyIndex == b.primaryKeyIndex &&
           a.constraints == b.constraints;
}

QString Rebuilt(const TableDefinition &table)
{
    QStringList elements;
    for (const ColumnDefinition &column : table.columns) {
        QStringList parts = {tessaly::QuoteIdentifier(column.name)};
        if (!column.type.isEmpty())
            parts.append(column.type);
        elements.append((parts + column.constraints).join(u' '));
    }
    elements += table.tableConstraints;
    QStringList options;
    if (table.withoutRowid)
        options.append(QStringLiteral("WITHOUT ROWID"));
    if (table.strict)
        options.append(QStringLiteral("STRICT"));
    return QStringLiteral("CREATE TABLE t (") + elements.join(QStringLiteral(", ")) +
           QStringLiteral(") ") + options.join(QStringLiteral(", "));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);
    const TableDefinition table = tessaly::ParseCreateTable(text);
    if (table.valid == !table.error.isEmpty() || table.valid == table.columns.isEmpty())
        __builtin_trap();
    if (!table.valid)
        return 0;
    const TableDefinition again = tessaly::ParseCreateTable(Rebuilt(table));
    if (!again.valid || again.columns.size() != table.columns.size() ||
        again.tableConstraints != table.tableConstraints || again.withoutRowid != table.withoutRowid ||
        again.strict != table.strict)
        __builtin_trap();
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        if (!SameColumn(table.columns[i], again.columns[i]))
            __builtin_trap();
    }
    return 0;
}
