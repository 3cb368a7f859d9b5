/*
 * Checks how PlanTableChange turns edits to a table's field rows into either in-place ALTER TABLE
 * statements or a rebuild from an edited copy of the original CREATE TABLE text, and how a
 * finished plan prints itself as a script. Each case parses a CREATE TABLE statement, loads its
 * rows the way the designer does in RowsOf, applies one Change to those rows, and compares the
 * plan's kind, statements, rebuilt SQL and list of lost constraints or dependents. Further tests
 * cover EngineVersionNumber and the note helpers ColumnNotes and WithNote.
 */
#include "qstring_print.h"
#include "create_table_text.h"
#include "table_change_plan.h"
#include "table_sql_parser.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::tabledef;

namespace {

// The number EngineVersionNumber gives for "3.40.1", at or above both kRenameColumnVersion and
// kDropColumnVersion; cases that need the older paths pass 3024000 or 3034000, which fall just
// below those two thresholds.
constexpr int kNow = 3040001;

// The rows the designer loads for a table, read from its definition alone.
FieldRows RowsOf(const QString &sql)
{
    const TableDefinition definition = ParseCreateTable(sql);
    // Generated columns are skipped below, but ColumnNotes is indexed by column, so notes.value(i)
    // uses the column index i rather than the row count; value gives an empty note when the list
    // has no entry for i.
    const QStringList notes = ColumnNotes(sql, definition);
    FieldRows rows;
    for (int i = 0; i < definition.columns.size(); ++i) {
        const ColumnDefinition &column = definition.columns[i];
        if (column.generated)
            continue;
        QString type = column.type, length;
        // Splits a declared type at its first parenthesis, e.g. "NUMERIC(10, 2)" gives type
        // "NUMERIC" and length "10, 2" with its space kept; open > 0 leaves a type with no
        // parenthesis, or one starting with it, whole.
        const qsizetype open = type.indexOf(u'(');
        if (open > 0) {
            length = type.mid(open + 1, type.indexOf(u')') - open - 1);
            type = type.left(open).trimmed();
        }
        FieldRow row;
        // Cells go in the order name, not-null mark, key mark, type, length, default, checks
        // joined with AND, note; unset marks are empty here, while the Add rows below spell them "
        // ".
        row.cells = {column.name, column.notNull ? "*" : "", column.primaryKeyIndex > 0 ? "*" : "", type, length,
                     column.defaultText, column.checks.join(QStringLiteral(" AND ")), notes.value(i)};
        // readCells keeps the loaded values and oldName marks the row as an existing column, so
        // the planner can tell an edit or a rename from a new row; NewRow sets neither.
        row.readCells = row.cells;
        row.hasOldName = true;
        row.oldName = column.name;
        // A read default is recorded only when the column declares one, so no default and an empty
        // one look the same.
        row.hasReadDefault = !column.defaultText.isEmpty();
        row.readDefault = column.defaultText;
        row.keyOrder = column.primaryKeyIndex;
        rows << row;
    }
    return rows;
}

// A row the user added: with no old name or read cells the planner has to treat it as a new
// column.
FieldRow NewRow(const QStringList &cells)
{
    FieldRow row;
    row.cells = cells;
    return row;
}

// Matches names exactly; on a miss it records a test failure and returns 0, so the case goes on
// against the first row instead of indexing out of range.
int IndexOf(const FieldRows &rows, const char *name)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].cell(kName) == QLatin1String(name))
            return i;
    }
    ADD_FAILURE() << "no field " << name;
    return 0;
}

using Change = std::function<void(FieldRows &)>;

// Each helper captures its arguments by value and returns a Change that edits the rows later, so a
// case can name its edit before the rows are loaded.
Change Rename(const char *from, const char *to)
{
    return [=](FieldRows &rows) { rows[IndexOf(rows, from)].cells[kName] = QString::fromUtf8(to); };
}
Change Drop(const char *name)
{
    return [=](FieldRows &rows) { rows.removeAt(IndexOf(rows, name)); };
}
Change Add(const QStringList &cells)
{
    return [=](FieldRows &rows) { rows << NewRow(cells); };
}
Change Set(const char *name, int column, const char *text)
{
    return [=](FieldRows &rows) { rows[IndexOf(rows, name)].cells[column] = QString::fromUtf8(text); };
}
Change MoveUp(const char *name)
{
    return [=](FieldRows &rows) {
        // The named row must not be first, since it is swapped with the row at i - 1.
        const int i = IndexOf(rows, name);
        rows.swapItemsAt(i, i - 1);
    };
}

