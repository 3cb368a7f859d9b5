#pragma once

#include "data/meta_item.h"
#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_dataset.h"
#include "sqlite/sqlite_runner.h"
#include "sqlite/sqlite_table.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tessaly {

class ScriptObserver;
class SqliteEngine;

// Where a long operation reports how far it got (the designer's progress bar).
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setMaximum(int64_t maximum) = 0;
    virtual void setPosition(int64_t position) = 0;
};

// What code completion asks the manager window: operation 1 with a table
// name, or 2 for every name.
struct CompletionQuery {
    int code = 2;
    QString name;
};

// The data module's operations on a connection, free of widgets: opening,
// the catalog, running SQL, the table rebuild and the exports. Failures show
// the error dialog through the prompt service, mark the connection failed and
// answer the failure value; the dialog's texts stay readable afterwards.
class TdmCore {
public:
    TdmCore();
    virtual ~TdmCore();

    // Connection and catalog.
    bool OpenDatabase(SqliteConnection *conn, const QString &collation);
    bool AttachDataset(SqliteConnection *conn, SqliteDataset *dataset);
    std::unique_ptr<SqliteQuery> ReadMaster(SqliteConnection *conn);
    std::unique_ptr<SqliteQuery> ReadTableInfo(SqliteConnection *conn, const QString &name, bool quiet);
    std::unique_ptr<SqliteQuery> ReadTriggers(SqliteConnection *conn, const QString &table);
    std::unique_ptr<SqliteQuery> ReadIndexes(SqliteConnection *conn, const QString &table);
    std::unique_ptr<SqliteTable> OpenTable(SqliteConnection *conn, const QString &name);
    int64_t CountRows(SqliteConnection *conn, const QString &name);
    std::unique_ptr<SqliteQuery> OpenQuery(SqliteConnection *conn, const QString &sql);
    int ObjectKind(SqliteConnection *conn, const QString &name);
    QString ObjectSQL(SqliteConnection *conn, const QString &name);
    template <class T> static std::nullptr_t FreeDataset(std::unique_ptr<T> &dataset)
    {
        if (dataset)
            dataset->close();
        dataset.reset();
        return nullptr;
    }
    // In mode 1 current, when given, is the row to return to: the one the
    // caller shows, which the dataset's own cursor may not be on.
    int64_t RefreshTable(SqliteTable *dataset, int mode, std::optional<int64_t> current = std::nullopt);
    static int64_t CurrentRowId(const SqliteDataset *dataset);
    static bool IsBlobField(const SqliteField &field) { return field.isBlobKind(); }
    bool Confirm(const QString &question);
    bool ShowInfo(const QString &instruction, const QString &content);

    // SQL execution.
    bool ExecSQL(SqliteConnection *conn, const QString &sql, bool quiet);
    bool ExecPair(SqliteConnection *conn, const QString &first, const QString &second);
    // One statement with its values bound to ?1, ?2 ... in order. With
    // mustChange a statement that changes no row is a failure, as is a closed
    // connection; failures show the error dialog under instruction.
    // Prepares sql once and lets run bind and step it as often as it needs;
    // an engine error shows the error dialog with instruction. True when run finished.
    // Quiet: a failure keeps its texts without showing them.
    bool ExecPrepared(SqliteConnection *conn, const QByteArray &sql, const std::function<void(SqliteStatement &)> &run,
                      const QString &instruction, bool quiet = false);
    // Inserts a batch of rows an import plug-in sent (suite::ImportRows);
    // a failure shows the error dialog "SQL command error:" unless quiet. True when every row went in.
    bool ExecImportRows(SqliteConnection *conn, const char *batch, bool quiet = false);
    bool ExecBound(SqliteConnection *conn, const QString &sql, const std::vector<SqlValue> &values, bool mustChange,
                   const QString &instruction = QStringLiteral("SQL command error:"));
    // Runs every statement of sql and writes each one's outcome into lines
    // (RunStatements); true when all of them ran. A failure shows the error
    // dialog; a stop by the observer shows none. *errorAt (when given)
    // receives the character index in sql where a failed or stopped run went
    // wrong, -1 when it did not. Tells the owner window when the schema may
    // have changed.
    bool RunScript(intptr_t owner, SqliteConnection *conn, QStringList &lines, QStringList *keywords,
                   const QString &sql, const QString &objectName, int *errorAt = nullptr,
                   ScriptObserver *observer = nullptr);
    bool RunSelect(SqliteConnection *conn, QStringList &lines, const QString &sql, QStringList *keywords);
    int64_t LastInsertRowId(SqliteDataset *dataset);
    // Binds the whole file to the first "?" of sql; with rowid, binds it to
    // the second, and a statement that changes no row is a failure. A closed
    // connection is a failure. Answers the byte count, -1 on failure.
    int64_t InsertBlob(SqliteConnection *conn, const QString &sql, const QString &fileName, const QString &parameter,
                       std::optional<int64_t> rowid = std::nullopt);
    // The same with the values of a row's key bound from the second "?" on
    // (a table without rowid is found by its primary key).
    int64_t InsertBlob(SqliteConnection *conn, const QString &sql, const QString &fileName, const QString &parameter,
                       const std::vector<SqlValue> &key);
    bool OpenFileDialog(const QString &extension, const QString &filter, const QString &title);
    bool SaveFileDialog(const QString &extension, const QString &filter);
    QString openFileName() const { return m_openFileName; }
    QString saveFileName() const { return m_saveFileName; }
    void setSaveDialogTitle(const QString &title) { m_saveTitle = title; }
    static int FillKeywords(QStringList &list);
    // The keywords of that engine's library; the fixed list of FillKeywords
    // when it has no keyword list or engine is null.
    static QStringList SqlKeywords(const SqliteEngine *engine);
    static int FillFunctions(QStringList &list);
    static void NameKeyFilter(QChar &key);
    // What completion asks the manager window for, from the text before the
    // caret: code 1 with the upper-cased table name before a ".", else code 2.
    static CompletionQuery CompletionRequest(const QString &text, int caret);

