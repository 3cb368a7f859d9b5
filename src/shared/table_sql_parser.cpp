/*
 * Turns the text of a CREATE TABLE statement into a TableDefinition. TokenizeSql splits it into
 * tokens, each opening parenthesis knowing its partner. The reader then walks them with one
 * cursor, m_pos, in a fixed order: header, then columns followed by table constraints, then table
 * options. For each column it records its name, type, default and clauses as text and as source
 * spans. Only the first failure reason is kept, and any failure returns a definition holding only
 * that reason, so no partial result escapes.
 */
#include "table_sql_parser.h"

#include "sql_text.h"
#include "sql_tokenizer.h"

#include <QHash>
#include <initializer_list>
#include <utility>

namespace tessaly {
namespace {

// Words that end a declared type and cannot name a column: they start a
// constraint. The other words SQLite reserves cannot appear in a valid type.
const std::initializer_list<QStringView> kConstraintWords = {
    u"CONSTRAINT", u"DEFAULT",  u"NULL", u"NOT",        u"PRIMARY",    u"UNIQUE",
    u"CHECK",      u"FOREIGN",  u"AS",   u"REFERENCES", u"COLLATE",    u"DEFERRABLE",
};

// Once one of these opens an element, the list holds only table constraints from there on.
const std::initializer_list<QStringView> kTableConstraintWords = {
    u"CONSTRAINT", u"PRIMARY", u"UNIQUE", u"CHECK", u"FOREIGN",
};

// Follows SQLite's grammar of CREATE TABLE over the tokens of the text. Every
// step moves forward and skips a parenthesised group in one step through its
// paired parenthesis, so the reading is linear in the size of the text.
class CreateTableReader {
public:
    // Holds a reference, so the text must outlive the reader; ParseCreateTable keeps it alive for
    // the one call.
    explicit CreateTableReader(const QString &sql) : m_sql(sql) {}

    TableDefinition read()
    {
        SqlTokens tokens = TokenizeSql(m_sql);
        if (!tokens.error.isEmpty())
            return failed(tokens.error);
        m_tokens = std::move(tokens.tokens); // one owner: no copy when the reader indexes it
        // The three steps run in source order and each leaves m_pos on the token the next one
        // expects; the short circuit stops at the first failure.
        if (!readHeader() || !readElements() || !readOptions())
            return failed(m_error);
        // Needs every column read first, since the table's PRIMARY KEY list names columns by name.
        markPrimaryKeyColumns();
        m_table.valid = true;
        return m_table;
    }

private:
    // A fresh definition with only the reason set, so nothing already read is returned.
    static TableDefinition failed(const QString &reason)
    {
        TableDefinition definition;
        definition.error = reason;
        return definition;
    }

    // Keeps only the first reason, since outer steps may fail again as the failure propagates;
    // returning false lets callers write return fail(...).
    bool fail(const QString &reason)
    {
        if (m_error.isEmpty())
            m_error = reason;
        return false;
    }

    // Past the last token the statement was cut short; otherwise the offending token is quoted, at
    // most 40 characters of it.
    bool failUnexpected()
    {
        if (m_pos >= m_tokens.size())
            return fail(QStringLiteral("the statement ends too early"));
        QString shown = text(m_pos).left(40).toString();
        return fail(QStringLiteral("unexpected \"%1\"").arg(shown));
    }

    // A view into m_sql without a copy; i must be a valid token index.
    QStringView text(qsizetype i) const
    {
        const SqlToken &token = m_tokens[i];
        return QStringView(m_sql).mid(token.start, token.length);
    }

    // The text as written from token first to token last, both included.
    QString span(qsizetype first, qsizetype last) const
    {
        // Includes any spacing and comments between the tokens exactly as written.
        return m_sql.mid(m_tokens[first].start, m_tokens[last].end() - m_tokens[first].start);
    }

