// Schemas with more than a model holds: reading finishes, says what it left
// out, and the model's script still runs.
#include "model.h"
#include "model_file.h"
#include "model_from_database.h"
#include "schema_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly::test {
namespace {

const char kAwkward[] = R"(
CREATE TABLE gone (id INTEGER PRIMARY KEY);
CREATE VIEW v_broken AS SELECT id FROM gone;
DROP TABLE gone;
CREATE TABLE kv (k TEXT PRIMARY KEY, v BLOB) WITHOUT ROWID;
CREATE TABLE box (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  w REAL, h REAL,
  area REAL GENERATED ALWAYS AS (w * h) STORED,
  half AS (w / 2),
  label TEXT COLLATE NOCASE DEFAULT (upper('x')),
  CHECK (w > 0)
);
CREATE VIEW v_good AS SELECT id, area FROM box;
CREATE TABLE pair (a INTEGER, b INTEGER, note TEXT, PRIMARY KEY (a, b));
CREATE TABLE uses_pair (
  id INTEGER PRIMARY KEY,
  pa INTEGER, pb INTEGER,
  lost INTEGER REFERENCES nowhere(id),
  FOREIGN KEY (pa, pb) REFERENCES pair (a, b) ON DELETE CASCADE
);
CREATE INDEX ix_expr ON box (w + h);
CREATE INDEX ix_partial ON box (w) WHERE w > 1;
CREATE INDEX ix_desc ON box (h DESC);
CREATE INDEX ix_generated ON box (area);
CREATE TRIGGER box_touch AFTER UPDATE ON box BEGIN SELECT 1; END;
CREATE VIRTUAL TABLE docs USING fts5(body);
CREATE TABLE typed (id INTEGER PRIMARY KEY, v TEXT) STRICT;
)";

QStringList Names(const Tmodel &model)
{
    QStringList names;
    for (const auto &table : model.tables())
        names << table->name;
    return names;
}

const Tfield_def *Field(const Tmodel &model, const QString &table, const QString &field)
{
    for (const auto &candidate : model.tables()) {
        if (candidate->name != table)
            continue;
        for (const Tfield_def &def : candidate->fields) {
            if (def.item.Name == field)
                return &def;
        }
    }
    return nullptr;
}

class AwkwardSchema : public testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    Tmodel model;
};

TEST_F(AwkwardSchema, what_the_model_cannot_hold_is_named_in_the_notes_and_the_rest_is_read)
{
    const QString database = path(QStringLiteral("awkward.db3"));
    // The fixture's Exec is treated as succeeding only when it returns an empty string, so any
    // text it returns fails the test before the model is read.
    ASSERT_EQ(Exec(database, QString::fromLatin1(kAwkward)), QString());
    // The model is read into the fixture's empty Tmodel, so everything checked below comes from
    // this one database.
    const ModelFromDatabaseResult result = ReadModelFromDatabase(database, EngineLibrary(), model);
    ASSERT_TRUE(result.read) << result.error.toStdString();

    // Neither the engine's own tables nor the full-text index's tables.
    EXPECT_EQ(Names(model), QStringList({"kv", "box", "pair", "uses_pair", "typed"}));
    // Joined only so a failing expectation can print every note the reader produced, one per line.
    const QString notes = result.notes.join(u'\n');
    const QStringList expectedLines = {
        "Triggers left out: box_touch",
        "Virtual tables left out: docs",
        "Views left out: v_good",
        "Views that no longer compile left out: v_broken",
        "WITHOUT ROWID tables made ordinary tables: kv",
        "STRICT tables made ordinary tables: typed",
        "Table CHECK constraints left out: box",
        "AUTOINCREMENT left out: box.id",
        "Generated columns made plain columns: box.area, box.half",
        "Defaults the model cannot hold left out: box.label",
        "Collations left out: box.label",
        "Indexes on expressions left out: box.ix_expr",
        "Partial indexes made full indexes: box.ix_partial",
        "Descending index columns made ascending: box.ix_desc",
        "Composite primary keys made unique indexes: pair",
        "Foreign keys to tables not in the model left out: uses_pair -> nowhere",
        "Foreign key rules NO ACTION and RESTRICT made \"raise exception\": uses_pair -> pair",
    };
    // Every expected note must be present, and the size check after the loop adds that no other
    // note appears, because the expected lines are all different.
    for (const QString &line : expectedLines)
        EXPECT_TRUE(result.notes.contains(line)) << line.toStdString() << " in\n" << notes.toStdString();
    EXPECT_EQ(result.notes.size(), expectedLines.size()) << notes.toStdString();

    // Field returns a pointer into the model's own field list, so it stays valid only while the
    // box table and its fields are left unchanged.
    const Tfield_def *area = Field(model, QStringLiteral("box"), QStringLiteral("area"));
    ASSERT_NE(area, nullptr);
    // The generated column keeps its expression in its note and its declared REAL type, while its
    // GENERATED clause is dropped.
    EXPECT_EQ(area->item.Note, QStringLiteral("generated: w * h"));
    EXPECT_EQ(area->item.FieldType, QStringLiteral("REAL"));
    // The two-field foreign key becomes one link per field pair. The first rule is the update rule
    // and the second the delete rule, so ON DELETE CASCADE with no ON UPDATE gives "RESTRICT
    // CASCADE". The column referring to the table nowhere gives no link at all.
    EXPECT_EQ(ModelLinks(model), QStringList({"uses_pair(pa)->pair(a) RESTRICT CASCADE",
                                              "uses_pair(pb)->pair(b) RESTRICT CASCADE"}));

    // The script of such a model runs, and what it keeps is there.
    const QString created = path(QStringLiteral("created.db3"));
    // CreateFromModel also signals success with an empty string; any text it returns is the error
    // to show.
    EXPECT_EQ(CreateFromModel(model, created), QString());
    const SchemaSnapshot snapshot = Snapshot(created);
    // These checks show the script keeps what the notes did not drop: the virtual column half is
    // still a column, pair's key columns are still indexed together, and the indexes on area and w
    // survive.
    EXPECT_TRUE(snapshot.columns.contains(QStringLiteral("box.half||0||0")));
    EXPECT_TRUE(snapshot.indexes.contains(QStringLiteral("pair|1|a,b")));
    EXPECT_TRUE(snapshot.indexes.contains(QStringLiteral("box|0|area")));
    EXPECT_TRUE(snapshot.indexes.contains(QStringLiteral("box|0|w")));
}

