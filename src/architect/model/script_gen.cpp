#include "script_gen.h"

#include "model.h"
#include "sql_names.h"
#include "trigger_set.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <set>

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

// True when text is exactly one single-quoted literal, inner quotes doubled.
bool IsStringLiteral(const QString &text)
{
    if (text.size() < 2 || !text.startsWith(u'\'') || !text.endsWith(u'\''))
        return false;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        if (text[i] != u'\'')
            continue;
        if (i + 1 >= text.size() - 1 || text[i + 1] != u'\'')
            return false;
        ++i;
    }
    return true;
}

// The row's values of the fields, or none when an entry is missing (the
// field then takes its default and names no row here).
std::optional<QStringList> RowValues(const QStringList &row, const std::vector<int32_t> &fieldIds)
{
    QStringList values;
    for (int32_t fieldId : fieldIds) {
        const auto entry = std::find_if(row.begin(), row.end(), [fieldId](const QString &e) {
            return Tdata_items::entryFieldId(e) == fieldId;
        });
        if (entry == row.end())
            return std::nullopt;
        values.append(Tdata_items::entryValue(*entry));
    }
    return values;
}

// For each row, the other rows of the table it names through the table's
// links to itself.
std::vector<std::vector<qsizetype>> ParentRows(const Tmodel &model, const Ttable &table)
{
    const QList<QStringList> &rows = table.data.rows;
    std::vector<std::vector<qsizetype>> parents(size_t(rows.size()));
    for (const auto &link : model.links().items()) {
        if (link->masterTableId != table.id || link->slaveTableId != table.id)
            continue;
        for (const std::vector<Tlink_pair> &key : LinkKeys(table, table, *link)) {
            std::vector<int32_t> masterFields;
            std::vector<int32_t> slaveFields;
            for (const Tlink_pair &pair : key) {
                masterFields.push_back(pair.masterField);
                slaveFields.push_back(pair.slaveField);
            }
            QHash<QStringList, qsizetype> rowOfKey;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (const std::optional<QStringList> values = RowValues(rows[i], masterFields))
                    rowOfKey.insert(*values, i); // a repeated key: the first row holding it
            }
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const std::optional<QStringList> named = RowValues(rows[i], slaveFields);
                const auto parent = named ? rowOfKey.constFind(*named) : rowOfKey.constEnd();
                if (parent != rowOfKey.constEnd() && *parent != i)
                    parents[size_t(i)].push_back(*parent);
            }
        }
    }
    return parents;
}

// Tables that refer to each other: the data of one goes in before the rows
// it names. A note over its data says which link will refuse them, as the
// refusal itself names neither the link nor the master.
QStringList LaterMasterNotes(const Tmodel &model, const std::vector<const Ttable *> &order, size_t at)
{
    const Ttable &slave = *order[at];
    QStringList notes;
    for (const auto &link : model.links().items()) {
        const auto known = [](int32_t rule) { return rule >= kRuleCascade && rule <= kRuleSetDefault; };
        const bool guarded = std::any_of(link->pairs.begin(), link->pairs.end(), [&](const Tlink_pair &pair) {
            return pair.used() && (known(pair.updateRule) || known(pair.deleteRule));
        });
        if (!guarded || link->slaveTableId != slave.id || link->masterTableId == slave.id)
            continue;
        const auto later = std::find_if(order.begin() + std::ptrdiff_t(at) + 1, order.end(),
                                        [&](const Ttable *table) { return table->id == link->masterTableId; });
        if (later != order.end()) {
            notes.append(QStringLiteral("/* the link ") + CommentSafe(link->name)
                         + QStringLiteral(" refuses rows here that name rows of ") + CommentSafe((*later)->name)
                         + QStringLiteral(": its data comes later */"));
        }
    }
    return notes;
}

} // namespace

bool HasTextAffinity(const QString &type)
{
    const QString upper = type.toUpper();
    if (upper.contains(QLatin1String("INT")))
        return false;
    return upper.contains(QLatin1String("CHAR")) || upper.contains(QLatin1String("CLOB"))
        || upper.contains(QLatin1String("TEXT"));
}

bool IsNumberLiteral(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?((\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?|0[xX](?=[0-9a-fA-F])0*([0-9a-fA-F]*))$)"));
    const QRegularExpressionMatch match = number.match(text);
    // The engine refuses a hex literal beyond 64 bits ("hex literal too big").
    constexpr qsizetype kMaxHexDigits = 16;
    return match.hasMatch() && match.capturedLength(5) <= kMaxHexDigits;
}

