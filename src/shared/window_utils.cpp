#include "window_utils.h"

#include "sql_text.h"
#include "platform/windows.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace tessaly {
namespace {

constexpr char kHintProperty[] = "formHint";
constexpr int kBarClearLeft = 208;
constexpr int kBarClearTop = 88;

QSize ScreenSize(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

QString SizeKey(const QWidget *window, const char *suffix)
{
    return QStringLiteral("SIZE/") + FormHint(window) + QString::fromLatin1(suffix);
}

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
    const auto settings = OpenSettings();
    bool widthOk = false;
    bool heightOk = false;
    const int width = settings->value(SizeKey(window, "_WIDTH"), screen.width() / 2).toInt(&widthOk);
    const int height = settings->value(SizeKey(window, "_HEIGHT"), screen.height() / 2).toInt(&heightOk);
    if (widthOk && heightOk && width > 0 && height > 0)
        window->resize(width, height);
}

void SaveFormSize(QWidget *window)
{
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
    if (frame.left() + frame.width() > screen.width())
        frame.moveLeft(screen.width() - frame.width());
    if (frame.top() + frame.height() > screen.height())
        frame.moveTop(screen.height() - frame.height());
    window->setGeometry(frame);
}

void KeepClearOfBar(QWidget *window)
{
    window->move(std::max(window->x(), kBarClearLeft), std::max(window->y(), kBarClearTop));
}

void EnableActions(const QList<QAction *> &actions, bool enabled)
{
    for (QAction *action : actions) {
        if (ActionTag(action) < kAlwaysEnabledTag)
            action->setEnabled(enabled);
    }
}

void HideButtonCaptions(QToolBar *toolbar)
{
    const auto buttons = toolbar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
    for (QToolButton *button : buttons) {
        const bool menuButton = button->menu() || (button->defaultAction() && button->defaultAction()->menu());
        button->setToolButtonStyle(menuButton ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    }
}

} // namespace tessaly
