// The baseline of the launcher's start-up: a minimal Qt program that shows
// one main window and says so.
#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <cstdlib>

namespace {

class ShownWatch final : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("baseline")) {
            std::puts("shown");
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ShownWatch watch;
    app.installEventFilter(&watch);
    QMainWindow window;
    window.setObjectName(QStringLiteral("baseline"));
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