    // Table rebuild. The statements given after it (RENAME COLUMN ...) run in
    // place once the table is rebuilt, in the same transaction: the engine
    // then carries a rename into other tables' references, views and triggers.
    bool ModifyTable(SqliteConnection *conn, QStringList &log, ProgressSink *progress, const QString &table,
                     const QString &tableScript, const QString &dependentsScript, const QStringList &nameMap,
                     const QStringList &afterwards = {});
    // Changes the table in place by the statements given (ALTER TABLE ...),
    // all in one transaction. Should the engine refuse one, the rebuild by
    // tableScript, dependentsScript and nameMap (as ModifyTable takes them)
    // runs instead, in that same transaction; without a tableScript the
    // refusal is the failure.
    bool AlterTable(SqliteConnection *conn, QStringList &log, ProgressSink *progress, const QString &table,
                    const QStringList &statements, const QString &tableScript, const QString &dependentsScript,
                    const QStringList &nameMap);
    bool CopyData(SqliteConnection *conn, const QStringList &nameMap, SqliteTable *source, SqliteTable *target,
                  const QString &table, ProgressSink *progress);
    QString TempTableName(SqliteConnection *conn);

    // Exports. The row exports answer (or put into rowsWritten) the number of
    // rows written; -1 or false when they failed and wrote nothing.
    int64_t ExportInsertFile(SqliteConnection *conn, const QStringList *fieldNames, const QString &table,
                             const QString &fileName);
    int64_t InsertStatements(SqliteConnection *conn, QStringList *lines, const QString &table);
    bool ExportXML(SqliteConnection *conn, const QString &encoding, const QString &fileName, const QString &table,
                   int64_t *rowsWritten = nullptr);
    bool ExportCSV(SqliteConnection *conn, QChar delimiter, const QString &fileName, const QString &table,
                   int64_t *rowsWritten = nullptr);
    bool ExportSchema(SqliteConnection *conn, QStringList &lines);

    // The error dialog's last texts.
    QString errorInstruction() const { return m_errorInstruction; }
    QString errorContent() const { return m_errorContent; }
    // The statement runner of ExecSQL (its failing position).
    const SqliteRunner &runner() const { return m_inline3; }
    // Character index in the text of the last failed ExecSQL or OpenQuery
    // where the engine found the error (else where the failing statement
    // starts); -1 when that operation did not fail.
    int errorPosition() const { return m_errorPosition; }

protected:
    // Sends a suite message to a window; the window layer provides it.
    virtual intptr_t sendToWindow(intptr_t window, int operation, intptr_t argument);
    // A connection has opened (its engine library is known now).
    virtual void connectionOpened(const SqliteConnection &conn) { Q_UNUSED(conn); }
    void fail(SqliteConnection *conn, const QString &instruction, const QString &content, bool quiet = false);

private:
    std::unique_ptr<SqliteQuery> readCatalog(SqliteConnection *conn, const QString &sql,
                                             const std::vector<SqlValue> &parameters, const QString &instruction,
                                             bool quiet = false);
    QString lookUpMaster(SqliteConnection *conn, const QString &name, const char *column);
    bool copyRows(SqliteConnection *conn, const QStringList &nameMap, SqliteTable *source, SqliteTable *target,
                  const QString &table, ProgressSink *progress);
    bool rebuildSteps(SqliteConnection *conn, QStringList &log, ProgressSink *progress, const QString &table,
                      const QString &create, const QString &deps, const QStringList &nameMap, const QString &tmp);
    bool inTableChange(SqliteConnection *conn, const std::function<bool()> &steps);
    bool alterSteps(SqliteConnection *conn, QStringList &log, const QStringList &statements);
    bool copyStep(SqliteConnection *conn, const QStringList &nameMap, SqliteTable *source, SqliteTable *target,
                  const QString &table, ProgressSink *progress);
    // A table change that failed: its error shown with the word that nothing changed.
    void failRolledBack(SqliteConnection *conn);
    bool logStep(SqliteConnection *conn, QStringList &log, const QString &title, const QString &sql);
    // The frame of a file export: opens the table, lets write stream its rows
    // (answering how many), reports an engine error under errorTitle.
    bool exportRows(SqliteConnection *conn, const QString &table, const QString &errorTitle, int64_t *rowsWritten,
                    const std::function<int64_t(SqliteTable &)> &write);

    QString m_errorInstruction;
    QString m_errorContent;
    int m_errorPosition = -1;
    SqliteRunner m_inline3;
    QString m_openFileName;
    QString m_saveFileName;
    QString m_saveTitle;
};

} // namespace tessaly
