#include "sqlite/sqlite_runner.h"

#include "sqlite/sqlite_connection.h"

namespace tessaly {

void SqliteRunner::run(SqliteConnection &conn, const QString &script)
{
    m_failingPosition = 0;
    const QByteArray utf8 = script.toUtf8();
    int offset = 0;
    try {
        while (offset < utf8.size()) {
            int tail = 0;
            const QByteArray rest = QByteArray::fromRawData(utf8.constData() + offset, utf8.size() - offset);
            SqliteStatement statement = conn.prepare(rest, &tail);
            if (!statement.isValid())
                break; // only blanks and comments remain
            while (statement.step()) {
            }
            offset += tail;
        }
    } catch (const SqliteError &) {
        m_failingPosition = int(QString::fromUtf8(utf8.constData(), offset).size()) + 1;
        throw;
    }
}

} // namespace tessaly
