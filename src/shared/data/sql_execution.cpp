// Running SQL text and the editor support shared by all SQL editors.
#include "data/module_core.h"

#include "contracts/suite_contract.h"
#include "sql_text.h"
#include "platform/prompt_service.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace tessaly {
namespace {

constexpr int kShownColumns = 64;
constexpr int kShownRows = 256;
constexpr int kCellLimit = 64;

// Length in UTF-16 units of UTF-8 text, counted no further than cap.
int CappedLength(const QByteArray &utf8, int cap)
{
    int length = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            length += byte >= 0xF0 ? 2 : 1;
        if (length >= cap)
            return cap;
    }
    return length;
}

QString Separator(const QString &templateLine)
{
    QString line(templateLine.size(), u'-');
    for (qsizetype i = 0; i < templateLine.size(); ++i) {
        if (templateLine[i] == u'|')
            line[i] = u'|';
    }
    return line;
}

bool LeftAligned(const SqliteField &field)
{
    return field.kind == FieldKind::String || field.kind == FieldKind::Memo;
}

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

// Width of each shown column: its name, or its longest value counted to 64
// characters, over every row in one pass that keeps none of them.
std::vector<int> ColumnWidths(SqliteQuery &q, int columns)
{
    std::vector<int> widths(size_t(columns), 0);
    for (int c = 0; c < columns; ++c)
        widths[size_t(c)] = int(q.fields()[size_t(c)].name.size());
    for (; !q.eof(); q.next()) {
        for (int c = 0; c < columns; ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], CappedLength(q.rawText(c), kCellLimit));
    }
    return widths;
}

// The header line; the column names go to the result pane's keywords, a name
// with a "." as its two parts.
QString HeaderLine(const SqliteQuery &q, const std::vector<int> &widths, QStringList *keywords)
{
    QString header;
    for (size_t c = 0; c < widths.size(); ++c) {
        const SqliteField &field = q.fields()[c];
        header += FormatCell(field.name, widths[c], LeftAligned(field));
        if (!keywords)
            continue;
        const QString name = field.name.trimmed();
        if (const qsizetype dot = name.indexOf(u'.', 1); dot > 0)
            *keywords << name.left(dot) << name.mid(dot + 1);
        else
            *keywords << name;
    }
    return header;
}

bool IsNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

bool TdmCore::ExecSQL(SqliteConnection *conn, const QString &sql, bool quiet)
{
    AttachDataset(conn, nullptr);
    try {
        if (!conn)
            throw SqliteError(QStringLiteral("Database is not open"));
        m_inline3.run(*conn, sql);
        return true;
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("SQL command error:"), error.message(), quiet);
        return false;
    }
}

bool TdmCore::ExecPair(SqliteConnection *conn, const QString &first, const QString &second)
{
    if (!ExecSQL(conn, first, false))
        return false;
    return ExecSQL(conn, second, true);
}

bool TdmCore::RunScript(intptr_t owner, SqliteConnection *conn, QStringList &lines, QStringList *keywords,
                        const QString &sql, const QString &objectName)
{
    const int kind = ClassifyStatement(sql);
    if (kind == kOtherStatement) {
        if (ClassifyQuery(sql) == 0) {
            lines = QStringList{QStringLiteral("Unknown SQL command(s).")};
            return false;
        }
        return RunSelect(conn, lines, sql, keywords);
    }
    QString text = TrimControls(sql);
    if (text.isEmpty())
        return false;
    if (!text.endsWith(u';'))
        text += u';';
    PendingSelectionName() = objectName;
    const bool ok = ExecSQL(conn, text, false);
    lines = ok ? QStringList{QStringLiteral("OK")} : QStringList{m_errorInstruction, m_errorContent};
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
        const int columns = std::min(q->fieldCount(), kShownColumns);
        const std::vector<int> widths = ColumnWidths(*q, columns);
        q->first();
        const QString header = HeaderLine(*q, widths, keywords);
        lines << header << Separator(header);
        int count = 0;
        while (!q->eof()) {
            QString line;
            for (int c = 0; c < columns; ++c)
                line += FormatCell(QString::fromUtf8(q->rawText(c)), widths[size_t(c)],
                                   LeftAligned(q->fields()[size_t(c)]));
            lines << line;
            q->next();
            if (++count >= kShownRows)
                break;
            if (count % 8 == 0 && !q->eof())
                lines << QString() << header << Separator(line);
        }
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Query error:"), error.message());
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
                            const QString &parameter)
{
    Q_UNUSED(parameter); // the one "?" of the statement takes the bytes
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw SqliteError(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
        const QByteArray bytes = file.readAll();
        if (conn && conn->connected()) {
            SqliteStatement statement = conn->prepare(sql);
            statement.bindBlob(1, bytes);
            while (statement.step()) {
            }
        }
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
