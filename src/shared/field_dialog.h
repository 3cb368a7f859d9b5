#pragma once

#include "field_item.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tessaly {

// The field dialog "Data Field": edits one Tfield_item, with the restrictions
// its Flags carry (a table that has a primary key already, a new field, a
// table that holds rows). A type read from a table that the list lacks,
// "no type" included, is offered after the list and kept as it is.
// EditField below is the way to run it.
class TfDataField final : public QDialog {
    Q_OBJECT

public:
    explicit TfDataField(QWidget *parent);

    // The types the type list offers, in order.
    static const QStringList &TypeList();
    // How a field declared without a type shows.
    static const QString &NoTypeText();

    // Fills the controls from item and sets what may be changed.
    void load(const Tfield_item &item);
    // Whether the values differ from those load() showed; letter case and
    // surrounding blanks of the texts do not count.
    bool changed() const;
    // Writes the values into item: name and type as shown (a type the table
    // declared as it was read), the rest as typed.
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
    void offerOwnType(const QString &type);
    bool ownTypeSelected() const;
    void applyFlags(const Tfield_item &item);
    bool typeTakesLength() const;
    void enableTypeBoxes();
    void applyTypeRules();
    // A NOT NULL field new to a table that holds rows has no value for them
    // without a default.
    bool lacksDefaultForRows() const;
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
    QLabel *m_reason;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_readOnly = false;
    bool m_addsToRows = false; // a field new to a table that holds rows
    Snapshot m_loaded;
};

// Runs the field dialog "Data Field" on item, modally over parent. True when
// the user pressed "OK" and, with requireChange, changed something (letter
// case and surrounding blanks alone are no change); item then holds the new
// values. Shared by the manager's table designer and the architect's table
// editor.
bool EditField(QWidget *parent, bool requireChange, Tfield_item &item);

} // namespace tessaly
