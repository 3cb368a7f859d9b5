#include "sqlite/sqlite_runner.h"

#include "sqlite/sqlite_connection.h"

#include <algorithm>

namespace tessaly {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int CharacterIndex(const QByteArray &utf8, qsizetype bytes)
{
    return int(QString::fromUtf8(utf8.constData(), std::min(bytes, utf8.size())).size());
}

} // namespace

void SqliteRunner::run(SqliteConnection &conn, const QString &script)
{
    m_failingPosition = 0;
    m_errorPosition = -1;
    m_changedRows = 0;
    m_statements = 0;
    const QByteArray utf8 = script.toUtf8();
    int offset = 0;
    try {
        while (offset < utf8.size()) {
            int tail = 0;
            const QByteArray rest = QByteArray::fromRawData(utf8.constData() + offset, utf8.size() - offset);
            SqliteStatement statement = prepare(conn, rest, &tail);
            if (!statement.isValid())
                break; // only blanks and comments remain; the engine skips lone semicolons
            const int64_t totalBefore = conn.totalChanges();
            while (statement.step()) {
            }
            countChanges(conn, totalBefore);
            offset += tail;
        }
    } catch (const SqliteError &error) {
        m_failingPosition = CharacterIndex(utf8, offset) + 1;
        qsizetype at = offset;
        if (error.offset() >= 0) {
            at += error.offset();
        } else {
            while (at < utf8.size() && IsBlank(utf8[at]))
                ++at;
        }
        m_errorPosition = CharacterIndex(utf8, at);
        throw;
    }
}

// A statement that fails to prepare was read all the same.
SqliteStatement SqliteRunner::prepare(SqliteConnection &conn, const QByteArray &rest, int *tail)
{
    try {
        SqliteStatement statement = conn.prepare(rest, tail);
        m_statements += statement.isValid() ? 1 : 0;
        return statement;
    } catch (const SqliteError &) {
        ++m_statements;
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
