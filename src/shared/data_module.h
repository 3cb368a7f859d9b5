#pragma once

#include "data/module_core.h"
#include "platform/handle.h"

#include <QObject>
#include <QPointer>

class QAction;
class QsciLexerSQL;
class QsciScintilla;

namespace tessaly {

// The data module of a tool plug-in: one per library, created when the
// library is loaded and freed when it is unloaded. Its operations on a
// connection come from TdmCore; here are the parts shared with the windows:
// the SQL highlighter, the common open/save actions and code completion.
class Tdm : public QObject, public TdmCore {
    Q_OBJECT

public:
    Tdm();
    ~Tdm() override;

    // The highlighter of every SQL editor; table names show in its second
    // keyword set. A change of the names reaches every editor that uses it,
    // also those that got it before. Its keywords are those of the library
    // the last connection opened with (the fixed list before any).
    QsciLexerSQL *SQLSyntax();
    QStringList sqlKeywords() const { return m_keywords; }
    void setTableNames(const QStringList &names);
    void addTableName(const QString &name);
    void clearTableNames();
    QString tableNames() const { return m_tableNames.join(u' '); }

    // Made on first use: the module may load before the application object.
    QAction *actLoadSQL();
    QAction *actSaveSQL();

    // The editor the pending open or save acts on; an editor window sets it
    // when asked with suite operation 103.
    QsciScintilla *currentEditor() const;
    void setCurrentEditor(QsciScintilla *editor);

    void actLoadSQLExecute();
    void actSaveSQLExecute();

    // The completion handler of every SQL editor: asks the manager window
    // (suite operation 1 or 2) and answers the names it proposes.
    QStringList CompleteSQL(QsciScintilla *editor, Handle managerWindow);

protected:
    intptr_t sendToWindow(intptr_t window, int operation, intptr_t argument) override;
    void connectionOpened(const SqliteConnection &conn) override;

private:
    void applyTableNames();
    // Hands a keyword set of the highlighter to every editor that uses it.
    void applyKeywordSet(int set);

    QsciLexerSQL *m_sqlSyntax = nullptr;
    QStringList m_tableNames;
    QStringList m_keywords;
    QAction *m_actLoadSQL = nullptr;
    QAction *m_actSaveSQL = nullptr;
    QPointer<QObject> m_currentEditor; // a QsciScintilla
};

// The data module of the module that holds this code, or nullptr when that
// module has none.
Tdm *DataModule();

// Creates the module's data module when the module is loaded and frees it when
// it is unloaded; a tool plug-in holds one at namespace scope.
class DataModuleLifetime {
public:
    DataModuleLifetime();
    ~DataModuleLifetime();
    DataModuleLifetime(const DataModuleLifetime &) = delete;
    DataModuleLifetime &operator=(const DataModuleLifetime &) = delete;
};

} // namespace tessaly
