// A model read from a database, turned into a script and a new database,
// gives back the tables, columns, indexes and references of the original.
#include "model.h"
#include "model_from_database.h"
#include "schema_fixture.h"
#include "script_gen.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly::test {
namespace {

// Every kind of column, key, default, CHECK, index and reference the model holds.
const char kEveryKind[] = R"(
CREATE TABLE customers (
  id INTEGER PRIMARY KEY,
  code VARCHAR(12) NOT NULL UNIQUE,
  name VARCHAR(80) NOT NULL DEFAULT 'nobody',
  note TEXT DEFAULT 'it''s',
  rating REAL DEFAULT 2.5,
  balance NUMERIC(10,2) NOT NULL DEFAULT 0 CHECK (balance >= 0),
  born DATE,
  seen DATETIME,
  photo BLOB,
  plain,
  flag INTEGER DEFAULT -1 CHECK (flag IN (-1, 0, 1)),
  "größe" FLOAT,
  parent_id INTEGER REFERENCES customers(id) ON DELETE SET NULL
);
CREATE TABLE products (
  sku TEXT PRIMARY KEY,
  title VARCHAR(40),
  price NUMERIC(8,3) CHECK (price > 0) CHECK (price < 1000),
  UNIQUE (title, price)
);
CREATE TABLE orders (
  id INTEGER PRIMARY KEY,
  customer_id INTEGER NOT NULL REFERENCES customers(id) ON DELETE CASCADE ON UPDATE CASCADE,
  placed DATE DEFAULT '2024-01-01',
  status INTEGER DEFAULT 0
);
CREATE TABLE order_lines (
  id INTEGER PRIMARY KEY,
  order_id INTEGER REFERENCES orders ON DELETE RESTRICT,
  sku TEXT DEFAULT 'none' REFERENCES products(sku) ON DELETE SET DEFAULT ON UPDATE SET NULL,
  amount INTEGER NOT NULL DEFAULT 1,
  customer_code VARCHAR(12),
  FOREIGN KEY (customer_code) REFERENCES customers(code) ON DELETE SET NULL ON UPDATE NO ACTION
);
CREATE TABLE "odd ""name""" ("first col" TEXT, "2nd" INTEGER, ref INTEGER REFERENCES orders(id));
CREATE INDEX ix_orders_placed ON orders (placed, status);
CREATE UNIQUE INDEX ux_lines ON order_lines (order_id, sku);
CREATE INDEX "by name" ON customers (name);
CREATE INDEX "odd index" ON "odd ""name""" ("2nd", "first col");
)";

// Seed rows for the row cases: Bob's parent is Ann, product 'none' exists so SET DEFAULT on
// order_lines.sku has a target, and the single order line refers to order 2, product p1 and
// customer C1.
const char kRows[] = R"(
INSERT INTO customers (id, code, name, balance, parent_id) VALUES (1, 'C1', 'Ann', 0, NULL), (2, 'C2', 'Bob', 0, 1);
INSERT INTO products (sku, title, price) VALUES ('none', '-', 1), ('p1', 'Pen', 2);
INSERT INTO orders (id, customer_id) VALUES (1, 1), (2, 2);
INSERT INTO order_lines (id, order_id, sku, customer_code) VALUES (1, 2, 'p1', 'C1');
)";

class ModelRoundTrip : public testing::Test {
protected:
    // Paths resolve inside a temporary directory that is removed together with the fixture.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Reads the model from the database and creates a database from its script.
    QString roundTrip(const QString &original, ModelFromDatabaseResult &result)
    {
        // The model is filled through the engine library; when read is false, error explains why,
        // and the message is shown in the failure output.
        result = ReadModelFromDatabase(original, EngineLibrary(), model);
        EXPECT_TRUE(result.read) << result.error.toStdString();
        // The created database always has the same name; CreateFromModel removes it first, so
        // every round trip starts from an empty file.
        const QString created = path(QStringLiteral("created.db3"));
        EXPECT_EQ(CreateFromModel(model, created), QString());
        return created;
    }

    // Keeps the lines of a that b lacks, in a's order and with their duplicates; for example {x,
    // y} minus {y} gives {x}.
    static QStringList Minus(const QStringList &a, const QStringList &b)
    {
        QStringList rest;
        for (const QString &line : a) {
            if (!b.contains(line))
                rest << line;
        }
        return rest;
    }

