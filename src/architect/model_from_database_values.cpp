// Declared types, defaults and foreign-key actions turned into model values,
// and the notes on what the model leaves out.
#include "model_from_database_parts.h"

#include "model_constants.h"
#include "script_gen.h"

#include <QRegularExpression>

namespace tessaly::fromdb {
namespace {

// Lengths and decimals the field dialog can show.
constexpr int kMaxLength = 1024;
constexpr int kMaxDecimals = 4;
// Objects named per kind of note before "and N more".
constexpr int kNamedObjects = 6;

// The text inside one single-quoted literal, or none when the text is not
// exactly one literal.
std::optional<QString> StringLiteral(const QString &text)
{
    if (text.size() < 2 || !text.startsWith(u'\'') || !text.endsWith(u'\''))
        return std::nullopt;
    QString value;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        if (text[i] == u'\'') {
            if (i + 1 >= text.size() - 1 || text[i + 1] != u'\'')
                return std::nullopt;
            ++i;
        }
        value += text[i];
    }
    return value;
}

} // namespace

void Notes::add(const QString &kind, const QString &object)
{
    auto found = m_objects.find(kind);
    if (found == m_objects.end()) {
        m_kinds.append(kind);
        found = m_objects.insert(kind, {});
    }
    found->append(object);
}

QStringList Notes::lines() const
{
    QStringList lines;
    for (const QString &kind : m_kinds) {
        const QStringList &objects = m_objects[kind];
        QString line = kind + QStringLiteral(": ") + objects.mid(0, kNamedObjects).join(QStringLiteral(", "));
        if (objects.size() > kNamedObjects)
            line += QStringLiteral(" and %1 more").arg(objects.size() - kNamedObjects);
        lines.append(line);
    }
    return lines;
}

DeclaredType SplitDeclaredType(const QString &declared)
{
    static const QRegularExpression sized(
        QStringLiteral(R"(^(.*\S)\s*\(\s*(\d{1,9})\s*(?:,\s*(\d{1,9})\s*)?\)$)"));
    const QString text = declared.trimmed();
    const QRegularExpressionMatch match = sized.match(text);
    if (!match.hasMatch())
        return {text, 0, 0};
    const int length = match.captured(2).toInt();
    const bool hasDecimals = match.hasCaptured(3);
    const int decimals = hasDecimals ? match.captured(3).toInt() : 0;
    // "(10, 0)" would come back as "(10)": such a type stays as written.
    const bool fits = length >= 1 && length <= kMaxLength && (!hasDecimals || (decimals >= 1 && decimals <= kMaxDecimals));
    if (!fits)
        return {text, 0, 0};
    return {match.captured(1), length, decimals};
}

std::optional<QString> ModelDefault(const QString &declared)
{
    const QString text = declared.trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QString();
    if (const std::optional<QString> literal = StringLiteral(text)) {
        // A text the script would write as a number, a keyword or a blank
        // (no default) is held as its literal, quotes and all.
        const QString inner = literal->trimmed();
        const bool plain = !inner.isEmpty() && !IsNumberLiteral(inner) && !IsTimeKeyword(inner)
            && !StringLiteral(inner);
        return plain ? *literal : text;
    }
    if (IsNumberLiteral(text))
        return text;
    if (IsTimeKeyword(text))
        return text.toUpper();
    if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    return std::nullopt;
}

std::optional<int> RuleForAction(const QString &action)
{
    const QString text = action.simplified().toUpper();
    // With foreign keys on, the engine refuses both a delete of a referenced
    // row and an orphan under NO ACTION as under RESTRICT.
    if (text == QLatin1String("NO ACTION") || text == QLatin1String("RESTRICT") || text.isEmpty())
        return kRuleRaise;
    if (text == QLatin1String("CASCADE"))
        return kRuleCascade;
    if (text == QLatin1String("SET NULL"))
        return kRuleSetNull;
    if (text == QLatin1String("SET DEFAULT"))
        return kRuleSetDefault;
    return std::nullopt;
}

} // namespace tessaly::fromdb