// Covers a column-level foreign key, UNIQUE with a collation, a CHECK followed by a default, a
// note after a comma and a last column with no comma, so edits have to keep commas and notes in
// place.
const QString kShop = QStringLiteral("CREATE TABLE t (\n"
                                     "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                     "  p INTEGER REFERENCES parent(id) ON DELETE CASCADE, -- the parent\n"
                                     "  code CHAR(2) UNIQUE COLLATE NOCASE,\n"
                                     "  amount NUMERIC(10, 2) CHECK (amount > 0) DEFAULT 0,\n"
                                     "  note TEXT\n"
                                     ")");
// Key, UNIQUE and both foreign keys sit at table level; one references another table's a and one
// references pairs itself, so a rename of a must touch only the second.
const QString kPairs = QStringLiteral(
    "CREATE TABLE pairs (a INTEGER, b TEXT, c TEXT, n INTEGER CHECK (n > a), PRIMARY KEY (a, b), UNIQUE (b, c), "
    "FOREIGN KEY (c) REFERENCES other(a), FOREIGN KEY (n) REFERENCES pairs(a))");
// Mixes a virtual and a stored generated column with WITHOUT ROWID and STRICT; RowsOf leaves both
// generated columns out of the rows the change sees.
const QString kGenerated = QStringLiteral("CREATE TABLE g (k TEXT PRIMARY KEY, a INTEGER, v INTEGER AS (a * 2), "
                                          "s INTEGER GENERATED ALWAYS AS (a + 1) STORED, note TEXT) WITHOUT ROWID, STRICT");

QString Replaced(const QString &text, const char *from, const char *to)
{
    QString result = text;
    // Expects the fragment to occur, so a mistyped expectation fails loudly instead of quietly
    // comparing against the unchanged text; replace then swaps every occurrence.
    EXPECT_TRUE(result.contains(QString::fromUtf8(from))) << from;
    return result.replace(QString::fromUtf8(from), QString::fromUtf8(to));
}

// One scenario: the SQL to start from, the edit, the engine version to plan for, and the expected
// kind, in-place statements, rebuilt CREATE TABLE and descriptions of what the change loses.
struct PlanCase {
    const char *what;
    QString sql;
    Change change;
    int version;
    TableChangePlan::Kind kind;
    QStringList statements;
    QString createSql; // the rebuild's CREATE TABLE; not checked when empty
    QStringList lost;
};

