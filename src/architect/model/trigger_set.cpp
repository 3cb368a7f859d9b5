/*
 * Collects CREATE TRIGGER texts and writes them out as script lines. add_trigger folds a statement
 * into an entry whose name prefix and tail match ignoring case, or starts a new entry; output then
 * numbers the entries by their place in the list and writes each as header, BEGIN, body, END; and
 * a blank line.
 */
#include "trigger_set.h"

#include "sql_names.h"

namespace tessaly {

void T_trigger_rel::add_trigger(Kind kind, const QString &namePrefix, const QString &tail,
                                const QString &commentLine, const QStringList &statement)
{
    // Raise and cascade-tree statements skip the search, so two of them with equal headers still
    // make two entries.
    if (kind != kRaise && kind != kCascadeTree) {
        for (T_trigger_entry &entry : m_entries) {
            if (entry.namePrefix.compare(namePrefix, Qt::CaseInsensitive) == 0
                && entry.tail.compare(tail, Qt::CaseInsensitive) == 0) {
                entry.body.append(QStringList{commentLine});
                entry.body.append(statement);
                return;
            }
        }
    }
    m_entries.append(T_trigger_entry{namePrefix, tail, {QStringList{commentLine}, statement}});
}

void T_trigger_rel::output(QStringList &lines) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const T_trigger_entry &entry = m_entries[i];
        // Numbers follow list order from 1: the third entry with prefix "tr_" is named "tr_3".
        const QString name = entry.namePrefix + QString::number(i + 1);
        lines.append(QStringLiteral("CREATE TRIGGER ") + QuoteIdentifier(name) + entry.tail);
        const qsizetype beginAt = lines.size();
        bool ownBegin = false;
        lines.append(QStringLiteral("BEGIN"));
        for (const QStringList &item : entry.body) {
            if (item.size() == 1) {
                lines.append(QStringLiteral("  ") + item.first());
                continue;
            }
            // A statement with its own BEGIN replaces the common one.
            if (!ownBegin)
                lines.removeAt(beginAt);
            // The flag lets only the first multi-line item remove the line at beginAt; a later one
            // would otherwise remove a body line.
            ownBegin = true;
            lines.append(item);
        }
        lines.append(QStringLiteral("END;"));
        lines.append(QString());
    }
}

} // namespace tessaly