    QTemporaryDir m_dir;
    Tmodel model;
};

TEST_F(ModelRoundTrip, a_database_with_every_kind_of_column_and_key_comes_back_the_same)
{
    const QString original = path(QStringLiteral("every kind.db3"));
    ASSERT_EQ(Exec(original, QString::fromUtf8(kEveryKind)), QString());
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's bytes are captured before the read so that the end of the test can show reading
    // changed nothing on disk.
    const QByteArray before = file.readAll();
    file.close();

    ModelFromDatabaseResult result;
    const QString created = roundTrip(original, result);
    // Four links carry NO ACTION or RESTRICT: customers' self-reference defaults its update rule,
    // order_lines -> orders is RESTRICT, order_lines -> customers has NO ACTION on update, and odd
    // "name" -> orders has both rules by default; orders -> customers and order_lines -> products
    // carry no such rule and are not named.
    EXPECT_EQ(result.notes, QStringList({"Foreign key rules NO ACTION and RESTRICT made \"raise exception\": "
                                         "customers -> customers, order_lines -> orders, order_lines -> customers, "
                                         "odd \"name\" -> orders"}));
    // The name "everykind" comes from the file's base name "every kind" with its space dropped.
    EXPECT_EQ(model.databaseName(), QStringLiteral("everykind"));

    const SchemaSnapshot expected = Snapshot(original);
    const SchemaSnapshot actual = Snapshot(created);
    // 28 columns come from 13 in customers, 3 in products, 4 in orders, 5 in order_lines and 3 in
    // odd "name"; the table-level FOREIGN KEY clause adds none.
    ASSERT_EQ(expected.columns.size(), 28);
    EXPECT_EQ(actual.columns, expected.columns);
    EXPECT_EQ(actual.indexes, expected.indexes);
    // UNIQUE constraints come back as unique indexes of their own.
    QStringList named = expected.namedIndexes + QStringList({"ux_customers", "ux_products"});
    named.sort();
    EXPECT_EQ(actual.namedIndexes, named);
    const QStringList keys = ForeignKeysAsRead(original);
    // Six references: customers.parent_id, orders.customer_id, and order_lines.order_id, sku and
    // customer_code, plus odd "name".ref.
    ASSERT_EQ(keys.size(), 6);
    // ForeignKeysAsRead turns NO ACTION into RESTRICT, because the model holds both as the same
    // raising rule.
    EXPECT_EQ(ModelLinks(model), keys);
    // Indexes keep the order they were made in.
    const Ttable &customers = *model.tables().front();
    ASSERT_EQ(customers.indexes.size(), 2u);
    EXPECT_EQ(customers.indexes[0].name, QStringLiteral("ux_customers"));
    EXPECT_EQ(customers.indexes[1].name, QStringLiteral("by name"));

    // Reading never writes to the database.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(ModelRoundTrip, checks_and_reference_rules_hold_in_the_created_database)
{
    const QString original = path(QStringLiteral("rules.db3"));
    ASSERT_EQ(Exec(original, QString::fromUtf8(kEveryKind)), QString());
    ModelFromDatabaseResult result;
    const QString created = roundTrip(original, result);
    // The original is replaced by the model-made database, so every case below runs on the created
    // schema, and RunRowCase rebuilds created from it before each case.
    QFile::remove(original);
    ASSERT_TRUE(QFile::copy(created, original)); // a clean copy for every case

    // Each case gives a label, a statement, an error text it must raise (empty means it must
    // succeed), and a query with its single expected row.
    const RowCase cases[] = {
        {"check of a column", "UPDATE customers SET balance = -1", "CHECK constraint failed", "", ""},
        {"two checks of one column", "UPDATE products SET price = 2000", "CHECK constraint failed", "", ""},
        {"unique constraint", "UPDATE customers SET code = 'C1'", "UNIQUE constraint failed", "", ""},
        {"delete cascades", "DELETE FROM customers WHERE id = 1", "", "SELECT count(*) FROM orders WHERE customer_id = 1",
         "0"},
        {"update cascades", "UPDATE customers SET id = 20 WHERE id = 2", "", "SELECT customer_id FROM orders WHERE id = 2",
         "20"},
        {"no action refuses an update of a referenced key", "UPDATE customers SET id = 10 WHERE id = 1",
         "FOREIGN KEY constraint failed", "SELECT customer_id FROM orders WHERE id = 1", "1"},
        {"restrict raises", "DELETE FROM orders WHERE id = 2", "FOREIGN KEY constraint failed", "", ""},
        {"delete sets the default", "DELETE FROM products WHERE sku = 'p1'", "", "SELECT sku FROM order_lines", "none"},
        {"update sets null", "UPDATE products SET sku = 'p9' WHERE sku = 'p1'", "",
         "SELECT sku IS NULL FROM order_lines", "1"},
        {"delete sets null", "DELETE FROM customers WHERE id = 1", "",
         "SELECT customer_code IS NULL FROM order_lines", "1"},
        {"a table's reference to itself", "DELETE FROM customers WHERE id = 1", "",
         "SELECT parent_id IS NULL FROM customers WHERE id = 2", "1"},
        {"no action refuses to leave an orphan", "UPDATE customers SET code = 'C9' WHERE id = 1",
         "FOREIGN KEY constraint failed", "SELECT customer_code FROM order_lines", "C1"},
        {"an orphan is refused", "INSERT INTO order_lines (id, order_id) VALUES (5, 7)", "FOREIGN KEY constraint failed",
         "SELECT count(*) FROM order_lines", "1"},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.what);
        RunRowCase(original, created, kRows, c);
    }
}