TEST(TableChangePlan, changes_in_place_what_the_engine_can_and_edits_the_original_for_a_rebuild)
{
    using K = TableChangePlan;
    // In-place cases also carry a createSql, as "a column added" shows: the original text edited
    // the way the ALTER statements would change it.
    const PlanCase cases[] = {
        {"nothing changed", kShop, [](FieldRows &) {}, kNow, K::kNothing, {}, kShop, {}},
        {"a column added", kShop, Add({"extra", " ", " ", "INTEGER", " ", "7", "", ""}), kNow, K::kInPlace,
         {"ALTER TABLE t ADD COLUMN extra INTEGER DEFAULT(7)"},
         Replaced(kShop, "note TEXT\n", "note TEXT,\n  extra INTEGER DEFAULT(7)\n"), {}},
        {"a NOT NULL column with a default", kShop, Add({"flag", "*", " ", "TEXT", " ", "y", "", ""}), kNow,
         K::kInPlace, {"ALTER TABLE t ADD COLUMN flag TEXT NOT NULL DEFAULT('y')"}, {}, {}},
        {"a NOT NULL column without a default", kShop, Add({"flag", "*", " ", "TEXT", " ", "", "", ""}), kNow,
         K::kRebuild, {}, Replaced(kShop, "note TEXT\n", "note TEXT,\n  flag TEXT NOT NULL\n"), {}},
        {"a column with a signed default in parentheses", kShop, Add({"extra", " ", " ", "INTEGER", " ", "((-7))", "", ""}),
         kNow, K::kInPlace, {"ALTER TABLE t ADD COLUMN extra INTEGER DEFAULT(((-7)))"}, {}, {}},
        {"a column with an expression default", kShop, Add({"extra", " ", " ", "INTEGER", " ", "(1 + 2)", "", ""}),
         kNow, K::kRebuild, {}, {}, {}},
        {"a column with a time default", kShop, Add({"at", " ", " ", "DATETIME", " ", "CURRENT_TIMESTAMP", "", ""}),
         kNow, K::kRebuild, {}, {}, {}},
        {"a column with a note", kShop, Add({"extra", " ", " ", "INTEGER", " ", "", "", "what for"}), kNow,
         K::kRebuild, {}, Replaced(kShop, "note TEXT\n", "note TEXT,\n  extra INTEGER -- what for\n"), {}},
        {"a key column added", QStringLiteral("CREATE TABLE k (a TEXT)"), Add({"id", "*", "*", "INTEGER", " ", "", "", ""}),
         kNow, K::kRebuild, {}, QStringLiteral("CREATE TABLE k (a TEXT, id INTEGER NOT NULL PRIMARY KEY)"), {}},
        {"a column renamed", kShop, Rename("note", "remark"), kNow, K::kInPlace,
         {"ALTER TABLE t RENAME COLUMN note TO remark"}, {}, {}},
        {"a column renamed before 3.25", kShop, Rename("note", "remark"), 3024000, K::kRebuild, {},
         Replaced(kShop, "note TEXT", "remark TEXT"), {}},
        {"a column dropped", kShop, Drop("note"), kNow, K::kInPlace, {"ALTER TABLE t DROP COLUMN note"}, {}, {}},
        {"a column with a foreign key dropped", kShop, Drop("p"), kNow, K::kRebuild, {},
         Replaced(kShop, "  p INTEGER REFERENCES parent(id) ON DELETE CASCADE, -- the parent\n", ""), {}},
        {"a column dropped before 3.35", kShop, Drop("note"), 3034000, K::kRebuild, {},
         Replaced(kShop, " DEFAULT 0,\n  note TEXT\n", " DEFAULT 0\n"), {}},
        {"a UNIQUE column dropped", kShop, Drop("code"), kNow, K::kRebuild, {},
         Replaced(kShop, "  code CHAR(2) UNIQUE COLLATE NOCASE,\n", ""), {}},
        {"a type changed", kShop, Set("note", kType, "BLOB"), kNow, K::kRebuild, {},
         Replaced(kShop, "note TEXT", "note BLOB"), {}},
        {"a length changed", kShop, Set("amount", kLength, "12,3"), kNow, K::kRebuild, {},
         Replaced(kShop, "NUMERIC(10, 2)", "NUMERIC(12,3)"), {}},
        {"a length given back as the dialog writes it", kShop, Set("amount", kLength, "10,2"), kNow, K::kNothing, {},
         kShop, {}},
        {"a default changed", kShop, Set("amount", kDefault, "1"), kNow, K::kRebuild, {},
         Replaced(kShop, "CHECK (amount > 0) DEFAULT 0", "CHECK (amount > 0) DEFAULT(1)"), {}},
        {"NOT NULL set", kShop, Set("note", kNotNull, "*"), kNow, K::kRebuild, {},
         Replaced(kShop, "note TEXT", "note TEXT NOT NULL"), {}},
        {"a note changed", kShop, Set("note", kNote, "remarks"), kNow, K::kRebuild, {},
         Replaced(kShop, "note TEXT\n", "note TEXT -- remarks\n"), {}},
        {"a column moved: its note follows it", kShop, MoveUp("code"), kNow, K::kRebuild, {},
         QStringLiteral("CREATE TABLE t (\n"
                        "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                        "  code CHAR(2) UNIQUE COLLATE NOCASE,\n"
                        "  p INTEGER REFERENCES parent(id) ON DELETE CASCADE, -- the parent\n"
                        "  amount NUMERIC(10, 2) CHECK (amount > 0) DEFAULT 0,\n"
                        "  note TEXT\n"
                        ")"),
         {}},
        {"renamed inside every constraint but another table's columns", kPairs, Rename("a", "x"), 3024000, K::kRebuild,
         {},
         QStringLiteral("CREATE TABLE pairs (x INTEGER, b TEXT, c TEXT, n INTEGER CHECK (n > x), PRIMARY KEY (x, b), "
                        "UNIQUE (b, c), FOREIGN KEY (c) REFERENCES other(a), FOREIGN KEY (n) REFERENCES pairs(x))"),
         {}},
        {"a column in table constraints dropped", kPairs, Drop("c"), kNow, K::kRebuild, {},
         QStringLiteral("CREATE TABLE pairs (a INTEGER, b TEXT, n INTEGER CHECK (n > a), PRIMARY KEY (a, b), "
                        "FOREIGN KEY (n) REFERENCES pairs(a))"),
         {"table constraint: UNIQUE (b, c)", "table constraint: FOREIGN KEY (c) REFERENCES other(a)"}},
        {"a key column named by a CHECK dropped", kPairs, Drop("a"), kNow, K::kRebuild, {},
         QStringLiteral("CREATE TABLE pairs (b TEXT, c TEXT, n INTEGER, UNIQUE (b, c), FOREIGN KEY (c) REFERENCES other(a))"),
         {"n CHECK (n > a)", "table constraint: PRIMARY KEY (a, b)",
          "table constraint: FOREIGN KEY (n) REFERENCES pairs(a)"}},
        {"renamed inside generated columns", kGenerated, Rename("a", "b"), 3024000, K::kRebuild, {},
         QStringLiteral("CREATE TABLE g (k TEXT PRIMARY KEY, b INTEGER, v INTEGER AS (b * 2), "
                        "s INTEGER GENERATED ALWAYS AS (b + 1) STORED, note TEXT) WITHOUT ROWID, STRICT"),
         {}},
        {"generated columns follow their column", kGenerated, MoveUp("note"), kNow, K::kRebuild, {},
         QStringLiteral("CREATE TABLE g (k TEXT PRIMARY KEY, note TEXT, a INTEGER, v INTEGER AS (a * 2), "
                        "s INTEGER GENERATED ALWAYS AS (a + 1) STORED) WITHOUT ROWID, STRICT"),
         {}},
        {"a column the generated ones compute from dropped", kGenerated, Drop("a"), kNow, K::kRebuild, {},
         QStringLiteral("CREATE TABLE g (k TEXT PRIMARY KEY, note TEXT) WITHOUT ROWID, STRICT"),
         {"generated column v", "generated column s"}},
        {"a generated column first stays first", QStringLiteral("CREATE TABLE f (g AS (1), a)"),
         [](FieldRows &rows) {
             // The new row goes to the end and is moved above a, so the rows read b, a, while g,
             // which is not among the rows, stays first; b's note puts its comma before "-- new".
             Add({"b", " ", " ", "TEXT", " ", "", "", "new"})(rows);
             MoveUp("b")(rows);
         },
         kNow, K::kRebuild, {}, QStringLiteral("CREATE TABLE f (g AS (1), b TEXT, -- new\n a)"), {}},
        {"a column added to a table with generated ones", kGenerated, Add({"z", " ", " ", "INTEGER", " ", "", "", ""}),
         kNow, K::kInPlace, {"ALTER TABLE g ADD COLUMN z INTEGER"}, {}, {}},
        {"several changes at once", kShop,
         [](FieldRows &rows) {
             // The expected statements follow the same rename, drop, add order.
             Rename("note", "remark")(rows);
             Drop("amount")(rows);
             Add({"extra", " ", " ", "INTEGER", " ", "", "", ""})(rows);
         },
         kNow, K::kInPlace,
         {"ALTER TABLE t RENAME COLUMN note TO remark", "ALTER TABLE t DROP COLUMN amount",
          "ALTER TABLE t ADD COLUMN extra INTEGER"},
         {}, {}},
        {"a column renamed and given a note: rebuilt under its old name, renamed after", kShop,
         [](FieldRows &rows) {
             // The note forces a rebuild, which still writes the column under its old name, so the
             // rename stays as a statement run after it.
             Rename("note", "remark")(rows);
             Set("remark", kNote, "why")(rows);
         },
         kNow, K::kRebuild, {"ALTER TABLE t RENAME COLUMN note TO remark"},
         Replaced(kShop, "note TEXT\n", "note TEXT -- why\n"), {}},
        {"a column named like a type dropped: a CAST to that type stays", 
         QStringLiteral("CREATE TABLE c (\"text\" TEXT, x INT CHECK (CAST(x AS TEXT) <> ''))"), Drop("text"), kNow,
         K::kInPlace, {"ALTER TABLE c DROP COLUMN text"}, {}, {}},
        {"a column named like a type renamed: a CAST to that type stays",
         QStringLiteral("CREATE TABLE c (\"text\" TEXT, x INT CHECK (CAST(x AS TEXT) <> ''))"), Rename("text", "body"),
         3024000, K::kRebuild, {}, QStringLiteral("CREATE TABLE c (body TEXT, x INT CHECK (CAST(x AS TEXT) <> ''))"), {}},
        {"swapped names", kPairs,
         [](FieldRows &rows) {
             // After the first rename two rows are called c and IndexOf would find row 1 again, so
             // row 2, the original c, is renamed by index; the swap must reach the key, the UNIQUE
             // and the foreign key.
             Rename("b", "c")(rows);
             rows[2].cells[kName] = QStringLiteral("b");
         },
         kNow, K::kRebuild, {},
         QStringLiteral("CREATE TABLE pairs (a INTEGER, c TEXT, b TEXT, n INTEGER CHECK (n > a), PRIMARY KEY (a, c), "
                        "UNIQUE (c, b), FOREIGN KEY (b) REFERENCES other(a), FOREIGN KEY (n) REFERENCES pairs(a))"),
         {}},
    };
    for (const PlanCase &c : cases) {
        SCOPED_TRACE(c.what);
        TableChangeInput input;
        input.table = ParseCreateTable(c.sql).name;
        input.createSql = c.sql;
        input.rows = RowsOf(c.sql);
        input.engineVersion = c.version;
        // The change runs after RowsOf, so readCells and oldName still describe the table as
        // parsed.
        c.change(input.rows);
        const TableChangePlan plan = PlanTableChange(input);
        EXPECT_EQ(plan.kind, c.kind);
        EXPECT_EQ(plan.statements, c.statements);
        // An empty createSql only skips this comparison; the validity check below runs for every
        // case.
        if (!c.createSql.isEmpty()) {
            EXPECT_EQ(plan.createSql, c.createSql);
        }
        EXPECT_EQ(plan.lost, c.lost);
        // Every plan, in place or not and even when nothing changed, must carry a createSql that
        // ParseCreateTable accepts.
        EXPECT_TRUE(ParseCreateTable(plan.createSql).valid) << plan.createSql.toStdString();
    }
}

