#pragma once

#include "sql_command_dialog.h"

class QLineEdit;

namespace tessaly {

// The rename dialog: builds ALTER TABLE ... RENAME TO ... and runs it.
class TfSQL3rename final : public SqlCommandDialog {
    Q_OBJECT

public:
    QLineEdit *tableName() const { return m_table; }

protected:
    int suiteKind() const override;
    QString newName() const override;
    QString statement() const override;

private:
    friend TfSQL3rename *OpenRenameTableDialog(QWidget *, SqliteConnection *, const QString &, Handle);
    TfSQL3rename(QWidget *owner, SqliteConnection *conn);

    void buildPage();

    QLineEdit *m_table = nullptr;
};

// Opens the rename dialog of a manager window on its connection with the
// table chosen (none when the name is not a table). host is where 88 and 89
// go; 0 takes the manager window's own.
TfSQL3rename *OpenRenameTableDialog(QWidget *manager, SqliteConnection *conn, const QString &table,
                                    Handle host = 0);

} // namespace tessaly
