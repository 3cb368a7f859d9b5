#include "table_change_plan.h"

#include "create_table_text.h"
#include "sql_names.h"
#include "sql_text.h"
#include "sql_tokenizer.h"
#include "table_sql_parser.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace tessaly::tabledef {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// What the user changed of a row read from the table.
struct RowChange {
    int column = -1; // the definition's column the row was read from; -1 for a new field
    bool renamed = false;
    bool retyped = false;
    bool notNull = false;
    bool key = false;
    bool defaulted = false;
    bool checked = false;
    bool noted = false;

    bool rebuildOnly() const { return retyped || notNull || key || defaulted || checked || noted; }
};

// A type compares without case, a length by its numbers: the field dialog
// gives "10,2" back for "10, 2" and "INTEGER" for "integer".
bool SameType(const QStringList &read, const FieldRow &row)
{
    if (read.value(kType).trimmed().compare(row.cell(kType).trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    int readLength = 0, readDecimals = 0, length = 0, decimals = 0;
    ReadLengthText(read.value(kLength), readLength, readDecimals);
    ReadLengthText(row.cell(kLength), length, decimals);
    return readLength == length && readDecimals == decimals;
}

bool Marked(const QString &cell)
{
    return cell == QLatin1String("*");
}

RowChange ChangeOf(const FieldRow &row, int column)
{
    RowChange change;
    change.column = column;
    if (column < 0)
        return change;
    const QStringList &read = row.readCells.isEmpty() ? row.cells : row.readCells;
    change.renamed = WrittenName(row) != row.oldName;
    change.retyped = !SameType(read, row);
    change.notNull = Marked(read.value(kNotNull)) != row.notNull();
    change.key = Marked(read.value(kPrimaryKey)) != row.primaryKey();
    change.defaulted = read.value(kDefault) != row.cell(kDefault);
    change.checked = read.value(kCheck).trimmed() != row.cell(kCheck).trimmed();
    change.noted = read.value(kNote).simplified() != row.cell(kNote).simplified();
    return change;
}

int FindColumn(const TableDefinition &definition, const QString &name)
{
    for (int i = 0; i < definition.columns.size(); ++i) {
        if (!definition.columns[i].generated && definition.columns[i].name == name)
            return i;
    }
    const QString upper = AsciiUpper(name);
    for (int i = 0; i < definition.columns.size(); ++i) {
        if (!definition.columns[i].generated && AsciiUpper(definition.columns[i].name) == upper)
            return i;
    }
    return -1;
}

// The field list set against the table's definition.
struct Comparison {
    TableDefinition definition;
    QList<RowChange> changes;       // one per row
    QList<bool> kept;               // per column of the definition: a row still has it (generated ones: true)
    QHash<QString, QString> renamed; // AsciiUpper(old name) -> the new name as written in SQL
    QSet<QString> dropped;          // AsciiUpper(name) of each dropped column
    QList<int> droppedColumns;
    bool addsKey = false;           // a table without a key gets one
};

Comparison Compare(const TableDefinition &definition, const FieldRows &rows)
{
    Comparison c;
    c.definition = definition;
    c.kept = QList<bool>(definition.columns.size(), false);
    for (const FieldRow &row : rows) {
        const int column = row.hasOldName ? FindColumn(definition, row.oldName) : -1;
        if (column >= 0 && c.kept[column]) {
            c.changes << ChangeOf(row, -1); // a second row of one column is a new field
            continue;
        }
        c.changes << ChangeOf(row, column);
        if (column >= 0) {
            c.kept[column] = true;
            if (c.changes.back().renamed)
                c.renamed.insert(AsciiUpper(row.oldName), QuoteIdentifier(WrittenName(row)));
        }
    }
    bool hadKey = false;
    for (int i = 0; i < definition.columns.size(); ++i) {
        const ColumnDefinition &column = definition.columns[i];
        hadKey = hadKey || column.primaryKeyIndex > 0;
        if (column.generated) {
            c.kept[i] = true;
        } else if (!c.kept[i]) {
            c.dropped.insert(AsciiUpper(column.name));
            c.droppedColumns << i;
        }
    }
    c.addsKey = !hadKey && HasPrimaryKey(rows);
    return c;
}

// The index statements among the captured dependents: the part after the
// table's name, where every name is one of its columns or a function.
QString IndexedPart(const QString &statement)
{
    const SqlTokens tokens = TokenizeSql(statement);
    if (tokens.tokens.size() < 3)
        return {};
    auto word = [&](qsizetype i, QStringView keyword) {
        const SqlToken &token = tokens.tokens[i];
        return token.kind == SqlToken::Word && IsKeyword(QStringView(statement).mid(token.start, token.length), keyword);
    };
    if (!word(0, u"CREATE") || !(word(1, u"INDEX") || (word(1, u"UNIQUE") && word(2, u"INDEX"))))
        return {};
    for (const SqlToken &token : tokens.tokens) {
        if (token.kind == SqlToken::Symbol && statement.at(token.start) == u'(')
            return statement.mid(token.start);
    }
    return {};
}

QString IndexName(const QString &statement)
{
    const QList<SqlToken> tokens = TokenizeSql(statement).tokens;
    for (qsizetype i = 1; i + 1 < tokens.size(); ++i) {
        const QStringView spelled = QStringView(statement).mid(tokens[i].start, tokens[i].length);
        if (tokens[i].kind == SqlToken::Word && IsKeyword(spelled, u"ON"))
            return QStringView(statement).mid(tokens[i - 1].start, tokens[i - 1].length).toString();
    }
    return {};
}

// The CREATE TABLE of a rebuild, edited from the original.
class CreateTableEditor {
public:
    CreateTableEditor(const QString &sql, const Comparison &comparison, const FieldRows &rows)
        : m_c(comparison), m_rows(rows), m_layout(ReadLayout(sql, comparison.definition)),
          m_scan{comparison.definition.name}
    {
    }

    QString build()
    {
        emitGenerated(-1);
        for (int r = 0; r < m_rows.size(); ++r) {
            const int column = m_c.changes[r].column;
            if (column < 0)
                m_out << Piece{ColumnText(m_rows[r], keyOn(m_rows[r])), m_rows[r].cell(kNote), {}, false};
            else
                emitColumn(column, &m_rows[r], m_c.changes[r]);
            emitGenerated(column);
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
        if (c.generated && NamesAnyColumn(c.constraints.join(u' '), m_c.dropped, m_scan)) {
            m_lost << QStringLiteral("generated column ") + QuoteIdentifier(c.name);
            return;
        }
        QList<Edit> edits;
        const qsizetype base = c.span.start;
        if (change.renamed)
            edits << Edit{c.nameSpan.start - base, c.nameSpan.end - base, QuoteIdentifier(WrittenName(*row))};
        if (change.retyped)
            edits << typeEdit(c, TypeText(*row));
        QString appended;
        for (int k = 0; k < c.constraints.size(); ++k)
            clauseEdit(c, element.text, k, row, change, edits);
        if (row) {
            if (change.notNull && row->notNull())
                appended += QStringLiteral(" NOT NULL");
            if (keyOn(*row))
                appended += QStringLiteral(" PRIMARY KEY");
            const QString defaultText = DefaultText(*row);
            if (change.defaulted && !defaultText.isEmpty())
                appended += QStringLiteral(" DEFAULT(") + defaultText + u')';
            const QString check = row->cell(kCheck).trimmed();
            if (change.checked && !check.isEmpty())
                appended += QStringLiteral(" CHECK(") + check + u')';
        }
        QString text = element.text;
        std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.start > b.start; });
        for (const Edit &edit : edits)
            text.replace(edit.start, edit.end - edit.start, edit.text);
        const QString note = row ? row->cell(kNote) : element.note;
        m_out << Piece{text + appended, note, element.separator, i + 1 < m_layout.elements.size()};
    }

    Edit typeEdit(const ColumnDefinition &c, const QString &type) const
    {
        const qsizetype start = c.typeSpan.start - c.span.start, end = c.typeSpan.end - c.span.start;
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
        bool remove = (kind == ColumnClause::NotNull && change.notNull && row && !row->notNull()) ||
                      (kind == ColumnClause::Default && change.defaulted) ||
                      (kind == ColumnClause::Check && change.checked);
        const bool namesColumns =
            kind == ColumnClause::Check || kind == ColumnClause::References || kind == ColumnClause::Generated;
        if (!remove && namesColumns && kind != ColumnClause::Generated &&
            NamesAnyColumn(clause, m_c.dropped, m_scan)) {
            m_lost << QuoteIdentifier(c.name) + u' ' + clause;
            remove = true;
        }
        qsizetype start = span.start - c.span.start;
        const qsizetype end = span.end - c.span.start;
        if (remove) {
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

    const Comparison &m_c;
    const FieldRows &m_rows;
    CreateTableLayout m_layout;
    ColumnNameScan m_scan;
    QList<Piece> m_out;
    QStringList m_lost;
};

// A default ADD COLUMN takes for rows already there: a literal.
bool IsConstantDefault(const QString &text)
{
    QList<SqlToken> tokens = TokenizeSql(text).tokens;
    while (tokens.size() >= 2 && tokens.front().kind == SqlToken::Symbol && text.at(tokens.front().start) == u'(' &&
           tokens.front().partner == tokens.size() - 1) {
        tokens.removeFirst();
        tokens.removeLast();
    }
    auto spelled = [&](const SqlToken &token) { return QStringView(text).mid(token.start, token.length); };
    if (tokens.size() == 2 && tokens[0].kind == SqlToken::Symbol &&
        (spelled(tokens[0]) == u"-" || spelled(tokens[0]) == u"+"))
        tokens.removeFirst();
    if (tokens.size() != 1)
        return false;
    const SqlToken &token = tokens.front();
    return token.kind == SqlToken::Number || token.kind == SqlToken::String || token.kind == SqlToken::Blob ||
           (token.kind == SqlToken::Word && (IsKeyword(spelled(token), u"NULL") || IsKeyword(spelled(token), u"TRUE") ||
                                             IsKeyword(spelled(token), u"FALSE")));
}

bool IsNullDefault(const QString &text)
{
    QString bare = text.trimmed();
    while (bare.startsWith(u'(') && bare.endsWith(u')'))
        bare = bare.mid(1, bare.size() - 2).trimmed();
    return bare.isEmpty() || IsKeyword(bare, u"NULL");
}

class InPlaceCheck {
public:
    InPlaceCheck(const TableChangeInput &input, const Comparison &comparison)
        : m_in(input), m_c(comparison), m_scan{comparison.definition.name}
    {
        for (const ColumnDefinition &column : comparison.definition.columns)
            m_names.insert(AsciiUpper(column.name));
    }

    bool possible() const
    {
        if (m_in.dependentsEdited || m_c.addsKey || !keepsOrder())
            return false;
        for (int r = 0; r < m_in.rows.size(); ++r) {
            const RowChange &change = m_c.changes[r];
            if (change.column < 0 ? !addable(m_in.rows[r]) : !renamable(m_in.rows[r], change))
                return false;
        }
        for (int column : m_c.droppedColumns) {
            if (!droppable(column))
                return false;
        }
        return true;
    }

private:
    // Kept fields in their old order, new ones after all of them.
    bool keepsOrder() const
    {
        int last = -1;
        bool added = false;
        for (const RowChange &change : m_c.changes) {
            if (change.column < 0) {
                added = true;
            } else {
                if (added || change.column < last)
                    return false;
                last = change.column;
            }
        }
        return true;
    }

    bool freeName(const FieldRow &row) const { return !m_names.contains(AsciiUpper(WrittenName(row))); }

    bool renamable(const FieldRow &row, const RowChange &change) const
    {
        if (change.rebuildOnly())
            return false;
        return !change.renamed || (m_in.engineVersion >= kRenameColumnVersion && freeName(row));
    }

    // What ALTER TABLE ADD COLUMN takes; a note needs the rebuild, the only
    // place its comment can go.
    bool addable(const FieldRow &row) const
    {
        const QString defaultText = DefaultText(row);
        if (row.primaryKey() || !row.cell(kNote).trimmed().isEmpty() || !freeName(row))
            return false;
        if (!defaultText.isEmpty() && !IsConstantDefault(defaultText))
            return false;
        if (row.notNull() && IsNullDefault(defaultText))
            return false;
        return row.cell(kCheck).trimmed().isEmpty() || m_in.engineVersion >= kCheckedAddColumnVersion;
    }

    // What DROP COLUMN is known to refuse goes to the rebuild at once; a
    // trigger or view naming the column makes the engine refuse, and the
    // rebuild takes over then.
    bool droppable(int i) const
    {
        const ColumnDefinition &column = m_c.definition.columns[i];
        if (m_in.engineVersion < kDropColumnVersion || column.primaryKeyIndex > 0 || column.unique ||
            !column.references.isEmpty())
            return false;
        const QSet<QString> name{AsciiUpper(column.name)};
        for (const QString &constraint : m_c.definition.tableConstraints) {
            if (NamesAnyColumn(constraint, name, m_scan))
                return false;
        }
        for (const ColumnDefinition &other : m_c.definition.columns) {
            if (&other != &column && NamesAnyColumn(other.constraints.join(u' '), name, m_scan))
                return false;
        }
        for (const QString &statement : m_in.dependents) {
            if (NamesAnyColumn(IndexedPart(statement), name, m_scan))
                return false;
        }
        return true;
    }

    const TableChangeInput &m_in;
    const Comparison &m_c;
    ColumnNameScan m_scan;
    QSet<QString> m_names;
};

QStringList AlterStatements(const TableChangeInput &input, const Comparison &c)
{
    const QString table = QStringLiteral("ALTER TABLE ") + QuoteIdentifier(input.table);
    QStringList renames, drops, adds;
    for (int r = 0; r < input.rows.size(); ++r) {
        const FieldRow &row = input.rows[r];
        if (c.changes[r].column < 0)
            adds << table + QStringLiteral(" ADD COLUMN ") + ColumnText(row, false);
        else if (c.changes[r].renamed)
            renames << table + QStringLiteral(" RENAME COLUMN ") + QuoteIdentifier(row.oldName) + QStringLiteral(" TO ") +
                           QuoteIdentifier(WrittenName(row));
    }
    for (int column : c.droppedColumns)
        drops << table + QStringLiteral(" DROP COLUMN ") + QuoteIdentifier(c.definition.columns[column].name);
    return renames + drops + adds;
}

bool Unchanged(const Comparison &c)
{
    if (!c.droppedColumns.isEmpty())
        return false;
    int last = -1;
    for (const RowChange &change : c.changes) {
        if (change.column < 0 || change.column < last || change.renamed || change.rebuildOnly())
            return false;
        last = change.column;
    }
    return true;
}

// The captured dependents without the indexes on dropped columns, which are named as lost.
QStringList KeptDependents(const QStringList &captured, const Comparison &c, QStringList &lost)
{
    QStringList kept;
    const ColumnNameScan scan{c.definition.name};
    for (const QString &statement : captured) {
        if (NamesAnyColumn(IndexedPart(statement), c.dropped, scan)) {
            lost << QStringLiteral("index ") + IndexName(statement);
            continue;
        }
        kept << statement;
    }
    return kept;
}

// A definition that cannot be read is written anew from the field list.
TableChangePlan PlanFromFieldList(const TableChangeInput &input, const TableDefinition &definition)
{
    TableChangePlan plan;
    plan.kind = TableChangePlan::kRebuild;
    QString create = BuildCreateSQL(input.rows, input.table);
    create.remove(0, create.indexOf(QStringLiteral("CREATE")));
    while (create.endsWith(u'\n') || create.endsWith(u'\r') || create.endsWith(u';'))
        create.chop(1);
    plan.createSql = create;
    plan.dependents = DependingScript(input.dependents, input.rows);
    plan.lost << QStringLiteral("the table's definition, which could not be read: ") + definition.error;
    return plan;
}

} // namespace

int EngineVersionNumber(const QString &version)
{
    const QStringList parts = version.trimmed().split(u'.');
    if (parts.size() < 2)
        return 0;
    int number = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = true;
        const int part = i < parts.size() ? parts.at(i).toInt(&ok) : 0;
        if (!ok || part < 0 || part > 999)
            return 0;
        number = number * 1000 + part;
    }
    return number;
}

QString TableChangePlan::script() const
{
    switch (kind) {
    case kInPlace:
        return QStringLiteral("/* change the table in place */") + kCrLf + statements.join(u';' + kCrLf) + u';' + kCrLf;
    case kRebuild:
        return QStringLiteral("/* create table SQL */") + kCrLf + createSql + u';' + kCrLf;
    case kNothing:
        break;
    }
    return QStringLiteral("/* the table is unchanged */") + kCrLf;
}

TableChangePlan PlanTableChange(const TableChangeInput &input)
{
    const TableDefinition definition = ParseCreateTable(input.createSql);
    if (!definition.valid)
        return PlanFromFieldList(input, definition);
    const Comparison comparison = Compare(definition, input.rows);
    TableChangePlan plan;
    CreateTableEditor editor(input.createSql, comparison, input.rows);
    plan.createSql = editor.build();
    plan.lost = editor.lost();
    plan.dependents = DependingScript(KeptDependents(input.dependents, comparison, plan.lost), input.rows);
    if (Unchanged(comparison) && !input.dependentsEdited)
        return plan;
    if (plan.lost.isEmpty() && InPlaceCheck(input, comparison).possible()) {
        plan.kind = TableChangePlan::kInPlace;
        plan.statements = AlterStatements(input, comparison);
    } else {
        plan.kind = TableChangePlan::kRebuild;
    }
    return plan;
}

} // namespace tessaly::tabledef
