// Connector lines routed round the panels, against repainting the canvas:
// 1. one step of dragging a panel through a model of 50 tables and 100 links
//    (its lines and those it crosses are routed again, and the view paints),
//    against one full repaint of the same view;
// 2. routing every line of a model of 300 tables and 600 links again, as the
//    end of a move does, against one full repaint of that view.
#include "large_model.h"
#include "model.h"
#include "model_canvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tessaly;

namespace {

constexpr int kRounds = 9;
constexpr double kDragLimit = 1.0;
constexpr double kRouteAllLimit = 2.0;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

bool Report(const char *name, double ratio, double limit)
{
    const bool ok = ratio <= limit;
    std::printf("%s: ratio %.2f (limit %g) %s\n", name, ratio, limit, ok ? "ok" : "FAIL");
    std::fflush(stdout);
    return ok;
}

class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void ProcessPending()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void Mouse(ModelCanvas &canvas, QEvent::Type type, QPointF scenePos)
{
    const QPoint at = canvas.mapFromScene(scenePos);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, canvas.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(canvas.viewport(), &event);
}

// A canvas on screen over a model, every line laid out and painted.
struct ShownCanvas {
    explicit ShownCanvas(int tables)
    {
        bench::MakeLargeModel(model, tables, 0);
        canvas.viewport()->installEventFilter(&counter);
        canvas.resize(1280, 900);
        canvas.show();
        canvas.redrawLinks();
        ProcessPending();
    }

    double fullRepaint()
    {
        return Milliseconds([this] { canvas.viewport()->repaint(); });
    }

    Tmodel model;
    ModelCanvas canvas{model};
    PaintCounter counter;
};

// Drags a panel in the middle of the model across its neighbours, one step
// at a time, each step until the view has painted it.
std::vector<double> DragSteps(ShownCanvas &shown, Ttable *table)
{
    std::vector<double> steps;
    const QPointF grip(table->left + 40, table->top + 8);
    Mouse(shown.canvas, QEvent::MouseButtonPress, grip);
    Mouse(shown.canvas, QEvent::MouseMove, grip + QPointF(4, 4));
    ProcessPending();
    for (int step = 1; step <= 40; ++step) {
        const QPointF to = grip + QPointF(step * 9, step * 5);
        steps.push_back(Milliseconds([&] {
            shown.counter.paints = 0;
            Mouse(shown.canvas, QEvent::MouseMove, to);
            while (shown.counter.paints == 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        }));
    }
    Mouse(shown.canvas, QEvent::MouseButtonRelease, grip + QPointF(360, 200));
    ProcessPending();
    return steps;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    ShownCanvas small(50);
    std::vector<double> drag, smallRepaint;
    for (int round = 0; round < kRounds; ++round) {
        smallRepaint.push_back(small.fullRepaint());
        Ttable *table = small.model.tables().at(22 + round % 3).get();
        const std::vector<double> steps = DragSteps(small, table);
        drag.push_back(Median(steps));
    }
    std::fprintf(stderr, "  drag step: %.2f ms, full repaint: %.2f ms (50 tables, %d links)\n", Median(drag),
                 Median(smallRepaint), small.model.links().count());
    bool ok = Report("link_drag_step", Median(drag) / Median(smallRepaint), kDragLimit);

    ShownCanvas large(300);
    std::vector<double> routeAll, largeRepaint;
    for (int round = 0; round < kRounds; ++round) {
        largeRepaint.push_back(large.fullRepaint());
        routeAll.push_back(Milliseconds([&] { large.canvas.redrawLinks(); }));
    }
    std::fprintf(stderr, "  route all: %.2f ms, full repaint: %.2f ms (300 tables, %d links)\n", Median(routeAll),
                 Median(largeRepaint), large.model.links().count());
    ok = Report("link_route_all", Median(routeAll) / Median(largeRepaint), kRouteAllLimit) && ok;
    return ok ? 0 : 1;
}
