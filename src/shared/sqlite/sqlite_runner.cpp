#include "sqlite/sqlite_runner.h"

#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_script.h"

namespace tessaly {

void SqliteRunner::run(SqliteConnection &conn, const QString &script)
{
    m_failingPosition = 0;
    m_errorPosition = -1;
    m_changedRows = 0;
    m_statements = 0;
    SqliteScript statements(conn, script);
    try {
        while (statements.next()) {
            const int64_t totalBefore = conn.totalChanges();
            while (statements.statement().step()) {
            }
            countChanges(conn, totalBefore);
        }
        m_statements = statements.count();
    } catch (const SqliteError &error) {
        m_statements = statements.count();
        m_failingPosition = statements.failingPosition();
        m_errorPosition = statements.errorPosition(error);
        throw;
    }
}

// The engine keeps the count of the last INSERT, UPDATE or DELETE until the
// next one, so it counts only when this statement changed rows at all.
void SqliteRunner::countChanges(const SqliteConnection &conn, int64_t totalBefore)
{
    if (conn.totalChanges() != totalBefore)
        m_changedRows += conn.changes();
}

} // namespace tessaly
