/*
 * Turns a builder Layout into SQL text and supplies the join rules that the rest of the builder
 * shares. BuildSelect takes the ticked columns of every panel and names the master's table in
 * FROM. It then adds one clause per join, in JoinsInListOrder order, and leaves out joins of an
 * unknown type or joins whose panel is gone. OrientJoin decides which side of a new join is
 * already in the FROM/JOIN chain, and ExchangeSides swaps the sides afterwards. The label and
 * tool-tip helpers describe a join for the editor and its button.
 */
#include "builder_layout.h"

#include "sql_names.h"

#include <algorithm>

namespace tessaly::builder {
namespace {

// An empty keyword marks any other type; callers leave out the clause or the tool-tip prefix for
// it.
QString JoinKeyword(int type)
{
    switch (type) {
    case kInnerJoin:
        return QStringLiteral("INNER JOIN");
    case kLeftJoin:
        return QStringLiteral("LEFT JOIN");
    default:
        return {};
    }
}

QString TableOf(const Layout &layout, const QString &id)
{
    const Panel *panel = layout.panel(id);
    return panel ? panel->table : QString();
}

QString QualifiedColumn(const QString &table, const QString &column)
{
    return QuoteIdentifier(table) + u'.' + QuoteIdentifier(column);
}

QStringList TickedColumns(const Panel &panel)
{
    QStringList ticked;
    // The shorter of the two lengths bounds the loop, so mismatched vectors are never overrun.
    const size_t count = std::min(panel.ticked.size(), static_cast<size_t>(panel.columns.size()));
    for (size_t i = 0; i < count; ++i) {
        if (panel.ticked[i])
            ticked.append(panel.columns[static_cast<qsizetype>(i)]);
    }
    return ticked;
}

// The master's columns are their own aliases; every other table's carry its name.
QStringList ColumnEntries(const Layout &layout)
{
    QStringList entries;
    for (size_t p = 0; p < layout.panels.size(); ++p) {
        const Panel &panel = layout.panels[p];
        for (const QString &column : TickedColumns(panel)) {
            // Example: column id of panel orders gives the alias id when orders is the master, and
            // orders_id otherwise.
            const QString alias = p == 0 ? column : panel.table + u'_' + column;
            entries.append(QualifiedColumn(panel.table, column) + u' ' + QuoteIdentifier(alias));
        }
    }
    return entries;
}

// No clause for a join of another type or one whose panel is gone.
std::optional<QString> JoinClause(const Layout &layout, const Join &join)
{
    // The clause is the keyword and the joined table, then ON (joined.column = left.column), with
    // both columns qualified by their table.
    const QString keyword = JoinKeyword(join.type);
    const Panel *left = layout.panel(join.leftId);
    const Panel *joined = layout.panel(join.joinedId);
    if (keyword.isEmpty() || !left || !joined)
        return std::nullopt;
    return keyword + u' ' + QuoteIdentifier(joined->table) + QStringLiteral(" ON (") +
           QualifiedColumn(joined->table, join.joinedColumn) + QStringLiteral(" = ") +
           QualifiedColumn(left->table, join.leftColumn) + u')';
}

} // namespace

// Finds the first panel with the id by linear search. The pointer points into panels and lasts
// only while that vector is unchanged.
const Panel *Layout::panel(const QString &id) const
{
    for (const Panel &p : panels) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

std::vector<const Join *> JoinsInListOrder(const Layout &layout)
{
    std::vector<const Join *> ordered;
    QStringList owners;
    for (const Panel &panel : layout.panels) {
        // A repeated panel id is skipped so its owner's joins are not listed twice. Joins whose
        // owner matches no panel are left out.
        if (owners.contains(panel.id))
            continue;
        owners.append(panel.id);
        for (const Join &join : layout.joins) {
            if (join.ownerId == panel.id)
                ordered.push_back(&join);
        }
    }
    return ordered;
}

Join OrientJoin(const Layout &layout, int type, const QString &sourceId, const QString &sourceColumn,
                const QString &targetId, const QString &targetColumn)
{
    // Example: dropping A.x on master M gives left M.y and joined A.x. Dropping A.x on B.y, with B
    // neither master nor joined, gives left A.x and joined B.y. Either way A owns the join.
    const bool targetIsMaster = !layout.panels.empty() && layout.panels.front().id == targetId;
    const bool targetIsJoined = std::any_of(layout.joins.begin(), layout.joins.end(),
                                            [&](const Join &join) { return join.joinedId == targetId; });
    if (targetIsMaster || targetIsJoined)
        return Join{type, sourceId, targetId, targetColumn, sourceId, sourceColumn};
    return Join{type, sourceId, sourceId, sourceColumn, targetId, targetColumn};
}

void ExchangeSides(Join &join)
{
    // The owner stays as it is.
    std::swap(join.leftId, join.joinedId);
    std::swap(join.leftColumn, join.joinedColumn);
}

QString JoinToolTip(int type, const QString &sourceTable, const QString &sourceColumn, const QString &targetTable,
                    const QString &targetColumn)
{
    const QString keyword = JoinKeyword(type);
    const QString prefix = keyword.isEmpty() ? QString() : keyword + QStringLiteral(": ");
    return prefix + sourceTable + u'.' + sourceColumn + QStringLiteral(" -> ") + targetTable + u'.' + targetColumn;
}

QString JoinLabel(const Layout &layout, const Join &join)
{
    return TableOf(layout, join.joinedId).toUpper() + u'.' + join.joinedColumn.toLower() + QStringLiteral(" = ") +
           TableOf(layout, join.leftId).toUpper() + u'.' + join.leftColumn.toLower();
}

QStringList BuildSelect(const Layout &layout)
{
    if (layout.panels.empty())
        return {};
    // The first line is "SELECT ", and every column entry but the last ends in a comma; with no
    // ticked column, no entries appear.
    QStringList lines = {QStringLiteral("SELECT ")};
    const QStringList entries = ColumnEntries(layout);
    for (qsizetype i = 0; i < entries.size(); ++i)
        lines.append(QStringLiteral("  ") + entries[i] + (i + 1 < entries.size() ? QStringLiteral(",") : QString()));
    lines.append(QStringLiteral("FROM ") + QuoteIdentifier(layout.panels.front().table));
    for (const Join *join : JoinsInListOrder(layout)) {
        if (const std::optional<QString> clause = JoinClause(layout, *join))
            lines.append(*clause);
    }
    return lines;
}

QStringList BuildCreateView(const QString &viewName, const Layout &layout)
{
    const QString trimmed = viewName.trimmed();
    const QString name = trimmed.isEmpty() ? QStringLiteral("NEW_VIEW") : trimmed;
    return QStringList{QStringLiteral("CREATE VIEW ") + QuoteIdentifier(name) + QStringLiteral(" AS")} +
           BuildSelect(layout);
}

} // namespace tessaly::builder
