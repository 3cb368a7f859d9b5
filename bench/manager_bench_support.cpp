/*
 * Shared helpers for the manager benches. They build a database once and reuse it, open and
 * connect a manager window through its own widgets, time work and take medians, read the process's
 * resident memory, and print the ratio line whose return value becomes the exit status.
 */
#include "manager_bench_support.h"

#include "platform/suite_message.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>

namespace tessaly::bench {

QString CachedDatabase(const QString &name, const QString &script)
{
    const QString path = QDir::temp().filePath(name);
    // Any non-empty file already at the path is reused as it stands, without checking it against
    // the script.
    if (QFileInfo(path).size() > 0)
        return path;
    std::fprintf(stderr, "making %s ...\n", qPrintable(path));
    // The script writes to a ".part" file that is renamed only after it succeeds, so an
    // interrupted build never leaves a non-empty file at path.
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    sqlite3 *db = nullptr;
    sqlite3_open(partial.toUtf8().constData(), &db);
    char *error = nullptr;
    if (sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(2);
    }
    sqlite3_close(db);
    QFile::rename(partial, path);
    return path;
}

void Connect(TfSQL3Window *window, const QString &path)
{
    // The widgets are found by object name, and the connection goes through the same fields and
    // action a user would use.
    window->findChild<QLineEdit *>(QStringLiteral("eDatabase"))->setText(path);
    window->findChild<QLineEdit *>(QStringLiteral("eDriver"))->setText(QStringLiteral(TESSALY_BIN_DIR "/libsqlite3.so"));
    window->findChild<QAction *>(QStringLiteral("actConnect"))->trigger();
    QCoreApplication::processEvents();
}

TfSQL3Window *OpenWindow()
{
    auto *window = new TfSQL3Window(0, suite::kToolManager);
    window->buildImportEntries();
    window->updateActions();
    window->resize(1000, 700);
    window->show();
    window->showConnectPanel();
    QCoreApplication::processEvents();
    return window;
}

TfSQL3Window *ConnectedWindow(const QString &path)
{
    TfSQL3Window *window = OpenWindow();
    Connect(window, path);
    return window;
}

double MillisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // This is the upper middle value, so four values give the third smallest. The vector must not
    // be empty.
    return values[values.size() / 2];
}

double ResidentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the count of resident pages, and 4096-byte pages are assumed:
    // 25600 pages give 100 MB. An unreadable file gives 0.
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

int Report(const char *name, double ours, double baseline, double limit, const char *what)
{
    const double ratio = ours / baseline;
    std::fprintf(stderr, "%s: manager %.3f ms, %s %.3f ms\n", name, ours, what, baseline);
    std::printf("%s: ratio %.2f (limit %.1f) %s\n", name, ratio, limit, ratio <= limit ? "ok" : "FAIL");
    std::fflush(stdout);
    // Returns 0 or 1 so that callers can OR the results of several reports into one exit status.
    return ratio <= limit ? 0 : 1;
}

size_t ReadAll(sqlite3_stmt *statement)
{
    size_t bytes = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            const unsigned char *text = sqlite3_column_text(statement, i);
            // A NULL column adds nothing. The length counts bytes only up to the first zero byte.
            bytes += text ? QByteArray(reinterpret_cast<const char *>(text)).size() : 0;
        }
    }
    return bytes;
}

} // namespace tessaly::bench