    // Source offsets from the first token's start to the last token's end, for callers that edit
    // the text in place.
    TextSpan place(qsizetype first, qsizetype last) const { return {m_tokens[first].start, m_tokens[last].end()}; }

    // Chosen from the clause's first word before it is read. NOT not followed by NULL can only
    // begin NOT DEFERRABLE. Any other word falls to Generated, since readColumnClause accepts only
    // GENERATED or AS beyond the listed words and fails on the rest.
    ColumnClause clauseKind(qsizetype i) const
    {
        if (isWord(i, u"DEFAULT"))
            return ColumnClause::Default;
        if (isWord(i, u"NULL"))
            return ColumnClause::Null;
        if (isWord(i, u"NOT"))
            return isWord(i + 1, u"NULL") ? ColumnClause::NotNull : ColumnClause::Defer;
        if (isWord(i, u"PRIMARY"))
            return ColumnClause::PrimaryKey;
        if (isWord(i, u"UNIQUE"))
            return ColumnClause::Unique;
        if (isWord(i, u"CHECK"))
            return ColumnClause::Check;
        if (isWord(i, u"REFERENCES"))
            return ColumnClause::References;
        if (isWord(i, u"DEFERRABLE"))
            return ColumnClause::Defer;
        if (isWord(i, u"COLLATE"))
            return ColumnClause::Collate;
        return ColumnClause::Generated;
    }

    void addClause(ColumnDefinition &column, ColumnClause kind, qsizetype first)
    {
        // m_pos already stands past the clause, so m_pos - 1 is its last token; the three lists
        // grow together and stay index-aligned.
        column.constraints.append(span(first, m_pos - 1));
        column.clauseKinds.append(kind);
        column.clauseSpans.append(place(first, m_pos - 1));
    }

    bool isWord(qsizetype i, QStringView keyword) const
    {
        // Bounds-checked, so callers can look ahead past the end without their own check.
        return i < m_tokens.size() && m_tokens[i].kind == SqlToken::Word &&
               IsKeyword(text(i), keyword);
    }

    bool isAnyWord(qsizetype i, std::initializer_list<QStringView> keywords) const
    {
        for (QStringView keyword : keywords) {
            if (isWord(i, keyword))
                return true;
        }
        return false;
    }

    bool isSymbol(qsizetype i, char16_t c) const
    {
        // Symbols are told apart by their first character only.
        return i < m_tokens.size() && m_tokens[i].kind == SqlToken::Symbol && text(i).front() == c;
    }

    // SQLite takes a string literal as a name where a name is due.
    bool isName(qsizetype i) const
    {
        if (i >= m_tokens.size())
            return false;
        const SqlToken::Kind kind = m_tokens[i].kind;
        return kind == SqlToken::Word || kind == SqlToken::QuotedName || kind == SqlToken::String;
    }

    // The name with its quoting removed.
    QString name(qsizetype i) const { return UnquoteName(text(i)); }

    bool atElementEnd() const
    {
        // A column or constraint ends at a comma, at the closing parenthesis of the list, or when
        // the tokens run out.
        return m_pos >= m_tokens.size() || isSymbol(m_pos, u',') || isSymbol(m_pos, u')');
    }

    // "(" ... ")" at the current token; inner gets what lies between, trimmed.
    bool readGroup(const char *what, QString *inner = nullptr)
    {
        // The tokenizer's partner index jumps the whole group in one step. For example, with "("
        // at 5 and ")" at 7, inner is token 6 and m_pos becomes 8.
        if (!isSymbol(m_pos, u'('))
            return fail(QStringLiteral("\"(\" expected after %1").arg(QLatin1String(what)));
        const qsizetype close = m_tokens[m_pos].partner;
        if (close == m_pos + 1)
            return fail(QStringLiteral("empty parentheses after %1").arg(QLatin1String(what)));
        if (inner)
            *inner = span(m_pos + 1, close - 1);
        m_pos = close + 1;
        return true;
    }

