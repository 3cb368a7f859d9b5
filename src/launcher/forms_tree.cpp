/*
 * Keeps a tree of suite windows, one node per window handle, with the handle in Qt::UserRole and a
 * picture index in kIconRole. Nodes come and go only through addOrRefresh and remove, and after
 * each one markRoot gives the first top-level node picture 0 and expands everything, since the
 * tree offers no expand controls. A window that names an owner goes under its owner's node; any
 * other window becomes a top-level node.
 */
#include "forms_tree.h"

#include "contracts/suite_contract.h"
#include "window_utils.h"
#include "launcher_look.h"
#include "platform/suite_message.h"
#include "platform/windows.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace tessaly {
namespace {

constexpr int kWidth = 188;
constexpr int kLeft = 8;
constexpr int kTop = 64;
constexpr int kHeightMargin = 188;
constexpr int kIndent = 19;

Handle NodeHandle(const QTreeWidgetItem *node)
{
    return node->data(0, Qt::UserRole).value<Handle>();
}

QString NodeText(Handle window)
{
    return WindowCaption(window).trimmed();
}

// Recursive, so every depth of the owner chain opens; setItemsExpandable(false) leaves the user no
// other way to open a node.
void ExpandAll(QTreeWidgetItem *node)
{
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i)
        ExpandAll(node->child(i));
}

} // namespace

TfInspect::TfInspect()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("TfInspect"));
    setWindowTitle(QStringLiteral("Forms inspector"));
    m_tree->setObjectName(QStringLiteral("tvForms"));
    m_tree->setHeaderHidden(true);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setIndentation(kIndent);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Base, kPanelColour);
    palette.setColor(QPalette::Highlight, kHighlightColour);
    m_tree->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 768;
    // Height is the primary screen's height less kHeightMargin, at least 100: a 1080-pixel screen
    // gives 188 by 892, and with no screen 768 is assumed, giving 580.
    resize(kWidth, std::max(screenHeight - kHeightMargin, 100));
    move(kLeft, kTop);
    connect(m_tree, &QTreeWidget::itemClicked, this, &TfInspect::onNodeClicked);
    ApplyHintTimes(this);
}

// Linear walk over the nodes at every depth; a handle not in the tree gives nullptr.
QTreeWidgetItem *TfInspect::nodeOf(Handle window) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (NodeHandle(*it) == window)
            return *it;
    }
    return nullptr;
}

QTreeWidgetItem *TfInspect::newNode(Handle window, int icon) const
{
    auto *node = new QTreeWidgetItem(QStringList{NodeText(window)});
    node->setData(0, Qt::UserRole, QVariant::fromValue<Handle>(window));
    setIcon(node, icon);
    return node;
}

void TfInspect::setIcon(QTreeWidgetItem *node, int icon) const
{
    node->setData(0, kIconRole, icon);
    node->setIcon(0, InspectorIcon(icon));
}

// An owner not yet in the tree gets a top-level node with picture 0; a later announcement of that
// owner finds this node and only refreshes its text.
QTreeWidgetItem *TfInspect::ownerNode(Handle owner)
{
    if (QTreeWidgetItem *node = nodeOf(owner))
        return node;
    QTreeWidgetItem *node = newNode(owner, 0);
    m_tree->addTopLevelItem(node);
    return node;
}

void TfInspect::addOrRefresh(Handle window)
{
    // A window gone before its posted announcement arrived gets no node.
    if (!LiveWidget(window))
        return;
    // An existing node only gets the current caption; its place and picture stay as they were when
    // it was created.
    if (QTreeWidgetItem *node = nodeOf(window)) {
        node->setText(0, NodeText(window));
    } else {
        const Handle owner = SendSuiteMessage(window, suite::window::kOwner, HandleOf(this));
        if (owner) {
            // The kind is shifted by one so picture 0 stays free for the root; InspectorIcon turns
            // kind + 1 into a picture per window kind.
            const int kind = int(SendSuiteMessage(window, suite::window::kKind, HandleOf(this)));
            ownerNode(owner)->addChild(newNode(window, kind + 1));
        } else {
            m_tree->addTopLevelItem(newNode(window, 1));
        }
    }
    markRoot();
}

void TfInspect::remove(Handle window)
{
    // Deleting a tree item also deletes its children, so a removed owner takes the nodes of its
    // owned windows with it; an unknown handle deletes nullptr, which does nothing.
    delete nodeOf(window);
    markRoot();
}

void TfInspect::markRoot()
{
    QTreeWidgetItem *root = m_tree->topLevelItem(0);
    if (!root)
        return;
    // Whatever node is first at the top gets picture 0, so when the first top-level node goes the
    // next one takes the root picture.
    setIcon(root, 0);
    ExpandAll(root);
}

void TfInspect::onNodeClicked(QTreeWidgetItem *node)
{
    if (node)
        BringToFront(NodeHandle(node));
}

void TfInspect::setLinkedEntry(QAction *entry)
{
    m_linkedEntry = entry;
    updateLinkedEntry();
}

void TfInspect::updateLinkedEntry()
{
    // QPointer reads null once the menu entry is deleted, and the check is then skipped.
    if (m_linkedEntry)
        m_linkedEntry->setChecked(isVisible());
}

void TfInspect::showEvent(QShowEvent *event)
{
    // isVisible already reports the new state when show and hide events arrive, so the check mark
    // follows it.
    QWidget::showEvent(event);
    updateLinkedEntry();
}

void TfInspect::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateLinkedEntry();
}

} // namespace tessaly