bool IsTimeKeyword(const QString &text)
{
    for (const char *keyword : {"CURRENT_TIME", "CURRENT_DATE", "CURRENT_TIMESTAMP"}) {
        if (text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString DefaultLiteral(const Tfield_item &field)
{
    const QString text = field.DefaultValue.trimmed();
    if (text.isEmpty())
        return QString();
    if (IsStringLiteral(text))
        return text;
    if (IsTimeKeyword(text))
        return text.toUpper();
    // A text column would turn the number 007 into '7': there the value is
    // kept as typed.
    if (IsNumberLiteral(text) && !HasTextAffinity(field.FieldType))
        return text;
    return QuoteString(field.DefaultValue);
}

std::vector<const Ttable *> DataOrder(const Tmodel &model)
{
    std::vector<const Ttable *> waiting;
    for (const auto &table : model.tables()) {
        if (!table->data.rows.isEmpty())
            waiting.push_back(table.get());
    }
    // A table waits while a master of it with rows is still waiting.
    const auto mastersWaiting = [&](const Ttable *slave) {
        for (const auto &link : model.links().items()) {
            if (link->slaveTableId != slave->id || link->masterTableId == slave->id)
                continue;
            const bool masterWaits = std::any_of(waiting.begin(), waiting.end(), [&](const Ttable *table) {
                return table->id == link->masterTableId;
            });
            if (masterWaits)
                return true;
        }
        return false;
    };
    std::vector<const Ttable *> order;
    while (!waiting.empty()) {
        auto next = std::find_if(waiting.begin(), waiting.end(), [&](const Ttable *t) { return !mastersWaiting(t); });
        if (next == waiting.end())
            next = waiting.begin(); // tables referring to each other: canvas order
        order.push_back(*next);
        waiting.erase(next);
    }
    return order;
}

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
    const std::vector<const Ttable *> order = DataOrder(model);
    for (size_t i = 0; i < order.size(); ++i) {
        const qsizetype belowHeading = lines.size() + 1;
        DataScript(model, *order[i], lines);
        const QStringList notes = LaterMasterNotes(model, order, i);
        for (qsizetype n = 0; n < notes.size(); ++n)
            lines.insert(belowHeading + n, notes[n]);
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
    const QString defaultValue = DefaultLiteral(field);
    if (!defaultValue.isEmpty())
        text += QStringLiteral(" DEFAULT ") + defaultValue;
    if (!field.Check.trimmed().isEmpty())
        text += QStringLiteral(" CHECK (") + field.Check + u')';
    if (!isLast)
        text += u',';
    return text;
}

std::vector<qsizetype> DataRowOrder(const Tmodel &model, const Ttable &table)
{
    const std::vector<std::vector<qsizetype>> parents = ParentRows(model, table);
    enum State { kWaiting, kOnPath, kPlaced };
    std::vector<State> states(parents.size(), kWaiting);
    std::vector<qsizetype> order;
    // Depth first without recursion, as a chain of rows may be long; a row
    // met again on its own path is a cycle, which no order resolves.
    for (size_t root = 0; root < parents.size(); ++root) {
        if (states[root] != kWaiting)
            continue;
        std::vector<std::pair<size_t, size_t>> path = {{root, 0}};
        states[root] = kOnPath;
        while (!path.empty()) {
            const size_t row = path.back().first;
            const size_t next = path.back().second;
            if (next < parents[row].size()) {
                ++path.back().second;
                const size_t parent = size_t(parents[row][next]);
                if (states[parent] == kWaiting) {
                    states[parent] = kOnPath;
                    path.emplace_back(parent, 0);
                }
                continue;
            }
            states[row] = kPlaced;
            order.push_back(qsizetype(row));
            path.pop_back();
        }
    }
    return order;
}

void DataScript(const Tmodel &model, const Ttable &table, QStringList &lines)
{
    lines.append(QStringLiteral("/* data of ") + CommentSafe(table.name) + QStringLiteral(" */"));
    for (qsizetype row : DataRowOrder(model, table))
        lines.append(InsertStatement(table, table.data.rows[row]));
    lines.append(QString());
}

} // namespace tessaly
