// A database created from a model keeps its links both ways: orphans are
// refused on the slave side, the master side carries out the rules. A model
// read from a database must behave in its copy as the original does with
// foreign keys on.
#include "model.h"
#include "model_from_database.h"
#include "script_gen.h"
#include "schema_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly::test {
namespace {

using Case = RowCase;

class LinkEnforcement : public testing::Test {
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Runs each case on a fresh copy of the database with its rows.
    void runCases(const QString &database, const char *rows, const std::vector<Case> &cases, bool foreignKeysOn = false)
    {
        const QString copy = path(QStringLiteral("case.db3"));
        const QString pragma = foreignKeysOn ? QStringLiteral("PRAGMA foreign_keys = ON;") : QString();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (foreignKeysOn ? " (original, foreign keys on)" : " (created)"));
            RunRowCase(database, copy, rows, c, pragma);
        }
    }

    QTemporaryDir m_dir;
    Tmodel model;
};

// Builds an INTEGER field. Its id is what links and data rows use to name it, so ids must be
// unique across the model.
Tfield_def Field(int32_t id, const char *name, bool primaryKey = false)
{
    Tfield_def field;
    field.id = id;
    field.item.Name = QString::fromLatin1(name);
    field.item.FieldType = QStringLiteral("INTEGER");
    field.item.PrimaryKey = primaryKey;
    return field;
}

// The caller chooses the table id. AddLink refers to tables by these ids, so the two must match.
void AddTable(Tmodel &model, int32_t id, const char *name, std::vector<Tfield_def> fields)
{
    auto table = std::make_unique<Ttable>();
    table->id = id;
    table->name = QString::fromLatin1(name);
    table->fields = std::move(fields);
    model.addTable(std::move(table));
}

// Every link gets the same name "link", and the script's notes quote that name, as in "the link
// link refuses…" below. Only the first pair is filled, so each link covers one field pair.
void AddLink(Tmodel &model, int32_t master, int32_t slave, Tlink_pair pair)
{
    auto link = std::make_unique<Trel_def>();
    link->id = model.newId();
    link->name = QStringLiteral("link");
    link->masterTableId = master;
    link->slaveTableId = slave;
    link->pairs[0] = pair;
    model.addLink(link);
}

