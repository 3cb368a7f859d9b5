#pragma once

#include "platform/handle.h"

#include <QObject>

class QAction;
class QMenu;

namespace tessaly {

// The "Window list" submenu of the bar: one entry per open tool main window,
// tagged with its handle; choosing an entry brings that window to the front.
class WindowList final : public QObject {
    Q_OBJECT

public:
    explicit WindowList(QMenu *menu);

    QMenu *menu() const { return m_menu; }
    // Adds an entry with the window's caption; none for an empty caption.
    void add(Handle window);
    // Removes the last entry of the window, if any.
    void remove(Handle window);
    // Gives the first entry of the window its current caption, unless empty.
    void retitle(Handle window);
    QAction *entryOf(Handle window) const;

private Q_SLOTS:
    void onEntryTriggered(QAction *entry);

private:
    void updateEnabled();

    QMenu *m_menu;
};

} // namespace tessaly
