#pragma once

#include "sqlite/sqlite_connection.h"

#include <QString>

namespace tessaly {

class TdmCore;

// The steps of making a database file from a script, free of widgets: the
// script runs on a throw-away database under a unique name in the user's
// temporary folder, which is copied to the target only when every statement
// succeeded. The throw-away database is removed after every run, whatever
// its outcome. Failures show the data module's error dialog.
class DatabaseCreation {
public:
    explicit DatabaseCreation(TdmCore &dm);
    ~DatabaseCreation();
    DatabaseCreation(const DatabaseCreation &) = delete;
    DatabaseCreation &operator=(const DatabaseCreation &) = delete;

    // The current run's temporary database; empty between runs.
    QString temporaryPath() const { return m_temporaryPath; }
    SqliteConnection &connection() { return m_conn; }

    // Makes a new, empty temporary database and opens it with the engine
    // library; a collation name that is not blank is installed on it.
    bool openTemporary(const QString &driver, const QString &collation);
    // Runs the whole script (not quiet). On failure the statement runner's
    // failing position tells where the failing statement's text starts, and
    // the temporary database is gone.
    bool runScript(const QString &script);
    int failingPosition() const;
    // Puts a copy of the temporary database at target, then removes the
    // temporary database, copied or not.
    bool copyTo(const QString &target);
    // Closes and removes the temporary database; errors are of no interest here.
    void discard();

private:
    void makeFast();
    bool finishTransaction(bool ran);

    TdmCore &m_dm;
    QString m_temporaryPath;
    SqliteConnection m_conn;
    int m_failingPosition = 0;
};

// True when the script holds a statement that must not run inside a
// transaction opened around it: transaction control, VACUUM, ATTACH, DETACH,
// a PRAGMA or an EXPLAIN.
bool ScriptControlsTransactions(const QString &script);

} // namespace tessaly