TEST_F(LinkEnforcement, a_model_built_table_by_table_refuses_orphans_and_carries_out_its_rules)
{
    AddTable(model, 1, "parent", {Field(11, "id", true)});
    AddTable(model, 2, "child", {Field(21, "id", true), Field(22, "parent_id"), Field(23, "note_id"), Field(24, "free")});
    AddTable(model, 3, "note", {Field(31, "id", true)});
    AddTable(model, 4, "loose", {Field(41, "id", true)});
    AddTable(model, 5, "node", {Field(51, "id", true), Field(52, "up")});
    // In a pair the update rule comes before the delete rule, followed by the error text. The
    // cases show the order: for parent, an update cascades while a referenced delete raises "The
    // parent has children"; for note, a delete cascades while an update sets null.
    AddLink(model, 1, 2, {11, 22, kRuleCascade, kRuleRaise, QStringLiteral("The parent has children")});
    AddLink(model, 3, 2, {31, 23, kRuleSetNull, kRuleCascade, QString()});
    AddLink(model, 4, 2, {41, 24, kRuleNoAction, kRuleNoAction, QString()}); // not enforced
    // A self-link raising on both rules. Having no text of its own, its master-side errors carry
    // "Error data integrity!" while slave-side orphans carry the engine's message.
    AddLink(model, 5, 5, {51, 52, kRuleRaise, kRuleRaise, QString()});
    model.setDatabaseName(QStringLiteral("family"));
    const QString created = path(QStringLiteral("created.db3"));
    ASSERT_EQ(CreateFromModel(model, created), QString());

    const char rows[] = "INSERT INTO parent VALUES (1), (2); INSERT INTO note VALUES (5), (6);"
                        "INSERT INTO child VALUES (1, 1, 5, NULL), (2, 1, 6, NULL), (3, 2, NULL, NULL);"
                        "INSERT INTO node VALUES (1, NULL), (2, 1), (3, 3);";
    // Each case holds a label, the statements to run, the error text they must raise (empty when
    // they must pass), then a query and the value it must return afterwards. The cases do not
    // build on each other.
    runCases(created, rows, {
        {"orphan insert refused", "INSERT INTO child VALUES (9, 7, NULL, NULL)", "The parent has children",
         "SELECT count(*) FROM child", "3"},
        {"orphan insert through a link without text", "INSERT INTO child VALUES (9, 1, 8, NULL)",
         "FOREIGN KEY constraint failed", "SELECT count(*) FROM child", "3"},
        {"orphan update refused", "UPDATE child SET parent_id = 7 WHERE id = 3", "The parent has children",
         "SELECT parent_id FROM child WHERE id = 3", "2"},
        {"update of other fields passes", "UPDATE child SET free = 4 WHERE id = 3", "",
         "SELECT free FROM child WHERE id = 3", "4"},
        {"null passes", "INSERT INTO child VALUES (9, NULL, NULL, NULL)", "", "SELECT count(*) FROM child", "4"},
        {"a link with no rules enforces nothing", "INSERT INTO child VALUES (9, 1, 5, 77)", "",
         "SELECT count(*) FROM child", "4"},
        {"referenced master delete refused", "DELETE FROM parent WHERE id = 1", "The parent has children",
         "SELECT count(*) FROM parent", "2"},
        {"unreferenced master delete passes", "INSERT INTO parent VALUES (3); DELETE FROM parent WHERE id = 3", "",
         "SELECT count(*) FROM parent", "2"},
        {"update cascades", "UPDATE parent SET id = 10 WHERE id = 1", "",
         "SELECT group_concat(parent_id) FROM (SELECT parent_id FROM child ORDER BY id)", "10,10,2"},
        {"delete cascades", "DELETE FROM note WHERE id = 5", "",
         "SELECT group_concat(id) FROM (SELECT id FROM child ORDER BY id)", "2,3"},
        {"update sets null", "UPDATE note SET id = 7 WHERE id = 6", "",
         "SELECT quote(note_id) FROM child WHERE id = 2", "NULL"},
        // The master side's own default text.
        {"a referenced row of a table referring to itself stays", "DELETE FROM node WHERE id = 1",
         "Error data integrity!", "SELECT count(*) FROM node", "3"},
        {"a row referring only to itself can go", "DELETE FROM node WHERE id = 3", "", "SELECT count(*) FROM node", "2"},
        {"its key cannot change under a row referring to it", "UPDATE node SET id = 9 WHERE id = 1",
         "Error data integrity!", "SELECT count(*) FROM node WHERE id = 1", "1"},
    });
}

