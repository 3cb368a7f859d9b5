/*
 * Builds the SQL text of the index and rename dialogs, passing each name through QuoteIdentifier
 * and ending each statement with a semicolon.
 */
#include "dialog_statements.h"

#include "sql_names.h"

namespace tessaly {

QString IndexStatement(const QString &index, const QString &table, const QStringList &fields, bool unique)
{
    QString sql = unique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ");
    sql += QuoteIdentifier(index) + QStringLiteral(" ON ") + QuoteIdentifier(table) + QStringLiteral(" (");
    for (const QString &field : fields)
        sql += QuoteIdentifier(field) + QLatin1Char(',');
    // The last character, a comma after the final field, becomes the closing parenthesis. Fields a
    // and b give "(a,b)".
    sql.back() = QLatin1Char(')');
    return sql + QLatin1Char(';');
}

QString RenameStatement(const QString &table, const QString &newName)
{
    return QStringLiteral("ALTER TABLE ") + QuoteIdentifier(table) + QStringLiteral(" RENAME TO ")
        + QuoteIdentifier(newName) + QLatin1Char(';');
}

} // namespace tessaly