    bool readHeader()
    {
        // The order is CREATE, optional TEMP or TEMPORARY, TABLE, optional IF NOT EXISTS, then the
        // name.
        if (!isWord(m_pos, u"CREATE"))
            return fail(QStringLiteral("not a CREATE TABLE statement"));
        ++m_pos;
        if (isWord(m_pos, u"TEMP") || isWord(m_pos, u"TEMPORARY")) {
            m_table.temporary = true;
            ++m_pos;
        }
        if (isWord(m_pos, u"VIRTUAL"))
            return fail(QStringLiteral("a virtual table has no column definitions to read"));
        if (!isWord(m_pos, u"TABLE"))
            return fail(QStringLiteral("not a CREATE TABLE statement"));
        ++m_pos;
        if (isWord(m_pos, u"IF") && isWord(m_pos + 1, u"NOT") && isWord(m_pos + 2, u"EXISTS")) {
            m_table.ifNotExists = true;
            m_pos += 3;
        }
        return readTableName();
    }

    bool readTableName()
    {
        if (!isName(m_pos))
            return fail(QStringLiteral("the table name is missing"));
        // A name followed by "." was the schema, so it moves to schema and the next name becomes
        // the table name.
        m_table.name = name(m_pos++);
        if (isSymbol(m_pos, u'.')) {
            if (!isName(++m_pos))
                return fail(QStringLiteral("the table name is missing after the schema"));
            m_table.schema = m_table.name;
            m_table.name = name(m_pos++);
        }
        if (isWord(m_pos, u"AS"))
            return fail(QStringLiteral("CREATE TABLE ... AS SELECT has no column definitions to read"));
        // Leaves m_pos on the "(" of the list, which readElements takes as its start.
        if (!isSymbol(m_pos, u'('))
            return fail(QStringLiteral("the column list is missing"));
        return true;
    }

    bool readElements()
    {
        // The partner of the list's "(" is its ")", and body is the text between them.
        const qsizetype close = m_tokens[m_pos].partner;
        m_table.body = {m_tokens[m_pos].end(), m_tokens[close].start};
        // A list that is empty, or that opens with a table constraint, has no columns.
        if (++m_pos == close || isAnyWord(m_pos, kTableConstraintWords))
            return fail(QStringLiteral("the table has no columns"));
        bool inConstraints = false;
        for (;;) {
            if (isAnyWord(m_pos, kTableConstraintWords)) {
                inConstraints = true;
                if (!readTableConstraint())
                    return false;
            } else if (inConstraints) {
                return fail(QStringLiteral("a column definition follows a table constraint"));
            } else if (!readColumn()) {
                return false;
            }
            // Every element reader stops at a comma, the ")" or a token it cannot take, so
            // reaching close here ends the list.
            if (m_pos == close)
                break;
            if (isSymbol(m_pos, u',')) {
                // A comma just before ")" would leave an element with nothing in it.
                if (++m_pos == close)
                    return fail(QStringLiteral("a comma ends the column list"));
            } else if (!inConstraints || !isAnyWord(m_pos, kTableConstraintWords)) {
                return failUnexpected();
            }
        }
        m_pos = close + 1;
        return true;
    }

    bool readColumn()
    {
        // A constraint word here would start a clause, not name a column.
        if (!isName(m_pos) || isAnyWord(m_pos, kConstraintWords))
            return fail(QStringLiteral("a column name is missing"));
        ColumnDefinition column;
        const qsizetype first = m_pos;
        column.nameSpan = place(m_pos, m_pos);
        // Without a type, the type span is empty and sits at the end of the name, so it still
        // marks a place to insert one.
        column.typeSpan = {column.nameSpan.end, column.nameSpan.end};
        column.name = name(m_pos++);
        readType(column);
        while (!atElementEnd()) {
            if (!readColumnConstraint(column))
                return false;
        }
        column.span = place(first, m_pos - 1);
        // A column PRIMARY KEY is position 1 of its key; markPrimaryKeyColumns fills only columns
        // still at 0.
        if (column.primaryKey)
            column.primaryKeyIndex = 1;
        m_table.columns.append(column);
        return true;
    }

