#pragma once

#include "sqlite/sqlite_statement.h"

#include <QString>
#include <cstdint>

namespace tessaly {

class SqliteConnection;

// Runs a script statement by statement in the order written; rows are
// discarded. The first failing statement stops the run and throws, the
// statements before it stay done.
class SqliteRunner {
public:
    void run(SqliteConnection &conn, const QString &script);

    // The 1-based character position in the last script where the rest that
    // was not run (the failing statement and the blanks before it) starts;
    // 0 when the last run did not fail.
    int failingPosition() const { return m_failingPosition; }
    // The 0-based character index in the last script of the token the engine
    // blamed, or of the failing statement's start when it named none; -1 when
    // the last run did not fail.
    int errorPosition() const { return m_errorPosition; }
    // Rows the last script's INSERT, UPDATE and DELETE statements changed
    // (each as the engine counts it, without the rows of triggers).
    int64_t changedRows() const { return m_changedRows; }
    // Statements the last script held that were run or tried (blanks,
    // comments and lone semicolons are none).
    int statementCount() const { return m_statements; }

private:
    void countChanges(const SqliteConnection &conn, int64_t totalBefore);

    int m_failingPosition = 0;
    int m_errorPosition = -1;
    int64_t m_changedRows = 0;
    int m_statements = 0;
};

} // namespace tessaly
