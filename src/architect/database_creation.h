#pragma once

#include "sqlite/sqlite_connection.h"

#include <QString>

namespace tessaly {

class TdmCore;

// The temporary database a creation runs its script on: "temp3.~db" in the
// plug-in folder, or in the user's folder when that one cannot be written.
QString CreationTemporaryPath();

// The steps of making a database file from a script, free of widgets: the
// script runs on a throw-away temporary database, which is copied to the
// target only when every statement succeeded. Failures show the data
// module's error dialog.
class DatabaseCreation {
public:
    DatabaseCreation(TdmCore &dm, QString temporaryPath);

    QString temporaryPath() const { return m_temporaryPath; }
    SqliteConnection &connection() { return m_conn; }

    // Deletes what an earlier run left and opens a new, empty temporary
    // database with the engine library; a collation name that is not blank is
    // installed on it.
    bool openTemporary(const QString &driver, const QString &collation);
    // Runs the whole script (not quiet). On failure the statement runner's
    // failing position tells where the failing statement's text starts.
    bool runScript(const QString &script);
    int failingPosition() const;
    // Closes the temporary database and puts a copy of it at target.
    bool copyTo(const QString &target);
    // Closes the temporary database; errors are of no interest here.
    void close();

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
