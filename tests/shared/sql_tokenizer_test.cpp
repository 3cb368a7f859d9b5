/*
 * Checks the SQL tokenizer against hand-written cases: how text splits into token kinds, how
 * parentheses pair and what is reported as left open, how quoted names lose their quotes, and how
 * keyword matching folds case. Token results are compared as lists of "kind:text" strings, so a
 * failure shows the whole token sequence at once.
 */
#include "sql_tokenizer.h"

#include <gtest/gtest.h>

using namespace tessaly;

namespace {

// The tokens of a text as "kind:text" items.
QStringList Tokens(const QString &sql)
{
    // Indexed directly by token.kind, so the entries must follow the order of the kind values.
    static const char *const kinds[] = {"word", "name", "string", "blob", "number", "variable", "symbol"};
    QStringList items;
    // Comments and whitespace give no token, so only the listed tokens appear; each one's text is
    // cut back out of the source by its start and length.
    for (const SqlToken &token : TokenizeSql(sql).tokens)
        items.append(QLatin1String(kinds[token.kind]) + u':' + sql.mid(token.start, token.length));
    return items;
}

} // namespace

// In the third case a hexadecimal literal takes no exponent, so 0x1e ends before the minus and "-"
// and "5" follow as their own tokens, while 12a stays one number token.
TEST(TokenizeSql, splits_as_sqlite_does)
{
    const struct {
        const char *sql;
        QStringList tokens;
    } cases[] = {
        {"a\"b\"\"c\"[d e]`f``g`'h''i'", {"word:a", "name:\"b\"\"c\"", "name:[d e]", "name:`f``g`", "string:'h''i'"}},
        {"x'0A' X'' xy 'x'", {"blob:x'0A'", "blob:X''", "word:xy", "string:'x'"}},
        {"1e-5 .5 0x1e-5 12a", {"number:1e-5", "number:.5", "number:0x1e", "symbol:-", "number:5", "number:12a"}},
        {"a--b)\nc/*d)*/e/* open", {"word:a", "word:c", "word:e"}},
        {"Größe $a :b ?1 _x$y", {"word:Größe", "variable:$a", "variable::b", "variable:?1", "word:_x$y"}},
        {"a-b/c", {"word:a", "symbol:-", "word:b", "symbol:/", "word:c"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tokens(QString::fromUtf8(c.sql)), c.tokens) << c.sql;
}

TEST(TokenizeSql, pairs_parentheses_and_reports_what_is_left_open)
{
    const SqlTokens tokens = TokenizeSql(QStringLiteral("(a (b) ')' \"(\")"));
    ASSERT_TRUE(tokens.error.isEmpty());
    // Token 0 is the outer "(" and token 7 its ")"; the ")" in the string and the "(" in the
    // quoted name are tokens 5 and 6 and take no part in pairing.
    EXPECT_EQ(tokens.tokens[0].partner, 7);
    EXPECT_EQ(tokens.tokens[2].partner, 4);
    EXPECT_EQ(tokens.tokens[4].partner, 2);
    EXPECT_EQ(tokens.tokens[1].partner, -1);

    // Each text leaves a parenthesis, quote, bracket, backtick or blob literal open, or has a ")"
    // with no partner, and each must fill error.
    const char *const broken[] = {"(a", "a)", "(a))", "'a", "\"a", "[a", "`a", "x'0"};
    for (const char *sql : broken)
        EXPECT_FALSE(TokenizeSql(QString::fromUtf8(sql)).error.isEmpty()) << sql;
}

TEST(UnquoteName, removes_each_kind_of_quotes)
{
    const struct {
        const char *token;
        const char *name;
    } cases[] = {
        {"plain", "plain"}, {"\"a\"\"b\"", "a\"b"}, {"[a\"\"b]", "a\"\"b"}, {"`a``b`", "a`b"},
        {"'a''b'", "a'b"},  {"\"\"", ""},          {"x", "x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnquoteName(QString::fromUtf8(c.token)), QString::fromUtf8(c.name)) << c.token;
}

TEST(IsKeyword, folds_ascii_letters_only)
{
    EXPECT_TRUE(IsKeyword(u"without", u"WITHOUT"));
    EXPECT_TRUE(IsKeyword(u"RowId", u"ROWID"));
    // Only ASCII letters fold: the long s and the Kelvin sign, which Unicode case rules relate to
    // s and K, must not match, and a longer word must not match a shorter keyword.
    EXPECT_FALSE(IsKeyword(u"ſtrict", u"STRICT"));
    EXPECT_FALSE(IsKeyword(u"\u212Aey", u"KEY")); // Kelvin sign
    EXPECT_FALSE(IsKeyword(u"KEYS", u"KEY"));
}
