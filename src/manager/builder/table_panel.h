#pragma once

#include <QFrame>
#include <QListWidget>
#include <QStringList>
#include <vector>

class QLabel;
class QMimeData;
class QToolButton;

namespace tessaly {

class TTablePanel;

// What decides whether a column dragged out of one panel may land on
// another, and what the landing does: the builder's drawing area.
class ColumnDropHandler {
public:
    virtual bool canDropColumn(const QMimeData *data, const TTablePanel *target) const = 0;
    virtual void dropColumn(const QMimeData *data, TTablePanel *target) = 0;

protected:
    ~ColumnDropHandler() = default;
};

// What a column dragged out of a panel carries: the address of the list it
// comes from, only ever compared with the lists a drawing area holds (a
// drag from another builder or program names none of them).
QMimeData *ColumnDragData(const QWidget *list);
// The list address a drag carries; 0 when it carries none.
quintptr DraggedList(const QMimeData *data);

// A panel's column list: a tick box per column. Insert ticks and Delete
// unticks every column; a column dragged onto another panel's list makes a join.
class ColumnList final : public QListWidget {
public:
    ColumnList(TTablePanel *panel, ColumnDropHandler *handler);

    // What a drag out of this list carries.
    QMimeData *dragData() const;
    // A drag passing over pos: selects the item under it when acceptable.
    bool dragOver(const QMimeData *data, const QPoint &pos);
    // The drop at pos, as dropEvent runs it; true when it made a join.
    bool drop(const QMimeData *data, const QPoint &pos);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TTablePanel *m_panel;
    ColumnDropHandler *m_handler;
};

// A table placed on the builder's drawing area: a movable, resizable panel
// with a caption and close button, the table's columns with tick boxes and
// a status line saying whether it is the master table.
class TTablePanel final : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 188;

    TTablePanel(QWidget *area, const QString &table, const QString &id, bool master, ColumnDropHandler *handler);

    QString table() const { return m_table; }
    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    bool isMaster() const { return m_master; }
    ColumnList *list() const { return m_list; }
    QToolButton *closeButton() const { return m_close; }

    // Fills the list, every column ticked, the first selected.
    void setColumns(const QStringList &columns);
    QStringList columns() const;
    std::vector<bool> ticks() const;
    void setAllTicked(bool ticked);
    // Ticks the column of that name; false when the list has none.
    bool tick(const QString &column);
    // The selected column; empty when none is selected.
    QString selectedColumn() const;
    // Moves the panel to pos, kept on the drawing area.
    void place(const QPoint &pos);

Q_SIGNALS:
    void closeRequested(TTablePanel *panel);
    void geometryChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildCaption();
    QWidget *buildStatus();
    bool dragFrame(QWidget *handle, QEvent *event);

    QString m_table;
    QString m_id;
    bool m_master;
    QLabel *m_caption = nullptr;
    QToolButton *m_close = nullptr;
    ColumnList *m_list = nullptr;
    QWidget *m_grip = nullptr;
    QPoint m_pressedAt; // global position of the press on the caption or grip
    QRect m_pressedFrame; // the panel's geometry then
};

} // namespace tessaly
