#pragma once

#include <QFrame>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace tessaly {

// The manager window's floating "Connect to database." panel: database file,
// engine library, collation and the create flag, with the Connect and Cancel
// buttons of the window's actions. It can be dragged by its title.
class TfConnectPanel final : public QFrame {
    Q_OBJECT

public:
    // Runs one of the panel's handlers; the window passes its error guard.
    using Guard = std::function<void(const std::function<void()> &)>;

    TfConnectPanel(QWidget *parent, QAction *connectAction, QAction *cancelAction, Guard guard);

    QString database() const;
    void setDatabase(const QString &path);
    QString driver() const;
    void setDriver(const QString &path);
    QString collation() const;
    void setCollation(const QString &name);
    bool createFlag() const;

    // Fills the blank fields from the DATABASE settings (or their defaults).
    void prefill();
    // Connect is enabled exactly when both paths are given and the engine file exists.
    void updateConnectEnabled();

Q_SIGNALS:
    // The keyboard focus entered one of the fields.
    void focusEntered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Connects a signal to a handler that runs under the guard.
    template <class Sender, class Signal, class Handler>
    void connectGuarded(Sender *sender, Signal signal, Handler handler)
    {
        connect(sender, signal, this, [this, handler] { m_guard(handler); });
    }
    void fillHistory();
    void browseDatabase();
    void browseDriver();

    QAction *m_connect;
    Guard m_guard;
    QLineEdit *m_database;
    QLineEdit *m_driver;
    QComboBox *m_collation;
    QCheckBox *m_create;
    QMenu *m_history;
    QPoint m_dragStart;
};

} // namespace tessaly
