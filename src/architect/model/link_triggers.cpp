#include "script_gen.h"

#include "model.h"
#include "sql_names.h"
#include "trigger_set.h"

namespace tessaly {
namespace {

// The names and texts of one used pair, quoted for SQL where they are names.
struct PairTexts {
    QString masterPrefix; // master table name as held, for trigger names
    QString master;
    QString masterField;
    QString slave;
    QString slaveField;
    QString slaveDefault; // as a string literal
    QString exceptionText;
    QString comment;
};

struct RuleText {
    T_trigger_rel::Kind kind;
    const char *nameSuffix;
    const char *timing;
};

RuleText RuleTextOf(bool onUpdate, int32_t rule)
{
    switch (rule) {
    case kRuleCascade:
        return {T_trigger_rel::kCascade, onUpdate ? "_UPD_" : "_DEL_", " AFTER "};
    case kRuleRaise:
        return {T_trigger_rel::kRaise, onUpdate ? "_UPD_EXCEPT_" : "_DEL_EXCEPT_", " BEFORE "};
    case kRuleSetNull:
        return {T_trigger_rel::kSetNull, onUpdate ? "_UPD_NULL_" : "_DEL_NULL_", " AFTER "};
    default:
        return {T_trigger_rel::kSetDefault, onUpdate ? "_UPD_DEFA_" : "_DEL_DEFA_", " AFTER "};
    }
}

QString RaiseText(const QString &text)
{
    QString doubled = text;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QStringList RuleStatement(const PairTexts &p, bool onUpdate, int32_t rule)
{
    const QString matches = p.slaveField + QStringLiteral(" = OLD.") + p.masterField;
    // Updates that leave the master field alone must not touch slave rows.
    const QString changed = QStringLiteral("NEW.") + p.masterField + QStringLiteral(" IS NOT OLD.")
        + p.masterField;
    const QString onlyChanged = onUpdate ? QStringLiteral(" AND ") + changed : QString();
    const QString update = QStringLiteral("UPDATE ") + p.slave + QStringLiteral(" SET ") + p.slaveField;
    switch (rule) {
    case kRuleCascade:
        if (onUpdate)
            return {update + QStringLiteral(" = NEW.") + p.masterField + QStringLiteral(" WHERE ") + matches + u';'};
        return {QStringLiteral("DELETE FROM ") + p.slave + QStringLiteral(" WHERE ") + matches + u';'};
    case kRuleRaise:
        return {QStringLiteral("FOR EACH ROW WHEN ") + (onUpdate ? changed + QStringLiteral(" AND ") : QString())
                    + QStringLiteral("(SELECT COUNT(*) FROM ") + p.slave + QStringLiteral(" WHERE ") + matches
                    + QStringLiteral(") > 0"),
                QStringLiteral("BEGIN"),
                QStringLiteral("  SELECT RAISE(ABORT, ") + RaiseText(p.exceptionText) + QStringLiteral(");")};
    case kRuleSetNull:
        return {update + QStringLiteral(" = null WHERE ") + matches + onlyChanged + u';'};
    default:
        return {update + QStringLiteral(" = ") + p.slaveDefault + QStringLiteral(" WHERE ") + matches
                + onlyChanged + u';'};
    }
}

void AddRule(T_trigger_rel &triggers, const PairTexts &p, bool onUpdate, int32_t rule)
{
    if (rule < kRuleCascade || rule > kRuleSetDefault)
        return;
    const RuleText text = RuleTextOf(onUpdate, rule);
    const QString tail = QString::fromLatin1(text.timing) + (onUpdate ? QStringLiteral("UPDATE ON ")
                                                                      : QStringLiteral("DELETE ON "))
        + p.master;
    triggers.add_trigger(text.kind, p.masterPrefix + QString::fromLatin1(text.nameSuffix), tail,
                         p.comment, RuleStatement(p, onUpdate, rule));
}

PairTexts TextsOf(const Ttable &master, const Ttable &slave, const Trel_def &link, const Tlink_pair &pair)
{
    PairTexts p;
    p.masterPrefix = master.name;
    p.master = QuoteIdentifier(master.name);
    p.masterField = QuoteIdentifier(master.fieldName(pair.masterField));
    p.slave = QuoteIdentifier(slave.name);
    p.slaveField = QuoteIdentifier(slave.fieldName(pair.slaveField));
    p.slaveDefault = QuoteString(slave.fieldDefault(pair.slaveField));
    p.exceptionText = pair.exceptionText.trimmed();
    if (p.exceptionText.isEmpty())
        p.exceptionText = QString::fromLatin1(kDefaultExceptionText);
    p.comment = QStringLiteral("/* ") + CommentSafe(link.name) + QStringLiteral(" */");
    return p;
}

} // namespace

void FillTriggerSet(const Tmodel &model, T_trigger_rel &triggers)
{
    for (const auto &link : model.links().items()) {
        const Ttable *master = model.findTable(link->masterTableId);
        const Ttable *slave = model.findTable(link->slaveTableId);
        if (!master || !slave)
            continue;
        for (const Tlink_pair &pair : link->pairs) {
            // A pair whose field was deleted from its table joins nothing.
            if (!pair.used() || !master->findField(pair.masterField) || !slave->findField(pair.slaveField))
                continue;
            const PairTexts texts = TextsOf(*master, *slave, *link, pair);
            AddRule(triggers, texts, true, pair.updateRule);
            AddRule(triggers, texts, false, pair.deleteRule);
        }
    }
}

} // namespace tessaly
