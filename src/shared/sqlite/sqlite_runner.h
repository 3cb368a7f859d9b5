#pragma once

#include <QString>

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

private:
    int m_failingPosition = 0;
};

} // namespace tessaly
