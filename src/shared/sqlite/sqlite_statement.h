#pragma once

#include "sqlite/sqlite_value.h"

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace tessaly {

class SqliteEngine;

// One prepared statement; finalized when it goes. Errors throw SqliteError
// with the engine's message.
class SqliteStatement {
public:
    SqliteStatement() = default;
    // Prepares the first statement of sql; *tail (when given) receives the
    // byte offset in the UTF-8 text where the next statement starts.
    SqliteStatement(const SqliteEngine *engine, sqlite3 *db, const QByteArray &sql, int *tail = nullptr);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // False for text with nothing to run (blanks, comments).
    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt *handle() const { return m_stmt; }
    const SqliteEngine *engine() const { return m_engine; }

    void bindNull(int index);
    void bindInteger(int index, int64_t value);
    void bindReal(int index, double value);
    void bindText(int index, const QByteArray &utf8);
    void bindBlob(int index, const QByteArray &bytes);
    // The same without a copy: bytes must stay unchanged until the statement
    // is reset or finalized.
    void bindBlobInPlace(int index, const QByteArray &bytes);
    void bindValue(int index, const SqlValue &value);
    // Binds column of source's current row as it is stored, without a copy:
    // valid until source moves on.
    void bindColumn(int index, const SqliteStatement &source, int column);

    // Next row: true while rows come, false when done.
    bool step();
    void reset();
    void finalize();

    // Result columns: more than none means the statement returns rows.
    int columnCount() const;
    // 0 for a plain statement, 1 for EXPLAIN, 2 for EXPLAIN QUERY PLAN; -1
    // when the library cannot tell.
    int explainKind() const;
    // True when running it cannot write to the database.
    bool readOnly() const;
    QString columnName(int column) const;
    QString columnDeclType(int column) const;
    int columnType(int column) const;
    int64_t columnInteger(int column) const;
    double columnReal(int column) const;
    // SQLite's own text of the column (also for numbers and BLOBs), not copied.
    QByteArray columnBytes(int column) const;
    // The byte count of that text.
    int columnSize(int column) const;
    SqlValue columnValue(int column) const;
    // The same into an existing value, reusing its storage.
    void readValue(int column, SqlValue &value) const;

private:
    [[noreturn]] void fail(int rc) const;
    void bindBlobBytes(int index, const QByteArray &bytes, void (*destructor)(void *));

    const SqliteEngine *m_engine = nullptr;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace tessaly
