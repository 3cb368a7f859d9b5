/*
 * Helps build SQL text for SQLite: it decides whether a name can appear bare, quotes names and
 * string values, and checks a new table's name. A name stays bare only when it is an ASCII
 * identifier that is not in the keyword set. Any other name is wrapped in double quotes with its
 * inner double quotes doubled, and string values are wrapped in single quotes in the same way.
 */
#include "sql_names.h"

#include <QSet>

#include <algorithm>

namespace tessaly {
namespace {

const QSet<QString> &SqliteKeywords()
{
    // Built once, on the first call; C++ makes this static initialisation thread-safe.
    static const QSet<QString> keywords = [] {
        const char *const words[] = {
            "ABORT", "ACTION", "ADD", "AFTER", "ALL", "ALTER", "ALWAYS", "ANALYZE", "AND", "AS",
            "ASC", "ATTACH", "AUTOINCREMENT", "BEFORE", "BEGIN", "BETWEEN", "BY", "CASCADE",
            "CASE", "CAST", "CHECK", "COLLATE", "COLUMN", "COMMIT", "CONFLICT", "CONSTRAINT",
            "CREATE", "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
            "DATABASE", "DEFAULT", "DEFERRABLE", "DEFERRED", "DELETE", "DESC", "DETACH",
            "DISTINCT", "DO", "DROP", "EACH", "ELSE", "END", "ESCAPE", "EXCEPT", "EXCLUDE",
            "EXCLUSIVE", "EXISTS", "EXPLAIN", "FAIL", "FILTER", "FIRST", "FOLLOWING", "FOR",
            "FOREIGN", "FROM", "FULL", "GENERATED", "GLOB", "GROUP", "GROUPS", "HAVING", "IF",
            "IGNORE", "IMMEDIATE", "IN", "INDEX", "INDEXED", "INITIALLY", "INNER", "INSERT",
            "INSTEAD", "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "KEY", "LAST", "LEFT", "LIKE",
            "LIMIT", "MATCH", "MATERIALIZED", "NATURAL", "NO", "NOT", "NOTHING", "NOTNULL",
            "NULL", "NULLS", "OF", "OFFSET", "ON", "OR", "ORDER", "OTHERS", "OUTER", "OVER",
            "PARTITION", "PLAN", "PRAGMA", "PRECEDING", "PRIMARY", "QUERY", "RAISE", "RANGE",
            "RECURSIVE", "REFERENCES", "REGEXP", "REINDEX", "RELEASE", "RENAME", "REPLACE",
            "RESTRICT", "RETURNING", "RIGHT", "ROLLBACK", "ROW", "ROWS", "SAVEPOINT", "SELECT",
            "SET", "TABLE", "TEMP", "TEMPORARY", "THEN", "TIES", "TO", "TRANSACTION", "TRIGGER",
            "UNBOUNDED", "UNION", "UNIQUE", "UPDATE", "USING", "VACUUM", "VALUES", "VIEW",
            "VIRTUAL", "WHEN", "WHERE", "WINDOW", "WITH", "WITHOUT"};
        QSet<QString> set;
        for (const char *word : words)
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return keywords;
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool IsPlainIdentifier(const QString &name)
{
    // A name that starts with a digit or with any non-ASCII character needs quoting.
    if (name.isEmpty() || !(IsAsciiLetter(name[0]) || name[0] == u'_'))
        return false;
    for (QChar c : name) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'_')
            return false;
    }
    // The keyword test ignores case, so select and Select are both quoted.
    return !SqliteKeywords().contains(name.toUpper());
}

QString QuoteIdentifier(const QString &name)
{
    if (IsPlainIdentifier(name))
        return name;
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    // Example: my "t" becomes "my ""t""".
    return u'"' + quoted + u'"';
}

QString TableNameProblem(const QString &name)
{
    // A name made only of blanks counts as empty.
    if (name.trimmed().isEmpty())
        return QStringLiteral("A table needs a name.");
    // The engine compares the prefix in ASCII, either case.
    const QString reserved = QStringLiteral("sqlite_");
    // Only the first seven characters are compared, and ASCII letters are lowered first, so
    // SQLITE_x and Sqlite_master are both reserved while sqlitex is not.
    const bool isReserved = name.size() >= reserved.size() &&
                            std::equal(reserved.begin(), reserved.end(), name.begin(), [](QChar r, QChar c) {
                                return IsAsciiLetter(c) ? c.toLower() == r : c == r;
                            });
    // An empty result means the name is acceptable.
    return isReserved ? QStringLiteral("Names beginning with \"sqlite_\" are reserved for SQLite's own tables.")
                      : QString();
}

QString QuoteString(const QString &value)
{
    QString quoted = value;
    quoted.replace(u'\'', QStringLiteral("''"));
    // Example: O'Brien becomes 'O''Brien'.
    return u'\'' + quoted + u'\'';
}

} // namespace tessaly
