#pragma once

#include <QAbstractSpinBox>
#include <QDialog>

#include <cstdint>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tessaly {

class Ttable;
struct Tindex_def;

// Up and down arrows without a value: each step asks to move something.
class MoveSpin final : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit MoveSpin(QWidget *parent);
    void stepBy(int steps) override;

Q_SIGNALS:
    // +1 up, -1 down.
    void moveRequested(int direction);

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// The index editor "Table index": name, comment, uniqueness and the ordered,
// ticked fields of one index. EditIndex below is the way to run it.
class TfIndexDef final : public QDialog {
    Q_OBJECT

public:
    explicit TfIndexDef(QWidget *parent);

    // Fills the controls from the index and the table's fields.
    void load(const Ttable &table, const Tindex_def &index);
    // Writes name, comment, uniqueness and the ticked fields in list order.
    void store(Tindex_def &index) const;

    // Moves the selected field one place up (-1) or down (+1) with its tick.
    void moveSelected(int offset);
    // The field ids of the ticked items, in list order.
    QList<int32_t> tickedFieldIds() const;

    void accept() override;

private:
    void buildControls();
    void buildLayout();
    void addField(int32_t fieldId, const QString &name, bool ticked);
    bool canConfirm() const;
    void updateOk();

    QLineEdit *m_name;
    QPlainTextEdit *m_comment;
    QListWidget *m_fields;
    MoveSpin *m_spin;
    QCheckBox *m_unique;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace tessaly
