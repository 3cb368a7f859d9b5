#include "sql_names.h"
#include "sql_tokenizer.h"
#include "table_sql_parser.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <ostream>

using namespace tessaly;

// Prints QString values in failure output as quoted text.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// One row of pragma table_xinfo: the engine's own reading of a column.
struct EngineColumn {
    QString name;
    QString type;
    bool notNull = false;
    bool hasDefault = false;
    QString defaultText;
    // Position of the column in the primary key, counted from 1, or 0 when it is not part of the
    // key.
    int pk = 0;
    bool generated = false;
};

// An in-memory database that creates a table from a statement and reports
// its columns as SQLite sees them.
class EngineTable {
public:
    EngineTable()
    {
        sqlite3 *db = nullptr;
        sqlite3_open(":memory:", &db);
        // From here on m_db owns the handle and closes it through Closer.
        m_db.reset(db);
    }

    QString create(const QString &sql)
    {
        char *message = nullptr;
        if (sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
            return {};
        const QString error = QString::fromUtf8(message);
        sqlite3_free(message);
        // A failure always yields non-empty text: the engine's message, or "failed" when none
        // came.
        return error.isEmpty() ? QStringLiteral("failed") : error;
    }

    QList<EngineColumn> columns(const QString &table)
    {
        QList<EngineColumn> result;
        const QByteArray sql = "pragma table_xinfo(" + QuoteIdentifier(table).toUtf8() + ")";
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(m_db.get(), sql.constData(), -1, &statement, nullptr);
        // A failed prepare leaves statement null, and the result is then empty.
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            EngineColumn column;
            column.name = text(statement, 1);
            column.type = text(statement, 2);
            column.notNull = sqlite3_column_int(statement, 3) != 0;
            column.hasDefault = sqlite3_column_type(statement, 4) != SQLITE_NULL;
            column.defaultText = text(statement, 4);
            column.pk = sqlite3_column_int(statement, 5);
            column.generated = sqlite3_column_int(statement, 6) >= 2;
            result.append(column);
        }
        // sqlite3_finalize on a null statement does nothing, so the failed-prepare path needs no
        // check.
        sqlite3_finalize(statement);
        return result;
    }

private:
    static QString text(sqlite3_stmt *statement, int column)
    {
        // A NULL value gives a null pointer, which becomes an empty string.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
    }

