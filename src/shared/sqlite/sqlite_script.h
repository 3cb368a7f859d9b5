#pragma once

#include "sqlite/sqlite_statement.h"

#include <QByteArray>
#include <QString>

namespace tessaly {

class SqliteConnection;
class SqliteError;

// Reads a script statement by statement in the order written: each next()
// prepares the one after the last. A statement that fails to prepare throws;
// where the script failed stays readable afterwards.
class SqliteScript {
public:
    SqliteScript(const SqliteConnection &conn, const QString &script);

    // Prepares the next statement; false when only blanks, comments and lone
    // semicolons remain.
    bool next();
    SqliteStatement &statement() { return m_statement; }
    // The current statement as written, from its first token to its end;
    // for one that failed to prepare, the rest of the script.
    QString text() const;
    // Statements read so far, one that failed to prepare included.
    int count() const { return m_count; }

    // For a failure of the current statement (to prepare or to run): the
    // 1-based character position where the rest that did not run (the
    // statement and the blanks before it) starts ...
    int failingPosition() const;
    // ... and the 0-based character index of the token the engine blamed,
    // or of the statement's start when it named none.
    int errorPosition(const SqliteError &error) const;

private:
    int characterIndex(qsizetype bytes) const;
    qsizetype statementStart() const;
    qsizetype firstToken() const;

    const SqliteConnection &m_conn;
    QByteArray m_utf8;
    qsizetype m_offset = 0; // where the current statement's text begins
    qsizetype m_tail = 0;   // where the text after it begins
    int m_count = 0;
    SqliteStatement m_statement;
};

} // namespace tessaly
