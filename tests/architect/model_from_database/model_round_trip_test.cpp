// A model read from a database, turned into a script and a new database,
// gives back the tables, columns, indexes and references of the original.
#include "model.h"
#include "model_from_database.h"
#include "schema_fixture.h"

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

const char kRows[] = R"(
INSERT INTO customers (id, code, name, balance, parent_id) VALUES (1, 'C1', 'Ann', 0, NULL), (2, 'C2', 'Bob', 0, 1);
INSERT INTO products (sku, title, price) VALUES ('none', '-', 1), ('p1', 'Pen', 2);
INSERT INTO orders (id, customer_id) VALUES (1, 1), (2, 2);
INSERT INTO order_lines (id, order_id, sku, customer_code) VALUES (1, 2, 'p1', 'C1');
)";

class ModelRoundTrip : public testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Reads the model from the database and creates a database from its script.
    QString roundTrip(const QString &original, ModelFromDatabaseResult &result)
    {
        result = ReadModelFromDatabase(original, EngineLibrary(), model);
        EXPECT_TRUE(result.read) << result.error.toStdString();
        const QString created = path(QStringLiteral("created.db3"));
        EXPECT_EQ(CreateFromModel(model, created), QString());
        return created;
    }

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
    const QByteArray before = file.readAll();
    file.close();

    ModelFromDatabaseResult result;
    const QString created = roundTrip(original, result);
    EXPECT_EQ(result.notes, QStringList());
    EXPECT_EQ(model.databaseName(), QStringLiteral("everykind"));

    const SchemaSnapshot expected = Snapshot(original);
    const SchemaSnapshot actual = Snapshot(created);
    ASSERT_EQ(expected.columns.size(), 28);
    EXPECT_EQ(actual.columns, expected.columns);
    EXPECT_EQ(actual.indexes, expected.indexes);
    // UNIQUE constraints come back as unique indexes of their own.
    QStringList named = expected.namedIndexes + QStringList({"ux_customers", "ux_products"});
    named.sort();
    EXPECT_EQ(actual.namedIndexes, named);
    const QStringList keys = ForeignKeys(original);
    ASSERT_EQ(keys.size(), 6);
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
    QFile::remove(original);
    ASSERT_TRUE(QFile::copy(created, original)); // a clean copy for every case

    struct Case {
        const char *what;
        const char *statement;
        const char *error;   // part of the error it must give; empty for none
        const char *query;
        const char *answer;
    };
    const Case cases[] = {
        {"check of a column", "UPDATE customers SET balance = -1", "CHECK constraint failed", "", ""},
        {"two checks of one column", "UPDATE products SET price = 2000", "CHECK constraint failed", "", ""},
        {"unique constraint", "UPDATE customers SET code = 'C1'", "UNIQUE constraint failed", "", ""},
        {"delete cascades", "DELETE FROM customers WHERE id = 1", "", "SELECT count(*) FROM orders WHERE customer_id = 1",
         "0"},
        {"update cascades", "UPDATE customers SET id = 10 WHERE id = 1", "", "SELECT customer_id FROM orders WHERE id = 1",
         "10"},
        {"restrict raises", "DELETE FROM orders WHERE id = 2", "FOREIGN KEY constraint failed", "", ""},
        {"delete sets the default", "DELETE FROM products WHERE sku = 'p1'", "", "SELECT sku FROM order_lines", "none"},
        {"update sets null", "UPDATE products SET sku = 'p9' WHERE sku = 'p1'", "",
         "SELECT sku IS NULL FROM order_lines", "1"},
        {"delete sets null", "DELETE FROM customers WHERE id = 1", "",
         "SELECT customer_code IS NULL FROM order_lines", "1"},
        {"a table's reference to itself", "DELETE FROM customers WHERE id = 1", "",
         "SELECT parent_id IS NULL FROM customers WHERE id = 2", "1"},
        {"no action leaves the row", "UPDATE customers SET code = 'C9' WHERE id = 1", "",
         "SELECT customer_code FROM order_lines", "C1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(created);
        ASSERT_TRUE(QFile::copy(original, created));
        ASSERT_EQ(Exec(created, QString::fromLatin1(kRows)), QString());
        const QString error = Exec(created, QString::fromLatin1(c.statement));
        if (*c.error) {
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.error))) << error.toStdString();
        } else {
            EXPECT_EQ(error, QString());
        }
        if (*c.query) {
            EXPECT_EQ(Rows(created, QString::fromLatin1(c.query)), QStringList(QString::fromLatin1(c.answer)));
        }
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
    // An expression default and a key of two columns are beyond the model.
    EXPECT_EQ(Minus(expected.columns, actual.columns),
              QStringList({"artists.added|TIMESTAMP|0|CURRENT_TIMESTAMP|0", "playlist_tracks.playlist_id|INTEGER|1||1",
                           "playlist_tracks.track_id|INTEGER|1||2"}));
    EXPECT_EQ(Minus(actual.columns, expected.columns),
              QStringList({"artists.added|TIMESTAMP|0||0", "playlist_tracks.playlist_id|INTEGER|1||0",
                           "playlist_tracks.track_id|INTEGER|1||0"}));
    // The key of two columns lives on as a unique index on them.
    EXPECT_EQ(actual.indexes, expected.indexes);
    EXPECT_TRUE(expected.indexes.contains(QStringLiteral("playlist_tracks|1|playlist_id,track_id")));
    QStringList named = expected.namedIndexes + QStringList({"pk_playlist_tracks", "ux_genres"});
    named.sort();
    EXPECT_EQ(actual.namedIndexes, named);
    EXPECT_EQ(ModelLinks(model), ForeignKeys(QStringLiteral(SAMPLE_DATABASE)));
    EXPECT_EQ(ModelLinks(model).size(), 5);

    const QString notes = result.notes.join(u'\n');
    for (const char *named : {"album_summary", "albums_delete_tracks", "tracks_check_seconds", "artists.added",
                              "artists.artist_id", "playlist_tracks"}) {
        EXPECT_TRUE(notes.contains(QString::fromLatin1(named))) << named << " in\n" << notes.toStdString();
    }
}

} // namespace
} // namespace tessaly::test