    struct Closer {
        void operator()(sqlite3 *db) const { sqlite3_close(db); }
    };
    std::unique_ptr<sqlite3, Closer> m_db;
};

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Awkward but valid statements, each read and compared with SQLite's own reading.
const char *const kAwkwardStatements[] = {
    "CREATE TABLE \"my \"\"table\"\" x\" (\"order\" INTEGER, [select] TEXT, `group` REAL, "
    "'literal name' BLOB, rowid INT, \"a b\" VARCHAR ( 32 ) NOT NULL, Größe NUMERIC(10,2), "
    "\"名前\" TEXT, key TEXT, action INT, `back``tick` int, [br\"ack] UNSIGNED BIG INT)",

    "CREATE TABLE order_lines (order_id INTEGER NOT NULL REFERENCES orders(id) ON DELETE CASCADE "
    "ON UPDATE NO ACTION, line INTEGER, product TEXT REFERENCES products (code) MATCH SIMPLE "
    "DEFERRABLE INITIALLY DEFERRED, qty INT DEFAULT 1 CHECK (qty > 0), PRIMARY KEY (order_id, "
    "line DESC), CONSTRAINT fk_p FOREIGN KEY (product) REFERENCES products(code) ON DELETE SET NULL)",

    "CREATE TABLE people (id INTEGER PRIMARY KEY AUTOINCREMENT, email TEXT UNIQUE COLLATE NOCASE "
    "NOT NULL, nick TEXT COLLATE \"RTRIM\" UNIQUE ON CONFLICT REPLACE, created TEXT DEFAULT "
    "CURRENT_TIMESTAMP, score REAL DEFAULT -1.5, flag BOOLEAN DEFAULT TRUE, note TEXT DEFAULT "
    "'it''s (not) a, b', data BLOB DEFAULT X'00FF', n INT DEFAULT NULL, e INT DEFAULT (abs(-3) + 1))",

    "CREATE TABLE kv (k TEXT PRIMARY KEY DESC ON CONFLICT ABORT, v ANY) WITHOUT ROWID, STRICT",

    "CREATE TABLE c (a TEXT CHECK (a IN ('x,y', ')', '(', substr(a, 1, (2)))), b INT CONSTRAINT "
    "b_pos CHECK(b > 0) CHECK (b < coalesce(nullif(b, 0), 10)), CHECK (a <> 'a, b'), "
    "CONSTRAINT two UNIQUE (a, b))",

    "CREATE TABLE g (a INT, b INT GENERATED ALWAYS AS (a * 2) STORED, c AS (a || ',') VIRTUAL, "
    "d GENERATED ALWAYS AS ((a + 1) * 3), e INTEGER BIG ALWAYS AS (1))",

    "/*lead*/ CREATE /*1*/ TABLE -- line\n \"t c\" /*2*/ ( /*3*/ a /*4*/ INT /*5*/ NOT /*6*/ NULL "
    "/*7*/ DEFAULT /*8*/ 5 /*9*/ , -- x, y)\n b /*10*/ TEXT /*11*/ CHECK /*12*/ ( /*13*/ b /*14*/ "
    "<> /*15*/ 'x' /*16*/ ) /*17*/ , /*18*/ PRIMARY /*19*/ KEY /*20*/ ( /*21*/ a /*22*/ ) /*23*/ "
    ") /*24*/ WITHOUT /*25*/ ROWID /*26*/ ; -- end",

    "CREATE TABLE IF NOT EXISTS main.[k w] (replace TEXT, \"primary\" INT, [unique] INT, `check` "
    "INT, 'default' TEXT DEFAULT 'd', generated INT, always TEXT, stored INT, x \"my type\", "
    "y INTEGER BIG ALWAYS, temp INT, without INT, strict INT, \"\"\"\" INT)",

    "create table lower_case (a integer primary key autoincrement not null, b text not null "
    "unique, c default 'x' not null check(c<>''), primary_x int, unique_y int)",

    "CREATE TABLE comp (a TEXT, b INT, c, PRIMARY KEY ('b', \"A\" COLLATE nocase) ON CONFLICT "
    "IGNORE UNIQUE (c) CHECK (c IS NOT NULL))",

    "CREATE TEMP TABLE tt (x INT CONSTRAINT nn NOT NULL CONSTRAINT d DEFAULT +7, y NULL)",
};

TEST(ParseCreateTable, reads_awkward_tables_as_sqlite_does)
{
    // Each statement must parse, run in a fresh engine, and match it column for column in name,
    // type, nullability, key position, generated flag and presence of a default.
    for (const char *statement : kAwkwardStatements) {
        const QString sql = Q(statement);
        const TableDefinition table = ParseCreateTable(sql);
        ASSERT_TRUE(table.valid) << statement << "\n" << table.error.toStdString();
        EngineTable engine;
        ASSERT_EQ(engine.create(sql), QString()) << statement;
        // Columns are looked up by the parsed table name, so a wrongly read name shows up as a
        // count mismatch.
        const QList<EngineColumn> expected = engine.columns(table.name);
        ASSERT_EQ(table.columns.size(), expected.size()) << statement;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const ColumnDefinition &column = table.columns[i];
            const EngineColumn &engineColumn = expected[i];
            const std::string where = std::string(statement) + "\n column " + engineColumn.name.toStdString();
            EXPECT_EQ(column.name, engineColumn.name) << where;
            // Types are compared after UnquoteName and ignoring case.
            EXPECT_EQ(UnquoteName(column.type).compare(engineColumn.type, Qt::CaseInsensitive), 0)
                << where << " type " << column.type.toStdString();
            // The key of a table without rowid is NOT NULL whether written or not.
            EXPECT_EQ(column.notNull || (table.withoutRowid && engineColumn.pk > 0), engineColumn.notNull)
                << where;
            EXPECT_EQ(column.primaryKeyIndex, engineColumn.pk) << where;
            EXPECT_EQ(column.generated, engineColumn.generated) << where;
            EXPECT_EQ(!column.defaultText.isEmpty(), engineColumn.hasDefault) << where;
            // Defaults written in parentheses are checked only for presence; every other default
            // must equal the engine's text exactly.
            if (!column.defaultText.startsWith(u'(')) {
                EXPECT_EQ(column.defaultText, engineColumn.defaultText) << where;
            }
        }
    }
}

