#pragma once

#include "sqlite/sqlite_field.h"
#include "sqlite/sqlite_value.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace tessaly {

class SqliteConnection;
class SqliteTable;

// The INSERT of a new record with one bound value (?1, ?2 ...) per column;
// a row without any column takes every column's default.
QString NewRecordStatement(const QString &table, const QStringList &columns);

// The new-record dialog "  New (append) record": one row per field of the
// grid's dataset, each value control named after its field. OK inserts the
// row with its values bound; when the database refuses it, the error dialog
// has been shown and everything typed stays.
class TfSQL3editrec final : public QDialog {
    Q_OBJECT

public:
    TfSQL3editrec(QWidget *manager, SqliteConnection *conn, const SqliteTable *dataset, const QString &table);

    // The rowid of the inserted row, once OK succeeded.
    int64_t newRowId() const { return m_newRowId; }

    void accept() override;

private:
    struct Row {
        int field;
        QWidget *control; // none for a BLOB field
    };
    struct Insert {
        QStringList columns;
        std::vector<SqlValue> values;
    };

    void buildRows(QWidget *area);
    QWidget *makeControl(const SqliteField &field, QWidget *area);
    void placeDialog(QWidget *manager);
    int rowIdAlias(const SqliteTable *dataset) const;
    Insert collectValues() const;
    SqlValue valueOf(const Row &row) const;

    SqliteConnection *m_conn;
    // A copy: the dataset closes with the connection while the dialog is open.
    std::vector<SqliteField> m_fields;
    QString m_table;
    std::vector<Row> m_rows;
    int m_aliasField = -1; // the table's INTEGER PRIMARY KEY column
    int64_t m_newRowId = -1;
};

// Shows the new-record dialog for the fields of dataset when it is open;
// answers the new row's rowid, nullopt when nothing was inserted.
std::optional<int64_t> NewRecord(QWidget *manager, SqliteConnection *conn, const SqliteTable *dataset,
                                 const QString &table);

} // namespace tessaly
