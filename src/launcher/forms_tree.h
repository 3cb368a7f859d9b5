#pragma once

#include "platform/handle.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessaly {

// The forms inspector: a tree of every open suite window, fed by the bar with
// the shown (88) and destroyed (89) announcements; clicking a node brings its
// window to the front; closing the inspector only hides it (it is never
// deleted on close).
class TfInspect final : public QWidget {
    Q_OBJECT

public:
    // Item data role holding the node's picture index.
    static constexpr int kIconRole = Qt::UserRole + 1;

    TfInspect();

    void addOrRefresh(Handle window);
    void remove(Handle window);
    // The menu entry whose check mark follows the inspector's visibility.
    void setLinkedEntry(QAction *entry);

    QTreeWidgetItem *nodeOf(Handle window) const;
    QTreeWidget *tree() const { return m_tree; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private Q_SLOTS:
    void onNodeClicked(QTreeWidgetItem *node);

private:
    QTreeWidgetItem *newNode(Handle window, int icon) const;
    QTreeWidgetItem *ownerNode(Handle owner);
    void setIcon(QTreeWidgetItem *node, int icon) const;
    void markRoot();
    void updateLinkedEntry();

    QTreeWidget *m_tree;
    QPointer<QAction> m_linkedEntry;
};

} // namespace tessaly
