/*
 * Cuts a CREATE TABLE statement into the pieces of CreateTableLayout and rewrites fragments of it.
 * ReadLayout slices the text between the parsed definition's element spans, and SplitNote pulls
 * each column's trailing line comment out of the text that follows it; WithNote puts such a note
 * back into a separator. RenameColumns and NamesAnyColumn tokenize a fragment and share
 * ScanColumnNames, which decides which tokens are column names and hands their indices to a
 * callback.
 */
#include "create_table_text.h"

#include "sql_names.h"
#include "sql_text.h"
#include "sql_tokenizer.h"

#include <functional>

namespace tessaly::tabledef {
namespace {

// Only space and tab count, so a line break ends a blank run and a note must sit on the element's
// own line.
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The note of an element in the text after it, and that text without it.
struct NoteSplit {
    QString rest;
    QString note;
};

// Trace: after = "  , -- id key\n  " skips to the comma at 2, then to "--" at 4; from backs up to
// 3, lineEnd is 13, so rest is "  ,\n  " and note is "id key".
NoteSplit SplitNote(const QString &after)
{
    qsizetype i = 0;
    while (i < after.size() && IsBlank(after[i]))
        ++i;
    if (i < after.size() && after[i] == u',') {
        ++i;
        while (i < after.size() && IsBlank(after[i]))
            ++i;
    }
    // Without "--" right after the blanks and an optional comma, the whole text stays the
    // separator and the note is empty; a block comment is never a note.
    if (!QStringView(after).mid(i).startsWith(u"--"))
        return {after, {}};
    qsizetype from = i;
    // Backing up over the blanks before "--" removes them with the note, so no trailing spaces are
    // left after the comma.
    while (from > 0 && IsBlank(after[from - 1]))
        --from;
    qsizetype lineEnd = after.indexOf(u'\n', i);
    if (lineEnd < 0)
        lineEnd = after.size();
    else if (lineEnd > i && after[lineEnd - 1] == u'\r')
        --lineEnd;
    return {after.left(from) + after.mid(lineEnd), after.mid(i + 2, lineEnd - i - 2).trimmed()};
}

// Where the comma of a separator lies, outside its comments; -1 when none.
qsizetype CommaOf(const QString &separator)
{
    for (qsizetype i = 0; i < separator.size(); ++i) {
        const QStringView rest = QStringView(separator).mid(i);
        if (rest.startsWith(u"--")) {
            // i lands on the line break and the loop's increment steps past it; a line comment
            // with no line break leaves no comma to find.
            i = separator.indexOf(u'\n', i);
            if (i < 0)
                return -1;
        } else if (rest.startsWith(u"/*")) {
            i = separator.indexOf(QStringLiteral("*/"), i + 2);
            if (i < 0)
                return -1;
            ++i;
        } else if (separator[i] == u',') {
            return i;
        }
    }
    return -1;
}

// A separator for an element that had none, in the layout of the first one.
QString GenericSeparator(const QString &first, const QString &newline)
{
    const qsizetype lastBreak = first.lastIndexOf(u'\n');
    if (lastBreak < 0)
        return QStringLiteral(", ");
    QString indent = first.mid(lastBreak + 1);
    for (QChar c : indent) {
        if (!IsBlank(c))
            return u',' + newline + QStringLiteral("  ");
    }
    return u',' + newline + indent;
}

// ReadLayout slices between consecutive spans, so these must be in text order: columns first, then
// table constraints, matching the order of the elements.
QList<TextSpan> ElementSpans(const TableDefinition &definition)
{
    QList<TextSpan> spans;
    for (const ColumnDefinition &column : definition.columns)
        spans << column.span;
    spans << definition.tableConstraintSpans;
    return spans;
}

// Besides SQLite's reserved words, the words of a column definition that
// are no names there.
bool IsKeywordWord(const QString &word)
{
    // Words with any non-ASCII character always count as names; otherwise STORED, TRUE and FALSE,
    // and any word IsPlainIdentifier rejects, count as keywords.
    for (QChar c : word) {
        if (c.unicode() > 0x7f)
            return false;
    }
    for (QStringView other : {u"STORED", u"TRUE", u"FALSE"}) {
        if (IsKeyword(word, other))
            return true;
    }
    return !IsPlainIdentifier(word);
}

// Calls found with the index of each token of text that names a column of
// the table, until found answers false.
void ScanColumnNames(const QString &text, const ColumnNameScan &scan, const QList<SqlToken> &tokens,
                     const std::function<bool(qsizetype)> &found)
{
    const QString self = AsciiUpper(scan.selfTable);
    auto spelled = [&](qsizetype i) { return QStringView(text).mid(tokens[i].start, tokens[i].length); };
    auto isSymbol = [&](qsizetype i, char16_t c) {
        return i < tokens.size() && tokens[i].kind == SqlToken::Symbol && spelled(i).front() == c;
    };
    auto isWord = [&](qsizetype i, QStringView keyword) {
        return i < tokens.size() && tokens[i].kind == SqlToken::Word && IsKeyword(spelled(i), keyword);
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // The word after COLLATE is a collation name, so it is skipped.
        if (isWord(i, u"COLLATE")) {
            ++i;
            continue;
        }
        // The type of a CAST: CAST(x AS TEXT) names no column "text".
        if (isWord(i, u"AS")) {
            // Every word after AS is skipped, so CAST(x AS UNSIGNED BIG INT) skips all three; in
            // "AS (expr)" the next token is '(' and nothing is skipped.
            while (i + 1 < tokens.size() && tokens[i + 1].kind == SqlToken::Word)
                ++i;
            continue;
        }
        if (isWord(i, u"REFERENCES") && i + 1 < tokens.size()) {
            ++i;
            // The table name is skipped; for another table its parenthesised column list is jumped
            // over to the partner ')', while a REFERENCES to the table itself keeps its columns in
            // the scan.
            if (AsciiUpper(UnquoteName(spelled(i))) != self && isSymbol(i + 1, u'('))
                i = tokens[i + 1].partner;
            continue;
        }
        const SqlToken &token = tokens[i];
        const bool name = token.kind == SqlToken::QuotedName ||
                          (token.kind == SqlToken::Word && !IsKeywordWord(spelled(i).toString()));
        // A word before '(' is a function call and one before '.' is a qualifier; the name after
        // the dot is still examined on its own.
        if (!name || isSymbol(i + 1, u'(') || isSymbol(i + 1, u'.'))
            continue;
        if (!found(i))
            return;
    }
}

} // namespace

CreateTableLayout ReadLayout(const QString &sql, const TableDefinition &definition)
{
    CreateTableLayout layout;
    layout.newline = sql.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    layout.head = sql.left(definition.body.start);
    layout.foot = sql.mid(definition.body.end);
    const QList<TextSpan> spans = ElementSpans(definition);
    // With no elements, lead, elements, tail and separator all stay empty.
    if (spans.isEmpty())
        return layout;
    layout.lead = sql.mid(definition.body.start, spans.front().start - definition.body.start);
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const qsizetype next = i + 1 < spans.size() ? spans[i + 1].start : definition.body.end;
        const QString after = sql.mid(spans[i].end, next - spans[i].end);
        // Only columns get notes; a table constraint's comment stays in its separator.
        const NoteSplit split = i < definition.columns.size() ? SplitNote(after) : NoteSplit{after, {}};
        layout.elements.append({sql.mid(spans[i].start, spans[i].end - spans[i].start), split.rest, split.note});
    }
    // The last element's following text runs to the closing parenthesis, so it becomes the tail; a
    // last column's note stays with its element.
    layout.tail = layout.elements.back().separator;
    layout.elements.back().separator.clear();
    // With a single element there is no real separator to copy, so the empty string yields ", ".
    layout.separator = GenericSeparator(layout.elements.size() > 1 ? layout.elements.front().separator : QString(),
                                        layout.newline);
    return layout;
}

