// The BLOB manager's hex view on a 256 MB value of random bytes: shown
// offscreen, jumped to the end, then paged up through 1,000 screens, each
// painted for real, against the least any view must do for those screens:
// format the same lines with FormatLine and draw them as plain text on an
// image of the viewport's size. Formatting alone and clearing the image alone
// are printed beside it, and so is what setting the bytes and the first paint
// take.
#include "hex_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using tessaly::HexView;

namespace {

constexpr qsizetype kBytes = qsizetype(256) << 20;
constexpr int kScreens = 1000;
constexpr int kRounds = 5;
constexpr double kLimit = 2.0;

QByteArray RandomBytes()
{
    QByteArray bytes(kBytes, Qt::Uninitialized);
    std::mt19937_64 random(12345);
    auto *words = reinterpret_cast<quint64 *>(bytes.data());
    for (qsizetype i = 0; i < kBytes / 8; ++i)
        words[i] = random();
    return bytes;
}

double Microseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e3;
}

void Press(HexView &view, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&view, &event);
}

// Pages up from the end through kScreens screens, painting each; answers
// microseconds and the first line of every screen painted.
double PageThrough(HexView &view, std::vector<qsizetype> &firsts)
{
    firsts.clear();
    Press(view, Qt::Key_End, Qt::ControlModifier);
    QElapsedTimer timer;
    timer.start();
    for (int screen = 0; screen < kScreens; ++screen) {
        Press(view, Qt::Key_PageUp);
        view.viewport()->repaint();
        firsts.push_back(view.firstVisibleLine());
    }
    return Microseconds(timer);
}

// The same screens' lines formatted, as many as a paint formats (the rows
// that fit, plus the one cut at the bottom); drawn as plain text on image
// when there is one.
double FormatScreens(const HexView &view, const std::vector<qsizetype> &firsts, QImage *image, size_t &sink)
{
    const int rows = view.visibleLineCount();
    const int height = view.fontMetrics().lineSpacing();
    const int ascent = view.fontMetrics().ascent();
    QElapsedTimer timer;
    timer.start();
    for (const qsizetype first : firsts) {
        if (!image) {
            for (int row = 0; row <= rows; ++row)
                sink += size_t(HexView::FormatLine(view.bytes(), first + row).size());
            continue;
        }
        QPainter painter(image);
        painter.setFont(view.font());
        painter.fillRect(image->rect(), Qt::white);
        for (int row = 0; row <= rows; ++row)
            painter.drawText(0, row * height + ascent, HexView::FormatLine(view.bytes(), first + row));
    }
    return Microseconds(timer);
}

// Only the clearing of the image, once per screen.
double ClearScreens(QImage &image)
{
    QElapsedTimer timer;
    timer.start();
    for (int screen = 0; screen < kScreens; ++screen) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
    }
    return Microseconds(timer);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray bytes = RandomBytes();

    HexView view;
    view.resize(500, 600);
    view.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    view.setBytes(bytes);
    view.viewport()->repaint();
    const double cold = Microseconds(timer);
    std::vector<double> openings;
    for (int round = 0; round < kRounds; ++round) {
        view.setBytes(QByteArray());
        view.viewport()->repaint();
        timer.restart();
        view.setBytes(bytes);
        view.viewport()->repaint();
        openings.push_back(Microseconds(timer));
    }
    const double opening = Median(openings);
    timer.restart();
    Press(view, Qt::Key_End, Qt::ControlModifier);
    view.viewport()->repaint();
    const double jump = Microseconds(timer);
    std::fprintf(stderr,
                 "hex view: setBytes + first paint of %lld MB %.0f us (%.0f us with the font not yet drawn), "
                 "jump to the end + paint %.0f us\n",
                 static_cast<long long>(kBytes >> 20), opening, cold, jump);

    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ours, drawn, formatted, cleared;
    std::vector<qsizetype> firsts;
    size_t sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        ours.push_back(PageThrough(view, firsts));
        drawn.push_back(FormatScreens(view, firsts, &image, sink));
        formatted.push_back(FormatScreens(view, firsts, nullptr, sink));
        cleared.push_back(ClearScreens(image));
    }
    const double ratio = Median(ours) / Median(drawn);
    std::fprintf(stderr,
                 "hex view: %d screens of %d lines: painted %.0f us; formatted and drawn as plain text %.0f us; "
                 "formatted alone %.0f us (ratio %.1f); image cleared alone %.0f us (%zu chars)\n",
                 kScreens, view.visibleLineCount(), Median(ours), Median(drawn), Median(formatted),
                 Median(ours) / Median(formatted), Median(cleared), sink / kRounds);
    std::printf("hex_view_scroll: ratio %.2f (limit %.1f) %s\n", ratio, kLimit, ratio <= kLimit ? "ok" : "FAIL");
    std::fflush(stdout);
    return ratio <= kLimit ? 0 : 1;
}
