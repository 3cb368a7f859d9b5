#pragma once

// The pieces of reading a model from a database: the schema as the engine
// reports it, the conversions into model values, the notes on what the model
// cannot hold, and the placing of the panels.

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tessaly {

class SqliteConnection;
class Tmodel;
class Ttable;

namespace fromdb {

struct ColumnInfo {
    QString name;
    QString type;           // as declared, "VARCHAR(40)"
    bool notNull = false;
    std::optional<QString> defaultText; // as declared, when there is a default
    // A number default of a text column as the column stores it: DEFAULT 007
    // gives '7'. None when the engine's text of the number is not known.
    std::optional<QString> storedDefault;
    int primaryKey = 0;     // 1-based place in the primary key, 0 when none
    int hidden = 0;         // 2 or 3 for a generated column
};

struct IndexInfo {
    QString name;
    bool unique = false;
    QString origin;          // "c" created, "u" UNIQUE constraint, "pk" primary key
    bool partial = false;
    QStringList columns;     // key columns in order
    bool onExpression = false;
    bool descending = false;
};

struct ForeignKeyInfo {
    QString parent;
    QStringList from;       // columns of the referencing table
    QStringList to;         // columns of the parent; empty entries mean its primary key
    QString onUpdate;
    QString onDelete;
};

struct TableInfo {
    QString name;
    QString sql;
    QList<ColumnInfo> columns;
    QList<IndexInfo> indexes;
    QList<ForeignKeyInfo> foreignKeys;
};

// What the model could not express, grouped so that the message stays short:
// one line per kind, naming a few of the objects.
class Notes {
public:
    void add(const QString &kind, const QString &object);
    QStringList lines() const;

private:
    QStringList m_kinds; // in the order they first came
    QHash<QString, QStringList> m_objects;
};

struct SchemaInfo {
    QList<TableInfo> tables;  // ordinary tables in creation order
    QSet<QString> indexNames; // every index name of the database, lower-cased
};

// Reads tables, their columns, indexes and foreign keys through the pragma
// functions; views, triggers and virtual tables go to the notes. Throws
// SqliteError when the schema cannot be read.
SchemaInfo ReadSchema(const SqliteConnection &connection, Notes &notes);

// A declared type split into the model's type, length and decimals. A type
// whose arguments the model cannot hold keeps its whole text as the type.
struct DeclaredType {
    QString type;
    int length = 0;
    int decimals = 0;
};
DeclaredType SplitDeclaredType(const QString &declared);

// The value the model holds for a declared default, such that the script
// writes back a default of the same value and type: numbers and the time
// keywords bare, texts plain unless they would read as something else, then
// as their quoted literal. None when the default is an expression.
std::optional<QString> ModelDefault(const QString &declared);

// The link rule for a foreign-key action of pragma foreign_key_list; none
// for a text the engine does not produce.
std::optional<int> RuleForAction(const QString &action);

// The message a "raise exception" rule read from a NO ACTION or RESTRICT
// action gives.
inline constexpr char kRestrictText[] = "FOREIGN KEY constraint failed";

// Height of a panel showing that many fields.
int PanelHeight(int fieldCount);
// Places the panels on a grid, row by row, without overlaps, sized to their
// fields.
void LayOutTables(const std::vector<Ttable *> &tables);

} // namespace fromdb
} // namespace tessaly