    void readType(ColumnDefinition &column)
    {
        const qsizetype first = m_pos;
        // Type words run until a constraint word, so GENERATED and ALWAYS are read as type words
        // here and typeEnd cuts them off.
        while (isName(m_pos) && !isAnyWord(m_pos, kConstraintWords))
            ++m_pos;
        if (m_pos == first)
            return;
        // A size such as (10) or (10, 2) is skipped in one step through its partner.
        if (isSymbol(m_pos, u'('))
            m_pos = m_tokens[m_pos].partner + 1;
        const qsizetype start = m_tokens[first].start;
        // The type is taken from the source with its own spacing, from the first type word to the
        // end of the last token.
        const qsizetype end = typeEnd(start, m_tokens[m_pos - 1].end());
        column.type = m_sql.mid(start, end - start);
        column.typeSpan = {start, end};
    }

    // "GENERATED ALWAYS" before AS reads as part of the type; SQLite cuts it
    // off the declared type by these very rules, so the type equals its own.
    qsizetype typeEnd(qsizetype start, qsizetype end) const
    {
        const auto cut = [&](QStringView word, qsizetype least) {
            // least keeps the cut inside the type: ALWAYS is cut only if there is room for
            // "GENERATED ALWAYS" (16 characters). After a cut, trailing spaces and \t through \r
            // go too. For "INT GENERATED ALWAYS" (20), cutting ALWAYS leaves "INT GENERATED" (13),
            // and cutting GENERATED then leaves "INT".
            if (end - start < least || !IsKeyword(QStringView(m_sql).mid(end - word.size(), word.size()), word))
                return false;
            end -= word.size();
            while (end > start && (m_sql[end - 1] == u' ' || (m_sql[end - 1] >= u'\t' && m_sql[end - 1] <= u'\r')))
                --end;
            return true;
        };
        if (cut(u"ALWAYS", 16))
            cut(u"GENERATED", 9);
        return end;
    }

    bool readColumnConstraint(ColumnDefinition &column)
    {
        const qsizetype first = m_pos;
        // A named constraint with nothing after the name is kept as a clause of its own, of kind
        // Named.
        if (isWord(m_pos, u"CONSTRAINT")) {
            if (!isName(++m_pos))
                return fail(QStringLiteral("a constraint name is missing"));
            ++m_pos;
            if (atElementEnd()) {
                addClause(column, ColumnClause::Named, first);
                return true;
            }
        }
        // Read before the clause moves m_pos, while m_pos still stands on its first word.
        const ColumnClause kind = clauseKind(m_pos);
        if (!readColumnClause(column))
            return false;
        addClause(column, kind, first);
        return true;
    }

    bool readColumnClause(ColumnDefinition &column)
    {
        if (isWord(m_pos, u"DEFAULT"))
            return readDefault(column);
        // NULL, NOT NULL, UNIQUE and PRIMARY KEY may each carry an ON CONFLICT resolution.
        if (isWord(m_pos, u"NULL")) {
            ++m_pos;
            return readConflictClause();
        }
        if (isWord(m_pos, u"NOT") && isWord(m_pos + 1, u"NULL")) {
            column.notNull = true;
            m_pos += 2;
            return readConflictClause();
        }
        if (isWord(m_pos, u"PRIMARY"))
            return readColumnPrimaryKey(column);
        if (isWord(m_pos, u"UNIQUE")) {
            column.unique = true;
            ++m_pos;
            return readConflictClause();
        }
        if (isWord(m_pos, u"CHECK")) {
            QString check;
            ++m_pos;
            // The check is stored without its parentheses.
            if (!readGroup("CHECK", &check))
                return false;
            column.checks.append(check);
            return true;
        }
        if (isWord(m_pos, u"REFERENCES"))
            return readColumnReferences(column);
        // A deferral clause standing alone, after the REFERENCES clause that read its own.
        if (isWord(m_pos, u"DEFERRABLE") || (isWord(m_pos, u"NOT") && isWord(m_pos + 1, u"DEFERRABLE")))
            return readLateDeferClause(column);
        if (isWord(m_pos, u"COLLATE")) {
            if (!isName(++m_pos))
                return fail(QStringLiteral("a collation name is missing"));
            column.collation = name(m_pos++);
            return true;
        }
        if (isWord(m_pos, u"GENERATED") || isWord(m_pos, u"AS"))
            return readGenerated(column);
        return failUnexpected();
    }