TEST_F(AwkwardSchema, five_hundred_tables_are_read_placed_apart_and_linked)
{
    const QString database = path(QStringLiteral("big.db3"));
    QString sql = QStringLiteral("BEGIN;");
    // Each table t1 to t499 refers to the one before it, and every table gets one index on name.
    // The statements sit between BEGIN and COMMIT, so the 500 tables are created in a single
    // transaction.
    for (int i = 0; i < 500; ++i) {
        sql += QStringLiteral("CREATE TABLE t%1 (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, ").arg(i);
        sql += i == 0 ? QStringLiteral("parent INTEGER);")
                      : QStringLiteral("parent INTEGER REFERENCES t%1(id) ON DELETE CASCADE);").arg(i - 1);
        sql += QStringLiteral("CREATE INDEX ix_t%1 ON t%1 (name);").arg(i);
    }
    ASSERT_EQ(Exec(database, sql + QStringLiteral("COMMIT;")), QString());

    const ModelFromDatabaseResult result = ReadModelFromDatabase(database, EngineLibrary(), model);
    ASSERT_TRUE(result.read) << result.error.toStdString();
    // Only t0 has no reference, so there are 499 links. The note names the first six pairs and
    // counts the rest: 499 - 6 = 493.
    EXPECT_EQ(result.notes, QStringList({"Foreign key rules NO ACTION and RESTRICT made \"raise exception\": "
                                         "t1 -> t0, t2 -> t1, t3 -> t2, t4 -> t3, t5 -> t4, t6 -> t5 and 493 more"}));
    ASSERT_EQ(model.tables().size(), 500u);
    EXPECT_EQ(model.links().items().size(), 499u);
    // The loop compares every pair of tables once, 500 * 499 / 2 = 124750 checks. Two boxes are
    // apart when one lies wholly left of, right of, above or below the other, so edges may touch
    // but areas may not overlap.
    for (size_t i = 0; i < model.tables().size(); ++i) {
        const Ttable &a = *model.tables()[i];
        ASSERT_EQ(a.indexes.size(), 1u);
        for (size_t j = i + 1; j < model.tables().size(); ++j) {
            const Ttable &b = *model.tables()[j];
            ASSERT_TRUE(a.left + a.width <= b.left || b.left + b.width <= a.left || a.top + a.height <= b.top
                        || b.top + b.height <= a.top)
                << a.name.toStdString() << " overlaps " << b.name.toStdString();
        }
    }
    EXPECT_EQ(CreateFromModel(model, path(QStringLiteral("created.db3"))), QString());
}

TEST_F(AwkwardSchema, a_file_that_cannot_be_read_gives_an_error_and_leaves_the_model_as_it_was)
{
    const QString text = path(QStringLiteral("text.db3"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' give a file that exists and has content but does not hold a database the
    // engine can open.
    file.write(QByteArray(4096, 'x'));
    file.close();
    const QString good = path(QStringLiteral("good.db3"));
    ASSERT_EQ(Exec(good, QStringLiteral("CREATE TABLE t (id INTEGER);")), QString());
    // A directory named like a database file, so the path exists but is not a file.
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.db3"));

    // The model gets a table and a database name before the reads. Comparing its ModelBytes before
    // and after each read shows that a failed read changes nothing in the model.
    auto table = std::make_unique<Ttable>();
    table->id = model.newId();
    table->name = QStringLiteral("KEEP");
    model.addTable(std::move(table));
    model.setDatabaseName(QStringLiteral("kept"));
    const QByteArray before = ModelBytes(model);

    // Each case must fail: a missing file, a directory, an empty path, a file that is not a
    // database, and a good database paired with an engine library path where no file exists.
    const std::pair<QString, QString> cases[] = {
        {path(QStringLiteral("missing.db3")), EngineLibrary()},
        {path(QStringLiteral("folder.db3")), EngineLibrary()},
        {QString(), EngineLibrary()},
        {text, EngineLibrary()},
        {good, path(QStringLiteral("no-engine.so"))},
    };
    for (const auto &[database, engine] : cases) {
        SCOPED_TRACE(database.toStdString() + " with " + engine.toStdString());
        const ModelFromDatabaseResult result = ReadModelFromDatabase(database, engine, model);
        EXPECT_FALSE(result.read);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(ModelBytes(model), before);
    }
    // A failed read must not leave behind a file at the path it was given, even though opening a
    // database often creates a missing file.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing.db3"))));
}

} // namespace
} // namespace tessaly::test
