#include "script_gen.h"

#include "model.h"
#include "sql_names.h"
#include "trigger_set.h"

#include <algorithm>
#include <functional>
#include <set>

namespace tessaly {
namespace {

// What a slave row that names no master row is told when the link says nothing.
constexpr char kOrphanText[] = "FOREIGN KEY constraint failed";

// One pair of a key with its names quoted for SQL.
struct KeyColumn {
    QString masterField;
    QString slaveField;
    QString slaveDefault; // the default as an SQL value, "null" when none
    int32_t updateRule = kRuleNoAction;
    int32_t deleteRule = kRuleNoAction;
    QString exceptionText; // trimmed, as held
};

// The texts of one key of a link.
struct KeyTexts {
    QString masterPrefix; // table names as held, for trigger names
    QString slavePrefix;
    QString master;
    QString slave;
    bool selfReferencing = false;
    QString comment;
    QList<KeyColumn> columns;
};

using ColumnText = std::function<QString(const KeyColumn &)>;

QString Joined(const QList<KeyColumn> &columns, const ColumnText &text, const QString &separator)
{
    QStringList parts;
    for (const KeyColumn &column : columns)
        parts.append(text(column));
    return parts.join(separator);
}

// The pattern with %1 replaced by the master field and %2 by the slave field,
// in one pass, so that a name holding "%2" stays as it is.
QString Filled(const char *pattern, const KeyColumn &column)
{
    QString text;
    for (const char *at = pattern; *at; ++at) {
        if (at[0] == '%' && (at[1] == '1' || at[1] == '2')) {
            text += at[1] == '1' ? column.masterField : column.slaveField;
            ++at;
        } else {
            text += QLatin1Char(*at);
        }
    }
    return text;
}

QString Each(const QList<KeyColumn> &columns, const char *pattern, const char *separator)
{
    return Joined(columns, [pattern](const KeyColumn &c) { return Filled(pattern, c); }, QString::fromLatin1(separator));
}

QString RaiseText(const QString &text)
{
    QString doubled = text;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

bool IsKnownRule(int32_t rule)
{
    return rule >= kRuleCascade && rule <= kRuleSetDefault;
}

bool IsAction(int32_t rule)
{
    return rule == kRuleCascade || rule == kRuleSetNull || rule == kRuleSetDefault;
}

T_trigger_rel::Kind KindOf(int32_t rule)
{
    switch (rule) {
    case kRuleCascade:
        return T_trigger_rel::kCascade;
    case kRuleSetNull:
        return T_trigger_rel::kSetNull;
    default:
        return T_trigger_rel::kSetDefault;
    }
}

const char *NameSuffix(bool onUpdate, int32_t rule)
{
    switch (rule) {
    case kRuleCascade:
        return onUpdate ? "_UPD_" : "_DEL_";
    case kRuleRaise:
        return onUpdate ? "_UPD_EXCEPT_" : "_DEL_EXCEPT_";
    case kRuleSetNull:
        return onUpdate ? "_UPD_NULL_" : "_DEL_NULL_";
    default:
        return onUpdate ? "_UPD_DEFA_" : "_DEL_DEFA_";
    }
}

QString MasterTail(const KeyTexts &key, bool onUpdate, bool before)
{
    return (before ? QStringLiteral(" BEFORE ") : QStringLiteral(" AFTER "))
        + (onUpdate ? QStringLiteral("UPDATE ON ") : QStringLiteral("DELETE ON ")) + key.master;
}

QStringList RaiseStatement(const QString &condition, const QString &text)
{
    return {QStringLiteral("FOR EACH ROW WHEN ") + condition, QStringLiteral("BEGIN"),
            QStringLiteral("  SELECT RAISE(ABORT, ") + RaiseText(text) + QStringLiteral(");")};
}

// Slave rows that refer to the master row as it was.
QString RefersToOld(const KeyTexts &key)
{
    return Each(key.columns, "%2 = OLD.%1", " AND ");
}

QString MasterChanged(const QList<KeyColumn> &columns)
{
    const QString any = Each(columns, "NEW.%1 IS NOT OLD.%1", " OR ");
    return columns.size() > 1 ? u'(' + any + u')' : any;
}

QString ExceptionTextOf(const QList<KeyColumn> &columns, const char *fallback)
{
    for (const KeyColumn &column : columns) {
        if (!column.exceptionText.isEmpty())
            return column.exceptionText;
    }
    return QString::fromLatin1(fallback);
}

QList<KeyColumn> WithRule(const QList<KeyColumn> &columns, bool onUpdate, const std::function<bool(int32_t)> &wanted)
{
    QList<KeyColumn> chosen;
    for (const KeyColumn &column : columns) {
        if (wanted(onUpdate ? column.updateRule : column.deleteRule))
            chosen.append(column);
    }
    return chosen;
}

// What an action rule puts into the slave field.
QString ActionValue(const KeyColumn &column, int32_t rule)
{
    switch (rule) {
    case kRuleCascade:
        return QStringLiteral("NEW.") + column.masterField;
    case kRuleSetNull:
        return QStringLiteral("null");
    default:
        return column.slaveDefault;
    }
}

// A master update or delete refused while slave rows refer to the row.
void AddMasterRaise(T_trigger_rel &triggers, const KeyTexts &key, bool onUpdate)
{
    const QList<KeyColumn> raising = WithRule(key.columns, onUpdate, [](int32_t r) { return r == kRuleRaise; });
    if (raising.isEmpty())
        return;
    QString referring = RefersToOld(key);
    // A row that refers to itself goes with its own delete.
    if (key.selfReferencing && !onUpdate) {
        referring += QStringLiteral(" AND NOT (") + Each(key.columns, "%2 IS %1", " AND ") + u')';
    }
    // The updated row is judged by what it names afterwards, not by what it
    // named before: the row holding the old key is this one (the master
    // fields are a key of the table), so a row changing its key and its
    // reference together passes.
    if (key.selfReferencing && onUpdate)
        referring += QStringLiteral(" AND NOT (") + Each(key.columns, "%1 IS OLD.%1", " AND ") + u')';
    QString condition = QStringLiteral("(SELECT COUNT(*) FROM ") + key.slave + QStringLiteral(" WHERE ") + referring
        + QStringLiteral(") > 0");
    if (key.selfReferencing && onUpdate) {
        condition = u'(' + condition + QStringLiteral(" OR (") + Each(key.columns, "NEW.%2 = OLD.%1", " AND ")
            + QStringLiteral("))");
    }
    if (onUpdate)
        condition = MasterChanged(raising) + QStringLiteral(" AND ") + condition;
    const QString prefix = key.masterPrefix + QString::fromLatin1(NameSuffix(onUpdate, kRuleRaise));
    triggers.add_trigger(T_trigger_rel::kRaise, prefix, MasterTail(key, onUpdate, true), key.comment,
                         RaiseStatement(condition, ExceptionTextOf(raising, kDefaultExceptionText)));
}

// Slave fields follow a changed master key: one statement for the whole key,
// since setting one field first would make the others no longer match.
void AddMasterUpdateAction(T_trigger_rel &triggers, const KeyTexts &key)
{
    const QList<KeyColumn> acting = WithRule(key.columns, true, IsAction);
    if (acting.isEmpty())
        return;
    const QString assignments = Joined(
        acting, [](const KeyColumn &c) { return c.slaveField + QStringLiteral(" = ") + ActionValue(c, c.updateRule); },
        QStringLiteral(", "));
    QString statement = QStringLiteral("UPDATE ") + key.slave + QStringLiteral(" SET ") + assignments
        + QStringLiteral(" WHERE ") + RefersToOld(key);
    // Updates that leave the master key alone must not touch slave rows.
    const bool allCascade = std::all_of(acting.begin(), acting.end(),
                                        [](const KeyColumn &c) { return c.updateRule == kRuleCascade; });
    if (!allCascade)
        statement += QStringLiteral(" AND ") + MasterChanged(acting);
    const int32_t rule = acting.first().updateRule;
    triggers.add_trigger(KindOf(rule), key.masterPrefix + QString::fromLatin1(NameSuffix(true, rule)),
                         MasterTail(key, true, false), key.comment, {statement + u';'});
}

// Deleting rows of a table that refers to itself fires none of its own delete
// triggers again, so the rows below the deleted one are found in one go.
QString DeleteDescendants(const KeyTexts &key)
{
    QStringList names;
    for (qsizetype i = 0; i < key.columns.size(); ++i)
        names.append(QStringLiteral("k%1").arg(i + 1));
    QStringList seed;
    QStringList child;
    QStringList join;
    QStringList slaveFields;
    for (qsizetype i = 0; i < key.columns.size(); ++i) {
        const KeyColumn &c = key.columns[i];
        seed.append(QStringLiteral("OLD.") + c.masterField);
        child.append(QStringLiteral("child.") + c.masterField);
        join.append(QStringLiteral("child.") + c.slaveField + QStringLiteral(" = doomed.") + names[i]);
        slaveFields.append(c.slaveField);
    }
    const QString list = names.join(QStringLiteral(", "));
    return QStringLiteral("DELETE FROM ") + key.slave + QStringLiteral(" WHERE (")
        + slaveFields.join(QStringLiteral(", ")) + QStringLiteral(") IN (WITH RECURSIVE doomed(") + list
        + QStringLiteral(") AS (SELECT ")
        + seed.join(QStringLiteral(", ")) + QStringLiteral(" UNION SELECT ") + child.join(QStringLiteral(", "))
        + QStringLiteral(" FROM ") + key.slave + QStringLiteral(" AS child JOIN doomed ON ")
        + join.join(QStringLiteral(" AND ")) + QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM doomed);");
}

void AddMasterDeleteAction(T_trigger_rel &triggers, const KeyTexts &key)
{
    const QList<KeyColumn> acting = WithRule(key.columns, false, IsAction);
    if (acting.isEmpty())
        return;
    const bool cascade = std::any_of(acting.begin(), acting.end(),
                                     [](const KeyColumn &c) { return c.deleteRule == kRuleCascade; });
    const QString tail = MasterTail(key, false, false);
    if (cascade) {
        const QString prefix = key.masterPrefix + QString::fromLatin1(NameSuffix(false, kRuleCascade));
        if (key.selfReferencing) {
            triggers.add_trigger(T_trigger_rel::kCascadeTree, prefix, tail, key.comment, {DeleteDescendants(key)});
            return;
        }
        triggers.add_trigger(T_trigger_rel::kCascade, prefix, tail, key.comment,
                             {QStringLiteral("DELETE FROM ") + key.slave + QStringLiteral(" WHERE ") + RefersToOld(key)
                              + u';'});
        return;
    }
    const QString assignments = Joined(
        acting, [](const KeyColumn &c) { return c.slaveField + QStringLiteral(" = ") + ActionValue(c, c.deleteRule); },
        QStringLiteral(", "));
    const int32_t rule = acting.first().deleteRule;
    triggers.add_trigger(KindOf(rule), key.masterPrefix + QString::fromLatin1(NameSuffix(false, rule)), tail,
                         key.comment,
                         {QStringLiteral("UPDATE ") + key.slave + QStringLiteral(" SET ") + assignments
                          + QStringLiteral(" WHERE ") + RefersToOld(key) + u';'});
}

// An insert, or an update of the slave fields, must name a master row; a key
// with a null in it names none and passes, as a foreign key does.
void AddSlaveGuards(T_trigger_rel &triggers, const KeyTexts &key)
{
    const bool anyRule = std::any_of(key.columns.begin(), key.columns.end(), [](const KeyColumn &c) {
        return IsKnownRule(c.updateRule) || IsKnownRule(c.deleteRule);
    });
    if (!anyRule)
        return;
    QString condition = Each(key.columns, "NEW.%2 IS NOT NULL", " AND ")
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + key.master + QStringLiteral(" WHERE ")
        + Each(key.columns, "%1 = NEW.%2", " AND ") + u')';
    // A row may refer to itself, which it cannot find before it is stored.
    if (key.selfReferencing) {
        condition += QStringLiteral(" AND NOT (") + Each(key.columns, "NEW.%2 IS NEW.%1", " AND ") + u')';
    }
    const QStringList statement = RaiseStatement(condition, ExceptionTextOf(key.columns, kOrphanText));
    triggers.add_trigger(T_trigger_rel::kRaise, key.slavePrefix + QStringLiteral("_INS_REF_"),
                         QStringLiteral(" BEFORE INSERT ON ") + key.slave, key.comment, statement);
    const QString fields = Each(key.columns, "%2", ", ");
    triggers.add_trigger(T_trigger_rel::kRaise, key.slavePrefix + QStringLiteral("_UPD_REF_"),
                         QStringLiteral(" BEFORE UPDATE OF ") + fields + QStringLiteral(" ON ") + key.slave,
                         key.comment, statement);
}

KeyTexts TextsOf(const Ttable &master, const Ttable &slave, const Trel_def &link, const std::vector<Tlink_pair> &pairs)
{
    KeyTexts key;
    key.masterPrefix = master.name;
    key.slavePrefix = slave.name;
    key.master = QuoteIdentifier(master.name);
    key.slave = QuoteIdentifier(slave.name);
    key.selfReferencing = &master == &slave;
    key.comment = QStringLiteral("/* ") + CommentSafe(link.name) + QStringLiteral(" */");
    for (const Tlink_pair &pair : pairs) {
        KeyColumn column;
        column.masterField = QuoteIdentifier(master.fieldName(pair.masterField));
        column.slaveField = QuoteIdentifier(slave.fieldName(pair.slaveField));
        const QString slaveDefault = DefaultLiteral(slave.findField(pair.slaveField)->item);
        column.slaveDefault = slaveDefault.isEmpty() ? QStringLiteral("null") : slaveDefault;
        column.updateRule = pair.updateRule;
        column.deleteRule = pair.deleteRule;
        column.exceptionText = pair.exceptionText.trimmed();
        key.columns.append(column);
    }
    return key;
}

std::set<int32_t> FieldsOfUniqueIndex(const Ttable &table, const Tindex_def &index)
{
    std::set<int32_t> fields;
    for (int32_t fieldId : index.fieldIds) {
        if (fieldId != 0 && table.findField(fieldId))
            fields.insert(fieldId);
    }
    return fields;
}

// True when the fields make up the table's primary key or a unique index.
bool IsKeyOf(const Ttable &table, const std::set<int32_t> &fields)
{
    std::set<int32_t> primary;
    for (const Tfield_def &field : table.fields) {
        if (field.item.PrimaryKey)
            primary.insert(field.id);
    }
    if (!primary.empty() && primary == fields)
        return true;
    return std::any_of(table.indexes.begin(), table.indexes.end(), [&](const Tindex_def &index) {
        return index.unique != 0 && FieldsOfUniqueIndex(table, index) == fields;
    });
}

} // namespace

std::vector<std::vector<Tlink_pair>> LinkKeys(const Ttable &master, const Ttable &slave, const Trel_def &link)
{
    // A pair whose field was deleted from its table joins nothing.
    std::vector<Tlink_pair> usable;
    for (const Tlink_pair &pair : link.pairs) {
        if (pair.used() && master.findField(pair.masterField) && slave.findField(pair.slaveField))
            usable.push_back(pair);
    }
    std::vector<std::vector<Tlink_pair>> keys;
    size_t start = 0;
    while (start < usable.size()) {
        // The run of pairs up to a repeated field; the key is its longest
        // part that is a key of the master, since the primary key alone may
        // begin a wider unique key that the link names as a whole.
        std::set<int32_t> masterFields;
        std::set<int32_t> slaveFields;
        size_t end = start;
        size_t keyEnd = 0;
        while (end < usable.size() && !masterFields.count(usable[end].masterField)
               && !slaveFields.count(usable[end].slaveField)) {
            masterFields.insert(usable[end].masterField);
            slaveFields.insert(usable[end].slaveField);
            ++end;
            if (IsKeyOf(master, masterFields))
                keyEnd = end;
        }
        const size_t stop = keyEnd != 0 ? keyEnd : end;
        keys.emplace_back(usable.begin() + std::ptrdiff_t(start), usable.begin() + std::ptrdiff_t(stop));
        start = stop;
    }
    return keys;
}

void FillTriggerSet(const Tmodel &model, T_trigger_rel &triggers)
{
    for (const auto &link : model.links().items()) {
        const Ttable *master = model.findTable(link->masterTableId);
        const Ttable *slave = model.findTable(link->slaveTableId);
        if (!master || !slave)
            continue;
        for (const std::vector<Tlink_pair> &pairs : LinkKeys(*master, *slave, *link)) {
            const KeyTexts key = TextsOf(*master, *slave, *link, pairs);
            AddMasterUpdateAction(triggers, key);
            AddMasterRaise(triggers, key, true);
            AddMasterDeleteAction(triggers, key);
            AddMasterRaise(triggers, key, false);
            AddSlaveGuards(triggers, key);
        }
    }
}

} // namespace tessaly