    bool readDefault(ColumnDefinition &column)
    {
        // first is the token after DEFAULT, so defaultText keeps any sign or parentheses, e.g.
        // "-1" or "(1 + 2)".
        const qsizetype first = ++m_pos;
        if (isSymbol(m_pos, u'(')) {
            if (!readGroup("DEFAULT"))
                return false;
        } else {
            if (isSymbol(m_pos, u'+') || isSymbol(m_pos, u'-'))
                ++m_pos;
            // After an optional sign, exactly one token that is neither a symbol nor a variable: a
            // literal, a word or a name.
            if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind == SqlToken::Symbol ||
                m_tokens[m_pos].kind == SqlToken::Variable)
                return fail(QStringLiteral("a DEFAULT value is missing"));
            ++m_pos;
        }
        column.defaultText = span(first, m_pos - 1);
        return true;
    }

    bool readColumnPrimaryKey(ColumnDefinition &column)
    {
        // Reads PRIMARY KEY, then optional ASC or DESC, an optional conflict clause and optional
        // AUTOINCREMENT, in that order.
        if (!isWord(++m_pos, u"KEY"))
            return fail(QStringLiteral("KEY expected after PRIMARY"));
        ++m_pos;
        if (isWord(m_pos, u"ASC") || isWord(m_pos, u"DESC"))
            ++m_pos;
        if (!readConflictClause())
            return false;
        if (isWord(m_pos, u"AUTOINCREMENT")) {
            column.autoincrement = true;
            ++m_pos;
        }
        column.primaryKey = true;
        return true;
    }

    bool readConflictClause()
    {
        // Optional: when absent, m_pos stays where it was and the clause succeeds.
        if (!isWord(m_pos, u"ON") || !isWord(m_pos + 1, u"CONFLICT"))
            return true;
        m_pos += 2;
        if (!isAnyWord(m_pos, {u"ROLLBACK", u"ABORT", u"FAIL", u"IGNORE", u"REPLACE"}))
            return fail(QStringLiteral("a conflict resolution is missing after ON CONFLICT"));
        ++m_pos;
        return true;
    }

    bool readColumnReferences(ColumnDefinition &column)
    {
        const qsizetype first = m_pos;
        if (!readReferences())
            return false;
        // The whole clause, from REFERENCES through its actions and deferral.
        column.references = span(first, m_pos - 1);
        return true;
    }

    // A deferral clause standing apart still belongs to the column's foreign key.
    bool readLateDeferClause(ColumnDefinition &column)
    {
        const qsizetype first = m_pos;
        readDeferClause();
        // Dropped when no REFERENCES clause came before it in this column.
        if (!column.references.isEmpty())
            column.references += QLatin1Char(' ') + span(first, m_pos - 1);
        return true;
    }

    bool readGenerated(ColumnDefinition &column)
    {
        if (isWord(m_pos, u"GENERATED")) {
            // Both the full form GENERATED ALWAYS AS (...) and the short form AS (...) are
            // accepted. The first skips two words so that, like the second, it stands on AS.
            if (!isWord(m_pos + 1, u"ALWAYS") || !isWord(m_pos + 2, u"AS"))
                return fail(QStringLiteral("ALWAYS AS expected after GENERATED"));
            m_pos += 2;
        }
        ++m_pos;
        if (!readGroup("AS", &column.generatedExpression))
            return false;
        column.generated = true;
        // Only STORED sets stored; VIRTUAL, or no word at all, leaves it false.
        if (isWord(m_pos, u"STORED")) {
            column.stored = true;
            ++m_pos;
        } else if (isWord(m_pos, u"VIRTUAL")) {
            ++m_pos;
        }
        return true;
    }

