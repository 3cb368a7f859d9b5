#pragma once

#include "database_creation.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QsciScintilla;

namespace tessaly {

struct CreateDbResult {
    bool created = false;
    QString path; // the final text of the database-file box
};

// Builds a new database file from a script: the script runs on a temporary
// database in the user's temporary folder, which is copied into place only
// when every statement succeeded and removed in any case. On a failing
// statement the script editor's caret is left on it.
CreateDbResult CreateDatabase(QWidget *owner, const QString &databaseName, QsciScintilla *script);

// The "Create database" dialog: target file, engine library and collation,
// and the Create! button that runs the script of the editor handed in.
class TfCreateDB final : public QDialog {
    Q_OBJECT

public:
    TfCreateDB(QWidget *owner, QsciScintilla *script);
    ~TfCreateDB() override;

    QString databasePath() const;
    void setDatabasePath(const QString &path);
    // Create! is enabled when both paths are given and the library exists.
    void updateCreateEnabled();

    void done(int result) override;

private:
    void buildPanel();
    void onBrowseDatabase();
    void onBrowseDriver();
    void onCreate();
    void setWorking(bool working);
    void placeCaretAtFailure();

    QsciScintilla *m_script;
    DatabaseCreation m_creation;
    QFrame *m_panel = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_driver = nullptr;
    QComboBox *m_collate = nullptr;
    QLabel *m_working = nullptr;
    QPushButton *m_create = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace tessaly
