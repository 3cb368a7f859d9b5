// Running SQL text and the editor support shared by all SQL editors.
#include "data/module_core.h"

#include "data/result_table.h"

#include "contracts/suite_contract.h"
#include "sql_text.h"
#include "platform/prompt_service.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace tessaly {
namespace {

// VCL filter text ("Label (*.x)|*.x|...") as a Qt name filter list.
QString QtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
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
    if (path.isEmpty() || extension.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + extension;
}

QString RowsChanged(int64_t rows)
{
    return rows == 1 ? QStringLiteral("1 row changed.") : QStringLiteral("%1 rows changed.").arg(rows);
}

bool IsDataChange(int kind)
{
    return kind == kInsertStatement || kind == kUpdateStatement || kind == kDeleteStatement;
}

SqliteError NoRowChanged()
{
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
    if (file.isSequential())
        return file.readAll();
    // A statement binds at most this many bytes; a larger file is refused
    // before it is read into memory.
    if (file.size() > std::numeric_limits<int>::max())
        throw SqliteError(QStringLiteral("The file \"%1\" is too large for a BLOB value (%2 bytes, at most %3).")
                              .arg(fileName)
                              .arg(file.size())
                              .arg(std::numeric_limits<int>::max()));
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
    m_errorPosition = -1;
    AttachDataset(conn, nullptr);
    try {
        if (!conn)
            throw SqliteError(QStringLiteral("Database is not open"));
        m_inline3.run(*conn, sql);
        return true;
    } catch (const SqliteError &error) {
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
        for (size_t i = 0; i < values.size(); ++i)
            statement.bindValue(int(i) + 1, values[i]);
        while (statement.step()) {
        }
        if (mustChange && conn->changes() == 0)
            throw NoRowChanged();
        return true;
    } catch (const SqliteError &error) {
        fail(conn, instruction, error.message());
        return false;
    }
}

bool TdmCore::ExecPrepared(SqliteConnection *conn, const QByteArray &sql,
                           const std::function<void(SqliteStatement &)> &run, const QString &instruction)
{
    m_errorPosition = -1;
    try {
        if (!conn || !conn->connected())
            throw SqliteError(QStringLiteral("The database is not open."));
        SqliteStatement statement = conn->prepare(sql);
        run(statement);
        return true;
    } catch (const SqliteError &error) {
        fail(conn, instruction, error.message());
        return false;
    }
}

bool TdmCore::ExecPair(SqliteConnection *conn, const QString &first, const QString &second)
{
    if (!ExecSQL(conn, first, false))
        return false;
    return ExecSQL(conn, second, true);
}

// A query goes to RunSelect; any other text runs as commands, so the engine
// judges what the classifier does not know.
bool TdmCore::RunScript(intptr_t owner, SqliteConnection *conn, QStringList &lines, QStringList *keywords,
                        const QString &sql, const QString &objectName, int *errorAt)
{
    if (errorAt)
        *errorAt = -1;
    const int kind = ClassifyStatement(sql);
    if (kind == kOtherStatement && ClassifyQuery(sql) != 0) {
        const bool opened = RunSelect(conn, lines, sql, keywords);
        if (!opened && errorAt)
            *errorAt = m_errorPosition;
        return opened;
    }
    return runCommand(owner, conn, lines, sql, kind, objectName, errorAt);
}

bool TdmCore::runCommand(intptr_t owner, SqliteConnection *conn, QStringList &lines, const QString &sql, int kind,
                         const QString &objectName, int *errorAt)
{
    const QString unknown = QStringLiteral("Unknown SQL command(s).");
    QString text = TrimControls(sql);
    if (text.isEmpty()) {
        if (kind == kOtherStatement)
            lines = QStringList{unknown};
        return false;
    }
    if (!text.endsWith(u';'))
        text += u';';
    PendingSelectionName() = objectName;
    const bool ok = ExecSQL(conn, text, false);
    if (ok && m_inline3.statementCount() == 0) {
        PendingSelectionName().clear();
        lines = QStringList{unknown}; // only comments: nothing was read
        return false;
    }
    lines = ok ? QStringList{QStringLiteral("OK")} : QStringList{m_errorInstruction, m_errorContent};
    if (ok && (IsDataChange(kind) || m_inline3.changedRows() > 0))
        lines << RowsChanged(m_inline3.changedRows());
    if (!ok && errorAt && m_errorPosition >= 0)
        *errorAt = std::min(LeadingControls(sql) + m_errorPosition, int(sql.size()));
    if (ChangesSchema(ok, AsciiUpper(TrimControls(text))))
        sendToWindow(owner, suite::manager::kSchemaChanged, kind);
    return ok;
}

bool TdmCore::RunSelect(SqliteConnection *conn, QStringList &lines, const QString &sql, QStringList *keywords)
{
    lines.clear();
    if (keywords)
        keywords->clear();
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
    FreeDataset(q);
    return true;
}

int64_t TdmCore::LastInsertRowId(SqliteDataset *dataset)
{
    if (!dataset || !dataset->connection())
        return 0;
    return dataset->connection()->lastInsertRowId();
}

int64_t TdmCore::InsertBlob(SqliteConnection *conn, const QString &sql, const QString &fileName,
                            const QString &parameter, std::optional<int64_t> rowid)
{
    std::vector<SqlValue> key;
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
        const QByteArray bytes = ReadWholeFile(fileName);
        SqliteStatement statement = conn->prepare(sql);
        statement.bindBlobInPlace(1, bytes);
        for (size_t i = 0; i < key.size(); ++i)
            statement.bindValue(int(i) + 2, key[i]);
        while (statement.step()) {
        }
        if (!key.empty() && conn->changes() == 0)
            throw NoRowChanged();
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
    static const char *const keywords[] = {
        "PRAGMA", "ALL", "AND", "AS", "BETWEEN", "BY", "CASE", "CHECK", "COLLATE", "COMMIT", "CONSTRAINT",
        "CREATE", "DEFAULT", "DEFERRABLE", "DELETE", "DISTINCT", "DROP", "ELSE", "EXCEPT", "FOREIGN", "FROM",
        "GLOB", "GROUP", "HAVING", "IN", "INDEX", "INSERT", "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "LIKE",
        "LIMIT", "NOT", "NOTNULL", "NULL", "ON", "OR", "ORDER", "PRIMARY", "REFERENCES", "ROLLBACK", "SELECT",
        "SET", "TABLE", "THEN", "TRANSACTION", "UNION", "UNIQUE", "UPDATE", "USING", "VALUES", "WHEN", "WHERE"};
    for (const char *word : keywords)
        list << QString::fromLatin1(word);
    return FillFunctions(list);
}

int TdmCore::FillFunctions(QStringList &list)
{
    static const char *const functions[] = {"abs", "glob", "ifnull", "last_insert_rowid", "length", "lower", "nullif",
                                            "max", "min", "quote", "random", "round", "soundex", "sqlite_version",
                                            "substr", "typeof", "upper", "avg", "count", "sum"};
    for (const char *name : functions)
        list << QString::fromLatin1(name);
    return int(list.size());
}

void TdmCore::NameKeyFilter(QChar &key)
{
    const char16_t c = key.unicode();
    const bool kept = c == 8 || c == 9 || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'_' ||
                      (c >= u'a' && c <= u'z');
    if (!kept)
        key = QChar();
}

CompletionQuery TdmCore::CompletionRequest(const QString &text, int caret)
{
    CompletionQuery query;
    if (TrimControls(text).isEmpty())
        return query;
    qsizetype i = std::clamp<qsizetype>(caret, 0, text.size());
    while (i > 0 && IsNameCharacter(text[i - 1]))
        --i;
    if (i == 0 || text[i - 1] != u'.')
        return query;
    qsizetype start = i - 1;
    while (start > 0 && IsNameCharacter(text[start - 1]))
        --start;
    query.code = suite::manager::kCompleteColumns;
    query.name = AsciiUpper(text.mid(start, i - 1 - start));
    return query;
}

} // namespace tessaly