TEST_F(LinkEnforcement, initial_data_goes_in_parents_first_and_a_cycle_is_refused_with_its_link_named)
{
    AddTable(model, 1, "node", {Field(11, "id", true), Field(12, "up")});
    // On node, an update of a referenced id raises, while a delete cascades to the rows naming it.
    AddLink(model, 1, 1, {11, 12, kRuleRaise, kRuleCascade, QString()});
    // Children entered before their parents.
    model.findTable(1)->data.rows = {{"11=3", "12=2"}, {"11=2", "12=1"}, {"11=4", "12=4"}, {"11=1"}};
    model.setDatabaseName(QStringLiteral("tree"));
    const QString tree = path(QStringLiteral("tree.db3"));
    ASSERT_EQ(CreateFromModel(model, tree), QString());
    // All four rows arriving, with 4 pointing to itself and 1 showing '-', proves the script
    // reordered the data parents first.
    EXPECT_EQ(Rows(tree, QStringLiteral("SELECT group_concat(id || ':' || ifnull(up, '-')) FROM "
                                        "(SELECT * FROM node ORDER BY id)")),
              QStringList(QStringLiteral("1:-,2:1,3:2,4:4")));

    // Two tables naming each other's rows: no order lets both in, and the
    // script says which link refuses which table's data.
    AddTable(model, 2, "husband", {Field(21, "id", true), Field(22, "wife")});
    AddTable(model, 3, "wife", {Field(31, "id", true), Field(32, "husband")});
    // The two links point each table at the other, and each table's one row names the other's row
    // 1. Whichever table's data goes first finds no row to refer to.
    AddLink(model, 3, 2, {31, 22, kRuleRaise, kRuleRaise, QString()});
    AddLink(model, 2, 3, {21, 32, kRuleRaise, kRuleRaise, QString()});
    model.findTable(2)->data.rows = {{"21=1", "22=1"}};
    model.findTable(3)->data.rows = {{"31=1", "32=1"}};
    const QString couple = path(QStringLiteral("couple.db3"));
    // Creation fails, and the engine's foreign key message is part of the text returned.
    EXPECT_TRUE(CreateFromModel(model, couple).contains(QStringLiteral("FOREIGN KEY constraint failed")));
    QStringList lines;
    // The script is generated on its own so its lines can be searched. The note about the refusing
    // link must sit between the data heading and the insert it explains.
    CreateScript(model, model.databaseName(), lines);
    const qsizetype data = lines.indexOf(QStringLiteral("/* data of husband */"));
    ASSERT_GE(data, 0);
    EXPECT_EQ(lines.mid(data, 3), QStringList({
        "/* data of husband */",
        "/* the link link refuses rows here that name rows of wife: its data comes later */",
        "INSERT INTO husband(id,wife) VALUES('1','1');",
    }));
    // The note appears for husband's data only. The script does not also claim that wife's data
    // waits for husband's.
    EXPECT_FALSE(lines.contains(QStringLiteral("/* the link link refuses rows here that name rows of husband: its "
                                               "data comes later */")));
}

// Every kind of key: two fields, a table referring to itself (twice), two
// keys between the same tables, a key to a unique field, a key of two fields
// to a unique index that begins with the primary key.
const char kKeys[] = R"(
CREATE TABLE region (country TEXT, code INTEGER, name TEXT, PRIMARY KEY (country, code));
CREATE TABLE shop (id INTEGER PRIMARY KEY, country TEXT, region INTEGER,
  FOREIGN KEY (country, region) REFERENCES region (country, code) ON DELETE CASCADE ON UPDATE CASCADE);
CREATE TABLE staff (id INTEGER PRIMARY KEY, boss INTEGER REFERENCES staff (id) ON DELETE CASCADE,
  mentor INTEGER REFERENCES staff (id) ON DELETE SET NULL);
CREATE TABLE airport (code TEXT PRIMARY KEY, name TEXT UNIQUE);
CREATE TABLE flight (id INTEGER PRIMARY KEY, origin TEXT REFERENCES airport (code),
  dest TEXT REFERENCES airport (code) ON DELETE SET NULL ON UPDATE RESTRICT,
  origin_name TEXT REFERENCES airport (name) ON UPDATE CASCADE);
CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER, UNIQUE (id, customer_id));
CREATE TABLE invoice (id INTEGER PRIMARY KEY, order_id INTEGER, customer_id INTEGER,
  FOREIGN KEY (order_id, customer_id) REFERENCES orders (id, customer_id) ON DELETE CASCADE ON UPDATE CASCADE);
)";

// Rows loaded into each fresh copy before a case runs. Each case below counts on exactly these
// rows, for example six staff rows and three flights.
const char kKeyRows[] = R"(
INSERT INTO region VALUES ('DE', 1, 'Bavaria'), ('DE', 2, 'Saxony'), ('FR', 1, 'Alsace');
INSERT INTO shop VALUES (1, 'DE', 1), (2, 'FR', 1);
INSERT INTO staff VALUES (1, NULL, NULL), (2, 1, NULL), (3, 2, NULL), (4, NULL, 1), (5, NULL, 3), (6, NULL, NULL);
INSERT INTO airport VALUES ('MUC', 'Munich'), ('CDG', 'Paris'), ('LHR', 'London'), ('AMS', 'Amsterdam');
INSERT INTO flight VALUES (1, 'MUC', 'CDG', 'Munich'), (2, 'CDG', 'MUC', 'Paris'), (3, 'MUC', 'LHR', 'Munich');
INSERT INTO orders VALUES (1, 7), (2, 7), (3, 8);
INSERT INTO invoice VALUES (1, 1, 7), (2, 2, 7), (3, 3, 8);
)";

