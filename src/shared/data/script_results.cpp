// Running an SQL text statement by statement and writing what each one did.
#include "data/script_results.h"

#include "data/result_table.h"
#include "sql_text.h"
#include "sql_tokenizer.h"
#include "sqlite/sqlite_connection.h"
#include "sqlite/sqlite_progress.h"
#include "sqlite/sqlite_script.h"

#include <QLocale>
#include <algorithm>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace tessaly {
namespace {

constexpr int kLabelLength = 60;
// Outcomes shown one by one; the quiet ones after them (changes and "OK")
// are summed up, so that a long dump does not fill the pane with its INSERTs.
constexpr size_t kShownOutcomes = 1000;
// Engine steps between two questions to the observer: a few microseconds.
constexpr int kStepsPerQuestion = 1000;

const QString kQueryError = QStringLiteral("Query error:");
const QString kCommandError = QStringLiteral("SQL command error:");

// Thrown through the progress callback, which makes the engine interrupt.
struct StopRequest {};

QString Plural(int64_t count, const char *one, const char *many)
{
    return count == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many).arg(QLocale().toString(count));
}

// The first word after a leading WITH clause: the statement's verb.
bool IsDataChange(const QString &statement)
{
    const QList<SqlToken> tokens = TokenizeSql(statement).tokens;
    auto word = [&](qsizetype i) {
        return i < tokens.size() ? QStringView(statement).mid(tokens[i].start, tokens[i].length) : QStringView();
    };
    auto skipGroup = [&](qsizetype i) { return word(i) == u"(" && tokens[i].partner > i ? tokens[i].partner + 1 : i; };
    qsizetype i = 0;
    if (IsKeyword(word(i), u"WITH")) {
        i += IsKeyword(word(i + 1), u"RECURSIVE") ? 2 : 1;
        for (;;) {
            i = skipGroup(i + 1); // the name and its column list
            if (IsKeyword(word(i), u"AS"))
                ++i;
            if (IsKeyword(word(i), u"NOT"))
                ++i;
            if (IsKeyword(word(i), u"MATERIALIZED"))
                ++i;
            i = skipGroup(i);
            if (word(i) != u",")
                break;
            ++i;
        }
    }
    for (const char16_t *verb : {u"INSERT", u"REPLACE", u"UPDATE", u"DELETE"}) {
        if (IsKeyword(word(i), verb))
            return true;
    }
    return false;
}

// A text up to its first semicolon outside quotes and comments: the part of
// the rest of a script that the engine could not read as a statement.
QString FirstStatement(const QString &text)
{
    for (const SqlToken &token : TokenizeSql(text).tokens) {
        if (token.kind == SqlToken::Symbol && text[token.start] == u';')
            return text.left(token.start);
    }
    return text;
}

// Line and column (1-based) of a character index in text.
QString Place(const QString &text, int index)
{
    const QStringView before = QStringView(text).left(index);
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    return QStringLiteral("line %1, column %2").arg(before.count(u'\n') + 1).arg(index - lineStart + 1);
}

// One statement's outcome.
struct Block {
    QString label;
    QString count; // after the label of a result: its row count
    QStringList body;
    // A summary of quiet outcomes: how many, and the rows they changed
    // (-1 when none of them was a data change).
    int64_t folded = 0;
    int64_t foldedChanges = -1;
};

class ScriptRun {
public:
    ScriptRun(SqliteConnection &conn, const QString &script, QStringList *keywords, ScriptObserver *observer)
        : m_conn(conn), m_text(script), m_script(conn, script), m_keywords(keywords), m_observer(observer)
    {
    }

    ScriptOutcome run(QStringList &lines)
    {
        std::optional<SqliteProgressHandler> progress;
        if (m_observer)
            progress.emplace(m_conn, kStepsPerQuestion, [this](int64_t) {
                if (m_stopRequested || !m_observer->carryOn()) {
                    m_stopRequested = true;
                    throw StopRequest{};
                }
            });
        while (!m_outcome.failed && !m_outcome.stopped && runNext()) {
        }
        m_outcome.statements = m_script.count();
        write(lines);
        return m_outcome;
    }

private:
    // Runs the next statement; false when none is left.
    bool runNext()
    {
        const bool wasInTransaction = m_conn.inTransaction();
        m_returnsRows = false;
        m_quietChanges = kNotQuiet;
        Block block;
        try {
            if (!m_script.next())
                return false;
            block.label = StatementLabel(m_script.text());
            if (m_stopRequested) {
                m_outcome.errorAt = m_script.errorPosition(SqliteError(QString()));
                stopped(block, QStringLiteral("Stopped by the user before this statement ran."), wasInTransaction);
            } else {
                if (m_observer)
                    m_observer->starting(block.label);
                runStatement(block);
            }
        } catch (const SqliteError &error) {
            block.label = StatementLabel(FirstStatement(m_script.text()));
            block.count.clear();
            block.body.clear();
            m_outcome.errorAt = m_script.errorPosition(error);
            if (m_stopRequested && error.code() == SQLITE_INTERRUPT)
                stopped(block, QStringLiteral("Stopped by the user: the engine interrupted this statement."),
                        wasInTransaction);
            else
                failed(block, error);
        }
        if (m_quietChanges != kNotQuiet && m_blocks.size() >= kShownOutcomes)
            fold();
        else
            m_blocks.push_back(block);
        return true;
    }

    void fold()
    {
        if (m_blocks.back().folded == 0)
            m_blocks.emplace_back();
        Block &summary = m_blocks.back();
        ++summary.folded;
        if (m_quietChanges >= 0)
            summary.foldedChanges = std::max<int64_t>(summary.foldedChanges, 0) + m_quietChanges;
    }

