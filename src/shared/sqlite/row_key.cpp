#include "sqlite/row_key.h"

#include "sql_names.h"
#include "sqlite/sqlite_connection.h"

#include <QStringList>
#include <algorithm>

namespace tessaly {
namespace {

// Longest value text a label shows before it is cut.
constexpr qsizetype kLabelValueLength = 40;

// NULL and numbers are never cut. Blobs become uppercase hex in X'...' and text is quoted; past 40
// characters the text is cut and an ellipsis is appended.
QString LabelValue(const SqlValue &value)
{
    QString text;
    switch (value.type) {
    case SqlValue::Null: return QStringLiteral("NULL");
    case SqlValue::Integer:
    case SqlValue::Float: return value.text();
    case SqlValue::Blob: text = QStringLiteral("X'%1'").arg(QString::fromLatin1(value.bytes.toHex().toUpper())); break;
    case SqlValue::Text: text = QuoteString(value.text()); break;
    }
    return text.size() > kLabelValueLength ? text.left(kLabelValueLength) + QChar(0x2026) : text;
}

// A key column under its index's collation: that is how the key tells rows apart.
QString Compared(const KeyColumn &column)
{
    return QuoteIdentifier(column.name) + QStringLiteral(" COLLATE ") + QuoteIdentifier(column.collation);
}

std::vector<KeyColumn> KeyFromIndex(const SqliteConnection &conn, const QString &table,
                                    const std::vector<QString> &columnNames)
{
    QString index;
    // In index_list, column 3 is the origin, where "pk" marks the index a PRIMARY KEY created, and
    // column 1 is that index's name.
    SqliteStatement list = conn.prepare(QStringLiteral("pragma index_list(%1)").arg(QuoteIdentifier(table)));
    while (list.step()) {
        if (list.columnValue(3).text() == QLatin1String("pk"))
            index = list.columnValue(1).text();
    }
    std::vector<KeyColumn> key;
    // No such index, for example for an INTEGER PRIMARY KEY rowid table: the caller falls back to
    // table_info.
    if (index.isEmpty())
        return key;
    SqliteStatement info = conn.prepare(QStringLiteral("pragma index_xinfo(%1)").arg(QuoteIdentifier(index)));
    while (info.step()) {
        // index_xinfo column 5 is 0 for auxiliary columns that are not part of the key; columns 2,
        // 3 and 4 give the name, the DESC flag and the collation.
        if (info.columnInteger(5) == 0)
            continue;
        KeyColumn column;
        column.name = info.columnValue(2).text();
        column.descending = info.columnInteger(3) != 0;
        column.collation = info.columnValue(4).text();
        if (column.collation.isEmpty())
            column.collation = QStringLiteral("BINARY");
        key.push_back(column);
    }
    for (KeyColumn &column : key) {
        // Names match without regard to case; field stays -1 when the column is not in
        // columnNames.
        for (size_t i = 0; i < columnNames.size() && column.field < 0; ++i) {
            if (columnNames[i].compare(column.name, Qt::CaseInsensitive) == 0)
                column.field = int(i);
        }
    }
    return key;
}

// A primary key without an index of its own: the INTEGER PRIMARY KEY of a
// rowid table (whose rowid names real columns hide).
std::vector<KeyColumn> KeyFromTableInfo(const SqliteConnection &conn, const QString &table,
                                        const std::vector<QString> &columnNames)
{
    std::vector<std::pair<int64_t, KeyColumn>> parts;
    SqliteStatement info = conn.prepare(QStringLiteral("pragma table_info(%1)").arg(QuoteIdentifier(table)));
    while (info.step()) {
        const int64_t part = info.columnInteger(5);
        // table_info column 5 is 0 outside the key, otherwise the column's 1-based position in it.
        if (part <= 0)
            continue;
        KeyColumn column;
        column.name = info.columnValue(1).text();
        for (size_t i = 0; i < columnNames.size() && column.field < 0; ++i) {
            if (columnNames[i].compare(column.name, Qt::CaseInsensitive) == 0)
                column.field = int(i);
        }
        parts.emplace_back(part, column);
    }
    // Sorting by that position puts the columns in key order, not table order.
    std::sort(parts.begin(), parts.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<KeyColumn> key;
    for (auto &part : parts)
        key.push_back(std::move(part.second));
    return key;
}

} // namespace

RowKey RowKey::byRowId(const QString &rowIdName, int64_t rowid)
{
    RowKey key;
    // An empty name falls back to "rowid".
    key.m_rowIdName = rowIdName.isEmpty() ? QStringLiteral("rowid") : rowIdName;
    key.m_rowid = rowid;
    return key;
}

RowKey RowKey::byPrimaryKey(std::vector<KeyColumn> columns, std::vector<SqlValue> values)
{
    RowKey key;
    key.m_columns = std::move(columns);
    key.m_values = std::move(values);
    return key;
}

QString RowKey::condition(int first) const
{
    if (isRowId())
        return QStringLiteral("%1 = ?%2").arg(m_rowIdName).arg(first);
    QStringList terms;
    for (size_t i = 0; i < m_columns.size(); ++i)
        terms << QStringLiteral("%1 = ?%2").arg(Compared(m_columns[i])).arg(first + int(i));
    return terms.join(QStringLiteral(" AND "));
}

std::vector<SqlValue> RowKey::parameters() const
{
    if (isRowId())
        return {SqlValue::fromInteger(m_rowid)};
    return m_values;
}

void RowKey::bind(SqliteStatement &statement, int first) const
{
    const std::vector<SqlValue> values = parameters();
    for (size_t i = 0; i < values.size(); ++i)
        statement.bindValue(first + int(i), values[i]);
}

RowKey RowKey::withValue(int field, const SqlValue &value) const
{
    RowKey changed = *this;
    // The loop is bounded by both vectors; a field outside the key returns an unchanged copy.
    for (size_t i = 0; i < changed.m_columns.size() && i < changed.m_values.size(); ++i) {
        if (changed.m_columns[i].field == field)
            changed.m_values[i] = value;
    }
    return changed;
}

QString RowKey::label() const
{
    if (isRowId())
        return QStringLiteral("row ID: %1").arg(m_rowid);
    QStringList values;
    for (const SqlValue &value : m_values)
        values << LabelValue(value);
    return QStringLiteral("key: ") + values.join(QStringLiteral(", "));
}

bool operator==(const RowKey &a, const RowKey &b)
{
    // A rowid key equals only another rowid key with the same rowid; the rowid names are not
    // compared.
    if (a.isRowId() || b.isRowId())
        return a.isRowId() && b.isRowId() && a.m_rowid == b.m_rowid;
    // Key columns are not compared, only the values, in order, through SameValue.
    if (a.m_values.size() != b.m_values.size())
        return false;
    for (size_t i = 0; i < a.m_values.size(); ++i) {
        if (!SameValue(a.m_values[i], b.m_values[i]))
            return false;
    }
    return true;
}

bool SameValue(const SqlValue &a, const SqlValue &b)
{
    // Integer 7 and Float 7.0 differ because their types differ; Text and Blob both compare bytes.
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case SqlValue::Null: return true;
    case SqlValue::Integer: return a.integer == b.integer;
    case SqlValue::Float: return a.real == b.real;
    default: return a.bytes == b.bytes;
    }
}

std::vector<KeyColumn> ReadPrimaryKey(const SqliteConnection &conn, const QString &table,
                                      const std::vector<QString> &columnNames)
{
    std::vector<KeyColumn> key = KeyFromIndex(conn, table, columnNames);
    if (key.empty())
        key = KeyFromTableInfo(conn, table, columnNames);
    // Any key column missing from the shown columns empties the key, the same as having no key.
    for (const KeyColumn &column : key) {
        if (column.field < 0)
            return {}; // a key on a column the rows do not show
    }
    return key;
}

QString KeyOrder(const std::vector<KeyColumn> &columns, bool backward)
{
    QStringList terms;
    for (const KeyColumn &column : columns)
        terms << Compared(column) + (column.descending != backward ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return terms.join(QStringLiteral(", "));
}

QString KeyBeside(const std::vector<KeyColumn> &columns, int first, bool after)
{
    // (a < ?1) OR (a = ?1 AND b < ?2) OR ... for the rows before, ">" for
    // those after, turned round on a descending column; the first column's
    // range in front lets the engine seek into the key's index.
    const auto beyond = [after](const KeyColumn &column) {
        // Example: after on an ascending column gives " > "; after on a descending column gives "
        // < ".
        return after != column.descending ? QStringLiteral(" > ") : QStringLiteral(" < ");
    };
    QStringList alternatives;
    QStringList equalSoFar;
    for (size_t i = 0; i < columns.size(); ++i) {
        const QString compared = Compared(columns[i]);
        const QString parameter = QStringLiteral("?%1").arg(first + int(i));
        // Example for columns a and b, ascending, first 1, after: "(a > ?1) OR (a = ?1 AND b >
        // ?2)", each name written with its COLLATE clause.
        QStringList terms = equalSoFar;
        terms << compared + beyond(columns[i]) + parameter;
        alternatives << u'(' + terms.join(QStringLiteral(" AND ")) + u')';
        equalSoFar << compared + QStringLiteral(" = ") + parameter;
    }
    // With no columns the condition "0" matches no row.
    if (columns.empty())
        return QStringLiteral("0");
    // chopped(1) drops the trailing blank of " > ", so the result is " >= ?1"; this range is put
    // in front of the alternatives.
    const QString range = Compared(columns[0]) + beyond(columns[0]).chopped(1) + QStringLiteral("= ?%1").arg(first);
    return range + QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) + u')';
}

std::optional<RowKey> StoredKey(const SqliteConnection &conn, const QString &table, const RowKey &key)
{
    if (!key.isValid())
        return std::nullopt;
    QStringList names;
    for (const KeyColumn &column : key.columns())
        names << QuoteIdentifier(column.name);
    // A rowid key selects the constant 1 only to test that the row exists.
    const QString selected = key.isRowId() ? QStringLiteral("1") : names.join(QStringLiteral(", "));
    SqliteStatement statement = conn.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(selected, QuoteIdentifier(table), key.condition(1)));
    key.bind(statement, 1);
    if (!statement.step())
        return std::nullopt;
    // A rowid has nothing to normalise, so the key comes back unchanged.
    if (key.isRowId())
        return key;
    std::vector<SqlValue> values;
    // The selected columns follow key.columns(), so the values line up with them.
    for (int i = 0; i < statement.columnCount(); ++i)
        values.push_back(statement.columnValue(i));
    return RowKey::byPrimaryKey(key.columns(), std::move(values));
}

} // namespace tessaly