// The cases are built once and shared by both runs, so the original and the created database face
// exactly the same statements and expectations.
const std::vector<Case> &KeyCases()
{
    // Worked example for staff: deleting row 1 cascades to 2 (boss 1) and on to 3 (boss 2). The
    // mentor values pointing at the deleted rows 1 and 3 become null, which leaves "4:-,5:-,6:-".
    // In the same way, ('FR', 2) is an orphan although both 'FR' and code 2 exist, because no
    // region row has both.
    static const std::vector<Case> cases = {
        // two fields
        {"orphan insert refused", "INSERT INTO shop VALUES (3, 'DE', 3)", "FOREIGN KEY constraint failed",
         "SELECT count(*) FROM shop", "2"},
        {"each field found alone is still an orphan", "INSERT INTO shop VALUES (3, 'FR', 2)",
         "FOREIGN KEY constraint failed", "SELECT count(*) FROM shop", "2"},
        {"null in one field passes", "INSERT INTO shop VALUES (3, 'XX', NULL)", "", "SELECT count(*) FROM shop", "3"},
        {"orphan update refused", "UPDATE shop SET region = 9 WHERE id = 1", "FOREIGN KEY constraint failed",
         "SELECT region FROM shop WHERE id = 1", "1"},
        {"update cascades to the rows of that key only", "UPDATE region SET code = 5 WHERE country = 'DE' AND code = 1",
         "", "SELECT group_concat(country || region) FROM (SELECT * FROM shop ORDER BY id)", "DE5,FR1"},
        {"delete cascades to the rows of that key only", "DELETE FROM region WHERE country = 'FR' AND code = 1", "",
         "SELECT group_concat(id) FROM shop", "1"},
        // a table referring to itself
        {"self orphan insert refused", "INSERT INTO staff VALUES (9, 99, NULL)", "FOREIGN KEY constraint failed",
         "SELECT count(*) FROM staff", "6"},
        {"a row may refer to itself", "INSERT INTO staff VALUES (9, 9, 9)", "", "SELECT count(*) FROM staff", "7"},
        {"self orphan update refused", "UPDATE staff SET mentor = 42 WHERE id = 6", "FOREIGN KEY constraint failed",
         "SELECT quote(mentor) FROM staff WHERE id = 6", "NULL"},
        {"delete cascades down the whole tree and sets null beside it", "DELETE FROM staff WHERE id = 1", "",
         "SELECT group_concat(id || ':' || ifnull(mentor, '-')) FROM (SELECT * FROM staff ORDER BY id)",
         "4:-,5:-,6:-"},
        {"a row referring to itself can be deleted", "INSERT INTO staff VALUES (9, 9, 9); DELETE FROM staff WHERE id = 9",
         "", "SELECT count(*) FROM staff", "6"},
        {"a row may change its key and its reference to itself together",
         "INSERT INTO staff VALUES (9, 9, NULL); UPDATE staff SET id = 10, boss = 10 WHERE id = 9", "",
         "SELECT count(*) FROM staff WHERE id = 10 AND boss = 10", "1"},
        {"a row may not change its key while it still names the old one",
         "INSERT INTO staff VALUES (9, 9, NULL); UPDATE staff SET id = 10 WHERE id = 9",
         "FOREIGN KEY constraint failed", "SELECT count(*) FROM staff WHERE id = 9", "1"},
        {"a row may not name its own old key under a new one",
         "UPDATE staff SET id = 10, mentor = 6 WHERE id = 6", "FOREIGN KEY constraint failed",
         "SELECT count(*) FROM staff WHERE id = 6", "1"},
        // two keys between the same tables
        {"referenced master delete refused", "DELETE FROM airport WHERE code = 'CDG'", "FOREIGN KEY constraint failed",
         "SELECT count(*) FROM airport", "4"},
        {"delete sets null", "DELETE FROM airport WHERE code = 'LHR'", "",
         "SELECT quote(dest) FROM flight WHERE id = 3", "NULL"},
        {"unreferenced master delete passes", "DELETE FROM airport WHERE code = 'AMS'", "",
         "SELECT count(*) FROM airport", "3"},
        {"referenced master key update refused", "UPDATE airport SET code = 'XXX' WHERE code = 'LHR'",
         "FOREIGN KEY constraint failed", "SELECT count(*) FROM airport WHERE code = 'LHR'", "1"},
        {"orphan through the second key refused", "INSERT INTO flight VALUES (9, 'MUC', 'ZZZ', NULL)",
         "FOREIGN KEY constraint failed", "SELECT count(*) FROM flight", "3"},
        {"null in the second key passes", "INSERT INTO flight VALUES (9, 'MUC', NULL, NULL)", "",
         "SELECT count(*) FROM flight", "4"},
        {"the key to a unique field cascades", "UPDATE airport SET name = 'München' WHERE code = 'MUC'", "",
         "SELECT group_concat(origin_name) FROM (SELECT origin_name FROM flight ORDER BY id)", "München,Paris,München"},
        {"orphan through the unique field refused", "UPDATE flight SET origin_name = 'Nowhere' WHERE id = 1",
         "FOREIGN KEY constraint failed", "SELECT origin_name FROM flight WHERE id = 1", "Munich"},
        // a key of two fields whose first is the master's primary key
        {"deleting an order leaves the customer's other invoices", "DELETE FROM orders WHERE id = 1", "",
         "SELECT group_concat(id) FROM (SELECT id FROM invoice ORDER BY id)", "2,3"},
        {"an update cascades to that order's invoices only", "UPDATE orders SET customer_id = 9 WHERE id = 1", "",
         "SELECT group_concat(id || ':' || customer_id) FROM (SELECT * FROM invoice ORDER BY id)", "1:9,2:7,3:8"},
        {"an invoice naming an order of another customer is refused", "INSERT INTO invoice VALUES (4, 1, 8)",
         "FOREIGN KEY constraint failed", "SELECT count(*) FROM invoice", "3"},
    };
    return cases;
}

