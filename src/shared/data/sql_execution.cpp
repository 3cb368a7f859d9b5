// Running SQL text and the editor support shared by all SQL editors.
#include "data/module_core.h"

#include "data/result_table.h"
#include "data/script_results.h"

#include "contracts/suite_contract.h"
#include "sql_text.h"
#include "platform/prompt_service.h"
#include "sqlite/sqlite_engine.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace tessaly {
namespace {

// A file filter in the "Label (*.x)|*.x|..." form as a Qt name filter list.
QString QtFilter(const QString &filter)
{
    // Parts alternate label and pattern, and a trailing unpaired part is dropped. For example,
    // "Text (*.txt)|*.txt;*.log|All (*.*)|*.*" becomes "Text (*.txt *.log);;All (*)": the label
    // loses its own parenthesised patterns, ';' separators become blanks, and "*.*" becomes "*".
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        // The label is cut only when '(' comes after its first character, so a label that starts
        // with '(' is kept whole.
        if (const qsizetype open = label.indexOf(u'('); open > 0)
            label = label.left(open).trimmed();
        QString pattern = parts[i + 1];
        pattern.replace(u';', u' ');
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        filters << QStringLiteral("%1 (%2)").arg(label, pattern);
    }
    return filters.join(QStringLiteral(";;"));
}

QString WithExtension(const QString &path, const QString &extension)
{
    // The extension is added only to a path with no suffix: "report" with "csv" gives
    // "report.csv", while "report.txt" stays as it is. An empty path or an empty extension is
    // returned unchanged.
    if (path.isEmpty() || extension.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + extension;
}

// The text as the engine gets it: control characters around it become
// blanks (line breaks stay), so positions and lines are the editor's.
QString WithoutControls(const QString &sql)
{
    QString text = sql;
    // The kept span starts at lead and is as long as TrimControls' result. Characters outside it
    // are overwritten in place rather than removed, so the text keeps its length and an engine
    // error index points at the same character in the editor.
    const int lead = LeadingControls(sql);
    const int end = lead + int(TrimControls(sql).size());
    for (int i = 0; i < int(text.size()); ++i) {
        if ((i < lead || i >= end) && text[i] != u'\n')
            text[i] = u' ';
    }
    return text;
}

SqliteError NoRowChanged()
{
    // Raised by ExecBound when mustChange is set and by InsertBlob when a key is given, once the
    // statement has stepped and the last change count is zero.
    return SqliteError(
        QStringLiteral("No row was changed: the record is no longer in the table, or a trigger ignored the change."));
}

bool IsNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The whole of a file, read straight into one buffer of its size.
QByteArray ReadWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw SqliteError(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
    // A sequential device has no size known in advance, so it is read to its end without the size
    // check.
    if (file.isSequential())
        return file.readAll();
    // A statement binds at most this many bytes; a larger file is refused
    // before it is read into memory.
    if (file.size() > std::numeric_limits<int>::max())
        throw SqliteError(QStringLiteral("The file \"%1\" is too large for a BLOB value (%2 bytes, at most %3).")
                              .arg(fileName)
                              .arg(file.size())
                              .arg(std::numeric_limits<int>::max()));
    // The buffer is uninitialised, so every byte must be filled. read() may return fewer bytes
    // than asked, hence the loop. A return of zero or less before the buffer is full throws rather
    // than hand back unfilled bytes.
    QByteArray bytes(file.size(), Qt::Uninitialized);
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 got = file.read(bytes.data() + done, bytes.size() - done);
        if (got <= 0)
            throw SqliteError(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, file.errorString()));
        done += got;
    }
    return bytes;
}

} // namespace

bool TdmCore::ExecSQL(SqliteConnection *conn, const QString &sql, bool quiet)
{
    // Cleared first so a position left by an earlier failure never outlives this call.
    m_errorPosition = -1;
    AttachDataset(conn, nullptr);
    try {
        if (!conn)
            throw SqliteError(QStringLiteral("Database is not open"));
        m_inline3.run(*conn, sql);
        return true;
    } catch (const SqliteError &error) {
        // With no connection the failure is the "not open" one and has no place in the text, so
        // the position stays -1.
        m_errorPosition = conn ? m_inline3.errorPosition() : -1;
        fail(conn, QStringLiteral("SQL command error:"), error.message(), quiet);
        return false;
    }
}

bool TdmCore::ExecBound(SqliteConnection *conn, const QString &sql, const std::vector<SqlValue> &values,
                        bool mustChange, const QString &instruction)
{
    m_errorPosition = -1;
    try {
        if (!conn || !conn->connected())
            throw SqliteError(QStringLiteral("The database is not open."));
        SqliteStatement statement = conn->prepare(sql);
        // Values go to parameters 1 to n in the order given.
        for (size_t i = 0; i < values.size(); ++i)
            statement.bindValue(int(i) + 1, values[i]);
        while (statement.step()) {
        }
        // Only the change count of the last finished statement is checked, so an UPDATE that
        // matched no row fails here when mustChange is set.
        if (mustChange && conn->changes() == 0)
            throw NoRowChanged();
        return true;
    } catch (const SqliteError &error) {
        fail(conn, instruction, error.message());
        return false;
    }
}

