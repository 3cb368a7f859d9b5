/*
 * A raised frame on the drawing area with a caption, a close button and a list of table names.
 * offer fills the list, shows the frame in front and focuses the list. Return or Enter pressed in
 * the list, or a double click, hides the frame and emits chosen with the current name. Escape or
 * the close button only hides it.
 */
#include "table_chooser.h"

#include "sql_panes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessaly {

TableChooser::TableChooser(QWidget *area) : QFrame(area)
{
    setObjectName(QStringLiteral("TablesPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);

    QLabel *caption = sqlpane::MakeHeading(this, QStringLiteral("  Insert table..."));
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("bClose"));
    close->setText(QStringLiteral("\u00d7"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setFixedSize(16, 16);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("TablesListBox"));
    // The filter sees the list's key presses before the list itself does.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TableChooser::choose);

    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(caption, 1);
    top->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    resize(180, 240);
    hide();
}

void TableChooser::offer(const QStringList &names)
{
    m_list->clear();
    m_list->addItems(names);
    // The first row is made current so Enter picks it at once; an empty list has no current row,
    // and choose then does nothing.
    m_list->setCurrentRow(names.isEmpty() ? -1 : 0);
    show();
    raise();
    m_list->setFocus();
}

bool TableChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            return true;
        }
        if (key == Qt::Key_Escape) {
            hide();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TableChooser::choose()
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const QString table = item->text();
    // The frame hides before chosen is emitted, so a handler that offers the list again is not
    // hidden afterwards.
    hide();
    Q_EMIT chosen(table);
}

} // namespace tessaly
