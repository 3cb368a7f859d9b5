// Rows of tables without rowid, found, read in order and changed by their primary key.
#include "db_fixture.h"

#include "sql_names.h"
#include "sqlite/row_key.h"
#include "sqlite/sqlite_blob.h"
#include "sqlite/sqlite_table.h"

using namespace tessaly;
using namespace tessaly::test;

namespace {

// A composite key with an awkward name, a descending part and a collation
// of its own, and a key of every storage class.
const QString kKeyed = QStringLiteral("k\u00e9y \"d\" t");
const QString kKeyedCreate = QStringLiteral(
    "create table \"k\u00e9y \"\"d\"\" t\" (\"gr oup\" text collate nocase, \"n\u00b0\" integer, v text,"
    " primary key (\"gr oup\", \"n\u00b0\" desc)) without rowid;"
    "insert into \"k\u00e9y \"\"d\"\" t\" values ('b', 1, 'b1'), ('A', 2, 'a2'), ('a', 1, 'a1'), ('B', 3, 'b3'),"
    " ('c', 5, 'c5');"
    // Covers every column: a read in no order would walk it, by v.
    "create index \"by v\" on \"k\u00e9y \"\"d\"\" t\" (v);"
    "create table mixed (k primary key, v) without rowid;"
    "insert into mixed values (1, 'int'), (1.5, 'real'), ('1', 'text'), (x'01', 'blob'), (-7, 'negative');");

class RowKeyTest : public DbTest {
protected:
    void openTable(const QString &name, int pageSize = 2)
    {
        table.setConnection(&conn);
        table.setTableName(name);
        table.setPageSize(pageSize);
        table.open();
    }
    QStringList column(int field)
    {
        QStringList values;
        for (table.first(); !table.eof(); table.next())
            values << table.value(field).text();
        return values;
    }
    RowKey keyAt(int position) { return table.keyOf(table.rows(position, 1).at(0)); }

    SqliteTable table;
};

TEST(RowKey, writes_conditions_with_quoted_names_and_numbered_parameters)
{
    const RowKey byRowId = RowKey::byRowId(QStringLiteral("_rowid_"), 7);
    EXPECT_EQ(byRowId.condition(2), QStringLiteral("_rowid_ = ?2"));
    EXPECT_EQ(byRowId.label(), QStringLiteral("row ID: 7"));
    const std::vector<KeyColumn> columns{{QStringLiteral("gr \"oup\""), 0, QStringLiteral("NOCASE"), false},
                                         {QStringLiteral("n"), 2, QStringLiteral("BINARY"), true}};
    const RowKey key = RowKey::byPrimaryKey(columns, {SqlValue::fromText(QStringLiteral("it's")),
                                                      SqlValue::fromInteger(3)});
    EXPECT_EQ(key.condition(2), QStringLiteral("\"gr \"\"oup\"\"\" COLLATE NOCASE = ?2 AND n COLLATE BINARY = ?3"));
    EXPECT_EQ(key.label(), QStringLiteral("key: 'it''s', 3"));
    EXPECT_EQ(KeyOrder(columns), QStringLiteral("\"gr \"\"oup\"\"\" COLLATE NOCASE ASC, n COLLATE BINARY DESC"));
    EXPECT_EQ(KeyOrder(columns, true), QStringLiteral("\"gr \"\"oup\"\"\" COLLATE NOCASE DESC, n COLLATE BINARY ASC"));
    EXPECT_EQ(KeyBeside(columns, 1, false),
              QStringLiteral("\"gr \"\"oup\"\"\" COLLATE NOCASE <= ?1 AND ((\"gr \"\"oup\"\"\" COLLATE NOCASE < ?1) OR "
                             "(\"gr \"\"oup\"\"\" COLLATE NOCASE = ?1 AND n COLLATE BINARY > ?2))"));
    EXPECT_EQ(KeyBeside(columns, 3, true),
              QStringLiteral("\"gr \"\"oup\"\"\" COLLATE NOCASE >= ?3 AND ((\"gr \"\"oup\"\"\" COLLATE NOCASE > ?3) OR "
                             "(\"gr \"\"oup\"\"\" COLLATE NOCASE = ?3 AND n COLLATE BINARY < ?4))"));
    EXPECT_EQ(key.withValue(2, SqlValue::fromInteger(4)).values().at(1).integer, 4);
    EXPECT_FALSE(key == key.withValue(2, SqlValue::fromInteger(4)));
    EXPECT_FALSE(RowKey().isValid());
}

// The table is read in the key's own order (its index, no sort), and a row's
// position is where that order puts it.
TEST_F(RowKeyTest, a_table_without_rowid_is_read_in_key_order_and_finds_its_rows)
{
    exec(kKeyedCreate);
    openTable(kKeyed);
    EXPECT_FALSE(table.readOnly());
    EXPECT_FALSE(table.byRowId());
    ASSERT_EQ(table.keyColumns().size(), 2u);
    EXPECT_EQ(table.keyColumns()[0].field, 0);
    EXPECT_EQ(table.keyColumns()[0].collation.toUpper(), QStringLiteral("NOCASE"));
    EXPECT_TRUE(table.keyColumns()[1].descending);
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("a2"), QStringLiteral("a1"), QStringLiteral("b3"),
                                      QStringLiteral("b1"), QStringLiteral("c5")}));
    SqliteStatement explain = conn.prepare(QStringLiteral("explain query plan select * from %1 order by %2 limit 2")
                                               .arg(QuoteIdentifier(kKeyed), KeyOrder(table.keyColumns())));
    QString plan;
    while (explain.step())
        plan += explain.columnValue(3).text() + u';';
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
    for (int position = 0; position < 5; ++position) {
        const RowKey key = keyAt(position);
        EXPECT_EQ(table.positionOf(key).value_or(-1), position);
    }
    RowKey gone = keyAt(0).withValue(1, SqlValue::fromInteger(99));
    EXPECT_FALSE(table.positionOf(gone).has_value());
}