bool TdmCore::ExecPrepared(SqliteConnection *conn, const QByteArray &sql,
                           const std::function<void(SqliteStatement &)> &run, const QString &instruction, bool quiet)
{
    m_errorPosition = -1;
    try {
        if (!conn || !conn->connected())
            throw SqliteError(QStringLiteral("The database is not open."));
        SqliteStatement statement = conn->prepare(sql);
        // The callback binds and steps the statement itself. Any SqliteError it throws is reported
        // under instruction, quietly when quiet is set.
        run(statement);
        return true;
    } catch (const SqliteError &error) {
        fail(conn, instruction, error.message(), quiet);
        return false;
    }
}

bool TdmCore::ExecPair(SqliteConnection *conn, const QString &first, const QString &second)
{
    // The second text runs only after the first succeeded. A failure of the first is reported,
    // while a failure of the second is reported quietly.
    if (!ExecSQL(conn, first, false))
        return false;
    return ExecSQL(conn, second, true);
}

// The engine decides what each statement of the text returns; the
// classifier only names what the manager refreshes afterwards.
bool TdmCore::RunScript(intptr_t owner, SqliteConnection *conn, QStringList &lines, QStringList *keywords,
                        const QString &sql, const QString &objectName, int *errorAt, ScriptObserver *observer)
{
    if (errorAt)
        *errorAt = -1;
    m_errorPosition = -1;
    // Classified on the text as given; the kind only travels with the schema-changed message sent
    // at the end.
    const int kind = ClassifyStatement(sql);
    const QString text = TrimControls(sql);
    const QString unknown = QStringLiteral("Unknown SQL command(s).");
    // A text of nothing but control characters never reaches the connection.
    if (text.isEmpty()) {
        lines = QStringList{unknown};
        return false;
    }
    // Set before running; a text that turns out to hold no statement clears it again.
    PendingSelectionName() = objectName;
    AttachDataset(conn, nullptr);
    if (!conn || !conn->connected()) {
        fail(conn, QStringLiteral("SQL command error:"), QStringLiteral("Database is not open"));
        lines = QStringList{m_errorInstruction, m_errorContent};
        return false;
    }
    // Both lists are emptied because RunStatements appends to them.
    if (keywords)
        keywords->clear();
    lines.clear();
    // The engine gets the text with its surrounding controls blanked, so outcome.errorAt is an
    // index into the editor's text.
    const ScriptOutcome outcome = RunStatements(*conn, WithoutControls(sql), lines, keywords, observer);
    if (outcome.statements == 0) {
        PendingSelectionName().clear();
        lines = QStringList{unknown}; // only comments: nothing was read
        return false;
    }
    // Only a failure goes through fail(). A stop by the observer has already written its own
    // explanation into lines.
    if (outcome.failed) {
        m_errorPosition = outcome.errorAt;
        fail(conn, outcome.instruction, outcome.message);
    }
    if (errorAt && !outcome.ok())
        *errorAt = std::min(outcome.errorAt, int(sql.size()));
    // ChangesSchema sees the whole trimmed script, upper-cased and ending in ';', together with
    // whether every statement ran.
    const QString statement = text.endsWith(u';') ? text : text + u';';
    if (ChangesSchema(outcome.ok(), AsciiUpper(statement)))
        sendToWindow(owner, suite::manager::kSchemaChanged, kind);
    return outcome.ok();
}

bool TdmCore::RunSelect(SqliteConnection *conn, QStringList &lines, const QString &sql, QStringList *keywords)
{
    lines.clear();
    if (keywords)
        keywords->clear();
    // When the query cannot be opened, the lines are taken from the error fields of this object.
    std::unique_ptr<SqliteQuery> q = OpenQuery(conn, sql);
    if (!q->isOpen()) {
        lines << m_errorInstruction << m_errorContent;
        return false;
    }
    try {
        WriteResultTable(*q, lines, keywords);
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Query error:"), error.message());
        lines = QStringList{m_errorInstruction, m_errorContent};
    }
    // Reached on both paths, so the query is freed after a read error too.
    FreeDataset(q);
    return true;
}

int64_t TdmCore::LastInsertRowId(SqliteDataset *dataset)
{
    // Answers 0 when there is no dataset or it has no connection.
    if (!dataset || !dataset->connection())
        return 0;
    return dataset->connection()->lastInsertRowId();
}

int64_t TdmCore::InsertBlob(SqliteConnection *conn, const QString &sql, const QString &fileName,
                            const QString &parameter, std::optional<int64_t> rowid)
{
    std::vector<SqlValue> key;
    // Without a rowid the key is empty, so the statement needs only the blob parameter and no
    // change is demanded.
    if (rowid)
        key.push_back(SqlValue::fromInteger(*rowid));
    return InsertBlob(conn, sql, fileName, parameter, key);
}