    // REFERENCES table [(columns)] followed by its actions, MATCH and deferral.
    bool readReferences()
    {
        // Entered on the REFERENCES word, which is skipped first; the referenced column list is
        // optional.
        if (!isName(++m_pos))
            return fail(QStringLiteral("the referenced table is missing"));
        ++m_pos;
        if (isSymbol(m_pos, u'(') && !readGroup("REFERENCES"))
            return false;
        // Actions, MATCH and deferral may come in any order and any number; the first other token
        // ends the clause.
        for (;;) {
            if (isWord(m_pos, u"ON") && isAnyWord(m_pos + 1, {u"DELETE", u"UPDATE", u"INSERT"})) {
                m_pos += 2;
                if (!readReferenceAction())
                    return false;
            } else if (isWord(m_pos, u"MATCH") && isName(m_pos + 1)) {
                m_pos += 2;
            } else if (isWord(m_pos, u"DEFERRABLE") ||
                       (isWord(m_pos, u"NOT") && isWord(m_pos + 1, u"DEFERRABLE"))) {
                readDeferClause();
            } else {
                return true;
            }
        }
    }

    bool readReferenceAction()
    {
        // The two-word actions are checked first, then the one-word ones.
        if ((isWord(m_pos, u"SET") && isAnyWord(m_pos + 1, {u"NULL", u"DEFAULT"})) ||
            (isWord(m_pos, u"NO") && isWord(m_pos + 1, u"ACTION"))) {
            m_pos += 2;
            return true;
        }
        if (isWord(m_pos, u"CASCADE") || isWord(m_pos, u"RESTRICT")) {
            ++m_pos;
            return true;
        }
        return fail(QStringLiteral("a foreign key action is missing after ON DELETE or ON UPDATE"));
    }

    void readDeferClause()
    {
        if (isWord(m_pos, u"NOT"))
            ++m_pos;
        // Skips DEFERRABLE without checking it, so callers call this only on DEFERRABLE or NOT
        // DEFERRABLE.
        ++m_pos;
        if (isWord(m_pos, u"INITIALLY") && isAnyWord(m_pos + 1, {u"DEFERRED", u"IMMEDIATE"}))
            m_pos += 2;
    }

    bool readTableConstraint()
    {
        const qsizetype first = m_pos;
        if (isWord(m_pos, u"CONSTRAINT")) {
            if (!isName(++m_pos))
                return fail(QStringLiteral("a constraint name is missing"));
            ++m_pos;
            // A constraint name followed by nothing, or by another CONSTRAINT, is kept as a
            // constraint on its own.
            if (atElementEnd() || isWord(m_pos, u"CONSTRAINT")) {
                addTableConstraint(first);
                return true;
            }
        }
        if (!readTableClause())
            return false;
        addTableConstraint(first);
        return true;
    }

    void addTableConstraint(qsizetype first)
    {
        m_table.tableConstraints.append(span(first, m_pos - 1));
        m_table.tableConstraintSpans.append(place(first, m_pos - 1));
    }

