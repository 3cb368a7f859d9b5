#pragma once

#include "table_sql_parser.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tessaly::tabledef {

// A CREATE TABLE statement cut into the pieces a rebuild puts back together:
// what comes before and after the column list, and each element of the list
// (column or table constraint) with the text that follows it. A note is the
// line comment right after an element's comma (after the last element, before
// the closing parenthesis); it is kept apart from the separator so that it
// follows its column when the columns move.
struct CreateTableLayout {
    struct Element {
        QString text;
        QString separator; // what follows up to the next element, without the note
        QString note;
    };
    QString head;  // up to the opening parenthesis, included
    QString lead;  // before the first element
    QList<Element> elements; // the columns in the definition's order, then the table constraints
    QString tail;  // after the last element up to the closing parenthesis, without the note
    QString foot;  // from the closing parenthesis on
    QString newline; // the statement's own line break
    QString separator; // the separator for an element that had none: a comma in the statement's layout
};

CreateTableLayout ReadLayout(const QString &sql, const TableDefinition &definition);

// The note of each column of the definition.
QStringList ColumnNotes(const QString &sql, const TableDefinition &definition);

// The separator with a note put right after its comma, on the comma's line.
QString WithNote(const QString &separator, const QString &note, const QString &newline);

// The names of a part of a statement that refer to the table's own columns:
// bare and quoted names, not function names, not keywords, not what follows
// COLLATE, and not the target of a REFERENCES clause to another table.
// Names are compared as SQLite compares them (ASCII letters without case).
struct ColumnNameScan {
    QString selfTable; // the table's name: REFERENCES to it names its own columns
};

// The text with each name found in renamed (keys as AsciiUpper gives them)
// replaced by the value given.
QString RenameColumns(const QString &text, const QHash<QString, QString> &renamed, const ColumnNameScan &scan);

// Whether the text names any of the columns (keys as AsciiUpper gives them).
bool NamesAnyColumn(const QString &text, const QSet<QString> &columns, const ColumnNameScan &scan);

} // namespace tessaly::tabledef
