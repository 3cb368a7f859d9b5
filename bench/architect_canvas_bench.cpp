// The modeler's canvas on a model of 300 tables, 600 links and 20 comments:
// 1. reading the model file into a model under a shown canvas until the
//    viewport's first paint is done, against reading the same file and
//    generating its script;
// 2. the area repainted while one panel is moved and its links follow,
//    against the area of the panel, its lines and its buttons.
#include "large_model.h"
#include "link_item.h"
#include "model.h"
#include "model_canvas.h"
#include "model_file.h"
#include "script_gen.h"
#include "table_panel_item.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tessaly;

namespace {

constexpr int kRounds = 7;
constexpr double kOpenLimit = 3.0;
constexpr double kMoveLimit = 2.0;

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

// Counts the viewport's paint events and the area they cover.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    double area = 0;

    void reset()
    {
        paints = 0;
        area = 0;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                area += double(rect.width()) * rect.height();
        }
        return false;
    }
};

void ProcessUntilPainted(const PaintCounter &counter)
{
    while (counter.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void ProcessPending()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

double Baseline(const QString &path)
{
    return Milliseconds([&] {
        Tmodel model;
        ReadModelFile(path, model);
        QStringList lines;
        CreateScript(model, QStringLiteral("bench"), lines);
    });
}

// An empty canvas already on screen; the clock runs from reading the file
// to the end of the first paint that follows.
double OpenAndPaint(const QString &path, int *itemCount)
{
    Tmodel model;
    ModelCanvas canvas(model);
    PaintCounter counter;
    canvas.viewport()->installEventFilter(&counter);
    canvas.resize(1280, 900);
    canvas.show();
    ProcessUntilPainted(counter);
    ProcessPending();
    counter.reset();
    const double ms = Milliseconds([&] {
        ReadModelFile(path, model);
        ProcessUntilPainted(counter);
    });
    *itemCount = int(canvas.scene()->items().size());
    return ms;
}

void Mouse(ModelCanvas &canvas, QEvent::Type type, QPointF scenePos)
{
    const QPoint at = canvas.mapFromScene(scenePos);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, canvas.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(canvas.viewport(), &event);
}

double Area(const QRectF &rect)
{
    return rect.isEmpty() ? 0.0 : rect.width() * rect.height();
}

// The area that must change, as far as the viewport shows it: the panel,
// its lines' and its buttons' boxes (the painted area is cut to the
// viewport as well). Zoom is 1, so scene and viewport pixels are alike.
double OwnArea(ModelCanvas &canvas, Tmodel &model, const Ttable *table)
{
    const QRectF shown = canvas.mapToScene(canvas.viewport()->rect()).boundingRect();
    double area = Area(shown & QRectF(table->left, table->top, table->width, table->height));
    for (const Trel_def *link : model.links().linksOfTable(table->id)) {
        for (const QGraphicsObject *item : {canvas.lineOf(link), canvas.buttonOf(link)})
            area += Area(shown & item->sceneBoundingRect());
    }
    return area;
}

// Drags the panel by its caption and lets go; the ratio of the painted area
// to the panel's own.
double MoveRatio(ModelCanvas &canvas, Tmodel &model, PaintCounter &counter, Ttable *table, QPointF by)
{
    ProcessPending();
    counter.reset();
    const QPointF grip(table->left + 40, table->top + 8);
    Mouse(canvas, QEvent::MouseButtonPress, grip);
    ProcessPending();
    Mouse(canvas, QEvent::MouseMove, grip + by);
    ProcessPending();
    Mouse(canvas, QEvent::MouseButtonRelease, grip + by);
    ProcessPending();
    const double own = OwnArea(canvas, model, table);
    std::fprintf(stderr, "  moved to %d,%d: %d paints, %.0f px painted, %.0f px own\n", table->left, table->top,
                 counter.paints, counter.area, own);
    return counter.area / own;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.da3"));
    {
        Tmodel model;
        bench::MakeLargeModel(model, 300, 20);
        if (!WriteModelFile(path, model).written) {
            std::printf("architect_open: the model file cannot be written FAIL\n");
            return 1;
        }
    }

    Baseline(path); // warm the file cache
    std::vector<double> ours, baseline;
    int items = 0;
    for (int round = 0; round < kRounds; ++round) {
        baseline.push_back(Baseline(path));
        ours.push_back(OpenAndPaint(path, &items));
    }
    std::fprintf(stderr, "  open: %.1f ms, read + script: %.1f ms, %d items\n", Median(ours), Median(baseline), items);
    bool ok = Report("architect_open", Median(ours) / Median(baseline), kOpenLimit);

    Tmodel model;
    ModelCanvas canvas(model);
    PaintCounter counter;
    canvas.viewport()->installEventFilter(&counter);
    canvas.resize(1280, 900);
    canvas.show();
    // The window redraws every link at the end of a move, as the modeler does.
    QObject::connect(&canvas, &ModelCanvas::tableGeometryChanged, &canvas, [&canvas] { canvas.redrawLinks(); });
    ReadModelFile(path, model);
    ProcessUntilPainted(counter);
    std::vector<double> ratios;
    const QPointF steps[] = {{24, 16}, {-24, -16}, {10, -30}, {-10, 30}, {40, 0}, {-40, 0}, {0, 20}};
    for (int round = 0; round < kRounds; ++round) {
        // Tables of the first row: on the first screen, clear of the notes,
        // and their links, loaded first, have small line offsets and show.
        Ttable *table = model.tables().at(2 + round % 3).get();
        const QPoint expected = QPoint(table->left, table->top) + steps[round].toPoint();
        ratios.push_back(MoveRatio(canvas, model, counter, table, steps[round]));
        if (QPoint(table->left, table->top) != expected) {
            std::printf("architect_move_paint: the panel did not move FAIL\n");
            return 1;
        }
    }
    std::fprintf(stderr, "  move: painted / own area per move, median of %d\n", kRounds);
    ok = Report("architect_move_paint", Median(ratios), kMoveLimit) && ok;
    return ok ? 0 : 1;
}