// The rows beside a row, read by seeking its key, are the rows beside its
// position, in either direction, whatever the key's classes and order.
TEST_F(RowKeyTest, rows_beside_a_key_are_the_rows_beside_its_position)
{
    exec(kKeyedCreate);
    for (const QString &name : {kKeyed, QStringLiteral("mixed")}) {
        openTable(name);
        const int rows = int(table.recordCount());
        const auto values = [](const std::vector<SqliteRow> &read) {
            QStringList texts;
            for (const SqliteRow &row : read)
                texts << row.values.back().text();
            return texts;
        };
        for (int position = 0; position < rows; ++position) {
            SCOPED_TRACE(name.toStdString() + " " + std::to_string(position));
            const RowKey key = keyAt(position);
            EXPECT_EQ(values(table.rowsBeside(key, true, 2)), values(table.rows(position + 1, 2)));
            const int first = std::max(0, position - 2);
            EXPECT_EQ(values(table.rowsBeside(key, false, 2)), values(table.rows(first, position - first)));
        }
    }
    const QString plan = [&] {
        openTable(kKeyed);
        SqliteStatement explain = conn.prepare(QStringLiteral("explain query plan select * from %1 where %2 order by %3")
                                                   .arg(QuoteIdentifier(kKeyed), KeyBeside(table.keyColumns(), 1, true),
                                                        KeyOrder(table.keyColumns())));
        QString details;
        while (explain.step())
            details += explain.columnValue(3).text() + u';';
        return details;
    }();
    EXPECT_TRUE(plan.contains(QStringLiteral("SEARCH"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
}

// Every storage class a key holds finds its row and only that one: an
// integer 1, a real, the text '1' and a BLOB are four keys.
TEST_F(RowKeyTest, keys_of_every_storage_class_read_and_delete_exactly_their_row)
{
    exec(kKeyedCreate);
    openTable(QStringLiteral("mixed"));
    const int rows = int(table.recordCount());
    ASSERT_EQ(rows, 5);
    for (int deleted = 0; deleted < rows; ++deleted) {
        const SqliteRow row = table.rows(0, 1).at(0);
        const RowKey key = table.keyOf(row);
        const QByteArray v = row.values.at(1).bytes;
        SCOPED_TRACE(key.label().toStdString());
        EXPECT_EQ(ReadBlob(conn, QStringLiteral("mixed"), QStringLiteral("v"), key), v);
        table.deleteRow(key);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from mixed")), rows - deleted - 1);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from mixed where v = '%1'").arg(QString::fromUtf8(v))), 0);
        EXPECT_THROW(table.deleteRow(key), SqliteError) << "no row left to delete is a failure";
        EXPECT_THROW(ReadBlob(conn, QStringLiteral("mixed"), QStringLiteral("v"), key), SqliteError);
    }
}

