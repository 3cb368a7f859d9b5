// Start-up of the launcher: from the start of a process that creates the bar
// (tool plug-ins bound, import plug-ins discovered, forms inspector shown) to
// the first manager window painted, against a plain Qt program that shows one
// main window with the same kinds of widgets, text and a QScintilla editor
// (text_window.cpp). All run as fresh processes under the offscreen platform,
// in turn. A minimal Qt window that draws no text is timed beside them, and
// the times to the Show event are printed too.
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

constexpr double kLimit = 1.3;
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

struct Times {
    double shown = -1;
    double painted = -1;
};

// Milliseconds from starting program until it said "shown" and "painted".
Times TimeToShown(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    Times times;
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    while (times.painted < 0 && process.waitForReadyRead(30000)) {
        said += process.readAll();
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        if (times.shown < 0 && said.contains("shown"))
            times.shown = elapsed;
        if (said.contains("painted"))
            times.painted = elapsed;
    }
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished();
    return times;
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
    std::vector<double> launcher[2];
    std::vector<double> baseline[2];
    std::vector<double> reference[2];
    const auto keep = [](std::vector<double> *into, const Times &times) {
        into[0].push_back(times.shown);
        into[1].push_back(times.painted);
        return times.shown >= 0 && times.painted >= 0;
    };
    for (int round = 0; round < kRounds; ++round) {
        if (!keep(baseline, TimeToShown(QStringLiteral(MINIMAL_WINDOW), {})) ||
            !keep(launcher, TimeToShown(self, {QStringLiteral("--launcher")})) ||
            !keep(reference, TimeToShown(QStringLiteral(TEXT_WINDOW), {}))) {
            std::printf("launcher_startup: no window shown FAIL\n");
            return 1;
        }
    }
    for (int at = 0; at < 2; ++at) {
        std::printf("launcher_startup: %s: launcher %.1f ms, plain Qt window with text %.1f ms (%.2fx), "
                    "minimal Qt window %.1f ms; medians of %d\n",
                    at == 0 ? "to the Show event" : "to the first paint", Median(launcher[at]),
                    Median(reference[at]), Median(launcher[at]) / Median(reference[at]), Median(baseline[at]),
                    kRounds);
    }
    const double ratio = Median(launcher[1]) / Median(reference[1]);
    std::printf("launcher_startup: ratio %.2f (limit %.1f) %s\n", ratio, kLimit, ratio <= kLimit ? "ok" : "FAIL");
    return ratio <= kLimit ? 0 : 1;
}