    bool readTableClause()
    {
        if (isWord(m_pos, u"PRIMARY") && isWord(m_pos + 1, u"KEY")) {
            m_pos += 2;
            // Remembers the "(" of the key list for markPrimaryKeyColumns; if several PRIMARY KEY
            // constraints appear, the last one is remembered.
            m_primaryKeyList = m_pos;
            return readGroup("PRIMARY KEY") && readConflictClause();
        }
        if (isWord(m_pos, u"UNIQUE")) {
            ++m_pos;
            return readGroup("UNIQUE") && readConflictClause();
        }
        if (isWord(m_pos, u"CHECK")) {
            ++m_pos;
            return readGroup("CHECK") && readConflictClause();
        }
        if (isWord(m_pos, u"FOREIGN") && isWord(m_pos + 1, u"KEY")) {
            m_pos += 2;
            if (!readGroup("FOREIGN KEY"))
                return false;
            if (!isWord(m_pos, u"REFERENCES"))
                return fail(QStringLiteral("REFERENCES expected after FOREIGN KEY (...)"));
            return readReferences();
        }
        return failUnexpected();
    }

    bool readOptions()
    {
        // Options follow the ")" separated by commas; they are skipped when the statement ends
        // there or a ";" follows.
        if (m_pos < m_tokens.size() && !isSymbol(m_pos, u';')) {
            for (;;) {
                if (isWord(m_pos, u"WITHOUT") && isWord(m_pos + 1, u"ROWID")) {
                    m_table.withoutRowid = true;
                    m_pos += 2;
                } else if (isWord(m_pos, u"STRICT")) {
                    m_table.strict = true;
                    ++m_pos;
                } else {
                    // A comma at the very end leaves m_pos past the tokens, which reads as a
                    // statement cut short.
                    return m_pos < m_tokens.size()
                               ? fail(QStringLiteral("unknown table option \"%1\"").arg(text(m_pos).left(40)))
                               : failUnexpected();
                }
                if (!isSymbol(m_pos, u','))
                    break;
                ++m_pos;
            }
        }
        // Any number of closing semicolons is accepted, but nothing after them.
        while (isSymbol(m_pos, u';'))
            ++m_pos;
        if (m_pos < m_tokens.size())
            return fail(QStringLiteral("text follows the statement"));
        return true;
    }

    // The place of each column in a table's PRIMARY KEY (...) list; column
    // names compare as SQLite compares them, ASCII letters without case.
    void markPrimaryKeyColumns()
    {
        // Nothing to do without a table PRIMARY KEY list; only column-level keys, already set to
        // 1, remain.
        if (m_primaryKeyList < 0)
            return;
        QHash<QString, qsizetype> byName;
        // Filled from the last column back, so that with duplicate names the first column wins the
        // slot.
        for (qsizetype i = m_table.columns.size() - 1; i >= 0; --i)
            byName.insert(AsciiUpper(m_table.columns[i].name), i);
        const qsizetype close = m_tokens[m_primaryKeyList].partner;
        int place = 1;
        // place counts the list's elements, including ones whose first token is not a name. For
        // example, columns (a, b) with PRIMARY KEY (b, a) give b 1 and a 2.
        for (qsizetype i = m_primaryKeyList + 1; i < close; ++place) {
            if (isName(i)) {
                const auto found = byName.constFind(AsciiUpper(name(i)));
                if (found != byName.cend() && m_table.columns[*found].primaryKeyIndex == 0)
                    m_table.columns[*found].primaryKeyIndex = place;
            }
            // Skips the rest of the element, such as COLLATE or DESC, jumping nested parentheses
            // so that their commas do not split it.
            while (i < close && !isSymbol(i, u','))
                i = isSymbol(i, u'(') ? m_tokens[i].partner + 1 : i + 1;
            ++i;
        }
    }

    // The text the token offsets point into.
    const QString &m_sql;
    QList<SqlToken> m_tokens;
    // Index of the next unread token; it may equal the token count at the end.
    qsizetype m_pos = 0;
    qsizetype m_primaryKeyList = -1; // the "(" of a table PRIMARY KEY
    QString m_error;
    TableDefinition m_table;
};

} // namespace

TableDefinition ParseCreateTable(const QString &sql)
{
    // A reader lives only for this one call, holding the caller's text by reference.
    return CreateTableReader(sql).read();
}

} // namespace tessaly
