#pragma once

#include <QDialog>
#include <QString>

class QsciScintilla;

namespace tessaly {

struct CreateDbResult {
    bool created = false;
    QString path; // the final text of the database-file box
};

// Builds a new database file from a script: the script runs on a temporary
// database in the plug-in folder, which is copied into place only when every
// statement succeeded. On a failing statement the script editor's caret is
// left on it.
CreateDbResult CreateDatabase(QWidget *owner, const QString &databaseName, QsciScintilla *script);

} // namespace tessaly
