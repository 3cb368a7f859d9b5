/*
 * Builds the CREATE TABLE of a rebuild by editing the original text rather than writing it anew.
 * ReadLayout splits the statement into one element per column and then one per table constraint,
 * each with its separator and note. CreateTableEditor emits one Piece per output element. build
 * goes through the rows in list order: new fields come from ColumnText, and kept columns get edits
 * spliced into their original text, followed by the generated columns anchored after them. Table
 * constraints come next, and a new key of several fields comes last. assemble joins the pieces
 * with the original head, separators, notes and foot. Parts that name dropped columns are left out
 * and listed in lost.
 */
#include "rebuilt_create_table.h"

#include "create_table_text.h"
#include "sql_names.h"

#include <algorithm>

namespace tessaly::tabledef {
namespace {

// The CREATE TABLE of a rebuild, edited from the original.
class CreateTableEditor {
public:
    // The comparison and rows are held by reference, so both must outlive the editor.
    CreateTableEditor(const QString &sql, const FieldListChanges &comparison, const FieldRows &rows)
        : m_c(comparison), m_rows(rows), m_layout(ReadLayout(sql, comparison.definition)),
          m_scan{comparison.definition.name}
    {
    }

    QString build()
    {
        // Generated columns with no kept column before them (anchor -1) come first.
        emitGenerated(-1);
        for (int r = 0; r < m_rows.size(); ++r) {
            const int column = m_c.changes[r].column;
            if (column < 0) {
                // A new field has no separator of its own, so assemble puts the layout's default
                // separator after it.
                m_out << Piece{ColumnText(m_rows[r], keyOn(m_rows[r])), m_rows[r].cell(kNote), {}, false};
            } else {
                emitColumn(column, &m_rows[r], m_c.changes[r]);
                // The generated columns that followed this column come right after it, wherever
                // the row has moved.
                emitGenerated(column);
            }
        }
        emitTableConstraints();
        return assemble();
    }

    QStringList lost() const { return m_lost; }

private:
    struct Piece {
        QString text;
        QString note;
        QString separator;
        bool ownSeparator = false;
    };
    struct Edit {
        qsizetype start;
        qsizetype end;
        QString text;
    };

    const ColumnDefinition &column(int i) const { return m_c.definition.columns[i]; }

    // A new key on a single field is written on the field.
    bool keyOn(const FieldRow &row) const
    {
        if (!m_c.addsKey || !row.primaryKey())
            return false;
        // The key goes on the field only when exactly one row is marked. With two or more,
        // emitTableConstraints writes a PRIMARY KEY clause instead.
        return std::count_if(m_rows.begin(), m_rows.end(), [](const FieldRow &r) { return r.primaryKey(); }) == 1;
    }

    // The generated columns after column (each follows the column it followed,
    // or the nearest kept one before it).
    void emitGenerated(int anchor)
    {
        for (int i = 0; i < m_c.definition.columns.size(); ++i) {
            if (column(i).generated && anchorOf(i) == anchor)
                emitColumn(i, nullptr, RowChange{});
        }
    }

    // Example: with columns a, g1 (generated), b (dropped) and g2 (generated), the search back
    // from g2 skips b and g1 and returns a's index, so g2 follows a.
    int anchorOf(int generated) const
    {
        for (int i = generated - 1; i >= 0; --i) {
            if (!column(i).generated && m_c.kept[i])
                return i;
        }
        return -1;
    }

    void emitColumn(int i, const FieldRow *row, const RowChange &change)
    {
        const ColumnDefinition &c = column(i);
        const CreateTableLayout::Element &element = m_layout.elements[i];
        // A generated column whose expression names a dropped column is left out as a whole.
        if (c.generated && NamesAnyColumn(c.constraints.join(u' '), m_c.dropped, m_scan)) {
            m_lost << QStringLiteral("generated column ") + QuoteIdentifier(c.name);
            return;
        }
        QList<Edit> edits;
        // Edits apply to element.text, so every span is taken relative to the column's own start.
        const qsizetype base = c.span.start;
        if (change.renamed)
            edits << Edit{c.nameSpan.start - base, c.nameSpan.end - base, QuoteIdentifier(WrittenName(*row))};
        if (change.retyped)
            edits << typeEdit(c, TypeText(*row));
        QString appended;
        for (int k = 0; k < c.constraints.size(); ++k)
            clauseEdit(c, element.text, k, row, change, edits);
        // Generated columns have no row and get nothing appended.
        if (row) {
            // NOT NULL is appended only when it is newly set; clauseEdit removes a cleared one.
            if (change.notNull && row->notNull())
                appended += QStringLiteral(" NOT NULL");
            if (keyOn(*row))
                appended += QStringLiteral(" PRIMARY KEY");
            const QString defaultText = DefaultText(*row);
            // A changed default that is now empty only loses its old clause in clauseEdit; nothing
            // is appended.
            if (change.defaulted && !defaultText.isEmpty())
                appended += QStringLiteral(" DEFAULT(") + defaultText + u')';
            const QString check = row->cell(kCheck).trimmed();
            if (change.checked && !check.isEmpty())
                appended += QStringLiteral(" CHECK(") + check + u')';
        }
        QString text = element.text;
        // Edits are applied from the last start backwards, so a replacement that changes the
        // length leaves the earlier offsets valid.
        std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.start > b.start; });
        for (const Edit &edit : edits)
            text.replace(edit.start, edit.end - edit.start, edit.text);
        const QString note = row ? row->cell(kNote) : element.note;
        // Each layout element but the last keeps its original separator.
        m_out << Piece{text + appended, note, element.separator, i + 1 < m_layout.elements.size()};
    }

