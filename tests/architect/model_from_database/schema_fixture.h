#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tessaly {
class Tmodel;
}

namespace tessaly::test {

// The engine library of the build.
QString EngineLibrary();
// Runs SQL straight through the SQLite library; the error text, or empty.
QString Exec(const QString &database, const QString &sql);
// Every row of a query, its values joined with "|".
QStringList Rows(const QString &database, const QString &sql);

// A schema as the pragmas report it, in forms that compare across databases:
// columns as "table.column|type|notnull|default|pk" (the type without blanks,
// a quoted number unquoted), indexes of every origin as
// "table|unique|col,col" (sorted), the names of the indexes created by name.
struct SchemaSnapshot {
    QStringList columns;
    QStringList indexes;
    QStringList namedIndexes;
};
SchemaSnapshot Snapshot(const QString &database);

// Foreign keys as "slave(from)->master(to) update delete", an omitted parent
// column resolved to the parent's key.
QStringList ForeignKeys(const QString &database);
// Foreign keys as a model reads them: NO ACTION becomes the rule RESTRICT
// carries out.
QStringList ForeignKeysAsRead(const QString &database);
// The links of a model in the same form, the rules named as the actions they
// carry out.
QStringList ModelLinks(const Tmodel &model);

// A statement run on a database with rows in it: the error it must give
// (part of it; empty for none) and a query's answer afterwards.
struct RowCase {
    const char *what;
    const char *statement;
    const char *error;
    const char *query;
    const char *answer;
};
// Fills a fresh copy of database with rows, runs the case's statement after
// prefix (a pragma, or empty) and checks its error and answer.
void RunRowCase(const QString &database, const QString &copy, const char *rows, const RowCase &c,
                const QString &prefix = QString());

// Creates a database from the model's script; the error text, or empty.
QString CreateFromModel(const Tmodel &model, const QString &target);

} // namespace tessaly::test
