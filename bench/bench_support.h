#pragma once

// Shared by the data module's benchmarks: timing, memory, fixtures, the
// sqlite3 shell as baseline, and the one-line report.
#include "data/module_core.h"
#include "sqlite/sqlite_connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <functional>

namespace tessaly::bench {

inline QString EngineLibrary()
{
    return QStringLiteral(TESSALY_BIN_DIR "/libsqlite3.so");
}

// Fixtures are made once and kept beside the build.
inline QString DataPath(const QString &name)
{
    QDir().mkpath(QStringLiteral(BENCH_DATA_DIR));
    return QStringLiteral(BENCH_DATA_DIR "/") + name;
}

inline double Seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Kilobytes of a /proc/self/status line (VmRSS, VmHWM).
inline long long StatusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key)) + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Starts a fresh peak-memory measurement and answers the resident size now.
inline long long ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return StatusKb("VmRSS:");
}

inline double PeakGrowthMb(long long startKb)
{
    return double(StatusKb("VmHWM:") - startKb) / 1024.0;
}

// Runs the sqlite3 shell with arguments, its output going to outputFile.
inline double ShellSeconds(const QStringList &arguments, const QString &input, const QString &outputFile)
{
    QProcess shell;
    shell.setStandardOutputFile(outputFile);
    return Seconds([&] {
        shell.start(QStringLiteral("sqlite3"), arguments);
        shell.waitForStarted();
        shell.write(input.toUtf8());
        shell.closeWriteChannel();
        shell.waitForFinished(-1);
    });
}

inline void CopyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    QFile::remove(to + QStringLiteral("-journal"));
    QFile::copy(from, to);
}

// Prints the goal's line and answers whether it was met.
inline bool Report(const char *name, double ratio, double limit)
{
    const bool ok = ratio <= limit;
    std::printf("%s: ratio %.2f (limit %g) %s\n", name, ratio, limit, ok ? "ok" : "FAIL");
    std::fflush(stdout);
    return ok;
}

inline void Detail(const char *text)
{
    std::fprintf(stderr, "  %s\n", text);
}

// A database built once by statements and kept for later runs; a half-built
// file never takes the fixture's name.
inline QString CachedFixture(const QString &fileName, const QStringList &statements)
{
    const QString path = DataPath(fileName);
    if (QFile::exists(path))
        return path;
    SqliteConnection conn;
    conn.setDriver(EngineLibrary());
    conn.setDatabase(path + QStringLiteral(".tmp"));
    conn.open();
    conn.execute(QStringLiteral("pragma journal_mode = off"));
    for (const QString &statement : statements)
        conn.execute(statement);
    conn.close();
    QFile::rename(path + QStringLiteral(".tmp"), path);
    return path;
}

// The five-column table of the rebuild, export and select goals, with two
// indexes and a trigger.
inline QString WideTable(int rows)
{
    return CachedFixture(
        QStringLiteral("wide_%1.db").arg(rows),
        {QStringLiteral("begin"),
         QStringLiteral("create table t(id integer primary key, name text, amount real, note text, data blob)"),
         QStringLiteral("with recursive s(i) as (select 1 union all select i + 1 from s where i < %1) "
                        "insert into t select i, 'name ' || i || ' ' || hex(randomblob(4)), i * 0.25, "
                        "case when i % 4 = 0 then null else 'note, \"' || (i % 97) || '\"' end, randomblob(200) from s")
             .arg(rows),
         QStringLiteral("create index t_name on t(name)"), QStringLiteral("create index t_amount on t(amount)"),
         QStringLiteral("create trigger t_del after delete on t begin select 1; end"), QStringLiteral("commit")});
}

} // namespace tessaly::bench
