#pragma once

#include "sqlite/row_key.h"
#include "suite_window.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <cstdint>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace tessaly {

class HexView;
class SqliteConnection;

// The BLOB manager, modal over the manager window, on the value of field in
// the row key finds in table (by rowid, or by primary key in a table without
// rowid). True when "Load from file" replaced the value, so the caller
// reloads its grid. A value that cannot be read shows the error dialog and
// opens nothing.
bool ShowBlobManager(QWidget *manager, SqliteConnection *conn, const QString &table, const QString &field,
                     const RowKey &key);
// The same on the row rowid of a table with a rowid (-1: none).
bool ShowBlobManager(QWidget *manager, SqliteConnection *conn, const QString &table, const QString &field,
                     int64_t rowid);

// The byte count as the size label shows it: digits in groups of three
// separated by blanks, then " byte" ("1 234 567 byte").
QString BlobSizeText(qint64 size);

// Where a BLOB lives: the row key finds in table, its column field.
struct BlobPlace {
    SqliteConnection *conn = nullptr;
    QString table;
    QString field;
    RowKey key;
};

// The BLOB manager's dialog: the size, the row, the value in a hex view, and
// the buttons that save it, show it with the desktop's program for a type,
// and replace it from a file. It holds the one copy of the value it read.
class TfBlobman final : public SuiteWindow<QDialog> {
    Q_OBJECT

public:
    // The value as read from place.
    TfBlobman(QWidget *manager, const BlobPlace &place, QByteArray bytes);

    const QByteArray &bytes() const { return m_bytes; }
    // Whether "Load from file" replaced the value in the database.
    bool replaced() const { return m_replaced; }
    // The statement "Load from file" runs: ?1 takes the file's bytes, ?2 ... the rowid or the key.
    QString updateStatement() const { return m_update; }

protected:
    int suiteKind() const override;
    Handle suiteOwner() const override;

private:
    void buildControls();
    QMenu *buildViewerMenu();
    void placeOverManager();

    void onSave();
    void onShowAs(const QString &extension);
    void onShowAsOther();
    void onLoad();

    QWidget *m_manager;
    BlobPlace m_place;
    QByteArray m_bytes;
    QString m_update;
    bool m_replaced = false;
    QLabel *m_size = nullptr;
    QLabel *m_rowId = nullptr;
    HexView *m_hex = nullptr;
};

} // namespace tessaly
