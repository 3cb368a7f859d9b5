// Reading the schema of a database through the engine's pragma functions.
#include "model_from_database_parts.h"

#include "script_gen.h"
#include "sqlite/sqlite_connection.h"

#include <QRegularExpression>

#include <limits>

namespace tessaly::fromdb {
namespace {

QString Text(const SqliteStatement &statement, int column)
{
    return statement.columnValue(column).text();
}

bool IsNull(const SqliteStatement &statement, int column)
{
    return statement.columnValue(column).isNull();
}

// Runs a statement prepared once with the object's name bound to ?1.
class PragmaQuery {
public:
    // Prepares its statement once; each run resets it and binds the name again, returning the same
    // statement, so its rows must be read before the next run of this query.
    PragmaQuery(const SqliteConnection &connection, const char *sql)
        : m_statement(connection.prepare(QString::fromLatin1(sql)))
    {
    }
    SqliteStatement &run(const QString &name)
    {
        m_statement.reset();
        m_statement.bindText(1, name.toUtf8());
        return m_statement;
    }

private:
    SqliteStatement m_statement;
};

// Shadow tables of virtual tables belong to them; engines before 3.37 do not
// say which they are.
QSet<QString> ShadowTables(const SqliteConnection &connection)
{
    QSet<QString> names;
    try {
        SqliteStatement list = connection.prepare(
            QStringLiteral("SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'shadow'"));
        while (list.step())
            names.insert(Text(list, 0).toLower());
    } catch (const SqliteError &) {
    }
    return names;
}

bool IsVirtual(const QString &sql)
{
    // simplified collapses whitespace, so "CREATE   VIRTUAL" also matches.
    return sql.simplified().startsWith(QStringLiteral("CREATE VIRTUAL"), Qt::CaseInsensitive);
}

// The text a text column stores for a number literal. The engine itself
// turns the number into text, as its form of a real is its own; a hex
// literal is no number to its text conversion and is worked out here.
std::optional<QString> NumberAsStoredText(PragmaQuery &asText, const QString &literal)
{
    // "-0x10" gives "-16" and "0xFFFFFFFFFFFFFFFF" gives "-1". More than 16 hex digits fail the
    // conversion; a negative literal whose value wraps to the lowest 64-bit integer is refused, as
    // negating it would overflow.
    static const QRegularExpression hex(QStringLiteral("^([+-]?)0[xX]([0-9a-fA-F]+)$"));
    const QRegularExpressionMatch match = hex.match(literal);
    if (match.hasMatch()) {
        bool ok = false;
        // Beyond 63 bits the digits wrap around, as the engine reads them.
        const qint64 value = qint64(match.captured(2).toULongLong(&ok, 16));
        const bool negative = match.captured(1) == QLatin1String("-");
        if (!ok || (negative && value == std::numeric_limits<qint64>::min()))
            return std::nullopt;
        return QString::number(negative ? -value : value);
    }
    // Other literals go through the CAST query; no row or a NULL gives no value.
    SqliteStatement &row = asText.run(literal);
    if (!row.step() || IsNull(row, 0))
        return std::nullopt;
    return Text(row, 0);
}

void ReadColumns(PragmaQuery &query, PragmaQuery &asText, TableInfo &table)
{
    SqliteStatement &rows = query.run(table.name);
    while (rows.step()) {
        ColumnInfo column;
        // Positions follow the select of the columns query in ReadSchema: 1 name, 2 type, 3
        // notnull, 4 default, 5 pk, 6 hidden.
        column.name = Text(rows, 1);
        column.type = Text(rows, 2);
        column.notNull = rows.columnInteger(3) != 0;
        if (!IsNull(rows, 4))
            column.defaultText = Text(rows, 4);
        column.primaryKey = int(rows.columnInteger(5));
        column.hidden = int(rows.columnInteger(6));
        table.columns.append(column);
    }
    for (ColumnInfo &column : table.columns) {
        const QString literal = column.defaultText.value_or(QString()).trimmed();
        // Only a text-affinity column with a number literal as default gets a stored text; the
        // extra query runs after all column rows are read.
        if (HasTextAffinity(column.type) && IsNumberLiteral(literal))
            column.storedDefault = NumberAsStoredText(asText, literal);
    }
}

void ReadIndexColumns(PragmaQuery &query, IndexInfo &index)
{
    SqliteStatement &rows = query.run(index.name);
    while (rows.step()) {
        if (rows.columnInteger(5) == 0) // the row id an index carries along
            continue;
        // Among key columns, a negative cid or a NULL name marks an expression, and that place
        // gets no column name.
        if (rows.columnInteger(1) < 0 || IsNull(rows, 2))
            index.onExpression = true;
        else
            index.columns.append(Text(rows, 2));
        // One descending column flags the whole index.
        if (rows.columnInteger(3) != 0)
            index.descending = true;
    }
}

void ReadIndexes(PragmaQuery &list, PragmaQuery &columns, TableInfo &table)
{
    {
        SqliteStatement &rows = list.run(table.name);
        while (rows.step()) {
            IndexInfo index;
            index.name = Text(rows, 1);
            index.unique = rows.columnInteger(2) != 0;
            index.origin = Text(rows, 3);
            index.partial = rows.columnInteger(4) != 0;
            table.indexes.append(index);
        }
    }
    // pragma_index_list lists the newest index first.
    std::reverse(table.indexes.begin(), table.indexes.end());
    // Columns are read after the list is done, with the second query.
    for (IndexInfo &index : table.indexes)
        ReadIndexColumns(columns, index);
}

void ReadForeignKeys(PragmaQuery &query, TableInfo &table)
{
    SqliteStatement &rows = query.run(table.name);
    // Rows come ordered by id and seq; a new key starts whenever id changes, and the empty check
    // starts the first one: ids 0, 0, 1 give two keys, the first with two columns.
    int64_t current = -1;
    while (rows.step()) {
        const int64_t id = rows.columnInteger(0);
        if (id != current || table.foreignKeys.isEmpty()) {
            ForeignKeyInfo key;
            key.parent = Text(rows, 2);
            key.onUpdate = Text(rows, 5);
            key.onDelete = Text(rows, 6);
            table.foreignKeys.append(key);
            current = id;
        }
        table.foreignKeys.last().from.append(Text(rows, 3));
        // A NULL parent column is kept as an empty entry so from and to stay the same length.
        table.foreignKeys.last().to.append(IsNull(rows, 4) ? QString() : Text(rows, 4));
    }
    // pragma_foreign_key_list lists the last declared key first.
    std::reverse(table.foreignKeys.begin(), table.foreignKeys.end());
}

// A view whose tables or columns have gone cannot be read any more.
bool ViewCompiles(const SqliteConnection &connection, const QString &name)
{
    // Any SqliteError from preparing or stepping the probe counts as a view that does not compile;
    // the row itself is not looked at.
    try {
        SqliteStatement probe = connection.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
        probe.bindText(1, name.toUtf8());
        probe.step();
        return true;
    } catch (const SqliteError &) {
        return false;
    }
}

} // namespace

SchemaInfo ReadSchema(const SqliteConnection &connection, Notes &notes)
{
    SchemaInfo schema;
    const QSet<QString> shadows = ShadowTables(connection);
    QStringList views;
    {
        SqliteStatement objects = connection.prepare(
            QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY rowid"));
        while (objects.step()) {
            const QString type = Text(objects, 0);
            const QString name = Text(objects, 1);
            const QString sql = Text(objects, 2);
            // Every index name is recorded, whatever its table; of tables, sqlite_ internal ones
            // are skipped, virtual ones noted and shadow ones dropped without a note; other types
            // are skipped.
            if (type == QLatin1String("index"))
                schema.indexNames.insert(name.toLower());
            else if (type == QLatin1String("view"))
                views.append(name);
            else if (type == QLatin1String("trigger"))
                notes.add(QStringLiteral("Triggers left out"), name);
            else if (type != QLatin1String("table") || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                continue;
            else if (IsVirtual(sql))
                notes.add(QStringLiteral("Virtual tables left out"), name);
            else if (!shadows.contains(name.toLower()))
                schema.tables.append(TableInfo{name, sql, {}, {}, {}});
        }
    }
    // Each view is noted under one of two kinds, by whether it still compiles.
    for (const QString &view : views) {
        notes.add(ViewCompiles(connection, view) ? QStringLiteral("Views left out")
                                                 : QStringLiteral("Views that no longer compile left out"),
                  view);
    }

    // table_xinfo rather than table_info, so hidden and generated columns are listed with their
    // hidden value.
    PragmaQuery columns(connection, "SELECT cid, name, type, \"notnull\", dflt_value, pk, hidden "
                                    "FROM pragma_table_xinfo(?1) ORDER BY cid");
    // Times one keeps a real as a real: "0.50" is 0.5, "1e3" is 1000.0.
    PragmaQuery numberAsText(connection, "SELECT CAST(?1 * 1 AS TEXT)");
    PragmaQuery indexList(connection, "SELECT seq, name, \"unique\", origin, partial FROM pragma_index_list(?1)");
    PragmaQuery indexColumns(connection, "SELECT seqno, cid, name, \"desc\", coll, key "
                                         "FROM pragma_index_xinfo(?1) ORDER BY seqno");
    // The ordering keeps each key's columns together and in order, which ReadForeignKeys relies
    // on.
    PragmaQuery foreignKeys(connection, "SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete "
                                        "FROM pragma_foreign_key_list(?1) ORDER BY id, seq");
    // Every table reuses the same prepared statements.
    for (TableInfo &table : schema.tables) {
        ReadColumns(columns, numberAsText, table);
        ReadIndexes(indexList, indexColumns, table);
        ReadForeignKeys(foreignKeys, table);
    }
    return schema;
}

} // namespace tessaly::fromdb