// Under the key's NOCASE collation 'a' and 'A' are one key; with a column
// that compares case but a key that does not, only the key's collation tells
// the rows apart.
TEST_F(RowKeyTest, a_key_compares_by_the_collation_of_its_index)
{
    exec(QStringLiteral("create table c (k text collate nocase, v, primary key (k collate binary)) without rowid;"
                        "insert into c values ('a', 'lower'), ('A', 'upper');"));
    openTable(QStringLiteral("c"));
    ASSERT_EQ(table.recordCount(), 2);
    const RowKey upper = keyAt(0);
    ASSERT_EQ(upper.values().at(0).text(), QStringLiteral("A"));
    table.deleteRow(upper);
    EXPECT_EQ(textOf(QStringLiteral("select group_concat(v) from c")), QStringLiteral("lower"));
    EXPECT_FALSE(StoredKey(conn, QStringLiteral("c"), upper).has_value());
}

// A typed value the column's affinity changes is found as stored.
TEST_F(RowKeyTest, the_stored_key_is_the_value_as_the_table_keeps_it)
{
    exec(QStringLiteral("create table n (k integer primary key, v) without rowid; insert into n values (7, 'x');"));
    openTable(QStringLiteral("n"));
    const RowKey typed = RowKey::byPrimaryKey(table.keyColumns(), {SqlValue::fromText(QStringLiteral("7"))});
    const std::optional<RowKey> stored = StoredKey(conn, QStringLiteral("n"), typed);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->values().at(0).type, SqlValue::Integer);
    EXPECT_TRUE(*stored == keyAt(0));
}

// Where real columns hide every name of the rowid, a primary key still finds
// the rows; with no key at all the table stays read-only, as a view does.
TEST_F(RowKeyTest, hidden_rowids_fall_back_to_the_primary_key)
{
    exec(QStringLiteral("create table h (rowid, _rowid_, oid, id integer primary key, v);"
                        "insert into h values (1, 2, 3, 10, 'ten'), (4, 5, 6, 20, 'twenty');"
                        "create table bare (rowid, _rowid_, oid); insert into bare values (1, 2, 3);"
                        "create view w as select * from h;"));
    openTable(QStringLiteral("h"));
    EXPECT_FALSE(table.readOnly());
    ASSERT_EQ(table.keyColumns().size(), 1u);
    EXPECT_EQ(table.keyColumns()[0].name, QStringLiteral("id"));
    table.deleteRow(keyAt(1));
    EXPECT_EQ(textOf(QStringLiteral("select group_concat(v) from h")), QStringLiteral("ten"));
    // A rowid table's key may hold NULL twice: such a key finds no row, so
    // a delete removes nothing rather than both.
    exec(QStringLiteral("create table n2 (rowid, _rowid_, oid, k text primary key, v);"
                        "insert into n2 values (1, 1, 1, null, 'x'), (2, 2, 2, null, 'y');"));
    openTable(QStringLiteral("n2"));
    ASSERT_EQ(table.keyColumns().size(), 1u);
    EXPECT_THROW(table.deleteRow(keyAt(0)), SqliteError);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from n2")), 2);
    for (const char *name : {"bare", "w"}) {
        openTable(QString::fromLatin1(name));
        EXPECT_TRUE(table.readOnly()) << name;
        EXPECT_FALSE(keyAt(0).isValid()) << name;
        EXPECT_THROW(table.deleteRow(keyAt(0)), SqliteError) << name;
    }
}

} // namespace
