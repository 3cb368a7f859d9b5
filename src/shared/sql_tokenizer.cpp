/*
 * Splits SQL text into tokens (words, quoted names, strings, blobs, numbers, variables and
 * symbols), each recorded by its position in the original text, and skips blanks and both kinds of
 * comment between them. Scanner makes one pass: run alternates skipBlanks and scanToken, each of
 * which returns the index just after what it consumed, and every token is appended through add.
 * Parentheses are matched on a stack of open token indexes, so each paired "(" and ")" holds the
 * other's index. Scanning stops at the first error, and its message is returned along with the
 * tokens read so far.
 */
#include "sql_tokenizer.h"

namespace tessaly {
namespace {

bool IsBlank(char16_t c)
{
    // Space, plus the codes tab through CR: tab, LF, VT, FF and CR.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Every character outside ASCII can be part of a bare name, as in SQLite.
bool IsNameChar(char16_t c)
{
    return c >= 0x80 || IsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           c == u'_' || c == u'$';
}

// A digit or "$" may follow inside a name but may not begin one.
bool IsNameStart(char16_t c)
{
    return IsNameChar(c) && !IsDigit(c) && c != u'$';
}

char16_t AsciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// Holds a reference to sql, so the text must outlive the scanner; TokenizeSql only uses it as a
// temporary within the call.
class Scanner {
public:
    explicit Scanner(const QString &sql) : m_text(sql), m_size(sql.size()) {}

    SqlTokens run()
    {
        qsizetype i = skipBlanks(0);
        while (i < m_size && m_result.error.isEmpty()) {
            i = scanToken(i);
            i = skipBlanks(i);
        }
        if (m_result.error.isEmpty() && !m_open.isEmpty())
            m_result.error = QStringLiteral("unbalanced parentheses: a \"(\" is never closed");
        return m_result;
    }

private:
    // Returns NUL past the end, so lookahead such as at(i + 1) needs no bounds check.
    char16_t at(qsizetype i) const { return i < m_size ? m_text[i].unicode() : u'\0'; }

    qsizetype skipBlanks(qsizetype i) const
    {
        // The loop repeats so that blanks and comments in any order are all skipped. A "--"
        // comment stops at its newline, which the next pass skips as a blank.
        for (;;) {
            while (i < m_size && IsBlank(at(i)))
                ++i;
            if (at(i) == u'-' && at(i + 1) == u'-') {
                while (i < m_size && at(i) != u'\n')
                    ++i;
            } else if (at(i) == u'/' && at(i + 1) == u'*') {
                // An unclosed comment runs to the end of the text, as SQLite reads it.
                const qsizetype close = m_text.indexOf(QStringLiteral("*/"), i + 2);
                i = close < 0 ? m_size : close + 2;
            } else {
                return i;
            }
        }
    }

    qsizetype scanToken(qsizetype i)
    {
        const char16_t c = at(i);
        if (c == u'"' || c == u'`')
            return scanQuoted(i, c, SqlToken::QuotedName);
        if (c == u'[')
            return scanBracketed(i);
        if (c == u'\'')
            return scanQuoted(i, c, SqlToken::String);
        // The blob is scanned as a string starting at its quote, and its token is then widened
        // back to begin at the x.
        if ((c == u'x' || c == u'X') && at(i + 1) == u'\'') {
            const qsizetype end = scanQuoted(i + 1, u'\'', SqlToken::Blob);
            if (m_result.error.isEmpty()) {
                m_result.tokens.last().start = i;
                m_result.tokens.last().length = end - i;
            }
            return end;
        }
        // A point followed by a digit also starts a number, so ".5" is one Number token.
        if (IsDigit(c) || (c == u'.' && IsDigit(at(i + 1))))
            return scanNumber(i);
        if (IsNameStart(c))
            return add(SqlToken::Word, i, scanName(i + 1));
        // The prefix character is followed by name characters, so "?" alone is one character long
        // and "?12" is three.
        if (c == u'?' || c == u':' || c == u'@' || c == u'$' || c == u'#')
            return add(SqlToken::Variable, i, scanName(i + 1));
        return addSymbol(i);
    }

    qsizetype scanName(qsizetype i) const
    {
        while (i < m_size && IsNameChar(at(i)))
            ++i;
        return i;
    }

    // A doubled quote character inside stands for one and does not end the token.
    qsizetype scanQuoted(qsizetype i, char16_t quote, SqlToken::Kind kind)
    {
        qsizetype j = i + 1;
        for (;;) {
            j = m_text.indexOf(QChar(quote), j);
            if (j < 0) {
                m_result.error = kind == SqlToken::QuotedName
                                     ? QStringLiteral("unterminated quoted name")
                                     : QStringLiteral("unterminated string");
                return m_size;
            }
            if (at(j + 1) != quote)
                return add(kind, i, j + 1);
            j += 2;
        }
    }

    // Bracketed names have no escape, so the first "]" closes them.
    qsizetype scanBracketed(qsizetype i)
    {
        const qsizetype close = m_text.indexOf(u']', i + 1);
        if (close < 0) {
            m_result.error = QStringLiteral("unterminated quoted name");
            return m_size;
        }
        return add(SqlToken::QuotedName, i, close + 1);
    }

    // ASCII name characters and points all belong to the number, so "0x1F", "1.5e3" and even
    // "12abc" are each one token. A sign is taken only right after E or e outside hex, so "1e-5"
    // is one token while "0xE-1" splits at "-". Any non-ASCII character ends the number.
    qsizetype scanNumber(qsizetype i)
    {
        qsizetype j = i;
        const bool hex = at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X');
        while (j < m_size) {
            const char16_t c = at(j);
            const bool sign = (c == u'+' || c == u'-') && !hex && j > i &&
                              AsciiUpper(at(j - 1)) == u'E';
            if (!(c < 0x80 && IsNameChar(c)) && c != u'.' && !sign)
                break;
            ++j;
        }
        return add(SqlToken::Number, i, j);
    }

    // Every other character becomes a one-character Symbol, so "<=" is two tokens. A ")" pairs
    // with the most recent open "("; a ")" with none open sets the error, which ends run's loop.
    qsizetype addSymbol(qsizetype i)
    {
        const char16_t c = at(i);
        const qsizetype index = m_result.tokens.size();
        add(SqlToken::Symbol, i, i + 1);
        if (c == u'(') {
            m_open.append(index);
        } else if (c == u')') {
            if (m_open.isEmpty()) {
                m_result.error = QStringLiteral("unbalanced parentheses: a \")\" closes nothing");
            } else {
                const qsizetype open = m_open.takeLast();
                m_result.tokens[open].partner = index;
                m_result.tokens[index].partner = open;
            }
        }
        return i + 1;
    }

    qsizetype add(SqlToken::Kind kind, qsizetype start, qsizetype end)
    {
        SqlToken token;
        token.kind = kind;
        token.start = start;
        token.length = end - start;
        m_result.tokens.append(token);
        return end;
    }

    const QString &m_text;
    const qsizetype m_size;
    SqlTokens m_result;
    // Indexes of "(" tokens not yet closed. Any left at the end of the text produce run's
    // unclosed-parenthesis error.
    QList<qsizetype> m_open;
};

} // namespace

SqlTokens TokenizeSql(const QString &sql)
{
    return Scanner(sql).run();
}

// Text shorter than 2 characters is returned as it is. For a bracketed name the inner text is
// returned unchanged. For '"', '`' and '\'' the outer characters are removed and doubled quotes
// are halved, so "\"a\"\"b\"" becomes a"b.
QString UnquoteName(QStringView token)
{
    if (token.size() < 2)
        return token.toString();
    const QChar first = token.front();
    if (first == u'[')
        return token.mid(1, token.size() - 2).toString();
    if (first != u'"' && first != u'`' && first != u'\'')
        return token.toString();
    const QString quote(first);
    return token.mid(1, token.size() - 2).toString().replace(quote + quote, quote);
}

// The lengths must match, and only ASCII letters compare without regard to case; every other
// character must be identical.
bool IsKeyword(QStringView word, QStringView keyword)
{
    if (word.size() != keyword.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (AsciiUpper(word[i].unicode()) != AsciiUpper(keyword[i].unicode()))
            return false;
    }
    return true;
}

} // namespace tessaly