// Drops name from a table whose captured dependents hold two indexes and three triggers; each
// statement naming the column, whether in its column list, a WHERE clause, NEW.name or an UPDATE
// OF list, is listed as lost and left out, while priced, naming only price, is kept.
TEST(TableChangePlan, indexes_and_triggers_on_a_dropped_column_are_named_and_left_out_of_the_dependents)
{
    TableChangeInput input;
    input.table = QStringLiteral("items");
    input.createSql = QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, price REAL)");
    const QString priced = QStringLiteral("CREATE TRIGGER priced AFTER UPDATE OF price ON items BEGIN SELECT 1; END;");
    input.dependents = {"/* indexes */", "CREATE INDEX items_by_name ON items (name);",
                        "CREATE INDEX IF NOT EXISTS items_by_price ON items (price) WHERE name IS NOT NULL;", "",
                        "/* triggers */",
                        "CREATE TRIGGER named BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'x') WHERE NEW.name IS NULL; END;",
                        "", "CREATE TRIGGER \"of name\" AFTER UPDATE OF price, name ON items BEGIN SELECT 1; END;", "",
                        priced, ""};
    input.rows = RowsOf(input.createSql);
    input.engineVersion = kNow;
    // Row 1 is name, so this drops that column.
    input.rows.removeAt(1);
    const TableChangePlan plan = PlanTableChange(input);
    EXPECT_EQ(plan.kind, TableChangePlan::kRebuild);
    // Each lost dependent is described as "index" or "trigger" plus its name as written, quotes
    // included.
    EXPECT_EQ(plan.lost, QStringList({"index items_by_name", "index items_by_price", "trigger named", "trigger \"of name\""}));
    EXPECT_EQ(plan.dependents, QStringLiteral("/* indexes */\r\n\r\n/* triggers */\r\n") + priced + "\r\n");

    // Reloads the rows and renames name to title instead: the engine can rename in place, and the
    // dependents text is rewritten to the new name.
    input.rows = RowsOf(input.createSql);
    input.rows[1].cells[kName] = QStringLiteral("title");
    const TableChangePlan renamed = PlanTableChange(input);
    EXPECT_EQ(renamed.kind, TableChangePlan::kInPlace);
    EXPECT_TRUE(renamed.lost.isEmpty());
    EXPECT_TRUE(renamed.dependents.contains(QLatin1String("ON items (title);"))) << renamed.dependents.toStdString();

    // Edited dependents have to be re-created, so the plan rebuilds even though the rename alone
    // could run in place.
    input.dependentsEdited = true;
    EXPECT_EQ(PlanTableChange(input).kind, TableChangePlan::kRebuild) << "edited dependents are re-created";
    // The page showed them under the old names, which the rebuild keeps until the renames after it.
    const TableChangePlan edited = PlanTableChange(input);
    EXPECT_EQ(edited.statements, QStringList("ALTER TABLE items RENAME COLUMN name TO title"));
    EXPECT_EQ(edited.nameMap, QStringList({"id=id", "name=name", "price=price"}));
}