TEST(ParseCreateTable, reads_the_table_name_schema_and_options)
{
    const TableDefinition quoted = ParseCreateTable(Q(kAwkwardStatements[0]));
    // Doubled quotes inside a quoted name become single ones.
    EXPECT_EQ(quoted.name, Q("my \"table\" x"));
    EXPECT_FALSE(quoted.withoutRowid);
    EXPECT_FALSE(quoted.strict);

    const TableDefinition options = ParseCreateTable(Q(kAwkwardStatements[3]));
    EXPECT_TRUE(options.withoutRowid);
    EXPECT_TRUE(options.strict);

    const TableDefinition schema = ParseCreateTable(Q(kAwkwardStatements[7]));
    EXPECT_EQ(schema.name, Q("k w"));
    // The schema is kept apart from the name.
    EXPECT_EQ(schema.schema, Q("main"));
    EXPECT_TRUE(schema.ifNotExists);
    EXPECT_FALSE(schema.temporary);

    EXPECT_TRUE(ParseCreateTable(Q(kAwkwardStatements[10])).temporary);
}

TEST(ParseCreateTable, keeps_types_as_written)
{
    const TableDefinition table = ParseCreateTable(Q(kAwkwardStatements[0]));
    ASSERT_TRUE(table.valid);
    // Types keep spelling, case and inner spaces as written, such as VARCHAR ( 32 ) and lower-case
    // int.
    const QStringList types = {Q("INTEGER"), Q("TEXT"), Q("REAL"), Q("BLOB"), Q("INT"),
                               Q("VARCHAR ( 32 )"), Q("NUMERIC(10,2)"), Q("TEXT"), Q("TEXT"),
                               Q("INT"), Q("int"), Q("UNSIGNED BIG INT")};
    ASSERT_EQ(table.columns.size(), types.size());
    for (qsizetype i = 0; i < types.size(); ++i)
        EXPECT_EQ(table.columns[i].type, types[i]) << i;
    // A doubled backtick becomes one, while a double quote inside brackets stays as it is.
    EXPECT_EQ(table.columns[10].name, Q("back`tick"));
    EXPECT_EQ(table.columns[11].name, Q("br\"ack"));

    const TableDefinition keywords = ParseCreateTable(Q(kAwkwardStatements[7]));
    // A quoted type keeps its quotes.
    EXPECT_EQ(keywords.columns[8].type, Q("\"my type\""));
    // The ALWAYS written after INTEGER BIG is no part of the type.
    EXPECT_EQ(keywords.columns[9].type, Q("INTEGER BIG"));
    // The name written as four double quotes is one double quote.
    EXPECT_EQ(keywords.columns[13].name, Q("\""));
    EXPECT_TRUE(ParseCreateTable(Q("CREATE TABLE t (a, b)")).columns[0].type.isEmpty());
}

