/*
 * Helpers shared by the suite's windows: sizes stored in settings under a key built from the form
 * hint, first placement and cascading, tool-tip timing, action enabling by tag, and error logging.
 * Cascading keeps per-process lists of placed windows by form hint and owner.
 */
#include "window_utils.h"

#include "sql_text.h"
#include "platform/windows.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QSettings>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

namespace tessaly {
namespace {

constexpr char kHintProperty[] = "formHint";
constexpr int kBarClearLeft = 208;
constexpr int kBarClearTop = 88;
constexpr int kScreenMargin = 16;
constexpr QSize kLargestFirstSize(1680, 1050);
constexpr int kCascadeStep = 32;

const QRect kNoScreen(0, 0, 1024, 768);

const QScreen *ScreenOf(const QWidget *window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

QSize ScreenSize(const QWidget *window)
{
    const QScreen *screen = ScreenOf(window);
    return screen ? screen->geometry().size() : kNoScreen.size();
}

QRect AvailableArea(const QWidget *window)
{
    const QScreen *screen = ScreenOf(window);
    return screen ? screen->availableGeometry() : kNoScreen;
}

QString SizeKey(const QWidget *window, const char *suffix)
{
    // With hint "SQLITE3" the width key is "SIZE/SQLITE3_WIDTH".
    return QStringLiteral("SIZE/") + FormHint(window) + QString::fromLatin1(suffix);
}

// The windows placed so far, by kind and owner, in the order they were placed.
QList<QPointer<QWidget>> &Placed(const QWidget *window)
{
    static QHash<QString, QList<QPointer<QWidget>>> placed;
    // The owner's address is part of the key, so windows of one kind under different owners
    // cascade separately.
    const QString key = FormHint(window) + u'@' + QString::number(quintptr(window->parentWidget()));
    QList<QPointer<QWidget>> &list = placed[key];
    // Drops windows destroyed since, so every entry left can be dereferenced.
    list.removeIf([](const QPointer<QWidget> &gone) { return gone.isNull(); });
    return list;
}

// Keeps tool-tips up for the hint time; Qt has no application-wide setting.
class HintTimeFilter final : public QObject {
public:
    // Parented to the window, so the filter is deleted with it and stops watching then.
    explicit HintTimeFilter(QWidget *window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // A duration below zero means the widget set none of its own; widgets outside this
            // window's parent chain are skipped.
            if (widget->toolTipDuration() < 0 && owns(widget))
                widget->setToolTipDuration(kHintHidePauseMs);
        }
        return false;
    }

private:
    bool owns(const QWidget *widget) const
    {
        for (; widget; widget = widget->parentWidget()) {
            if (widget == m_window)
                return true;
        }
        return false;
    }

    QWidget *m_window;
};

} // namespace

void SetFormHint(QWidget *window, const QString &hint)
{
    window->setProperty(kHintProperty, hint);
}

QString FormHint(const QWidget *window)
{
    return window->property(kHintProperty).toString();
}

// The tag is the action's data: the enabling rules read every action's tag
// on each update, and a named property is looked up by its name each time.
void SetActionTag(QAction *action, int tag)
{
    action->setData(tag);
}

int ActionTag(const QAction *action)
{
    return action->data().toInt();
}

QString WindowCaption(Handle window)
{
    return WindowText(window).left(255);
}

void LoadFormSize(QWidget *window)
{
    const QSize screen = ScreenSize(window);
    // With a 1920 x 1080 screen the fallback is 960 x 540.
    LoadFormSize(window, QSize(screen.width() / 2, screen.height() / 2));
}

void LoadFormSize(QWidget *window, const QSize &unstored)
{
    const auto settings = OpenSettings();
    bool widthOk = false;
    bool heightOk = false;
    const int width = settings->value(SizeKey(window, "_WIDTH"), unstored.width()).toInt(&widthOk);
    const int height = settings->value(SizeKey(window, "_HEIGHT"), unstored.height()).toInt(&heightOk);
    // Missing values take unstored; an unreadable or non-positive one leaves the window's size as
    // it is.
    if (widthOk && heightOk && width > 0 && height > 0)
        window->resize(width, height);
}

QSize AvailableSize(const QWidget *window)
{
    return AvailableArea(window).size();
}

QSize ComfortableSize(const QSize &available)
{
    // Example: 1920 x 1040 available gives width min(1440, 1696, 1680) = 1440 and height min(832,
    // 936, 1050) = 832.
    const int width = std::min({available.width() * 3 / 4, available.width() - kBarClearLeft - kScreenMargin,
                                kLargestFirstSize.width()});
    const int height = std::min({available.height() * 4 / 5, available.height() - kBarClearTop - kScreenMargin,
                                 kLargestFirstSize.height()});
    return QSize(std::max(width, 1), std::max(height, 1));
}

void CascadeFromPrevious(QWidget *window)
{
    QList<QPointer<QWidget>> &placed = Placed(window);
    // A window placed before keeps its place, so showing it again does not move it.
    if (placed.contains(window))
        return;
    // Searches from the newest, so the step follows the last window still visible.
    const auto previous = std::find_if(placed.rbegin(), placed.rend(),
                                       [](const QPointer<QWidget> &other) { return other->isVisible(); });
    if (previous != placed.rend()) {
        // Near the screen's edge the window gives up the room the step takes.
        const QPoint step = (*previous)->pos() + QPoint(kCascadeStep, kCascadeStep);
        const QRect area = AvailableArea(*previous);
        // Frames are alike: the shown window's tells the new one's.
        const QSize frame = (*previous)->frameGeometry().size() - (*previous)->size();
        // Room runs from the step to the area's right and bottom edges, less the frame: right edge
        // 1919, step x 1032 and a 2-pixel frame width give 886.
        const QSize room = QSize(area.right() + 1 - step.x(), area.bottom() + 1 - step.y()) - frame;
        const QSize size = window->size().boundedTo(room);
        const QSize smallest = window->minimumSize().expandedTo(QSize(1, 1));
        // Shrinking below the minimum (at least 1 x 1) is refused: size and position then stay.
        if (size.width() >= smallest.width() && size.height() >= smallest.height()) {
            window->resize(size);
            window->move(step);
        }
    }
    placed.append(window);
}

void ApplyHintTimes(QWidget *window)
{
    // Installed on the whole application because tool-tip events go to each widget; the filter
    // itself picks this window's widgets.
    qApp->installEventFilter(new HintTimeFilter(window));
}

void SaveFormSize(QWidget *window)
{
    // Only a normal window's size is stored, so maximizing does not replace the remembered size.
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const auto settings = OpenSettings();
    settings->setValue(SizeKey(window, "_WIDTH"), window->width());
    settings->setValue(SizeKey(window, "_HEIGHT"), window->height());
}

void FitToScreen(QWidget *window)
{
    const QSize screen = ScreenSize(window);
    QRect frame = window->geometry();
    frame.setWidth(std::min(frame.width(), screen.width()));
    frame.setHeight(std::min(frame.height(), screen.height()));
    // Measured from the screen's origin: with width 1920, an 800-wide frame at left 1500 moves to
    // 1120.
    if (frame.left() + frame.width() > screen.width())
        frame.moveLeft(screen.width() - frame.width());
    if (frame.top() + frame.height() > screen.height())
        frame.moveTop(screen.height() - frame.height());
    window->setGeometry(frame);
}

void KeepClearOfBar(QWidget *window)
{
    // Only moves right or down: a window at (100, 300) goes to (208, 300).
    window->move(std::max(window->x(), kBarClearLeft), std::max(window->y(), kBarClearTop));
}

void EnableActions(const QList<QAction *> &actions, bool enabled)
{
    for (QAction *action : actions) {
        // An action without a tag reads 0, so it follows enabled.
        if (ActionTag(action) < kAlwaysEnabledTag)
            action->setEnabled(enabled);
    }
}

void HideButtonCaptions(QToolBar *toolbar)
{
    const auto buttons = toolbar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
    for (QToolButton *button : buttons) {
        // Buttons that open a menu keep their text beside the icon; the rest show only the icon.
        const bool menuButton = button->menu() || (button->defaultAction() && button->defaultAction()->menu());
        button->setToolButtonStyle(menuButton ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    }
}

bool HoldsModalDialog(const QWidget *window)
{
    // Walks up from the active modal widget, so a dialog owned by a child of window also counts.
    for (const QWidget *widget = QApplication::activeModalWidget(); widget; widget = widget->parentWidget()) {
        if (widget == window)
            return true;
    }
    return false;
}

void LogLastError(const QString &message)
{
    const auto settings = OpenSettings();
    // One value, overwritten each time: only the latest error is kept.
    settings->setValue(QStringLiteral("LAST_ERROR/MSG"),
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                           QStringLiteral(": ") + message);
}

void RunGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        LogLastError(QString::fromUtf8(error.what()));
    } catch (...) {
        LogLastError(QStringLiteral("Unknown error"));
    }
}

} // namespace tessaly
