#pragma once

#include <QDate>
#include <QString>

class QDateTimeEdit;
class QWidget;

namespace tessaly {

// The forms the record dialogs write dates and times in.
inline const QString kRecordDateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString kRecordDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
inline const QString kRecordTimeFormat = QStringLiteral("HH:mm:ss");
// The earliest date a record's date box can show.
inline const QDate kFirstRecordDate(100, 1, 1);

// A date or time box showing and writing format. It holds the wall-clock
// value as UTC, so no local clock change makes a time unreachable; dates
// get a calendar drop-down.
QDateTimeEdit *MakeRecordDateBox(const QString &format, QWidget *parent);
// The box's value in its own form.
QString RecordDateText(const QDateTimeEdit *box);

} // namespace tessaly
