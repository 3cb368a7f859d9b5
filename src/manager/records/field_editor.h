#pragma once

#include "sqlite/row_key.h"
#include "sqlite/sqlite_field.h"
#include "sqlite/sqlite_value.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace tessaly {

class SqliteConnection;
class SqliteTable;

// The control a value is edited in.
enum class ValueBox { Date, DateTime, Whole, Real, Line, Memo };

// The field kind's own control when it shows the stored value exactly; else a
// text box with the value as stored (the multi-line one for a line break or a
// long text), so that nothing is lost by merely looking at it.
ValueBox ChooseValueBox(const SqliteField &field, const SqlValue &value);

// The field editor: changes one value of one row, found by its rowid or,
// in a table without one, by its primary key. OK
// writes the value bound to the UPDATE; while the control still shows what it
// was loaded with, the value written is the stored one, unchanged.
class TfEditField final : public QDialog {
    Q_OBJECT

public:
    // fieldIndex is the field's index among the table's columns.
    TfEditField(QWidget *owner, SqliteConnection *conn, const SqliteField &field, int fieldIndex,
                const QString &table, const RowKey &key, const SqlValue &stored);

    ValueBox box() const { return m_box; }
    // The value control ("eValue"): a QDateEdit, a QDateTimeEdit, a QLineEdit
    // or, for the multi-line box, a QsciScintilla.
    QWidget *valueControl() const { return m_value; }
    QString valueText() const;
    SqlValue value() const;
    // The UPDATE with ?1 for the value and ?2 ... for the rowid or the key.
    QString statement() const;
    // The row after OK: the same key, or the new one where a key column was
    // edited (as the table stored the value).
    RowKey keyAfter() const { return m_keyAfter; }

    // Runs the update; on failure the error dialog has been shown and the
    // dialog stays open with what was typed.
    void accept() override;

private:
    QWidget *makeValueControl();
    QWidget *makeDateBox(bool withTime);
    QWidget *makeLineBox();
    QWidget *makeMemo();
    void placeControls(QWidget *nameLabel, QWidget *rowLabel, QWidget *buttons);
    // The longest text the field takes: its size, never less than what was loaded.
    int lengthLimit() const;

    SqliteConnection *m_conn;
    SqliteField m_field;
    QString m_table;
    int m_fieldIndex;
    RowKey m_key;
    RowKey m_keyAfter;
    SqlValue m_stored;
    ValueBox m_box;
    QString m_storedText;
    QWidget *m_value = nullptr;
    QString m_loadedText;
};

// The field editor for the value stored in field (an index into the
// dataset's fields) of the row key finds in table: answers the row's key
// after OK wrote the value, nullopt when the user cancelled.
std::optional<RowKey> EditField(QWidget *manager, SqliteConnection *conn, const SqliteTable *dataset,
                                const QString &table, int field, const RowKey &key, const SqlValue &current);
// The same for a table with a rowid: answers rowid, or -1.
int64_t EditField(QWidget *manager, SqliteConnection *conn, const SqliteTable *dataset, const QString &table,
                  int field, int64_t rowid, const SqlValue &current);

} // namespace tessaly
