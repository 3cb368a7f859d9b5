#pragma once

#include "field_item.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <cstdint>

class QLineEdit;
class QTreeWidgetItem;

namespace tessaly {

// One column of the table editor's data grid: its caption and the field
// whose values it holds.
struct DataColumn {
    QString caption;
    int32_t fieldId = 0;
    Tfield_item field;
};

// The record dialog "fData": one labelled box per data column, filtered by
// the column's value class.
class TfData final : public QDialog
{
    Q_OBJECT

public:
    TfData(QWidget *parent, const QList<DataColumn> &columns);

    // Boxes from the item: the caption for column 0, sub-items after it.
    void load(const QTreeWidgetItem &item);
    // The boxes' texts back into the item, in column order.
    void store(QTreeWidgetItem &item) const;
    QLineEdit *box(int column) const { return m_boxes.value(column); }

private:
    void addBox(int column, const DataColumn &data, QWidget *area);

    QList<QLineEdit *> m_boxes;
};

// The box's input filter for a value class: 1 integer, 2 real number with
// the decimal separator given, others none.
void InstallValueFilter(QLineEdit *box, int valueClass, QChar decimalSeparator);

// Runs the record dialog on item; on OK the item holds the boxes' texts.
bool EditDataRow(QWidget *parent, const QList<DataColumn> &columns, QTreeWidgetItem &item);

} // namespace tessaly
