#pragma once

#include <functional>

#include "platform/handle.h"

#include <QList>
#include <QSize>
#include <QString>

class QAction;
class QToolBar;
class QWidget;

namespace tessaly {

// Actions with this tag or more keep their state whether or not a window is connected.
constexpr int kAlwaysEnabledTag = 1000;

// The key prefix under which a window class keeps its size ("SQLITE3", "S3SQL" ...).
void SetFormHint(QWidget *window, const QString &hint);
QString FormHint(const QWidget *window);

void SetActionTag(QAction *action, int tag);
int ActionTag(const QAction *action);

// How long a tool-tip stays up, in every window of the suite.
constexpr int kHintHidePauseMs = 5000;

// The window's caption, at most 255 characters.
QString WindowCaption(Handle window);
void LoadFormSize(QWidget *window);
// The same with the size a window takes when none is stored.
void LoadFormSize(QWidget *window, const QSize &unstored);
// The free part of the window's screen (without panels and docks).
QSize AvailableSize(const QWidget *window);
// A main window's first size on a screen with this much room: most of it,
// clear of the launcher's bar and inspector, but not all of a very large one.
QSize ComfortableSize(const QSize &available);
// Puts a window that is about to be shown one step down and right of the
// last one of its kind and owner still shown, so it does not hide it, and
// narrows it to stay on the screen; it keeps its place when it would have to
// shrink below its minimum size. Once per window.
void CascadeFromPrevious(QWidget *window);
// Tool-tips of the window and of the windows it owns stay up for the
// suite's hint time, unless a widget sets its own.
void ApplyHintTimes(QWidget *window);
void SaveFormSize(QWidget *window);
void FitToScreen(QWidget *window);
void KeepClearOfBar(QWidget *window);
void EnableActions(const QList<QAction *> &actions, bool enabled);
// True while a modal dialog opened over window (or over one of its children)
// runs: window's code waits below that dialog's event loop, so window must
// not be destroyed until the dialog returns.
bool HoldsModalDialog(const QWidget *window);
void HideButtonCaptions(QToolBar *toolbar);
// Writes the date and time, ": " and the message to LAST_ERROR / MSG of the
// plug-in's settings; a failing write is ignored.
void LogLastError(const QString &message);
// Runs an event handler; an error that escapes it is logged, not shown.
void RunGuarded(const std::function<void()> &handler);

} // namespace tessaly
