#include "script_gen.h"

#include "model.h"
#include "sql_names.h"
#include "trigger_set.h"

#include <algorithm>

namespace tessaly {
namespace {

QString Heading(const QString &databaseName, const char *tail)
{
    return QStringLiteral("/* ") + CommentSafe(databaseName) + QString::fromLatin1(tail);
}

// Removes the last character of text and puts ")" in its place.
QString CloseList(const QString &text)
{
    return text.left(text.size() - 1) + u')';
}

QString InsertStatement(const Ttable &table, const QStringList &row)
{
    const QString target = QStringLiteral("INSERT INTO ") + QuoteIdentifier(table.name);
    // A row without entries still inserts a row rather than broken SQL.
    if (row.isEmpty())
        return target + QStringLiteral(" DEFAULT VALUES;");
    QString columns = target + u'(';
    QString values = QStringLiteral(" VALUES(");
    for (const QString &entry : row) {
        columns += QuoteIdentifier(table.fieldName(Tdata_items::entryFieldId(entry))) + u',';
        values += QuoteString(Tdata_items::entryValue(entry)) + u',';
    }
    return CloseList(columns) + CloseList(values) + u';';
}

} // namespace

QString CommentSafe(const QString &text)
{
    QString safe = text;
    // Repeat so that "**/" cannot leave a fresh "*/" behind.
    while (safe.contains(QStringLiteral("*/")))
        safe.replace(QStringLiteral("*/"), QStringLiteral("* /"));
    return safe;
}

void CreateScript(const Tmodel &model, const QString &databaseName, QStringList &lines)
{
    lines.append(Heading(databaseName, ": tables ------------------- */"));
    lines.append(QString());
    for (const auto &table : model.tables())
        TableScript(*table, lines);
    lines.append(QString());
    lines.append(Heading(databaseName, ": triggers ----------------- */"));
    lines.append(QString());
    T_trigger_rel triggers;
    FillTriggerSet(model, triggers);
    triggers.output(lines);
    lines.append(QString());
    lines.append(Heading(databaseName, ": init data ---------------- */"));
    lines.append(QString());
    for (const auto &table : model.tables()) {
        if (!table->data.rows.isEmpty())
            DataScript(*table, lines);
    }
}

void TableScript(const Ttable &table, QStringList &lines)
{
    lines.append(QStringLiteral("/* ") + CommentSafe(table.name) + QStringLiteral(" */"));
    lines.append(QStringLiteral("CREATE TABLE ") + QuoteIdentifier(table.name) + QStringLiteral(" ("));
    for (size_t i = 0; i < table.fields.size(); ++i)
        lines.append(ColumnDefinition(table.fields[i].item, i + 1 == table.fields.size()));
    lines.append(QStringLiteral(");"));
    for (const Tindex_def &index : table.indexes) {
        // An index whose fields were all deleted has nothing to index.
        const bool anyField = std::any_of(index.fieldIds.begin(), index.fieldIds.end(),
                                          [&table](int32_t fieldId) { return table.findField(fieldId) != nullptr; });
        if (anyField)
            lines.append(IndexStatement(index, table));
    }
    lines.append(QString());
}

QString IndexStatement(const Tindex_def &index, const Ttable &table)
{
    QStringList columns;
    // A field deleted from the table drops out of the list rather than
    // leaving an empty name in it.
    for (int32_t fieldId : index.fieldIds) {
        if (table.findField(fieldId))
            columns.append(QuoteIdentifier(table.fieldName(fieldId)));
    }
    const QString create = index.unique != 0 ? QStringLiteral("CREATE UNIQUE INDEX ")
                                             : QStringLiteral("CREATE INDEX ");
    return create + QuoteIdentifier(index.name) + QStringLiteral(" ON ") + QuoteIdentifier(table.name)
        + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(");");
}

QString ColumnDefinition(const Tfield_item &field, bool isLast)
{
    QString text = QStringLiteral("  ") + QuoteIdentifier(field.Name) + u' ' + field.FieldType;
    if (field.Length > 0 && field.Decimals > 0)
        text += QStringLiteral("(%1, %2)").arg(field.Length).arg(field.Decimals);
    else if (field.Length > 0)
        text += QStringLiteral("(%1)").arg(field.Length);
    if (field.NotNull)
        text += QStringLiteral(" NOT NULL");
    if (field.PrimaryKey)
        text += QStringLiteral(" PRIMARY KEY");
    if (!field.DefaultValue.trimmed().isEmpty())
        text += QStringLiteral(" DEFAULT ") + QuoteString(field.DefaultValue);
    if (!field.Check.trimmed().isEmpty())
        text += QStringLiteral(" CHECK (") + field.Check + u')';
    if (!isLast)
        text += u',';
    return text;
}

void DataScript(const Ttable &table, QStringList &lines)
{
    lines.append(QStringLiteral("/* data of ") + CommentSafe(table.name) + QStringLiteral(" */"));
    for (const QStringList &row : table.data.rows)
        lines.append(InsertStatement(table, row));
    lines.append(QString());
}

} // namespace tessaly
