#pragma once

#include <QFrame>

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
    TfConnectPanel(QWidget *parent, QAction *connectAction, QAction *cancelAction);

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
    void fillHistory();
    void browseDatabase();
    void browseDriver();

    QAction *m_connect;
    QLineEdit *m_database;
    QLineEdit *m_driver;
    QComboBox *m_collation;
    QCheckBox *m_create;
    QMenu *m_history;
    QPoint m_dragStart;
};

} // namespace tessaly
