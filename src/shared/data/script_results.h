#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tessaly {

class SqliteConnection;

// Looks on while a script runs: told of each statement as it starts, asked
// every few thousand engine steps whether to go on. Called on the thread
// that runs the script, from inside the engine: it must not use the
// connection.
class ScriptObserver {
public:
    virtual ~ScriptObserver() = default;
    // The first characters of the statement that starts now.
    virtual void starting(const QString &statement) = 0;
    // False stops the script: the engine interrupts the running statement.
    virtual bool carryOn() = 0;
};

// What running a script came to.
struct ScriptOutcome {
    int statements = 0; // read: run, tried or stopped
    bool failed = false;
    bool stopped = false; // by the observer
    QString instruction;  // of a failure: "Query error:" or "SQL command error:"
    QString message;      // the engine's
    int errorAt = -1;     // character index in the script where it went wrong

    bool ok() const { return !failed && !stopped; }
};

// Runs the statements of script in the order written, the engine deciding
// for each whether it returns rows, and writes every statement's outcome to
// lines: a result table (an EXPLAIN QUERY PLAN as its tree), "N rows
// changed.", "OK", or the error and where the script stopped; the first
// failure stops the run and the statements before it stay done. A script of
// one statement shows its outcome alone; in a longer one each outcome comes
// under a line naming its statement (and its row count). The column names of
// the results are added to keywords when given.
ScriptOutcome RunStatements(SqliteConnection &conn, const QString &script, QStringList &lines, QStringList *keywords,
                            ScriptObserver *observer);

// The first 60 characters of a statement on one line.
QString StatementLabel(const QString &statement);
// "1 row changed." or "N rows changed.", N grouped as the locale groups it.
QString RowsChangedText(int64_t rows);

} // namespace tessaly
