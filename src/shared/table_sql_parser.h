#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly {

// Where a part of a statement lies in its text: from start up to end.
struct TextSpan {
    qsizetype start = 0;
    qsizetype end = 0;
};

// What a column constraint is, by the word that starts it.
enum class ColumnClause { Named, Default, Null, NotNull, PrimaryKey, Unique, Check, References, Defer, Collate, Generated };

// One column of a CREATE TABLE statement, as written in it.
struct ColumnDefinition {
    QString name;          // without its quotes
    QString type;          // the declared type as written ("VARCHAR(32)"); empty when none
    QStringList checks;    // each CHECK expression of the column, without its outer parentheses
    QString defaultText;   // the DEFAULT value as written; empty when none
    QString collation;     // the COLLATE name; empty when none
    QString references;    // the whole REFERENCES clause as written; empty when none
    bool primaryKey = false; // PRIMARY KEY on the column; see primaryKeyIndex for the table's key
    bool autoincrement = false;
    bool notNull = false;    // NOT NULL as written (a WITHOUT ROWID table's key is NOT NULL anyway)
    bool unique = false;
    bool generated = false; // GENERATED ALWAYS AS (...) or AS (...)
    QString generatedExpression; // of a generated column, without its outer parentheses
    bool stored = false;         // a generated column declared STORED
    int primaryKeyIndex = 0;     // 1-based place in the primary key of either form, as pragma table_info's "pk"
    QStringList constraints;     // each column constraint as written, with its CONSTRAINT name
    QList<ColumnClause> clauseKinds; // the kind of each of constraints
    QList<TextSpan> clauseSpans;     // where each of constraints lies
    TextSpan span;               // the whole definition
    TextSpan nameSpan;
    TextSpan typeSpan;           // empty, just after the name, when there is no type
};

// A CREATE TABLE statement read into its parts.
struct TableDefinition {
    bool valid = false;
    QString error;                 // why the text could not be read, when not valid
    QString name;                  // without its quotes (and without a schema prefix)
    QString schema;                // the schema prefix without its quotes; empty when none
    bool temporary = false;        // CREATE TEMP TABLE
    bool ifNotExists = false;
    QList<ColumnDefinition> columns;
    QStringList tableConstraints;  // each as written: "PRIMARY KEY (a, b)", "CONSTRAINT fk FOREIGN KEY ..."
    QList<TextSpan> tableConstraintSpans; // where each of tableConstraints lies
    TextSpan body;                 // what lies between the parentheses of the column list
    bool withoutRowid = false;
    bool strict = false;
};

// Reads a CREATE TABLE statement (as sqlite_master keeps it), respecting
// quotes of every kind, comments and nested parentheses. CREATE TABLE ... AS
// SELECT and other texts answer an invalid definition with the reason.
TableDefinition ParseCreateTable(const QString &sql);

} // namespace tessaly
