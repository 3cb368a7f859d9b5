#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tessaly {

class T_trigger_rel;
class Tmodel;
class Ttable;
struct Tfield_item;
struct Tindex_def;
struct Tlink_pair;
class Trel_def;

// The SQL script of a model: tables with indexes, the triggers that carry out
// the links' rules, and the initial data. Nothing here runs any SQL.
void CreateScript(const Tmodel &model, const QString &databaseName, QStringList &lines);

void TableScript(const Ttable &table, QStringList &lines);
QString IndexStatement(const Tindex_def &index, const Ttable &table);
QString ColumnDefinition(const Tfield_item &field, bool isLast);
void FillTriggerSet(const Tmodel &model, T_trigger_rel &triggers);
// The INSERT statements of a table's initial data, in DataRowOrder.
void DataScript(const Tmodel &model, const Ttable &table, QStringList &lines);
// The indexes of a table's rows with every row after the rows it names
// through the table's links to itself, else in their own order; rows naming
// each other in a cycle keep an order the links will refuse.
std::vector<qsizetype> DataRowOrder(const Tmodel &model, const Ttable &table);

// The keys a link's used pairs make up, in slot order: a key runs at most up
// to a master or slave field that would come twice, and within that run ends
// after the longest stretch whose master fields are the master's primary key
// or a unique index. Pairs whose fields are gone are left out.
std::vector<std::vector<Tlink_pair>> LinkKeys(const Ttable &master, const Ttable &slave, const Trel_def &link);

// A field's default as SQL: numbers bare (in a text column quoted, as the
// column would keep them as text anyway), CURRENT_TIME, CURRENT_DATE and
// CURRENT_TIMESTAMP as keywords, a value held as one quoted literal as it
// stands, anything else quoted. Empty when the field has no default.
QString DefaultLiteral(const Tfield_item &field);
// A number as SQL writes it: decimal with optional sign, fraction and
// exponent, or hexadecimal that fits in 64 bits.
bool IsNumberLiteral(const QString &text);
bool IsTimeKeyword(const QString &text);
// The engine's rule: a type naming INT is numeric; then CHAR, CLOB or TEXT
// make a text column.
bool HasTextAffinity(const QString &type);

// The tables with initial data, masters before the tables that refer to
// them, else in canvas order.
std::vector<const Ttable *> DataOrder(const Tmodel &model);

// Text placed inside "/* ... */": a "*/" in it would end the comment early.
QString CommentSafe(const QString &text);

} // namespace tessaly
