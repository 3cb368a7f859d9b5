#pragma once

#include "field_item.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tessaly {

// The field dialog "Data Field": edits one Tfield_item, with the restrictions
// its Flags carry (a table that has a primary key already, a new field, a
// table that holds rows). EditField below is the way to run it.
class TfDataField final : public QDialog {
    Q_OBJECT

public:
    explicit TfDataField(QWidget *parent);

    // The types the type list offers, in order.
    static const QStringList &TypeList();

    // Fills the controls from item and sets what may be changed.
    void load(const Tfield_item &item);
    // Whether the values differ from those load() showed; letter case and
    // surrounding blanks of the texts do not count.
    bool changed() const;
    // Writes the values into item: name and type as shown, the rest as typed.
    void store(Tfield_item &item) const;

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What counts when deciding whether the user changed the field.
    struct Snapshot {
        QString name;
        int type = -1;
        bool primaryKey = false;
        bool notNull = false;
        int length = 0;
        int decimals = 0;
        QString defaultValue;
        QString check;
        QString note;
        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };

    void buildControls();
    void buildLayout();
    void loadValues(const Tfield_item &item);
    void applyFlags(const Tfield_item &item);
    void applyTypeRules();
    void updateOk();
    Snapshot snapshot() const;

    QLineEdit *m_name;
    QComboBox *m_type;
    QSpinBox *m_length;
    QSpinBox *m_decimals;
    QLineEdit *m_default;
    QLineEdit *m_check;
    QLineEdit *m_note;
    QCheckBox *m_primaryKey;
    QCheckBox *m_notNull;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_readOnly = false;
    Snapshot m_loaded;
};

// Runs the field dialog "Data Field" on item, modally over parent. True when
// the user pressed "OK" and, with requireChange, changed something (letter
// case and surrounding blanks alone are no change); item then holds the new
// values. Shared by the manager's table designer and the architect's table
// editor.
bool EditField(QWidget *parent, bool requireChange, Tfield_item &item);

} // namespace tessaly