QStringList ColumnNotes(const QString &sql, const TableDefinition &definition)
{
    QStringList notes;
    // An invalid definition gives an empty list; otherwise there is one note per column, possibly
    // empty.
    if (!definition.valid)
        return notes;
    const CreateTableLayout layout = ReadLayout(sql, definition);
    for (qsizetype i = 0; i < definition.columns.size(); ++i)
        notes << layout.elements.at(i).note;
    return notes;
}

QString WithNote(const QString &separator, const QString &note, const QString &newline)
{
    // simplified folds line breaks inside the note into spaces, so it stays a single line comment.
    QString text = note.simplified();
    if (text.isEmpty())
        return separator;
    const qsizetype comma = CommaOf(separator);
    // Trace: ",\n  " with note "id" finds the comma at 0; at is 1 and only blanks lie before the
    // break, giving ", -- id\n  ". With no comma the comment goes at the start.
    const qsizetype at = comma < 0 ? 0 : comma + 1;
    const QString comment = QStringLiteral(" -- ") + text;
    qsizetype lineEnd = separator.indexOf(u'\n', at);
    if (lineEnd >= 0) {
        if (lineEnd > at && separator[lineEnd - 1] == u'\r')
            --lineEnd;
        if (separator.mid(at, lineEnd - at).trimmed().isEmpty())
            return separator.left(at) + comment + separator.mid(lineEnd);
    }
    // When text follows the comma on its line, or there is no line break, a break is added after
    // the comment so the following text is not commented out.
    return separator.left(at) + comment + newline + separator.mid(at);
}

QString RenameColumns(const QString &text, const QHash<QString, QString> &renamed, const ColumnNameScan &scan)
{
    if (renamed.isEmpty())
        return text;
    const QList<SqlToken> tokens = TokenizeSql(text).tokens;
    QString out;
    qsizetype copied = 0;
    ScanColumnNames(text, scan, tokens, [&](qsizetype i) {
        const SqlToken &token = tokens[i];
        // Keys are compared after unquoting and upper-casing, so quoted and bare spellings of the
        // same name match; the replacement is inserted exactly as given.
        const auto to = renamed.constFind(AsciiUpper(UnquoteName(QStringView(text).mid(token.start, token.length))));
        if (to != renamed.constEnd()) {
            // Text between matches is copied unchanged, so spacing and comments survive the
            // rename.
            out += QStringView(text).mid(copied, token.start - copied);
            out += *to;
            copied = token.end();
        }
        return true;
    });
    out += QStringView(text).mid(copied);
    return out;
}

bool NamesAnyColumn(const QString &text, const QSet<QString> &columns, const ColumnNameScan &scan)
{
    if (columns.isEmpty())
        return false;
    const QList<SqlToken> tokens = TokenizeSql(text).tokens;
    bool any = false;
    ScanColumnNames(text, scan, tokens, [&](qsizetype i) {
        any = columns.contains(AsciiUpper(UnquoteName(QStringView(text).mid(tokens[i].start, tokens[i].length))));
        // Answering false on the first hit stops the scan early.
        return !any;
    });
    return any;
}

} // namespace tessaly::tabledef
