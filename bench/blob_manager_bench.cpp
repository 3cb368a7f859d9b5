// The BLOB manager on a 256 MB BLOB, driven through its real dialog with the
// file prompts scripted: opening it (the value read and the dialog shown)
// against the C API reading the same value with sqlite3_column_blob, and the
// peak memory the process grows by while it opens; "Save to file" against the
// sqlite3 shell's writefile() of the value; "Load from file" of a 256 MB file
// against the shell's UPDATE ... SET b = readfile(...).
#include "blob_manager.h"
#include "data_module.h"
#include "manager_bench_support.h"
#include "platform/prompt_service.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

using namespace tessaly;
using namespace tessaly::bench;

namespace {

constexpr int kRounds = 5;
constexpr qint64 kBlobSize = 256LL * 1024 * 1024;
constexpr double kOpenLimit = 1.5;
constexpr double kMemorySlackMB = 32.0;
constexpr double kSaveLimit = 1.2;
constexpr double kLoadLimit = 1.2;

const QString kScript = QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, b BLOB);"
                                       "INSERT INTO t VALUES (1, 'big', randomblob(%1));")
                            .arg(kBlobSize);

long long StatusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Starts a fresh peak measurement; answers the resident size now in kB.
long long ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return StatusKb("VmRSS:");
}

double ColumnBlobMs(const QString &path)
{
    return MillisecondsOf([&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT b FROM t WHERE rowid = 1", -1, &statement, nullptr);
        if (sqlite3_step(statement) != SQLITE_ROW || !sqlite3_column_blob(statement, 0) ||
            sqlite3_column_bytes(statement, 0) != kBlobSize)
            std::fprintf(stderr, "the C API did not read the BLOB\n");
        sqlite3_finalize(statement);
        sqlite3_close(db);
    });
}

double ShellMs(const QString &database, const QString &sql)
{
    return MillisecondsOf([&] {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {database, sql});
        shell.waitForFinished(-1);
        if (shell.exitCode() != 0)
            std::fprintf(stderr, "sqlite3: %s\n", shell.readAllStandardError().constData());
    });
}

struct Round {
    double openMs = 0;
    double peakGrowthMB = 0;
    double saveMs = 0;
    double loadMs = 0;
};

// Opens the BLOB manager as the manager window does; once it is shown and
// painted, saves the value to saved, then loads it back from saved.
Round DriveDialog(TfSQL3Window *window, ScriptedPromptService &prompts, const QString &saved)
{
    Round round;
    QElapsedTimer clock;
    const long long startKb = ResetPeak();
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        poll.stop();
        dialog->repaint();
        round.openMs = double(clock.nsecsElapsed()) / 1e6;
        round.peakGrowthMB = double(StatusKb("VmHWM:") - startKb) / 1024.0;
        prompts.enqueue(saved);
        round.saveMs = MillisecondsOf([&] { dialog->findChild<QPushButton *>(QStringLiteral("bSave"))->click(); });
        prompts.enqueue(saved);
        round.loadMs = MillisecondsOf([&] { dialog->findChild<QPushButton *>(QStringLiteral("bLoad"))->click(); });
        if (dialog->isVisible()) {
            std::fprintf(stderr, "Load from file failed\n");
            dialog->close();
        }
    });
    poll.start();
    clock.start();
    if (!ShowBlobManager(window, window->connection(), QStringLiteral("t"), QStringLiteral("b"), 1))
        std::fprintf(stderr, "the BLOB manager did not replace the value\n");
    return round;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    DataModuleLifetime dataModule;
    ScriptedPromptService prompts;
    InstallPromptService(&prompts);

    const QString path = CachedDatabase(QStringLiteral("tessaly_blob_256mb.db"), kScript);
    const QString saved = QDir::temp().filePath(QStringLiteral("tessaly_blob_saved.bin"));
    const QString shellOut = QDir::temp().filePath(QStringLiteral("tessaly_blob_shell.bin"));
    TfSQL3Window *window = ConnectedWindow(path);

    std::vector<double> open, cApi, save, shellSave, load, shellLoad;
    double peak = 0;
    for (int i = 0; i < kRounds; ++i) {
        cApi.push_back(ColumnBlobMs(path));
        const Round round = DriveDialog(window, prompts, saved);
        open.push_back(round.openMs);
        save.push_back(round.saveMs);
        load.push_back(round.loadMs);
        peak = std::max(peak, round.peakGrowthMB);
        shellSave.push_back(
            ShellMs(path, QStringLiteral("SELECT writefile('%1', b) FROM t WHERE rowid = 1").arg(shellOut)));
        shellLoad.push_back(
            ShellMs(path, QStringLiteral("UPDATE t SET b = readfile('%1') WHERE rowid = 1").arg(shellOut)));
        if (!prompts.records().empty() && prompts.records().back().kind == QLatin1String("error"))
            std::fprintf(stderr, "error: %s\n", qPrintable(prompts.records().back().content));
        prompts.clear();
    }
    QFile::remove(saved);
    QFile::remove(shellOut);

    const double blobMB = double(kBlobSize) / (1024.0 * 1024.0);
    // Peak growth against the BLOB's size; the limit allows the BLOB plus 32 MB.
    const double memoryLimit = (blobMB + kMemorySlackMB) / blobMB;
    std::fprintf(stderr, "blob_manager_memory: peak growth %.1f MB, BLOB %.0f MB\n", peak, blobMB);
    std::printf("blob_manager_memory: ratio %.3f (limit %.3f) %s\n", peak / blobMB, memoryLimit,
                peak / blobMB <= memoryLimit ? "ok" : "FAIL");
    int status = peak / blobMB <= memoryLimit ? 0 : 1;
    status |= Report("blob_manager_open", Median(open), Median(cApi), kOpenLimit, "sqlite3_column_blob");
    status |= Report("blob_manager_save", Median(save), Median(shellSave), kSaveLimit, "shell writefile");
    status |= Report("blob_manager_load", Median(load), Median(shellLoad), kLoadLimit, "shell readfile");
    delete window;
    InstallPromptService(nullptr);
    return status;
}
