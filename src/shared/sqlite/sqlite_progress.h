#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace tessaly {

class SqliteConnection;

// Calls back every `interval` virtual-machine steps of whatever its
// connection runs, from its construction until it goes, with the steps run so
// far: a single long statement reports how far it got without a row loop of
// our own. A callback that throws interrupts the statement. One at a time per
// connection.
class SqliteProgressHandler {
public:
    SqliteProgressHandler(const SqliteConnection &conn, int interval, std::function<void(int64_t steps)> callback);
    ~SqliteProgressHandler();
    SqliteProgressHandler(const SqliteProgressHandler &) = delete;
    SqliteProgressHandler &operator=(const SqliteProgressHandler &) = delete;

private:
    static int Call(void *context) noexcept;

    const SqliteConnection &m_conn;
    int m_interval;
    int64_t m_calls = 0;
    std::function<void(int64_t)> m_callback;
};

// The virtual-machine steps one row of a statement costs, read from its
// program: the lengths of its loops, without the set-up run once. Branches
// skipped on the way make it an upper estimate; at least 1.
int64_t StepsPerRow(const SqliteConnection &conn, const QString &sql);

} // namespace tessaly
