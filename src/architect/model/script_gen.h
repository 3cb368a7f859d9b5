#pragma once

#include <QString>
#include <QStringList>

namespace tessaly {

class T_trigger_rel;
class Tmodel;
class Ttable;
struct Tfield_item;
struct Tindex_def;

// The SQL script of a model: tables with indexes, the triggers that carry out
// the links' rules, and the initial data. Nothing here runs any SQL.
void CreateScript(const Tmodel &model, const QString &databaseName, QStringList &lines);

void TableScript(const Ttable &table, QStringList &lines);
QString IndexStatement(const Tindex_def &index, const Ttable &table);
QString ColumnDefinition(const Tfield_item &field, bool isLast);
void FillTriggerSet(const Tmodel &model, T_trigger_rel &triggers);
void DataScript(const Ttable &table, QStringList &lines);

// Text placed inside "/* ... */": a "*/" in it would end the comment early.
QString CommentSafe(const QString &text);

} // namespace tessaly
