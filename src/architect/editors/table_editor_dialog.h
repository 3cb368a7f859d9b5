#pragma once

#include "data_row_dialog.h"
#include "table_editor_snapshot.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessaly {

class Tmodel;
class Trel_def;
class Ttable;

// The table editor "Table properties.": name, comment and fields, indexes,
// links and initial data of one table. Fields, indexes, links and rows
// change in the model as each action completes; OK applies the name, the
// comment and the field order. Cancel puts the whole model back as it was.
class Tfmodtable final : public QDialog
{
    Q_OBJECT

public:
    Tfmodtable(QWidget *owner, Tmodel &model, Ttable &table);

    // Shows the tab: 0 fields, 1 indexes, 2 links, 3 initial data.
    void showPage(int page);

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building.
    QWidget *buildTablePage();
    QWidget *buildIndexPage();
    QWidget *buildLinkPage();
    QWidget *buildDataPage();
    QAction *makeAction(const char *name, const char *caption, const char *icon, void (Tfmodtable::*slot)());
    QTreeWidget *makeList(const char *name, const QStringList &columns, const QList<int> &widths);
    void bindListKeys(QTreeWidget *list, QAction *add, QAction *edit, QAction *remove);

    // Rows.
    void fillFields();
    void fillIndexes();
    void fillLinks();
    void showLinkDetails();
    void rebuildDataGrid();
    void setFieldRow(QTreeWidgetItem *item, const Tfield_def &field) const;
    void setIndexRow(QTreeWidgetItem *item, const Tindex_def &index) const;
    void updateStates();
    void onPageChanged(int page);
    void onNameEdited(const QString &name);

    // Actions.
    void addField();
    void editField();
    void deleteField();
    void moveField(int step);
    void addIndex();
    void editIndex();
    void deleteIndex();
    void addLink();
    void editLink();
    void deleteLink();
    void addRecord();
    void editRecord();
    void deleteRecord();

    int32_t selectedId(const QTreeWidget *list) const;
    Tfield_def *selectedField();
    Tindex_def *selectedIndex();
    Trel_def *selectedLink() const;
    void storeDataRows();
    void linksChanged();
    void notifyWindow();
    bool checkTexts();

    QWidget *m_owner;
    Tmodel &m_model;
    Ttable &m_table;
    ModelSnapshot m_snapshot;

    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_comment = nullptr;
    QList<QLabel *> m_nameLabels;
    QTreeWidget *m_fields = nullptr;
    QTreeWidget *m_indexes = nullptr;
    QTreeWidget *m_links = nullptr;
    QListWidget *m_pairs = nullptr;
    QLabel *m_linkComment = nullptr;
    QTreeWidget *m_data = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    QPushButton *m_ok = nullptr;
    QList<DataColumn> m_dataColumns;

    QAction *m_addField = nullptr;
    QAction *m_editField = nullptr;
    QAction *m_delField = nullptr;
    QAction *m_addIndex = nullptr;
    QAction *m_editIndex = nullptr;
    QAction *m_delIndex = nullptr;
    QAction *m_addRef = nullptr;
    QAction *m_editRef = nullptr;
    QAction *m_delRef = nullptr;
    QAction *m_addRec = nullptr;
    QAction *m_editRec = nullptr;
    QAction *m_delRec = nullptr;
};

} // namespace tessaly