TEST(TableChangePlan, shows_the_statements_it_runs)
{
    // An in-place plan prints a header and each statement ending in ";" and CRLF, leaving
    // createSql out; a rebuild prints the CREATE TABLE and adds the rename header only when there
    // are statements.
    TableChangePlan plan;
    plan.kind = TableChangePlan::kInPlace;
    plan.statements = {"ALTER TABLE t ADD COLUMN a", "ALTER TABLE t DROP COLUMN b"};
    plan.createSql = QStringLiteral("CREATE TABLE t (a)");
    EXPECT_EQ(plan.script(), QStringLiteral("/* change the table in place */\r\nALTER TABLE t ADD COLUMN a;\r\n"
                                            "ALTER TABLE t DROP COLUMN b;\r\n"));
    plan.kind = TableChangePlan::kRebuild;
    plan.statements = {"ALTER TABLE t RENAME COLUMN b TO c"};
    EXPECT_EQ(plan.script(), QStringLiteral("/* create table SQL */\r\nCREATE TABLE t (a);\r\n"
                                            "/* then the columns are renamed in place */\r\n"
                                            "ALTER TABLE t RENAME COLUMN b TO c;\r\n"));
    plan.statements.clear();
    EXPECT_EQ(plan.script(), QStringLiteral("/* create table SQL */\r\nCREATE TABLE t (a);\r\n"));
}

