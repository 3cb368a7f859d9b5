#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tessaly::test {

// What an open field dialog shows: values and which controls are enabled.
struct FieldDialogState {
    QString name = {};
    QString type = {}; // empty when no type is selected
    int length = 0;
    int decimals = 0;
    QString defaultValue = {};
    QString check = {};
    QString note = {};
    bool primaryKey = false;
    bool notNull = false;

    bool nameEnabled = false;
    bool typeEnabled = false;
    bool lengthEnabled = false;
    bool decimalsEnabled = false;
    bool textsEnabled = false; // default, check and note alike
    bool primaryKeyEnabled = false;
    bool notNullEnabled = false;
    bool okEnabled = false;
    QString reason = {}; // why OK is refused, when the dialog says so

    friend bool operator==(const FieldDialogState &, const FieldDialogState &) = default;
};

// One open field dialog ("Data Field"), its controls found by object name.
// The editing calls act as a user would: keys go through the controls' filters
// and limits, the type is picked from the list.
class FieldDialogPage {
public:
    explicit FieldDialogPage(QDialog *dialog);

    QDialog *dialog() const { return m_dialog; }
    QLineEdit *name() const;
    QComboBox *type() const;
    QSpinBox *length() const;
    QSpinBox *decimals() const;
    QLineEdit *defaultValue() const;
    QLineEdit *check() const;
    QLineEdit *note() const;
    QCheckBox *primaryKey() const;
    QCheckBox *notNull() const;
    QPushButton *ok() const;
    QPushButton *cancel() const;

    FieldDialogState state() const;

    // Focuses edit, selects all of its text and types text key by key
    // (any characters, one key event per character).
    void retype(QLineEdit *edit, const QString &text) const;
    // Focuses box, selects its text and types the number.
    void retype(QSpinBox *box, int value) const;
    // Picks type from the list as the keyboard would; false when the list
    // does not hold it.
    bool chooseType(const QString &type) const;
    void setTicked(QCheckBox *box, bool ticked) const;
    // Clicks "OK" (nothing happens while it is disabled) or "Cancel".
    void pressOk() const;
    void pressCancel() const;
    // Sends a key to the control in focus.
    void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;

private:
    template <class T> T *control(const char *name) const;
    QDialog *m_dialog;
};

// Scripts the field dialogs that open next, one action each in order: the
// action runs as soon as the dialog is the active modal window. A dialog the
// action leaves open is cancelled after it, so a test never hangs; when no
// dialog comes within timeoutMs, the driver gives up on the actions left.
class FieldDialogDriver {
public:
    using Action = std::function<void(FieldDialogPage &)>;

    explicit FieldDialogDriver(Action action, int timeoutMs = 5000);
    explicit FieldDialogDriver(std::vector<Action> actions, int timeoutMs = 5000);
    ~FieldDialogDriver();
    FieldDialogDriver(const FieldDialogDriver &) = delete;
    FieldDialogDriver &operator=(const FieldDialogDriver &) = delete;

    // How many dialogs the actions ran on.
    int handled() const { return m_handled; }
    // How many of them the driver had to cancel because they stayed open.
    int leftOpen() const { return m_leftOpen; }
    bool done() const { return m_handled == int(m_actions.size()); }

private:
    void poll();

    std::vector<Action> m_actions;
    QTimer m_timer;
    int m_handled = 0;
    int m_leftOpen = 0;
    int m_waited = 0;
    int m_timeoutMs;
};

} // namespace tessaly::test