TEST(ParseCreateTable, reads_references_composite_keys_and_table_constraints)
{
    const TableDefinition table = ParseCreateTable(Q(kAwkwardStatements[1]));
    ASSERT_TRUE(table.valid);
    ASSERT_EQ(table.columns.size(), 4);
    EXPECT_EQ(table.columns[0].references, Q("REFERENCES orders(id) ON DELETE CASCADE ON UPDATE NO ACTION"));
    EXPECT_EQ(table.columns[2].references,
              Q("REFERENCES products (code) MATCH SIMPLE DEFERRABLE INITIALLY DEFERRED"));
    EXPECT_TRUE(table.columns[1].references.isEmpty());
    EXPECT_FALSE(table.columns[0].primaryKey); // the key is the table's, not the column's
    EXPECT_EQ(table.columns[0].primaryKeyIndex, 1);
    EXPECT_EQ(table.columns[1].primaryKeyIndex, 2);
    EXPECT_EQ(table.columns[3].defaultText, Q("1"));
    // A check holds the text inside its parentheses.
    EXPECT_EQ(table.columns[3].checks, QStringList{Q("qty > 0")});
    EXPECT_EQ(table.tableConstraints,
              QStringList({Q("PRIMARY KEY (order_id, line DESC)"),
                           Q("CONSTRAINT fk_p FOREIGN KEY (product) REFERENCES products(code) ON DELETE SET NULL")}));
    // Each column clause is kept whole as written, the REFERENCES clause with its ON actions.
    EXPECT_EQ(table.columns[0].constraints,
              QStringList({Q("NOT NULL"), Q("REFERENCES orders(id) ON DELETE CASCADE ON UPDATE NO ACTION")}));

    // Statement 9 has table constraints without commas between them; each still becomes its own
    // entry, and ON CONFLICT stays with the PRIMARY KEY.
    const TableDefinition unseparated = ParseCreateTable(Q(kAwkwardStatements[9]));
    ASSERT_TRUE(unseparated.valid) << unseparated.error.toStdString();
    EXPECT_EQ(unseparated.tableConstraints,
              QStringList({Q("PRIMARY KEY ('b', \"A\" COLLATE nocase) ON CONFLICT IGNORE"),
                           Q("UNIQUE (c)"), Q("CHECK (c IS NOT NULL)")}));
}

TEST(ParseCreateTable, reads_unique_collate_autoincrement_and_defaults)
{
    const TableDefinition table = ParseCreateTable(Q(kAwkwardStatements[2]));
    ASSERT_TRUE(table.valid);
    const ColumnDefinition &id = table.columns[0];
    EXPECT_TRUE(id.primaryKey);
    EXPECT_TRUE(id.autoincrement);
    // AUTOINCREMENT stays inside the PRIMARY KEY clause text.
    EXPECT_EQ(id.constraints, QStringList{Q("PRIMARY KEY AUTOINCREMENT")});
    EXPECT_TRUE(table.columns[1].unique);
    EXPECT_TRUE(table.columns[1].notNull);
    EXPECT_EQ(table.columns[1].collation, Q("NOCASE"));
    // Collation names lose their quotes: "RTRIM" becomes RTRIM.
    EXPECT_EQ(table.columns[2].collation, Q("RTRIM"));
    EXPECT_TRUE(table.columns[2].unique);
    EXPECT_FALSE(table.columns[3].unique);
    // Columns without DEFAULT give empty text; written defaults keep quotes, sign and parentheses,
    // and DEFAULT NULL gives the text NULL, unlike a missing default.
    const QStringList defaults = {Q(""), Q(""), Q(""), Q("CURRENT_TIMESTAMP"), Q("-1.5"), Q("TRUE"),
                                  Q("'it''s (not) a, b'"), Q("X'00FF'"), Q("NULL"), Q("(abs(-3) + 1)")};
    ASSERT_EQ(table.columns.size(), defaults.size());
    for (qsizetype i = 0; i < defaults.size(); ++i)
        EXPECT_EQ(table.columns[i].defaultText, defaults[i]) << i;

    const TableDefinition kv = ParseCreateTable(Q(kAwkwardStatements[3]));
    EXPECT_TRUE(kv.columns[0].primaryKey);
    EXPECT_FALSE(kv.columns[0].autoincrement);
    EXPECT_EQ(kv.columns[0].constraints, QStringList{Q("PRIMARY KEY DESC ON CONFLICT ABORT")});

    const TableDefinition named = ParseCreateTable(Q(kAwkwardStatements[10]));
    // A named DEFAULT keeps its unary plus, and each clause text keeps its CONSTRAINT prefix.
    EXPECT_EQ(named.columns[0].defaultText, Q("+7"));
    EXPECT_EQ(named.columns[0].constraints, QStringList({Q("CONSTRAINT nn NOT NULL"), Q("CONSTRAINT d DEFAULT +7")}));
    // A bare NULL constraint leaves notNull false.
    EXPECT_FALSE(named.columns[1].notNull);
}

