#pragma once

#include "platform/handle.h"

#include <QList>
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

// The window's caption, at most 255 characters.
QString WindowCaption(Handle window);
void LoadFormSize(QWidget *window);
void SaveFormSize(QWidget *window);
void FitToScreen(QWidget *window);
void KeepClearOfBar(QWidget *window);
void EnableActions(const QList<QAction *> &actions, bool enabled);
void HideButtonCaptions(QToolBar *toolbar);

} // namespace tessaly
