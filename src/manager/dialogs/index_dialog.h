#pragma once

#include "sql_command_dialog.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace tessaly {

// The index dialog: builds CREATE [UNIQUE] INDEX over the ticked fields of a
// table, in the order the user arranged them, and runs it.
class TfSQL3index final : public SqlCommandDialog {
    Q_OBJECT

public:
    QLineEdit *indexName() const { return m_index; }
    QListWidget *fields() const { return m_fields; }
    QCheckBox *unique() const { return m_unique; }
    // The ticked fields, in list order.
    QStringList tickedFields() const;
    // The selected field one place up (-1) or down (+1), keeping its tick.
    void moveField(int step);

protected:
    int suiteKind() const override;
    QString newName() const override;
    QString statement() const override;

private:
    friend TfSQL3index *OpenIndexDialog(QWidget *, SqliteConnection *, const QString &, Handle);
    TfSQL3index(QWidget *owner, SqliteConnection *conn);

    void buildPage();
    QWidget *buildMoveButtons();
    void onTableChosen();

    QLineEdit *m_index = nullptr;
    QListWidget *m_fields = nullptr;
    QCheckBox *m_unique = nullptr;
};

// Opens the index dialog of a manager window on its connection with the
// table chosen (none when the name is not a table). host is where 88 and 89
// go; 0 takes the manager window's own.
TfSQL3index *OpenIndexDialog(QWidget *manager, SqliteConnection *conn, const QString &table, Handle host = 0);

} // namespace tessaly