    Edit typeEdit(const ColumnDefinition &c, const QString &type) const
    {
        const qsizetype start = c.typeSpan.start - c.span.start, end = c.typeSpan.end - c.span.start;
        // A column with no type gets " type" inserted at the empty span. When the type is cleared,
        // the removal runs from the end of the name, taking the space before the type with it.
        if (start == end)
            return {start, end, type.isEmpty() ? QString() : u' ' + type};
        return type.isEmpty() ? Edit{c.nameSpan.end - c.span.start, end, QString()} : Edit{start, end, type};
    }

    // Removes a clause the user changed or one naming a dropped column;
    // renames the columns a kept clause names.
    void clauseEdit(const ColumnDefinition &c, const QString &text, int k, const FieldRow *row, const RowChange &change,
                    QList<Edit> &edits)
    {
        const ColumnClause kind = c.clauseKinds[k];
        const TextSpan span = c.clauseSpans[k];
        const QString &clause = c.constraints[k];
        // NOT NULL is removed only when it is cleared. A changed default or check is always
        // removed, because emitColumn appends the new one.
        bool remove = (kind == ColumnClause::NotNull && change.notNull && row && !row->notNull()) ||
                      (kind == ColumnClause::Default && change.defaulted) ||
                      (kind == ColumnClause::Check && change.checked);
        const bool namesColumns =
            kind == ColumnClause::Check || kind == ColumnClause::References || kind == ColumnClause::Generated;
        // A CHECK or REFERENCES clause naming a dropped column is lost. Generated clauses are
        // handled whole by emitColumn.
        if (!remove && namesColumns && kind != ColumnClause::Generated &&
            NamesAnyColumn(clause, m_c.dropped, m_scan)) {
            m_lost << QuoteIdentifier(c.name) + u' ' + clause;
            remove = true;
        }
        qsizetype start = span.start - c.span.start;
        const qsizetype end = span.end - c.span.start;
        if (remove) {
            // The whitespace before a removed clause goes with it, so no double space is left.
            while (start > 0 && text.at(start - 1).isSpace())
                --start;
            edits << Edit{start, end, QString()};
        } else if (namesColumns) {
            const QString renamed = RenameColumns(clause, m_c.renamed, m_scan);
            if (renamed != clause)
                edits << Edit{start, end, renamed};
        }
    }

    void emitTableConstraints()
    {
        // The layout elements of the table constraints follow those of the columns.
        const qsizetype first = m_c.definition.columns.size();
        for (qsizetype i = 0; i < m_c.definition.tableConstraints.size(); ++i) {
            const QString &constraint = m_c.definition.tableConstraints[i];
            if (NamesAnyColumn(constraint, m_c.dropped, m_scan)) {
                m_lost << QStringLiteral("table constraint: ") + constraint;
                continue;
            }
            const CreateTableLayout::Element &element = m_layout.elements[first + i];
            m_out << Piece{RenameColumns(constraint, m_c.renamed, m_scan), {}, element.separator,
                           first + i + 1 < m_layout.elements.size()};
        }
        // A new key on several fields becomes one table constraint listing them in row order.
        if (m_c.addsKey && std::count_if(m_rows.begin(), m_rows.end(), [](const FieldRow &r) { return r.primaryKey(); }) > 1) {
            QStringList names;
            for (const FieldRow &row : m_rows) {
                if (row.primaryKey())
                    names << QuoteIdentifier(WrittenName(row));
            }
            m_out << Piece{QStringLiteral("PRIMARY KEY (") + names.join(QStringLiteral(", ")) + u')', {}, {}, false};
        }
    }

    QString assemble() const
    {
        QString s = m_layout.head + m_layout.lead;
        for (qsizetype j = 0; j < m_out.size(); ++j) {
            const Piece &piece = m_out[j];
            s += piece.text;
            if (j + 1 < m_out.size())
                s += WithNote(piece.ownSeparator ? piece.separator : m_layout.separator, piece.note, m_layout.newline);
            else
                s += WithNote(m_layout.tail, piece.note, m_layout.newline);
        }
        return s + m_layout.foot;
    }

    const FieldListChanges &m_c;
    const FieldRows &m_rows;
    CreateTableLayout m_layout;
    ColumnNameScan m_scan;
    QList<Piece> m_out;
    QStringList m_lost;
};

} // namespace

RebuiltCreateTable RebuildCreateTable(const QString &sql, const FieldListChanges &changes, const FieldRows &rows)
{
    CreateTableEditor editor(sql, changes, rows);
    RebuiltCreateTable rebuilt;
    rebuilt.createSql = editor.build();
    rebuilt.lost = editor.lost();
    return rebuilt;
}

} // namespace tessaly::tabledef