int64_t TdmCore::InsertBlob(SqliteConnection *conn, const QString &sql, const QString &fileName,
                            const QString &parameter, const std::vector<SqlValue> &key)
{
    Q_UNUSED(parameter); // the first "?" of the statement takes the bytes
    try {
        if (!conn || !conn->connected())
            throw SqliteError(QStringLiteral("The database is not open."));
        // bytes is declared before statement, so it is destroyed after the statement. The file is
        // read before the SQL is prepared, so an unreadable file fails without preparing anything.
        const QByteArray bytes = ReadWholeFile(fileName);
        SqliteStatement statement = conn->prepare(sql);
        statement.bindBlobInPlace(1, bytes);
        // Key values take parameters 2 onward, after the blob in parameter 1.
        for (size_t i = 0; i < key.size(); ++i)
            statement.bindValue(int(i) + 2, key[i]);
        while (statement.step()) {
        }
        // Only a keyed statement must change a row. An unkeyed one succeeds even when it changed
        // none.
        if (!key.empty() && conn->changes() == 0)
            throw NoRowChanged();
        // Answers the number of bytes stored, or -1 on failure.
        return bytes.size();
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("BLOB insert error:"), error.message());
        return -1;
    }
}

bool TdmCore::OpenFileDialog(const QString &extension, const QString &filter, const QString &title)
{
    const QString path = Prompts().openFileName(title, QtFilter(filter));
    if (path.isEmpty())
        return false;
    // A chosen file that exists is kept as picked. Otherwise the extension is added, but only when
    // the name has no suffix.
    m_openFileName = QFileInfo::exists(path) ? path : WithExtension(path, extension);
    return true;
}

bool TdmCore::SaveFileDialog(const QString &extension, const QString &filter)
{
    const QString path = Prompts().saveFileName(m_saveTitle, QtFilter(filter));
    if (path.isEmpty())
        return false;
    m_saveFileName = WithExtension(path, extension);
    return true;
}

int TdmCore::FillKeywords(QStringList &list)
{
    // The built-in keywords are added here, since no engine is passed, and then the function names
    // follow.
    list << SqlKeywords(nullptr);
    return FillFunctions(list);
}

QStringList TdmCore::SqlKeywords(const SqliteEngine *engine)
{
    if (engine) {
        // An engine's own list wins when it is not empty; otherwise the fixed list below is used.
        if (QStringList words = engine->keywords(); !words.isEmpty())
            return words;
    }
    static const char *const keywords[] = {
        "PRAGMA", "ALL", "AND", "AS", "BETWEEN", "BY", "CASE", "CHECK", "COLLATE", "COMMIT", "CONSTRAINT",
        "CREATE", "DEFAULT", "DEFERRABLE", "DELETE", "DISTINCT", "DROP", "ELSE", "EXCEPT", "FOREIGN", "FROM",
        "GLOB", "GROUP", "HAVING", "IN", "INDEX", "INSERT", "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "LIKE",
        "LIMIT", "NOT", "NOTNULL", "NULL", "ON", "OR", "ORDER", "PRIMARY", "REFERENCES", "ROLLBACK", "SELECT",
        "SET", "TABLE", "THEN", "TRANSACTION", "UNION", "UNIQUE", "UPDATE", "USING", "VALUES", "WHEN", "WHERE"};
    QStringList words;
    for (const char *word : keywords)
        words << QString::fromLatin1(word);
    return words;
}

int TdmCore::FillFunctions(QStringList &list)
{
    static const char *const functions[] = {"abs", "glob", "ifnull", "last_insert_rowid", "length", "lower", "nullif",
                                            "max", "min", "quote", "random", "round", "soundex", "sqlite_version",
                                            "substr", "typeof", "upper", "avg", "count", "sum"};
    for (const char *name : functions)
        list << QString::fromLatin1(name);
    // Answers the size of the whole list, including entries it held before, not just the names
    // added here.
    return int(list.size());
}

void TdmCore::NameKeyFilter(QChar &key)
{
    const char16_t c = key.unicode();
    // Backspace (8) and tab (9) pass, as do ASCII digits, letters and underscore. Any other key is
    // replaced by a null QChar.
    const bool kept = c == 8 || c == 9 || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'_' ||
                      (c >= u'a' && c <= u'z');
    if (!kept)
        key = QChar();
}

CompletionQuery TdmCore::CompletionRequest(const QString &text, int caret)
{
    CompletionQuery query;
    // A text of only control characters gives an empty query.
    if (TrimControls(text).isEmpty())
        return query;
    // For "select t.na" with the caret at 11, i walks back over "na" to 9, and text[8] is the '.'.
    qsizetype i = std::clamp<qsizetype>(caret, 0, text.size());
    while (i > 0 && IsNameCharacter(text[i - 1]))
        --i;
    // A word not preceded by '.' asks for no completion.
    if (i == 0 || text[i - 1] != u'.')
        return query;
    qsizetype start = i - 1;
    // In the example, start walks back over "t" to 7, so the name is mid(7, 1), giving "T".
    while (start > 0 && IsNameCharacter(text[start - 1]))
        --start;
    query.code = suite::manager::kCompleteColumns;
    query.name = AsciiUpper(text.mid(start, i - 1 - start));
    return query;
}

} // namespace tessaly
