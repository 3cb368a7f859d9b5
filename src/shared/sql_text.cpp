/*
 * Text helpers the SQL windows use to sort statements and tidy scripts. ClassifyStatement
 * normalises the SQL with NormaliseStatement (ASCII upper case, a "*" before each line, single
 * spaces) and searches it for the prefixes of a fixed table in order. After a prefix that names an
 * object, ExtractObjectName puts the following word into the module-wide PendingSelectionName,
 * which every ClassifyStatement call clears first. StripComments drops block comments and
 * comment-only or blank lines. FormatCell lays out fixed-width result columns, and the last two
 * functions locate the module's settings file and plugins.
 */
#include "sql_text.h"

#include "platform/module_library.h"
#include "platform/settings_file.h"

#include <QSettings>
#include <array>

namespace tessaly {
namespace {

bool IsControlOrSpace(QChar c)
{
    return c.unicode() <= 32;
}

// text is searched for in the normalised statement. namesObject marks prefixes that are followed
// by an object name.
struct StatementPrefix {
    const char16_t *text;
    int code;
    bool namesObject;
};

// Each prefix is matched at any line start, and the first table entry found anywhere wins. A
// script with a DROP TABLE line followed by a CREATE TABLE line is therefore kTableChanged. The
// trailing spaces on INSERT INTO, UPDATE and DELETE require a separate word after the keyword.
constexpr std::array<StatementPrefix, 13> kPrefixes{{
    {u"*CREATE TABLE", kTableChanged, true},
    {u"*ALTER TABLE", kTableChanged, true},
    {u"*CREATE VIEW", kViewChanged, true},
    {u"*CREATE TRIGGER", kTriggerChanged, true},
    {u"*CREATE INDEX", kIndexChanged, true},
    {u"*CREATE UNIQUE INDEX", kIndexChanged, true},
    {u"*DROP TABLE", kTableDropped, true},
    {u"*DROP VIEW", kViewDropped, true},
    {u"*DROP TRIGGER", kTriggerDropped, true},
    {u"*DROP INDEX", kIndexDropped, true},
    {u"*INSERT INTO ", kInsertStatement, false},
    {u"*UPDATE ", kUpdateStatement, false},
    {u"*DELETE ", kDeleteStatement, false},
}};

// "[" is closed by "]"; every other quote character closes itself.
QChar CloserOf(QChar quote)
{
    return quote == u'[' ? QChar(u']') : quote;
}

bool OpensQuote(QChar c)
{
    return c == u'\'' || c == u'"' || c == u'`' || c == u'[';
}

// Removes every terminated block comment; quoted texts and names are copied
// as they are, so markers inside them stay.
QString RemoveBlockComments(const QString &s)
{
    QString out;
    out.reserve(s.size());
    QChar quote;
    bool lineComment = false; // quotes inside "--" comments open nothing
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        // Inside a quote each character is copied until the closer. A doubled quote closes the
        // quote and reopens it at once, so "'it''s'" is still copied whole.
        if (!quote.isNull()) {
            out += c;
            if (c == CloserOf(quote))
                quote = QChar();
            ++i;
        } else if (c == u'\n' || (c == u'-' && i + 1 < n && s[i + 1] == u'-')) {
            lineComment = c != u'\n';
            out += c;
            ++i;
        } else if (OpensQuote(c) && !lineComment) {
            quote = c;
            out += c;
            ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
            // An unterminated block comment is kept, together with everything after it.
            if (close < 0) {
                out += QStringView(s).mid(i);
                break;
            }
            i = close + 2;
            // "/" before a comment and "*" after it meet as a new opener.
            if (out.endsWith(u'/') && i < n && s[i] == u'*') {
                out.chop(1);
                const qsizetype next = s.indexOf(QStringLiteral("*/"), i + 1);
                if (next < 0) {
                    out += u'/';
                    out += QStringView(s).mid(i);
                    break;
                }
                i = next + 2;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

// A function-local static, created on its first call and shared by every caller in this module.
QString &PendingSelectionName()
{
    static QString name;
    return name;
}

int LeadingControls(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && IsControlOrSpace(text[first]))
        ++first;
    return int(first);
}

QString TrimControls(const QString &text)
{
    const qsizetype first = LeadingControls(text);
    qsizetype last = text.size();
    while (last > first && IsControlOrSpace(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

QString AsciiUpper(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return upper;
}

// Only "\r\n" becomes "*", so a lone "\n" stays in the text. For example, "create  table\r\n  t"
// becomes "*CREATE TABLE*T": the double space shrinks and the spaces after the "*" go.
QString NormaliseStatement(const QString &sql)
{
    QString joined = sql;
    joined.replace(QStringLiteral("\r\n"), QStringLiteral("*"));
    const QString upper = AsciiUpper(joined);
    QString out;
    out.reserve(upper.size() + 1);
    out += u'*';
    for (QChar c : upper) {
        // Runs of spaces shrink to one, and no space follows a "*".
        if (c == u' ' && (out.back() == u' ' || out.back() == u'*'))
            continue;
        out += c;
    }
    return out;
}

int ClassifyStatement(const QString &sql)
{
    PendingSelectionName().clear();
    const QString normalised = NormaliseStatement(sql);
    for (const StatementPrefix &prefix : kPrefixes) {
        const QString text = QString::fromUtf16(prefix.text);
        const qsizetype at = normalised.indexOf(text);
        if (at < 0)
            continue;
        if (prefix.namesObject)
            PendingSelectionName() = ExtractObjectName(normalised, int(at + 1 + text.size()));
        return prefix.code;
    }
    return kOtherStatement;
}

// A negative drop counts as 0. The name ends at a space, "(", "*" (the next line) or "[", and is
// returned upper-cased and trimmed, with any quote characters kept.
QString ExtractObjectName(const QString &normalised, int drop)
{
    const QString rest = TrimControls(normalised.mid(std::max(drop, 0)));
    qsizetype end = 0;
    while (end < rest.size()) {
        const QChar c = rest[end];
        if (c == u' ' || c == u'(' || c == u'*' || c == u'[')
            break;
        ++end;
    }
    return TrimControls(AsciiUpper(rest.left(end)));
}

int ClassifyQuery(const QString &sql)
{
    const QString normalised = NormaliseStatement(sql);
    if (normalised.contains(QStringLiteral("*SELECT ")) || normalised.contains(QStringLiteral("*SELECT*")))
        return 1;
    if (normalised.contains(QStringLiteral("*PRAGMA ")))
        return 2;
    return 0;
}

// Without "CREATE ", "ALTER " or "DROP " anywhere in the text, the answer is false. After success
// any of them gives true. After failure the answer is true when there is no semicolon, or when the
// first one is not the last character. So a failed "DROP TABLE T;" gives false, and a failed
// "CREATE TABLE A(X); DROP TABLE B;" gives true.
bool ChangesSchema(bool succeeded, const QString &upperTrimmedSql)
{
    const QString &text = upperTrimmedSql;
    if (!text.contains(QStringLiteral("CREATE ")) && !text.contains(QStringLiteral("ALTER "))
        && !text.contains(QStringLiteral("DROP ")))
        return false;
    if (succeeded)
        return true;
    const qsizetype semicolon = text.indexOf(u';');
    return semicolon < 0 || semicolon < text.size() - 1;
}

// Lines that are blank or begin with "--" after trimming are dropped, while "--" after code on a
// line stays. A CR at the end of a line is removed before the kept lines are joined with CRLF, so
// LF and CRLF input both come out with CRLF.
QString StripComments(const QString &sql)
{
    const QString text = RemoveBlockComments(TrimControls(sql));
    QStringList kept;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = TrimControls(line);
        if (!trimmed.isEmpty() && !trimmed.startsWith(QStringLiteral("--")))
            kept.append(line);
        start = end + 1;
    }
    QString joined;
    for (const QString &line : kept)
        joined += line + QStringLiteral("\r\n");
    return TrimControls(joined);
}

// A width below 1 becomes 8 and one above 64 becomes 64. Line breaks turn into "~" so a cell stays
// on one row. For example, FormatCell("ab", 4, false) gives "  ab | ".
QString FormatCell(const QString &text, int width, bool left)
{
    if (width < 1)
        width = 8;
    if (width > 64)
        width = 64;
    QString cell = text.left(width);
    for (QChar &c : cell) {
        if (c == u'\r' || c == u'\n')
            c = u'~';
    }
    cell = left ? cell.leftJustified(width, u' ') : cell.rightJustified(width, u' ');
    return cell + QStringLiteral(" | ");
}

bool IsBlank(const QString &text)
{
    return TrimControls(text).isEmpty();
}

std::unique_ptr<QSettings> OpenSettings()
{
    return OpenSettingsFile(SettingsFilePath());
}

QString PluginPath(const QString &name)
{
    QString path = ThisModuleFolder() + u'/' + name;
    // Repeated replacement collapses any run of slashes, so a folder "/opt/mod/" with name "x.so"
    // gives "/opt/mod/x.so".
    while (path.contains(QStringLiteral("//")))
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
    return path;
}

} // namespace tessaly
