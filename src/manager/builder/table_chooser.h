#pragma once

#include <QFrame>

class QListWidget;

namespace tessaly {

// The table chooser: a panel on the drawing area listing the tables not yet
// placed; a double click or Enter on one places it.
class TableChooser final : public QFrame {
    Q_OBJECT

public:
    explicit TableChooser(QWidget *area);

    QListWidget *list() const { return m_list; }
    // Lists names, shows the panel in front and gives the list the focus.
    void offer(const QStringList &names);

Q_SIGNALS:
    void chosen(const QString &table);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose();

    QListWidget *m_list = nullptr;
};

} // namespace tessaly