TEST_F(LinkEnforcement, a_model_read_from_a_database_behaves_as_the_original_with_foreign_keys_on)
{
    const QString original = path(QStringLiteral("keys.db3"));
    ASSERT_EQ(Exec(original, QString::fromLatin1(kKeys)), QString());
    const ModelFromDatabaseResult result = ReadModelFromDatabase(original, EngineLibrary(), model);
    ASSERT_TRUE(result.read) << result.error.toStdString();
    // The list is sorted, and each field pair of a composite key appears as its own link. NO
    // ACTION and a missing rule both show as RESTRICT, with the update rule first. So dest's ON
    // UPDATE RESTRICT and ON DELETE SET NULL read "RESTRICT SET NULL".
    EXPECT_EQ(ModelLinks(model), QStringList({
        "flight(dest)->airport(code) RESTRICT SET NULL",
        "flight(origin)->airport(code) RESTRICT RESTRICT",
        "flight(origin_name)->airport(name) CASCADE RESTRICT",
        "invoice(customer_id)->orders(customer_id) CASCADE CASCADE",
        "invoice(order_id)->orders(id) CASCADE CASCADE",
        "shop(country)->region(country) CASCADE CASCADE",
        "shop(region)->region(code) CASCADE CASCADE",
        "staff(boss)->staff(id) RESTRICT CASCADE",
        "staff(mentor)->staff(id) RESTRICT SET NULL",
    }));
    const QString created = path(QStringLiteral("created.db3"));
    ASSERT_EQ(CreateFromModel(model, created), QString());

    runCases(original, kKeyRows, KeyCases(), true); // the cases hold for the original
    // The same cases, with foreign keys left at the engine's default, must give the same results
    // on the database made from the model read back.
    runCases(created, kKeyRows, KeyCases());
}

} // namespace
} // namespace tessaly::test
