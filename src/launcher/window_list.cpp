/*
 * Keeps a menu of open windows in step with their captions. add, remove and retitle find entries
 * by the handle stored in each action's data, and every change that may empty or fill the menu
 * updates whether its submenu can be opened. Triggering an entry, reported through the menu's
 * triggered signal, brings its window to the front.
 */
#include "window_list.h"

#include "platform/windows.h"

#include <QAction>
#include <QMenu>

namespace tessaly {
namespace {

// Captions longer than 127 characters are cut to 127.
constexpr int kCaptionLimit = 127;

Handle EntryHandle(const QAction *entry)
{
    return entry->data().value<Handle>();
}

QString ListCaption(Handle window)
{
    return WindowText(window).left(kCaptionLimit);
}

// Menu texts take "&" as a mnemonic mark; captions are shown as they are.
QString MenuText(QString caption)
{
    // Doubling keeps the ampersand visible: the caption "R&D" becomes the menu text "R&&D".
    return caption.replace(u'&', QStringLiteral("&&"));
}

} // namespace

WindowList::WindowList(QMenu *menu) : QObject(menu), m_menu(menu)
{
    connect(m_menu, &QMenu::triggered, this, &WindowList::onEntryTriggered);
    updateEnabled();
}

void WindowList::add(Handle window)
{
    const QString caption = ListCaption(window);
    if (!caption.isEmpty()) {
        auto *entry = new QAction(MenuText(caption), m_menu);
        entry->setData(QVariant::fromValue<Handle>(window));
        m_menu->addAction(entry);
    }
    updateEnabled();
}

void WindowList::remove(Handle window)
{
    const QList<QAction *> entries = m_menu->actions();
    // Searches from the end, so when a handle appears twice the newest entry goes; deleting the
    // action also takes it out of the menu.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (EntryHandle(*it) == window) {
            delete *it;
            break;
        }
    }
    updateEnabled();
}

void WindowList::retitle(Handle window)
{
    QAction *entry = entryOf(window);
    if (!entry)
        return;
    const QString caption = ListCaption(window);
    // An empty caption keeps the old text; the number of entries does not change, so enabling is
    // not updated.
    if (!caption.isEmpty())
        entry->setText(MenuText(caption));
}

QAction *WindowList::entryOf(Handle window) const
{
    const QList<QAction *> entries = m_menu->actions();
    for (QAction *entry : entries) {
        if (EntryHandle(entry) == window)
            return entry;
    }
    return nullptr;
}

void WindowList::onEntryTriggered(QAction *entry)
{
    BringToFront(EntryHandle(entry));
}

void WindowList::updateEnabled()
{
    // The submenu's own action in the bar is disabled while the list is empty.
    m_menu->menuAction()->setEnabled(!m_menu->actions().isEmpty());
}

} // namespace tessaly
