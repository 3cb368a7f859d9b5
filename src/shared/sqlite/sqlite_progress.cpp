#include "sqlite/sqlite_progress.h"

#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_engine.h"

#include <QSet>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace tessaly {

SqliteProgressHandler::SqliteProgressHandler(const SqliteConnection &conn, int interval,
                                             std::function<void(int64_t steps)> callback)
    : m_conn(conn), m_interval(std::max(interval, 1)), m_callback(std::move(callback))
{
    if (!conn.connected())
        throw SqliteError(QStringLiteral("Database is not open"));
    conn.engine()->sqlite3_progress_handler(conn.handle(), m_interval, &SqliteProgressHandler::Call, this);
}

SqliteProgressHandler::~SqliteProgressHandler()
{
    if (m_conn.connected())
        m_conn.engine()->sqlite3_progress_handler(m_conn.handle(), 0, nullptr, nullptr);
}

int SqliteProgressHandler::Call(void *context) noexcept
{
    auto *self = static_cast<SqliteProgressHandler *>(context);
    ++self->m_calls;
    try {
        if (self->m_callback)
            self->m_callback(self->m_calls * self->m_interval);
        return 0;
    } catch (...) {
        return 1; // nothing may unwind through the engine
    }
}

int64_t StepsPerRow(const SqliteConnection &conn, const QString &sql)
{
    // The opcodes that close a loop by jumping back to its first step.
    static const QSet<QByteArray> loopEnds{"Next", "Prev", "Goto", "SorterNext", "VNext"};
    SqliteStatement program = conn.prepare(QStringLiteral("EXPLAIN ") + sql);
    std::vector<QByteArray> opcodes;
    std::vector<std::pair<int64_t, int64_t>> loops; // first and last address
    int64_t setUp = std::numeric_limits<int64_t>::max(); // Init jumps to the set-up code at the program's end
    while (program.step()) {
        const int64_t address = program.columnInteger(0);
        opcodes.push_back(program.columnBytes(1));
        const int64_t target = program.columnInteger(3);
        if (opcodes.back() == "Init")
            setUp = target;
        else if (address < setUp && target > 0 && target <= address && loopEnds.contains(opcodes.back()))
            loops.emplace_back(target, address);
    }
    int64_t steps = 0;
    for (const auto &[first, last] : loops) {
        // A Halt inside a loop is the way out on an error, not a row's step.
        steps += std::count_if(opcodes.begin() + first, opcodes.begin() + last + 1,
                               [](const QByteArray &opcode) { return opcode != "Halt"; });
    }
    return std::max<int64_t>(steps, 1);
}

} // namespace tessaly
