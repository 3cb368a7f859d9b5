#pragma once

#include "sqlite/row_key.h"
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

    // The rowid of the inserted row, once OK succeeded (-1 in a table without rowid).
    int64_t newRowId() const { return m_newRowId; }
    // Which row was inserted, once OK succeeded: its rowid, or its primary
    // key as stored; invalid when the key cannot be told (a key column left
    // to its default, or changed by a trigger).
    RowKey newKey() const { return m_newKey; }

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
    RowKey insertedKey(const Insert &insert) const;

    SqliteConnection *m_conn;
    // A copy: the dataset closes with the connection while the dialog is open.
    std::vector<SqliteField> m_fields;
    QString m_table;
    std::vector<Row> m_rows;
    int m_aliasField = -1; // the table's INTEGER PRIMARY KEY column
    QString m_rowIdName;              // empty in a table without rowid
    std::vector<KeyColumn> m_key;     // its primary key then
    int64_t m_newRowId = -1;
    RowKey m_newKey;
};

// Shows the new-record dialog for the fields of dataset when it is open;
// answers the new row's key (see newKey()), nullopt when nothing was inserted.
std::optional<RowKey> NewRecord(QWidget *manager, SqliteConnection *conn, const SqliteTable *dataset,
                                const QString &table);

} // namespace tessaly