TEST_F(ModelRoundTrip, the_sample_database_comes_back_but_for_what_the_notes_name)
{
    ModelFromDatabaseResult result;
    const QString created = roundTrip(QStringLiteral(SAMPLE_DATABASE), result);
    EXPECT_EQ(model.databaseName(), QStringLiteral("sample"));
    EXPECT_EQ(model.tables().size(), 6u);

    const SchemaSnapshot expected = Snapshot(QStringLiteral(SAMPLE_DATABASE));
    const SchemaSnapshot actual = Snapshot(created);
    // A key of two columns is beyond the model.
    EXPECT_EQ(Minus(expected.columns, actual.columns),
              QStringList({"playlist_tracks.playlist_id|INTEGER|1||1", "playlist_tracks.track_id|INTEGER|1||2"}));
    EXPECT_EQ(Minus(actual.columns, expected.columns),
              QStringList({"playlist_tracks.playlist_id|INTEGER|1||0", "playlist_tracks.track_id|INTEGER|1||0"}));
    // The key of two columns lives on as a unique index on them.
    EXPECT_EQ(actual.indexes, expected.indexes);
    EXPECT_TRUE(expected.indexes.contains(QStringLiteral("playlist_tracks|1|playlist_id,track_id")));
    QStringList named = expected.namedIndexes + QStringList({"pk_playlist_tracks", "ux_genres"});
    named.sort();
    EXPECT_EQ(actual.namedIndexes, named);
    EXPECT_EQ(ModelLinks(model), ForeignKeysAsRead(QStringLiteral(SAMPLE_DATABASE)));
    EXPECT_EQ(ModelLinks(model).size(), 5);

    const QString notes = result.notes.join(u'\n');
    // Each left-out object must be named somewhere in the joined notes; a failure prints the whole
    // text.
    for (const char *named : {"album_summary", "albums_delete_tracks", "tracks_check_seconds", "artists.artist_id",
                              "playlist_tracks", "NO ACTION"}) {
        EXPECT_TRUE(notes.contains(QString::fromLatin1(named))) << named << " in\n" << notes.toStdString();
    }
}