TEST(ParseCreateTable, keeps_whole_check_expressions)
{
    const TableDefinition table = ParseCreateTable(Q(kAwkwardStatements[4]));
    ASSERT_TRUE(table.valid);
    // Commas and parentheses inside strings and nested calls do not end the CHECK.
    EXPECT_EQ(table.columns[0].checks, QStringList{Q("a IN ('x,y', ')', '(', substr(a, 1, (2)))")});
    EXPECT_EQ(table.columns[1].checks, QStringList({Q("b > 0"), Q("b < coalesce(nullif(b, 0), 10)")}));
    // Clause texts keep the spacing as written, so CHECK(b > 0) has no space.
    EXPECT_EQ(table.columns[1].constraints,
              QStringList({Q("CONSTRAINT b_pos CHECK(b > 0)"), Q("CHECK (b < coalesce(nullif(b, 0), 10))")}));
    EXPECT_EQ(table.tableConstraints,
              QStringList({Q("CHECK (a <> 'a, b')"), Q("CONSTRAINT two UNIQUE (a, b)")}));
}

TEST(ParseCreateTable, reads_generated_columns)
{
    const TableDefinition table = ParseCreateTable(Q(kAwkwardStatements[5]));
    ASSERT_TRUE(table.valid);
    ASSERT_EQ(table.columns.size(), 5);
    EXPECT_FALSE(table.columns[0].generated);
    // GENERATED ALWAYS is no part of the type, and column d has no type at all.
    EXPECT_EQ(table.columns[1].type, Q("INT"));
    EXPECT_EQ(table.columns[1].generatedExpression, Q("a * 2"));
    EXPECT_TRUE(table.columns[1].stored);
    EXPECT_EQ(table.columns[2].generatedExpression, Q("a || ','"));
    // VIRTUAL, like no keyword at all, means not stored.
    EXPECT_FALSE(table.columns[2].stored);
    EXPECT_EQ(table.columns[3].type, QString());
    // Only the enclosing parentheses of AS ( ... ) are removed; the inner pair stays.
    EXPECT_EQ(table.columns[3].generatedExpression, Q("(a + 1) * 3"));
    EXPECT_EQ(table.columns[4].type, Q("INTEGER BIG"));
}

TEST(ParseCreateTable, reads_through_comments_between_every_token)
{
    const TableDefinition table = ParseCreateTable(Q(kAwkwardStatements[6]));
    ASSERT_TRUE(table.valid) << table.error.toStdString();
    EXPECT_EQ(table.name, Q("t c"));
    ASSERT_EQ(table.columns.size(), 2);
    EXPECT_EQ(table.columns[0].type, Q("INT"));
    EXPECT_EQ(table.columns[0].defaultText, Q("5"));
    // Comments inside a clause stay in its text, while those just inside its parentheses or around
    // the clause are trimmed away.
    EXPECT_EQ(table.columns[1].checks, QStringList{Q("b /*14*/ <> /*15*/ 'x'")});
    EXPECT_EQ(table.tableConstraints, QStringList{Q("PRIMARY /*19*/ KEY /*20*/ ( /*21*/ a /*22*/ )")});
    EXPECT_TRUE(table.withoutRowid);
}

TEST(ParseCreateTable, refuses_texts_that_are_no_create_table)
{
    // Empty text, a comment alone, other statements and two statements in one text are each
    // refused with an error and no columns.
    const char *const refused[] = {
        "", "   -- only a comment", "SELECT 1", "CREATE INDEX i ON t(a)", "CREATE VIEW v AS SELECT 1",
        "CREATE TABLE t (a) ; CREATE TABLE u (b)",
    };
    for (const char *statement : refused) {
        const TableDefinition table = ParseCreateTable(Q(statement));
        EXPECT_FALSE(table.valid) << statement;
        EXPECT_FALSE(table.error.isEmpty()) << statement;
        EXPECT_TRUE(table.columns.isEmpty()) << statement;
    }
}

