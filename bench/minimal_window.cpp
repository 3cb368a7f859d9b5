// The baseline of the launcher's start-up: a minimal Qt program that shows
// one main window and says so.
#include "shown_watch.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tessaly::bench::ShownWatch watch(QStringLiteral("baseline"));
    app.installEventFilter(&watch);
    QMainWindow window;
    window.setObjectName(QStringLiteral("baseline"));
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