TEST_F(ModelRoundTrip, defaults_keep_their_value_and_type)
{
    // Columns of every affinity with defaults of every kind; the created
    // database must store what the original stores.
    const char schema[] = R"(CREATE TABLE d (
      id INTEGER PRIMARY KEY,
      i INTEGER DEFAULT 0, r REAL DEFAULT 0.99, neg INTEGER DEFAULT -1, big INTEGER DEFAULT 9223372036854775807,
      t TEXT DEFAULT 'abc', zeros TEXT DEFAULT '007', tn TEXT DEFAULT 0, tr VARCHAR(8) DEFAULT -2.5,
      tbare TEXT DEFAULT 007, thalf TEXT DEFAULT 0.50, texp TEXT DEFAULT 1e3, thex CHAR(4) DEFAULT 0x10,
      quote TEXT DEFAULT 'it''s', blank TEXT DEFAULT '', spaced TEXT DEFAULT ' x ',
      u DEFAULT 0, ur DEFAULT 0.5, uneg DEFAULT -1, utext DEFAULT '007', uzero DEFAULT '0', uhex DEFAULT 0x10,
      b BLOB DEFAULT 12, n NUMERIC DEFAULT '12', nr NUMERIC DEFAULT 1.5, ntext NUMERIC DEFAULT 'abc',
      nul INTEGER DEFAULT NULL, tnul TEXT DEFAULT NULL, yes DEFAULT TRUE, kw TEXT DEFAULT 'CURRENT_DATE',
      ts TEXT DEFAULT CURRENT_TIMESTAMP, day DEFAULT CURRENT_DATE
    );)";
    const QString original = path(QStringLiteral("defaults.db3"));
    ASSERT_EQ(Exec(original, QString::fromLatin1(schema)), QString());
    ModelFromDatabaseResult result;
    const QString created = roundTrip(original, result);
    EXPECT_EQ(result.notes, QStringList());

    // 31 columns besides id, one per kind of default in the schema above.
    const QStringList columns = Rows(original, QStringLiteral("SELECT name FROM pragma_table_info('d') WHERE name <> 'id'"));
    ASSERT_EQ(columns.size(), 31);
    QStringList values;
    // typeof together with quote makes a text '007' differ from an integer 7 and a real 0.5 differ
    // from a text '0.5'.
    for (const QString &column : columns)
        values << QStringLiteral("typeof(%1) || ' ' || quote(%1)").arg(column);
    // The time keywords give the time of the insert: their type and form count.
    const QString query = QStringLiteral("SELECT ") + values.join(QStringLiteral(", "))
        + QStringLiteral(", length(ts), length(day) FROM d");
    // INSERT ... DEFAULT VALUES makes each database store exactly its own defaults.
    for (const QString &database : {original, created})
        ASSERT_EQ(Exec(database, QStringLiteral("INSERT INTO d DEFAULT VALUES")), QString());
    const QStringList expected = Rows(original, query);
    const QStringList actual = Rows(created, query);
    ASSERT_EQ(expected.size(), 1);
    ASSERT_EQ(actual.size(), 1);
    // Rows joins a row's values with '|', and these values contain none, so splitting gives one
    // entry per selected expression.
    const QStringList want = expected[0].split(u'|');
    const QStringList got = actual[0].split(u'|');
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        // Positions past the column list are the two length values, labelled "length 31" and
        // "length 32".
        const QString name = i < columns.size() ? columns[i] : QStringLiteral("length %1").arg(i);
        // ts and day hold the time of the insert, which differs between the two databases, so only
        // their type is compared; their lengths are compared exactly.
        if (name == QLatin1String("ts") || name == QLatin1String("day"))
            EXPECT_EQ(got[i].section(u' ', 0, 0), QStringLiteral("text")) << name.toStdString();
        else
            EXPECT_EQ(got[i], want[i]) << name.toStdString();
    }
    // Spot checks that the comparison sees the types.
    EXPECT_EQ(want[columns.indexOf(QStringLiteral("zeros"))], QStringLiteral("text '007'"));
    EXPECT_EQ(want[columns.indexOf(QStringLiteral("utext"))], QStringLiteral("text '007'"));
    EXPECT_EQ(want[columns.indexOf(QStringLiteral("u"))], QStringLiteral("integer 0"));
    EXPECT_EQ(want[columns.indexOf(QStringLiteral("r"))], QStringLiteral("real 0.99"));
    EXPECT_EQ(want[columns.indexOf(QStringLiteral("nul"))], QStringLiteral("null NULL"));

    // The script writes numbers bare and texts quoted.
    QStringList script;
    // The script's lines are matched whole, with two leading spaces and a trailing comma, to show
    // numbers written bare and texts quoted.
    CreateScript(model, model.databaseName(), script);
    for (const char *line : {"  i INTEGER DEFAULT 0,", "  r REAL DEFAULT 0.99,", "  neg INTEGER DEFAULT -1,",
                             "  zeros TEXT DEFAULT '007',", "  t TEXT DEFAULT 'abc',", "  ts TEXT DEFAULT CURRENT_TIMESTAMP,"})
        EXPECT_TRUE(script.contains(QString::fromLatin1(line))) << line;
}

} // namespace
} // namespace tessaly::test
