#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace tessaly {

// One token of an SQL text, as a span of that text. Blanks and comments
// are no tokens: a span from one token to another keeps what lies between.
struct SqlToken {
    enum Kind {
        Word,       // a bare name or keyword
        QuotedName, // "...", [...] or `...`
        String,     // '...'
        Blob,       // X'...'
        Number,
        Variable,   // ?1, :a, @a, $a
        Symbol,     // any other single character
    };
    Kind kind = Symbol;
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype partner = -1; // for "(" and ")": the index of the other one

    qsizetype end() const { return start + length; }
};

struct SqlTokens {
    QList<SqlToken> tokens;
    QString error; // an unterminated quote or unbalanced parentheses; empty when fine
};

// Splits an SQL text as SQLite's own tokenizer does; pairs the parentheses.
SqlTokens TokenizeSql(const QString &sql);

// A name as SQLite takes it: without its quotes ("...", [...], `...`, '...'),
// doubled inner quotes single; a bare word stays as it is.
QString UnquoteName(QStringView token);

// True when a bare word is the given keyword, ASCII letters compared without
// regard to case (no other letter folds to a keyword's letter).
bool IsKeyword(QStringView word, QStringView keyword);

} // namespace tessaly
