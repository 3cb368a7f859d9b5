#pragma once

#include "sqlite/sqlite_statement.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <set>

struct sqlite3;

namespace tessaly {

class SqliteEngine;
class SqliteDataset;

// One database connection: the database file, the engine library, and the
// failed mark the data module keeps on it. A manager window owns one.
class SqliteConnection {
public:
    SqliteConnection();
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    QString database() const { return m_database; }
    void setDatabase(const QString &path) { m_database = path; }
    QString driver() const { return m_driver; }
    void setDriver(const QString &libraryPath) { m_driver = libraryPath; }
    // When set, opening a missing file fails instead of creating it.
    bool mustExist() const { return m_mustExist; }
    void setMustExist(bool mustExist) { m_mustExist = mustExist; }
    int busyTimeout() const { return m_busyTimeout; }
    void setBusyTimeout(int milliseconds) { m_busyTimeout = milliseconds; }

    // 1 after a failed operation: the database is reopened before the next.
    int failedMark() const { return m_failedMark; }
    void setFailedMark(int mark) { m_failedMark = mark; }
    // The window that owns the connection (asked for its collation on reopen).
    intptr_t owner() const { return m_owner; }
    void setOwner(intptr_t window) { m_owner = window; }

    // Opens the database; the file must be a readable SQLite database. Throws
    // SqliteError; on failure the connection stays closed and usable.
    void open();
    // Closes the database; datasets bound to it are closed first.
    void close();
    // Closes this database and takes over the one opened on other (its file,
    // engine and handle); other is left closed. A new file thus replaces the
    // old one only once it has opened.
    void adopt(SqliteConnection &other);
    bool connected() const { return m_db != nullptr; }
    QString version() const;
    // Defines a collation of that name comparing texts by the user's locale.
    void defineCollation(const QString &name);

    bool inTransaction() const;
    int64_t lastInsertRowId() const;
    int changes() const;
    // Rows changed since the connection opened, by statements and their triggers.
    int64_t totalChanges() const;
    QString errorMessage() const;

    SqliteStatement prepare(const QString &sql) const;
    SqliteStatement prepare(const QByteArray &utf8, int *tail = nullptr) const;
    // Runs a statement that returns no rows of interest.
    void execute(const QString &sql) const;
    // The first column of the first row as an integer (0 when there is none).
    int64_t scalar(const QString &sql) const;

    const SqliteEngine *engine() const { return m_engine.get(); }
    sqlite3 *handle() const { return m_db; }

    void attach(SqliteDataset *dataset) { m_datasets.insert(dataset); }
    void detach(SqliteDataset *dataset) { m_datasets.erase(dataset); }

private:
    void probe();

    QString m_database;
    QString m_driver;
    bool m_mustExist = false;
    int m_busyTimeout = 5000;
    int m_failedMark = 0;
    intptr_t m_owner = 0;
    std::shared_ptr<SqliteEngine> m_engine;
    sqlite3 *m_db = nullptr;
    std::set<SqliteDataset *> m_datasets;
};

} // namespace tessaly