TEST(ParseCreateTable, refuses_malformed_statements_as_sqlite_does)
{
    // Among them are a long s that matches STRICT only under Unicode case rules, a quoted "rowid"
    // where the keyword is needed, a table constraint before any column, and an empty CHECK.
    const char *const malformed[] = {
        "CREATE TABLE",
        "CREATE TABLE t",
        "CREATE TABLE t (a, b",
        "CREATE TABLE t (a))",
        "CREATE TABLE t (a CHECK (a > 0)",
        "CREATE TABLE t (a TEXT DEFAULT 'x)",
        "CREATE TABLE \"t (a)",
        "CREATE TABLE [t (a)",
        "CREATE TABLE t ()",
        "CREATE TABLE t (CHECK (1), PRIMARY KEY (a))",
        "CREATE TABLE t (a,)",
        "CREATE TABLE t (a) garbage",
        "CREATE TABLE t (a) ſtrict",
        "CREATE TABLE t (a PRIMARY KEY) WITHOUT \"rowid\"",
        "CREATE TABLE t (PRIMARY KEY (a), a)",
        "CREATE TABLE t (a DEFAULT)",
        "CREATE TABLE t (a CHECK ())",
        "CREATE TABLE t (a INT PRIMARY)",
        "CREATE TABLE t (a REFERENCES)",
        "CREATE TABLE t (a REFERENCES p ON DELETE EXPLODE)",
        "CREATE TABLE t (a, FOREIGN KEY (a) p(b))",
        "CREATE TABLE t (NOT NULL)",
        "CREATE TABLE t (a INT NOT NULL ON CONFLICT)",
    };
    // Each is refused with an error and without partial columns.
    for (const char *statement : malformed) {
        const TableDefinition table = ParseCreateTable(Q(statement));
        EXPECT_FALSE(table.valid) << statement;
        EXPECT_FALSE(table.error.isEmpty()) << statement;
        EXPECT_TRUE(table.columns.isEmpty()) << statement;
        // SQLite refuses each too, so none of them hides a valid table.
        EXPECT_NE(EngineTable().create(Q(statement)), QString()) << statement;
    }
}

TEST(ParseCreateTable, says_why_select_and_virtual_tables_are_not_read)
{
    const TableDefinition select = ParseCreateTable(Q("CREATE TABLE t AS SELECT 1 AS a"));
    EXPECT_FALSE(select.valid);
    // The error names the reason: AS SELECT here, then virtual, unbalanced and unterminated below.
    EXPECT_TRUE(select.error.contains(Q("AS SELECT"))) << select.error.toStdString();
    const TableDefinition virtualTable = ParseCreateTable(Q("CREATE VIRTUAL TABLE v USING fts5(a, b)"));
    EXPECT_FALSE(virtualTable.valid);
    EXPECT_TRUE(virtualTable.error.contains(Q("virtual"))) << virtualTable.error.toStdString();
    EXPECT_TRUE(ParseCreateTable(Q("CREATE TABLE t (a")).error.contains(Q("unbalanced")));
    EXPECT_TRUE(ParseCreateTable(Q("CREATE TABLE t (a '")).error.contains(Q("unterminated")));
}

TEST(ParseCreateTable, reads_very_wide_tables_and_very_long_checks)
{
    QString wide = Q("CREATE TABLE wide (");
    for (int i = 0; i < 10000; ++i)
        wide += QStringLiteral("c%1 INTEGER NOT NULL DEFAULT %1 CHECK (c%1 >= 0), ").arg(i);
    wide += Q("PRIMARY KEY (c9999, c0))");
    const TableDefinition table = ParseCreateTable(wide);
    ASSERT_TRUE(table.valid) << table.error.toStdString();
    ASSERT_EQ(table.columns.size(), 10000);
    EXPECT_EQ(table.columns[9999].name, Q("c9999"));
    EXPECT_EQ(table.columns[9999].checks, QStringList{Q("c9999 >= 0")});
    EXPECT_EQ(table.columns[9999].primaryKeyIndex, 1);
    EXPECT_EQ(table.columns[0].primaryKeyIndex, 2);

    QString expression = Q("x = 'a' ");
    // Grows the check past a million characters; each piece puts a comma and an open parenthesis
    // inside a string.
    while (expression.size() < 1000000)
        expression += Q("OR (x = 'b, (c' AND length(x) IN (1, 2)) ");
    const TableDefinition longCheck =
        ParseCreateTable(Q("CREATE TABLE t (x TEXT CHECK (") + expression.trimmed() + Q("))"));
    ASSERT_TRUE(longCheck.valid);
    EXPECT_EQ(longCheck.columns[0].checks, QStringList{expression.trimmed()});

    // 200000 nested parentheses must parse, and dropping the final ")" leaves them unbalanced,
    // which must be refused.
    const QString deep = Q("CREATE TABLE t (x CHECK (") + QString(200000, u'(') + Q("1") +
                         QString(200000, u')') + Q("))");
    EXPECT_TRUE(ParseCreateTable(deep).valid);
    EXPECT_FALSE(ParseCreateTable(deep.chopped(1)).valid);
}

