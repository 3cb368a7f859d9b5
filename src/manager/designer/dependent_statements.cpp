/*
 * Reads index and trigger statements token by token. StatementTokens wraps the tokenizer's output
 * with lookups that answer false for any index outside the tokens, so callers can look ahead
 * freely. afterKind recognises CREATE followed by the wanted kind, optionally after one word such
 * as TEMP or UNIQUE, and the three functions start from that position.
 */
#include "dependent_statements.h"

#include "sql_text.h"
#include "sql_tokenizer.h"

#include <QList>
#include <initializer_list>

namespace tessaly::tabledef {
namespace {

class StatementTokens {
public:
    explicit StatementTokens(const QString &statement) : m_text(statement), m_tokens(TokenizeSql(statement).tokens) {}

    qsizetype size() const { return m_tokens.size(); }
    const SqlToken &at(qsizetype i) const { return m_tokens[i]; }
    QStringView spelled(qsizetype i) const { return QStringView(m_text).mid(m_tokens[i].start, m_tokens[i].length); }
    QString name(qsizetype i) const { return AsciiUpper(UnquoteName(spelled(i))); }
    bool isWord(qsizetype i, QStringView keyword) const
    {
        return i >= 0 && i < m_tokens.size() && m_tokens[i].kind == SqlToken::Word && IsKeyword(spelled(i), keyword);
    }
    bool isSymbol(qsizetype i, char16_t c) const
    {
        return i >= 0 && i < m_tokens.size() && m_tokens[i].kind == SqlToken::Symbol && spelled(i).front() == c;
    }
    // CREATE [TEMP] [UNIQUE] kind: the index after the kind, -1 when the statement is none.
    qsizetype afterKind(std::initializer_list<QStringView> kinds) const
    {
        if (!isWord(0, u"CREATE"))
            return -1;
        // The kind is checked only at positions 1 and 2, so CREATE UNIQUE INDEX and CREATE TEMP
        // TRIGGER pass.
        for (qsizetype i = 1; i < 3 && i < m_tokens.size(); ++i) {
            for (QStringView kind : kinds) {
                if (isWord(i, kind))
                    return i + 1;
            }
        }
        return -1;
    }

private:
    // A reference to the caller's string: the object must not outlive the statement it was built
    // from, as holds for the local uses here.
    const QString &m_text;
    QList<SqlToken> m_tokens;
};

} // namespace

QString IndexedPart(const QString &statement)
{
    const StatementTokens tokens(statement);
    if (tokens.afterKind({u"INDEX"}) < 0)
        return {};
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // The first '(' of the statement opens the indexed column list after ON and the table
        // name.
        if (tokens.isSymbol(i, u'('))
            return statement.mid(tokens.at(i).start);
    }
    return {};
}

QString DependentName(const QString &statement)
{
    const StatementTokens tokens(statement);
    qsizetype i = tokens.afterKind({u"INDEX", u"TRIGGER"});
    if (i < 0)
        return {};
    // Trace: in CREATE INDEX IF NOT EXISTS main.ix ON t(a), afterKind gives 2, skipping IF NOT
    // EXISTS gives 5 ("main"), and the '.' at 6 moves i to 7, "ix".
    if (tokens.isWord(i, u"IF") && tokens.isWord(i + 1, u"NOT") && tokens.isWord(i + 2, u"EXISTS"))
        i += 3;
    if (tokens.isSymbol(i + 1, u'.'))
        i += 2;
    return i < tokens.size() ? tokens.spelled(i).toString() : QString();
}

bool TriggerUsesColumns(const QString &statement, const QSet<QString> &columns)
{
    const StatementTokens tokens(statement);
    if (columns.isEmpty() || tokens.afterKind({u"TRIGGER"}) < 0)
        return false;
    bool updateOf = false;
    // Between UPDATE OF and ON, every token but a comma is compared as a column name; NEW.column
    // and OLD.column count anywhere in the statement.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens.isWord(i, u"UPDATE") && tokens.isWord(i + 1, u"OF")) {
            updateOf = true;
            ++i;
        } else if (updateOf && tokens.isWord(i, u"ON")) {
            updateOf = false;
        } else if (updateOf && !tokens.isSymbol(i, u',') && columns.contains(tokens.name(i))) {
            return true;
        } else if ((tokens.isWord(i, u"NEW") || tokens.isWord(i, u"OLD")) && tokens.isSymbol(i + 1, u'.') &&
                   i + 2 < tokens.size() && columns.contains(tokens.name(i + 2))) {
            return true;
        }
    }
    return false;
}

} // namespace tessaly::tabledef
