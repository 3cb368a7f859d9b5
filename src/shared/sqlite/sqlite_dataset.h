#pragma once

#include "sqlite/sqlite_field.h"
#include "sqlite/sqlite_statement.h"

#include <QString>
#include <vector>

namespace tessaly {

class SqliteConnection;

// What the query and table datasets share: the bound connection, the typed
// flag, the field list and a current row. Errors throw SqliteError.
class SqliteDataset {
public:
    virtual ~SqliteDataset();
    SqliteDataset(const SqliteDataset &) = delete;
    SqliteDataset &operator=(const SqliteDataset &) = delete;

    // Binds the dataset to conn (closing it first); nullptr unbinds.
    void setConnection(SqliteConnection *conn);
    SqliteConnection *connection() const { return m_connection; }
    bool typed() const { return m_typed; }
    void setTyped(bool typed) { m_typed = typed; }

    virtual void open() = 0;
    virtual void close() = 0;
    // The connection is closing: drop every statement without using it.
    void invalidate() { close(); }
    bool isOpen() const { return m_open; }
    virtual bool isTable() const { return false; }

    virtual void first() = 0;
    virtual void next() = 0;
    bool eof() const
    {
        settle();
        return m_eof;
    }
    bool bof() const
    {
        settle();
        return m_bof;
    }
    bool isEmpty() const { return !m_open || (eof() && bof()); }

    const std::vector<SqliteField> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Index of the field of that name (ASCII case ignored), -1 when none.
    int fieldIndex(const QString &name) const;
    // Values of the current row; a null value when there is no row.
    virtual SqlValue value(int field) const = 0;
    QString text(int field) const { return value(field).text(); }
    QString text(const QString &name) const;

protected:
    SqliteDataset() = default;
    // Reads what an open dataset put off until it is asked for.
    virtual void settle() const {}

    SqliteConnection *m_connection = nullptr;
    bool m_typed = true;
    bool m_open = false;
    mutable bool m_eof = true;
    mutable bool m_bof = true;
    std::vector<SqliteField> m_fields;
};

// Any SQL text run as a forward cursor over its first statement; first()
// runs it again, so walking a result twice keeps nothing in memory.
class SqliteQuery final : public SqliteDataset {
public:
    SqliteQuery() = default;
    ~SqliteQuery() override;

    QString sql() const { return m_sql; }
    void setSql(const QString &sql) { m_sql = sql; }
    // Values bound to the statement's parameters at open.
    void setParameters(const std::vector<SqlValue> &values) { m_parameters = values; }

    void open() override;
    // Opens over a statement prepared elsewhere, which it takes over; the
    // SQL text stays as it was.
    void openPrepared(SqliteStatement &&statement);
    void close() override;
    void first() override;
    void next() override;
    SqlValue value(int field) const override;
    // SQLite's text of a column of the current row, valid until the next move.
    QByteArray rawText(int field) const;
    // The storage class of a column of the current row and, for a number,
    // its value, read without making a text of it.
    SqlValue::Type rawType(int field) const;
    int64_t rawInteger(int field) const;
    double rawReal(int field) const;
    // Bytes of a text or BLOB column of the current row (a number is turned
    // into text first).
    int rawSize(int field) const;

private:
    void start();

    QString m_sql;
    std::vector<SqlValue> m_parameters;
    SqliteStatement m_statement;
    bool m_atFirst = false;
};

} // namespace tessaly
