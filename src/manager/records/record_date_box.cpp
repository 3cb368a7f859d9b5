/*
 * Makes the record dialogs' UTC date and time boxes and reads their value back as text in the
 * box's own display form.
 */
#include "record_date_box.h"

#include <QDateTimeEdit>

namespace tessaly {

QDateTimeEdit *MakeRecordDateBox(const QString &format, QWidget *parent)
{
    auto *box = new QDateTimeEdit(parent);
    box->setTimeSpec(Qt::UTC);
    box->setMinimumDate(kFirstRecordDate);
    box->setDisplayFormat(format);
    // A time-only box gets no calendar drop-down.
    box->setCalendarPopup(format != kRecordTimeFormat);
    return box;
}

QString RecordDateText(const QDateTimeEdit *box)
{
    return box->dateTime().toString(box->displayFormat());
}

} // namespace tessaly
