#pragma once

#include "sqlite/sqlite_value.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessaly {

class SqliteConnection;
class SqliteStatement;

// One column of a table's primary key, as the key's own index orders and
// compares it.
struct KeyColumn {
    QString name;
    int field = -1; // its index among the table's columns
    QString collation = QStringLiteral("BINARY");
    bool descending = false;
};

// Which row of a table a record is: its rowid, or, in a table without one,
// the values of its primary key. The record editors, the BLOB manager and the
// grid find rows by it; its values are always bound, never written into SQL.
class RowKey {
public:
    RowKey() = default;
    // rowIdName is the name the table answers its rowid under.
    static RowKey byRowId(const QString &rowIdName, int64_t rowid);
    static RowKey byPrimaryKey(std::vector<KeyColumn> columns, std::vector<SqlValue> values);

    bool isValid() const { return !m_rowIdName.isEmpty() || (!m_columns.empty() && m_values.size() == m_columns.size()); }
    bool isRowId() const { return !m_rowIdName.isEmpty(); }
    int64_t rowid() const { return isRowId() ? m_rowid : -1; }
    const std::vector<KeyColumn> &columns() const { return m_columns; }
    const std::vector<SqlValue> &values() const { return m_values; }

    // The condition that finds the row, its values taking ?first, ?first+1 ...:
    // "rowid = ?2", or "\"a b\" COLLATE NOCASE = ?2 AND n COLLATE BINARY = ?3". A NULL
    // key part finds no row: a rowid table's key may hold NULL more than once.
    QString condition(int first) const;
    // The values that condition takes, in order.
    std::vector<SqlValue> parameters() const;
    void bind(SqliteStatement &statement, int first) const;
    // The same row after field took value (a key column edited in place).
    RowKey withValue(int field, const SqlValue &value) const;
    // How the record dialogs name the row: "row ID: 7", or "key: 'one', 2".
    QString label() const;

    friend bool operator==(const RowKey &a, const RowKey &b);

private:
    QString m_rowIdName;
    int64_t m_rowid = -1;
    std::vector<KeyColumn> m_columns;
    std::vector<SqlValue> m_values;
};

// Same storage class and same value, byte for byte.
bool SameValue(const SqlValue &a, const SqlValue &b);

// The columns of table's primary key in the key's order, with the collation
// and direction of its index; empty when the table has none. columnNames are
// the table's columns in order (the fields' indexes).
std::vector<KeyColumn> ReadPrimaryKey(const SqliteConnection &conn, const QString &table,
                                      const std::vector<QString> &columnNames);

// "ORDER BY" terms that walk the rows in the key's index order (or back),
// so the engine reads that index rather than sorting.
QString KeyOrder(const std::vector<KeyColumn> &columns, bool backward = false);
// The condition for the rows after (or before) a key in that order, its
// values taking ?first ...: a row's position is the count of rows before it.
QString KeyBeside(const std::vector<KeyColumn> &columns, int first, bool after);

// The key of the row of table that key finds, with the values as stored (a
// typed '7' stored in an INTEGER column as 7); nullopt when there is none.
std::optional<RowKey> StoredKey(const SqliteConnection &conn, const QString &table, const RowKey &key);

} // namespace tessaly
