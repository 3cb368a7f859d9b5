/*
 * Splits a UTF-8 copy of the script into statements by preparing from where the last one ended,
 * with the engine's tail offset marking the next start. m_offset and m_tail bracket the current
 * statement in bytes. text(), failingPosition() and errorPosition() read those bounds and turn
 * byte offsets into QString character indexes.
 */
#include "sqlite/sqlite_script.h"

#include "sqlite/sqlite_connection.h"

#include <algorithm>

namespace tessaly {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

} // namespace

SqliteScript::SqliteScript(const SqliteConnection &conn, const QString &script)
    : m_conn(conn), m_utf8(script.toUtf8())
{
}

bool SqliteScript::next()
{
    m_statement.finalize();
    m_offset = m_tail;
    if (m_offset >= m_utf8.size())
        return false;
    // A view of the rest without a copy; m_utf8 is not changed while the statement is prepared
    // from it.
    const QByteArray rest = QByteArray::fromRawData(m_utf8.constData() + m_offset, m_utf8.size() - m_offset);
    int tail = 0;
    try {
        m_statement = m_conn.prepare(rest, &tail);
    } catch (const SqliteError &) {
        ++m_count; // a statement that fails to prepare was read all the same
        // With the tail at the end, the next call returns false and text() covers the rest of the
        // script.
        m_tail = m_utf8.size();
        throw;
    }
    if (!m_statement.isValid()) {
        // Only blanks and comments remain; the engine skips lone semicolons.
        m_offset = m_tail = m_utf8.size();
        return false;
    }
    // At least one byte on, so every call moves forward through the script.
    m_tail = m_offset + std::max(tail, 1);
    ++m_count;
    return true;
}

qsizetype SqliteScript::statementStart() const
{
    qsizetype at = m_offset;
    while (at < m_utf8.size() && IsBlank(m_utf8[at]))
        ++at;
    return at;
}

// Comments and lone semicolons before a statement belong to no statement's text.
qsizetype SqliteScript::firstToken() const
{
    qsizetype at = statementStart();
    for (;;) {
        if (at < m_utf8.size() && m_utf8[at] == ';') {
            ++at;
        } else if (m_utf8.mid(at, 2) == "--") {
            const qsizetype end = m_utf8.indexOf('\n', at);
            at = end < 0 ? m_utf8.size() : end;
        } else if (m_utf8.mid(at, 2) == "/*") {
            const qsizetype end = m_utf8.indexOf("*/", at + 2);
            at = end < 0 ? m_utf8.size() : end + 2;
        } else {
            return at;
        }
        while (at < m_utf8.size() && IsBlank(m_utf8[at]))
            ++at;
    }
}

QString SqliteScript::text() const
{
    const qsizetype start = std::min(firstToken(), std::max(m_tail, m_offset));
    const qsizetype end = std::max(start, std::min<qsizetype>(m_tail, m_utf8.size()));
    return QString::fromUtf8(m_utf8.constData() + start, end - start).trimmed();
}

int SqliteScript::characterIndex(qsizetype bytes) const
{
    // Counts the QString units the first bytes decode to: a two-byte é counts as one.
    return int(QString::fromUtf8(m_utf8.constData(), std::min(bytes, m_utf8.size())).size());
}

int SqliteScript::failingPosition() const
{
    // Adding 1 turns the 0-based index into the 1-based position.
    return characterIndex(m_offset) + 1;
}

int SqliteScript::errorPosition(const SqliteError &error) const
{
    if (error.offset() >= 0)
        return characterIndex(m_offset + error.offset());
    return characterIndex(statementStart());
}

} // namespace tessaly
