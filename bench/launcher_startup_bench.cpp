// Start-up of the launcher: from the start of a process that creates the bar
// (tool plug-ins bound, import plug-ins discovered) to the first manager
// window shown, against a minimal Qt program showing one main window. Both
// run as fresh processes under the offscreen platform, alternately. A plain
// Qt window with text widgets is timed the same way and printed beside them:
// the minimal window draws no text, so it never sets up the font system.
#include "launcher_bar.h"
#include "shown_watch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kLimit = 1.5;
constexpr int kRounds = 15;

int RunLauncher(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tessaly::bench::ShownWatch watch(QStringLiteral("TfSQL3Window"));
    app.installEventFilter(&watch);
    QTemporaryDir settings;
    tessaly::LauncherConfig config{QStringLiteral(TESSALY_BIN_DIR), settings.filePath(QStringLiteral("tessaly.ini")),
                                   QString(), [] { QCoreApplication::exit(1); }};
    tessaly::TfSQLite3Main bar(std::move(config));
    bar.show();
    bar.activateWindow();
    return QApplication::exec();
}

// Milliseconds from starting program until it printed "shown"; -1 on failure.
double TimeToShown(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    while (process.waitForReadyRead(30000)) {
        if (process.readAll().contains("shown")) {
            const double elapsed = double(clock.nsecsElapsed()) / 1e6;
            process.waitForFinished(10000);
            return elapsed;
        }
    }
    process.kill();
    process.waitForFinished();
    return -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--launcher")
        return RunLauncher(argc, argv);
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> launcher;
    std::vector<double> baseline;
    std::vector<double> reference;
    for (int round = 0; round < kRounds; ++round) {
        baseline.push_back(TimeToShown(QStringLiteral(MINIMAL_WINDOW), {}));
        launcher.push_back(TimeToShown(self, {QStringLiteral("--launcher")}));
        reference.push_back(TimeToShown(QStringLiteral(TEXT_WINDOW), {}));
        if (baseline.back() < 0 || launcher.back() < 0 || reference.back() < 0) {
            std::printf("launcher_startup: no window shown FAIL\n");
            return 1;
        }
    }
    const double ratio = Median(launcher) / Median(baseline);
    std::printf("launcher_startup: launcher %.1f ms, minimal Qt window %.1f ms, plain Qt window with text %.1f ms "
                "(%.2fx the minimal one); medians of %d\n",
                Median(launcher), Median(baseline), Median(reference), Median(reference) / Median(baseline), kRounds);
    std::printf("launcher_startup: ratio %.2f (limit %.1f) %s\n", ratio, kLimit, ratio <= kLimit ? "ok" : "FAIL");
    return ratio <= kLimit ? 0 : 1;
}
