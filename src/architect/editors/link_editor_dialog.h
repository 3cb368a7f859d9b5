#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tessaly {

class Tmodel;
class Trel_def;
class Ttable;
struct Tlink_pair;

// The link editor: every change to tables, pairs, rules and exception texts
// goes straight into the link; the caller restores the snapshot on cancel.
// Name and comment reach the link only on OK.
class Tfrefitem : public QDialog
{
    Q_OBJECT

public:
    Tfrefitem(QWidget *owner, Tmodel &model, Trel_def &link);

    void accept() override;

private:
    void buildControls();
    void fill();
    void fillTableChoice(QComboBox *choice);
    void dropLinkedSlaves();
    QString proposedName() const;
    void connectControls();

    void masterChosen();
    void slaveChosen();
    void fillFieldList(QListWidget *list, const Ttable *table);
    void fillPairLines();
    QString pairLine(const Tlink_pair &pair) const;
    void pairSelected();
    void ruleChosen();
    void exceptionEdited(const QString &text);
    void clearException();
    void limitComment();
    void addPair();
    void deletePair();
    void updateStates();

    Tlink_pair *selectedPair() const;
    int pairCount() const;
    bool canAdd() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Tmodel &m_model;
    Trel_def &m_link;
    QWidget *m_owner;
    bool m_masterChoosable = true;
    bool m_slaveChoosable = true;
    bool m_showingPair = false; // filling controls, not the user editing
    qsizetype m_commentLimit = 0; // bytes; a longer comment read from a file stays whole
    QString m_shownComment;     // the comment as shown at opening

    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_comment = nullptr;
    QComboBox *m_masterTable = nullptr;
    QComboBox *m_slaveTable = nullptr;
    QListWidget *m_masterList = nullptr;
    QListWidget *m_slaveList = nullptr;
    QListWidget *m_pairs = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QComboBox *m_update = nullptr;
    QComboBox *m_onDelete = nullptr;
    QLabel *m_exceptionLabel = nullptr;
    QLineEdit *m_exception = nullptr;
    QToolButton *m_clearException = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace tessaly