TEST(TableChangePlan, reads_the_engine_version_as_a_number)
{
    EXPECT_EQ(EngineVersionNumber(QStringLiteral("3.40.1")), 3040001);
    EXPECT_EQ(EngineVersionNumber(QStringLiteral("3.25.0")), kRenameColumnVersion);
    EXPECT_EQ(EngineVersionNumber(QStringLiteral("3.35")), kDropColumnVersion);
    EXPECT_EQ(EngineVersionNumber(QStringLiteral("3.8.11.1")), 3008011);
    EXPECT_EQ(EngineVersionNumber(QString()), 0);
    EXPECT_EQ(EngineVersionNumber(QStringLiteral("three")), 0);
}

TEST(CreateTableText, reads_each_columns_note_and_puts_it_back_after_its_comma)
{
    // ColumnNotes takes only "--" comments after a column, so b's block comment yields an empty
    // note.
    const QString sql = QStringLiteral("CREATE TABLE t (\r\n  a INTEGER, -- first\r\n  b TEXT /* kept */,\r\n"
                                       "  c REAL -- last\r\n)");
    const TableDefinition definition = ParseCreateTable(sql);
    EXPECT_EQ(ColumnNotes(sql, definition), QStringList({"first", "", "last"}));
    // WithNote puts " -- note" right after the comma, then the line ending, then the rest of the
    // separator: ",\r\n  " becomes ", -- n\r\n  " and ", " becomes ", -- n\n ".
    EXPECT_EQ(WithNote(QStringLiteral(",\r\n  "), QStringLiteral("n"), QStringLiteral("\r\n")),
              QStringLiteral(", -- n\r\n  "));
    EXPECT_EQ(WithNote(QStringLiteral(", "), QStringLiteral("n"), QStringLiteral("\n")), QStringLiteral(", -- n\n "));
    // With no separator the note still ends with the line ending, and a newline inside it becomes
    // a space.
    EXPECT_EQ(WithNote(QString(), QStringLiteral("two\nlines"), QStringLiteral("\n")), QStringLiteral(" -- two lines\n"))
        << "a note never ends its comment early";
}

} // namespace