// Where each part lies, so that a rebuild can edit the statement as written.
TEST(TableSqlParser, places_each_column_its_name_type_and_clauses_and_each_table_constraint)
{
    const QString sql = Q("CREATE TABLE t ( \"a b\" NUMERIC(10, 2) /* c */ CONSTRAINT nn NOT NULL DEFAULT (1) "
                          "REFERENCES p(id) ON DELETE CASCADE, g INTEGER GENERATED ALWAYS AS (1) STORED, n, "
                          "PRIMARY KEY (n) UNIQUE (g) ) STRICT");
    const TableDefinition table = ParseCreateTable(sql);
    ASSERT_TRUE(table.valid);
    // Spans are half-open: end is one past the last character.
    auto at = [&](TextSpan span) { return sql.mid(span.start, span.end - span.start); };
    // The body runs between the outer parentheses, spaces included.
    EXPECT_EQ(at(table.body), Q(" \"a b\" NUMERIC(10, 2) /* c */ CONSTRAINT nn NOT NULL DEFAULT (1) REFERENCES p(id) "
                                "ON DELETE CASCADE, g INTEGER GENERATED ALWAYS AS (1) STORED, n, PRIMARY KEY (n) UNIQUE (g) "));
    const ColumnDefinition &a = table.columns[0];
    EXPECT_EQ(at(a.span), Q("\"a b\" NUMERIC(10, 2) /* c */ CONSTRAINT nn NOT NULL DEFAULT (1) REFERENCES p(id) "
                            "ON DELETE CASCADE"));
    EXPECT_EQ(at(a.nameSpan), Q("\"a b\""));
    EXPECT_EQ(at(a.typeSpan), Q("NUMERIC(10, 2)"));
    EXPECT_EQ(a.clauseKinds,
              QList<ColumnClause>({ColumnClause::NotNull, ColumnClause::Default, ColumnClause::References}));
    QStringList clauses;
    for (const TextSpan &span : a.clauseSpans)
        clauses << at(span);
    EXPECT_EQ(clauses, QStringList({Q("CONSTRAINT nn NOT NULL"), Q("DEFAULT (1)"), Q("REFERENCES p(id) ON DELETE CASCADE")}));
    // clauseSpans cut the same texts as constraints, in the same order, and clauseKinds names each
    // one.
    EXPECT_EQ(clauses, a.constraints);
    EXPECT_EQ(at(table.columns[1].typeSpan), Q("INTEGER")) << "GENERATED ALWAYS is no part of the type";
    EXPECT_EQ(table.columns[1].clauseKinds, QList<ColumnClause>({ColumnClause::Generated}));
    const TextSpan none = table.columns[2].typeSpan;
    // A column without a type has an empty span placed at the end of its name, the point where a
    // type would go.
    EXPECT_EQ(none.start, none.end);
    EXPECT_EQ(none.start, table.columns[2].nameSpan.end);
    QStringList constraints;
    for (const TextSpan &span : table.tableConstraintSpans)
        constraints << at(span);
    // Table constraints without a comma between them still get separate spans.
    EXPECT_EQ(constraints, table.tableConstraints);
    EXPECT_EQ(constraints, QStringList({Q("PRIMARY KEY (n)"), Q("UNIQUE (g)")}));
}

} // namespace