    void runStatement(Block &block)
    {
        SqliteStatement &statement = m_script.statement();
        const int64_t totalBefore = m_conn.totalChanges();
        m_returnsRows = statement.columnCount() > 0;
        if (m_returnsRows) {
            const bool plan = IsQueryPlan(statement);
            SqliteQuery q;
            q.setTyped(false);
            q.openPrepared(std::move(statement));
            const int64_t rows = plan ? WriteQueryPlan(q, block.body) : WriteResultTable(q, block.body, m_keywords);
            block.count = plan ? QStringLiteral("query plan") : Plural(rows, "1 row", "%1 rows");
            if (m_conn.totalChanges() != totalBefore) // INSERT ... RETURNING and the like
                block.body << RowsChangedText(m_conn.changes());
            return;
        }
        while (statement.step()) {
        }
        // The engine counts only INSERT, UPDATE and DELETE; one that changed
        // no row says so too.
        const bool changed = m_conn.totalChanges() != totalBefore;
        m_quietChanges = changed || (!statement.readOnly() && IsDataChange(m_script.text())) ? m_conn.changes() : -1;
        block.body << (m_quietChanges >= 0 ? RowsChangedText(m_quietChanges) : QStringLiteral("OK"));
    }

    static bool IsQueryPlan(const SqliteStatement &statement)
    {
        const int kind = statement.explainKind();
        if (kind >= 0)
            return kind == 2;
        // Libraries that cannot tell: the plan's own columns.
        return statement.columnCount() == 4 && statement.columnName(0) == u"id" && statement.columnName(1) == u"parent" &&
               statement.columnName(2) == u"notused" && statement.columnName(3) == u"detail";
    }

    void failed(Block &block, const SqliteError &error)
    {
        m_outcome.failed = true;
        // A statement the engine could not read is named by its words.
        const bool query = m_returnsRows || (!m_script.statement().isValid() && ClassifyQuery(m_script.text()) != 0);
        m_outcome.instruction = query ? kQueryError : kCommandError;
        m_outcome.message = error.message();
        block.body << m_outcome.instruction << m_outcome.message;
        block.body << QStringLiteral("The script stopped at %1%2.").arg(Place(m_text, m_outcome.errorAt), doneBefore());
        if (m_conn.inTransaction())
            block.body << QStringLiteral("A transaction is still open: COMMIT or ROLLBACK ends it.");
    }

    void stopped(Block &block, const QString &what, bool wasInTransaction)
    {
        m_outcome.stopped = true;
        block.body << what;
        if (m_conn.inTransaction())
            block.body << QStringLiteral("A transaction is still open: COMMIT or ROLLBACK ends it.");
        else if (wasInTransaction)
            block.body << QStringLiteral("The engine rolled back the open transaction and every change made in it.");
        else
            block.body << QStringLiteral("This statement left the database unchanged%1.").arg(doneBefore());
    }

    // "; the N statements before it stay done", or nothing for the first.
    QString doneBefore() const
    {
        const int done = m_script.count() - 1;
        if (done <= 0)
            return {};
        return done == 1 ? QStringLiteral("; the statement before it stays done")
                         : QStringLiteral("; the %1 statements before it stay done").arg(QLocale().toString(done));
    }

    void write(QStringList &lines) const
    {
        if (m_blocks.size() == 1) {
            lines << singleBody(m_blocks.front());
            return;
        }
        for (size_t i = 0; i < m_blocks.size(); ++i) {
            const Block &block = m_blocks[i];
            if (i > 0)
                lines << QString();
            if (block.folded > 0) {
                lines << Plural(block.folded, "1 more statement", "%1 more statements")
                      << (block.foldedChanges >= 0 ? RowsChangedText(block.foldedChanges) : QStringLiteral("OK"));
                continue;
            }
            lines << (block.count.isEmpty() ? block.label : block.label + QStringLiteral(" \u2014 ") + block.count);
            lines << block.body;
        }
    }

    // A script of one statement: as a text of one statement always showed,
    // "OK" before the count of a change and an error without the place.
    QStringList singleBody(const Block &block) const
    {
        QStringList body = block.body;
        if (m_outcome.failed)
            body.removeAt(2);
        else if (!m_outcome.stopped && block.count.isEmpty() && body.size() == 1 && body[0] != QLatin1String("OK"))
            body.prepend(QStringLiteral("OK"));
        return body;
    }

    SqliteConnection &m_conn;
    const QString &m_text;
    SqliteScript m_script;
    QStringList *m_keywords;
    ScriptObserver *m_observer;
    ScriptOutcome m_outcome;
    std::vector<Block> m_blocks;
    bool m_stopRequested = false;
    bool m_returnsRows = false; // the statement running now
    // What the statement that ran last changed, when it returned no rows
    // and did not fail: its row count, -1 for none of INSERT, UPDATE and
    // DELETE; else kNotQuiet.
    static constexpr int64_t kNotQuiet = -2;
    int64_t m_quietChanges = kNotQuiet;
};

} // namespace

QString StatementLabel(const QString &statement)
{
    QString label = statement.simplified();
    while (label.endsWith(u';'))
        label = label.chopped(1).trimmed();
    if (label.size() > kLabelLength)
        label = label.left(kLabelLength) + QStringLiteral("...");
    return label;
}

QString RowsChangedText(int64_t rows)
{
    return Plural(rows, "1 row changed.", "%1 rows changed.");
}

ScriptOutcome RunStatements(SqliteConnection &conn, const QString &script, QStringList &lines, QStringList *keywords,
                            ScriptObserver *observer)
{
    return ScriptRun(conn, script, keywords, observer).run(lines);
}

} // namespace tessaly
