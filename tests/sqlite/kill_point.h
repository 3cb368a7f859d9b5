#pragma once

// For the rebuild children: a statement of the rebuild, named by its
// beginning, at which the child kills itself ("at:PREFIX", just before the
// statement runs) or says "inside" ("in:PREFIX", as it starts) for the test
// to kill it while it runs.
#include "sqlite/sqlite_connection.h"

#include <QLibrary>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>

namespace tessaly::test {

struct KillPoint {
    QByteArray prefix;
    bool inside = false;
};

inline int OnStatement(unsigned, void *context, void *, void *text)
{
    const auto *point = static_cast<const KillPoint *>(context);
    const char *sql = static_cast<const char *>(text);
    while (*sql == ' ' || *sql == '\r' || *sql == '\n' || *sql == '\t')
        ++sql; // a script's later statements start after the line break
    if (qstrnicmp(sql, point->prefix.constData(), size_t(point->prefix.size())) != 0)
        return 0;
    std::printf("%s\n", point->inside ? "inside" : "killed");
    std::fflush(stdout);
    if (!point->inside)
        std::raise(SIGKILL);
    return 0;
}

// The statement hook comes from the very library the connection runs on.
inline bool ArmKillPoint(const QString &library, const SqliteConnection &conn, KillPoint &point, const QByteArray &where)
{
    QLibrary engine(library);
    auto trace = reinterpret_cast<decltype(&sqlite3_trace_v2)>(engine.resolve("sqlite3_trace_v2"));
    if (!trace || !conn.connected() || !(where.startsWith("at:") || where.startsWith("in:")))
        return false;
    point.inside = where.startsWith("in:");
    point.prefix = where.mid(3);
    return trace(conn.handle(), SQLITE_TRACE_STMT, &OnStatement, &point) == SQLITE_OK;
}

} // namespace tessaly::test
