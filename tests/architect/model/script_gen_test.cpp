/*
 * Tests the SQL script generator on small models built in code. Script runs CreateScript, which
 * writes three headed sections: tables, triggers and initial data. Triggers runs FillTriggerSet
 * and T_trigger_rel::output alone. Tables and links go in through Tmodel's addTable and addLink,
 * so the generator sees ids as the model holds them. Other tests cover the parts a script is made
 * from: LinkKeys splitting a link's pairs into keys, ColumnDefinition and DefaultLiteral for
 * columns, DataOrder and DataRowOrder for row order, and TableScript.
 */
#include "model.h"
#include "script_gen.h"
#include "trigger_set.h"
#include "qt_print.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Everything not passed keeps the Tfield_item default, so the column gets no NOT NULL, default or
// check.
Tfield_item Field(const QString &name, const QString &type, int32_t length = 0, bool primaryKey = false)
{
    Tfield_item item;
    item.Name = name;
    item.FieldType = type;
    item.Length = length;
    item.PrimaryKey = primaryKey;
    return item;
}

// Returns the model's own pointer, so callers can add indexes or rows after the table is in the
// model.
Ttable *AddTable(Tmodel &model, int32_t id, const QString &name, std::vector<Tfield_def> fields)
{
    auto table = std::make_unique<Ttable>();
    table->id = id;
    table->name = name;
    table->fields = std::move(fields);
    return model.addTable(std::move(table));
}

// Takes the link id from the model; the given pairs fill the first slots in order, and the
// remaining slots keep their defaults.
Trel_def *AddLink(Tmodel &model, int32_t master, int32_t slave, const QString &name,
                  std::initializer_list<Tlink_pair> pairs)
{
    auto link = std::make_unique<Trel_def>();
    link->id = model.newId();
    link->masterTableId = master;
    link->slaveTableId = slave;
    link->name = name;
    std::copy(pairs.begin(), pairs.end(), link->pairs.begin());
    return model.addLink(link);
}

// ORDERS(id, name) and ITEMS(id, order_id): a shop's orders and their items.
void BuildShop(Tmodel &model)
{
    AddTable(model, 1, QStringLiteral("ORDERS"),
             {{11, Field("id", "INTEGER", 0, true)}, {12, Field("name", "VARCHAR", 40)}});
    AddTable(model, 2, QStringLiteral("ITEMS"),
             {{21, Field("id", "INTEGER", 0, true)}, {22, Field("order_id", "INTEGER")}});
}

QStringList Script(const Tmodel &model, const QString &name = QStringLiteral("shop"))
{
    QStringList lines;
    CreateScript(model, name, lines);
    return lines;
}

// Gives only the trigger lines, without the section headings CreateScript adds around them.
QStringList Triggers(const Tmodel &model)
{
    T_trigger_rel triggers;
    FillTriggerSet(model, triggers);
    QStringList lines;
    triggers.output(lines);
    return lines;
}

TEST(CreateScript, tables_and_the_triggers_of_their_link_come_out_line_for_line)
{
    Tmodel model;
    BuildShop(model);
    // Cascade on update and raise on delete. The update copies the master's new key into the slave
    // field, the delete is refused while items refer to the order, and the slave-side REF triggers
    // reuse the link's exception text.
    AddLink(model, 1, 2, QStringLiteral("orders_items"),
            {{11, 22, kRuleCascade, kRuleRaise, QStringLiteral("No items allowed")}});
    // The running number after each trigger name counts every trigger in the script; with no rows,
    // the data section is only its heading.
    const QStringList expected = {
        "/* shop: tables ------------------- */", "",
        "/* ORDERS */", "CREATE TABLE ORDERS (", "  id INTEGER PRIMARY KEY,", "  name VARCHAR(40)", ");", "",
        "/* ITEMS */", "CREATE TABLE ITEMS (", "  id INTEGER PRIMARY KEY,", "  order_id INTEGER", ");", "",
        "", "/* shop: triggers ----------------- */", "",
        "CREATE TRIGGER ORDERS_UPD_1 AFTER UPDATE ON ORDERS", "BEGIN", "  /* orders_items */",
        "  UPDATE ITEMS SET order_id = NEW.id WHERE order_id = OLD.id;", "END;", "",
        "CREATE TRIGGER ORDERS_DEL_EXCEPT_2 BEFORE DELETE ON ORDERS", "  /* orders_items */",
        "FOR EACH ROW WHEN (SELECT COUNT(*) FROM ITEMS WHERE order_id = OLD.id) > 0", "BEGIN",
        "  SELECT RAISE(ABORT, \"No items allowed\");", "END;", "",
        // The slave side: an item must name an order.
        "CREATE TRIGGER ITEMS_INS_REF_3 BEFORE INSERT ON ITEMS", "  /* orders_items */",
        "FOR EACH ROW WHEN NEW.order_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM ORDERS WHERE id = NEW.order_id)",
        "BEGIN", "  SELECT RAISE(ABORT, \"No items allowed\");", "END;", "",
        "CREATE TRIGGER ITEMS_UPD_REF_4 BEFORE UPDATE OF order_id ON ITEMS", "  /* orders_items */",
        "FOR EACH ROW WHEN NEW.order_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM ORDERS WHERE id = NEW.order_id)",
        "BEGIN", "  SELECT RAISE(ABORT, \"No items allowed\");", "END;", "",
        "", "/* shop: init data ---------------- */", "",
    };
    EXPECT_EQ(Script(model), expected);
}

TEST(CreateScript, model_without_links_or_data_gives_only_headings)
{
    Tmodel model;
    // An empty section still keeps its heading and its blank lines.
    const QStringList expected = {
        "/* x: tables ------------------- */", "", "", "/* x: triggers ----------------- */", "", "",
        "/* x: init data ---------------- */", "",
    };
    EXPECT_EQ(Script(model, QStringLiteral("x")), expected);
}

// Keeps only the first line of each trigger, which names it and says when it fires.
QStringList Headers(const QStringList &lines)
{
    return lines.filter(QRegularExpression(QStringLiteral("^CREATE TRIGGER ")));
}

TEST(TriggerSet, same_master_and_event_share_one_trigger_except_raise)
{
    Tmodel model;
    BuildShop(model);
    AddTable(model, 3, QStringLiteral("NOTES"), {{31, Field("order_id", "INTEGER")}});
    // In link a the primary key 11 closes a key by itself, so each pair is its own key with its
    // own REF triggers. In link b field 11 repeats, so again two keys, and NOTES gets two REF
    // pairs that look the same.
    AddLink(model, 1, 2, QStringLiteral("a"), {{11, 22, kRuleNoAction, kRuleCascade, QString()},
                                               {12, 21, kRuleNoAction, kRuleRaise, QString()}});
    AddLink(model, 1, 3, QStringLiteral("b"), {{11, 31, kRuleNoAction, kRuleCascade, QString()},
                                               {11, 31, kRuleNoAction, kRuleRaise, QStringLiteral("  ")}});
    const QStringList lines = Triggers(model);
    // The cascades of links a and b share ORDERS_DEL_1, while each raise pair, even one from the
    // same link, gets its own EXCEPT trigger numbered where it comes.
    EXPECT_EQ(Headers(lines), QStringList({
        "CREATE TRIGGER ORDERS_DEL_1 AFTER DELETE ON ORDERS",
        "CREATE TRIGGER ITEMS_INS_REF_2 BEFORE INSERT ON ITEMS",
        "CREATE TRIGGER ITEMS_UPD_REF_3 BEFORE UPDATE OF order_id ON ITEMS",
        "CREATE TRIGGER ORDERS_DEL_EXCEPT_4 BEFORE DELETE ON ORDERS",
        "CREATE TRIGGER ITEMS_INS_REF_5 BEFORE INSERT ON ITEMS",
        "CREATE TRIGGER ITEMS_UPD_REF_6 BEFORE UPDATE OF id ON ITEMS",
        "CREATE TRIGGER NOTES_INS_REF_7 BEFORE INSERT ON NOTES",
        "CREATE TRIGGER NOTES_UPD_REF_8 BEFORE UPDATE OF order_id ON NOTES",
        "CREATE TRIGGER ORDERS_DEL_EXCEPT_9 BEFORE DELETE ON ORDERS",
        "CREATE TRIGGER NOTES_INS_REF_10 BEFORE INSERT ON NOTES",
        "CREATE TRIGGER NOTES_UPD_REF_11 BEFORE UPDATE OF order_id ON NOTES",
    }));
    EXPECT_EQ(lines.mid(0, 8), QStringList({
        "CREATE TRIGGER ORDERS_DEL_1 AFTER DELETE ON ORDERS", "BEGIN",
        "  /* a */", "  DELETE FROM ITEMS WHERE order_id = OLD.id;",
        "  /* b */", "  DELETE FROM NOTES WHERE order_id = OLD.id;", "END;", "",
    }));
    // A blank exception text gives the default one.
    const qsizetype last = lines.indexOf("CREATE TRIGGER ORDERS_DEL_EXCEPT_9 BEFORE DELETE ON ORDERS");
    // Compare the REF triggers, whose default message is 'FOREIGN KEY constraint failed' instead.
    EXPECT_EQ(lines.mid(last, 6), QStringList({
        "CREATE TRIGGER ORDERS_DEL_EXCEPT_9 BEFORE DELETE ON ORDERS", "  /* b */",
        "FOR EACH ROW WHEN (SELECT COUNT(*) FROM NOTES WHERE order_id = OLD.id) > 0", "BEGIN",
        "  SELECT RAISE(ABORT, \"Error data integrity!\");", "END;",
    }));
}

TEST(TriggerSet, update_rules_other_than_cascade_act_only_on_a_changed_master_field)
{
    Tmodel model;
    BuildShop(model);
    // tables()[1] is ITEMS and fields[1] is its order_id; the apostrophe shows the default quoted
    // with doubled quotes in the SET.
    model.tables()[1]->fields[1].item.DefaultValue = QStringLiteral("it's");
    // Each pair is a key of its own here: 11 is the primary key, and pair 3 repeats pair 2's slave
    // field. So every rule gets its own statement: pair 1 sets null on update and default on
    // delete, pair 2 the reverse, and pair 3 raises on update.
    AddLink(model, 1, 2, QStringLiteral("r"), {{11, 22, kRuleSetNull, kRuleSetDefault, QString()},
                                               {12, 22, kRuleSetDefault, kRuleSetNull, QString()},
                                               {11, 22, kRuleRaise, kRuleNoAction, QStringLiteral("say \"no\" ~~ now")}});
    const QStringList lines = Triggers(model);
    // Set null on update carries the extra NEW.id IS NOT OLD.id test, so an update that leaves the
    // key alone does not clear the items; the delete statement needs no such test.
    const QStringList expected = {
        "CREATE TRIGGER ORDERS_UPD_NULL_1 AFTER UPDATE ON ORDERS", "BEGIN", "  /* r */",
        "  UPDATE ITEMS SET order_id = null WHERE order_id = OLD.id AND NEW.id IS NOT OLD.id;", "END;", "",
        "CREATE TRIGGER ORDERS_DEL_DEFA_2 AFTER DELETE ON ORDERS", "BEGIN", "  /* r */",
        "  UPDATE ITEMS SET order_id = 'it''s' WHERE order_id = OLD.id;", "END;", "",
    };
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    // Pair 2's set default on update also waits for name to change.
    EXPECT_TRUE(lines.contains(
        "  UPDATE ITEMS SET order_id = 'it''s' WHERE order_id = OLD.name AND NEW.name IS NOT OLD.name;"));
    // Pair 2's set null on delete has no change test, as a delete trigger has only OLD values.
    EXPECT_TRUE(lines.contains("  UPDATE ITEMS SET order_id = null WHERE order_id = OLD.name;"));
    const qsizetype raise = lines.indexOf(QRegularExpression(QStringLiteral("^CREATE TRIGGER ORDERS_UPD_EXCEPT_.*")));
    ASSERT_GE(raise, 0) << lines.join(u'\n').toStdString();
    // The raise on update fires only when the key changed, and the double quotes in its message
    // are doubled inside the SQL string.
    EXPECT_EQ(lines.mid(raise + 1, 4), QStringList({
        "  /* r */",
        "FOR EACH ROW WHEN NEW.id IS NOT OLD.id AND (SELECT COUNT(*) FROM ITEMS WHERE order_id = OLD.id) > 0",
        "BEGIN", "  SELECT RAISE(ABORT, \"say \"\"no\"\" ~~ now\");",
    }));
}

TEST(TriggerSet, empty_rules_and_links_to_missing_tables_or_fields_add_nothing)
{
    Tmodel model;
    BuildShop(model);
    // None of these five pairs adds a trigger: no action both ways, slave field 0, rule values 7
    // and -1, missing slave field 99 and missing master field 98.
    AddLink(model, 1, 2, QStringLiteral("none"), {{11, 22, kRuleNoAction, kRuleNoAction, QString()},
                                                  {11, 0, kRuleCascade, kRuleCascade, QString()},
                                                  {11, 22, 7, -1, QString()},
                                                  {11, 99, kRuleCascade, kRuleCascade, QString()},
                                                  {98, 22, kRuleCascade, kRuleCascade, QString()}});
    // Slave table 42 is not in the model, so this link adds nothing either.
    AddLink(model, 1, 42, QStringLiteral("lost"), {{11, 22, kRuleCascade, kRuleCascade, QString()}});
    // Only this reversed link adds triggers: a delete cascade from ITEMS, plus REF triggers on
    // ORDERS, which is its slave.
    AddLink(model, 2, 1, QStringLiteral("x */ y"), {{21, 11, kRuleNoAction, kRuleCascade, QString()}});
    EXPECT_EQ(Headers(Triggers(model)), QStringList({
        "CREATE TRIGGER ITEMS_DEL_1 AFTER DELETE ON ITEMS",
        "CREATE TRIGGER ORDERS_INS_REF_2 BEFORE INSERT ON ORDERS",
        "CREATE TRIGGER ORDERS_UPD_REF_3 BEFORE UPDATE OF id ON ORDERS",
    }));
    EXPECT_EQ(Triggers(model).mid(0, 6), QStringList({
        "CREATE TRIGGER ITEMS_DEL_1 AFTER DELETE ON ITEMS", "BEGIN", "  /* x * / y */",
        "  DELETE FROM ORDERS WHERE id = OLD.id;", "END;", "",
    }));
}

TEST(TriggerSet, names_that_are_not_plain_identifiers_are_quoted)
{
    Tmodel model;
    // 'key' is quoted as well although it has no space, as 'group' is in ColumnDefinition below.
    AddTable(model, 1, QStringLiteral("order list"), {{11, Field("key", "INTEGER")}});
    AddTable(model, 2, QStringLiteral("ITEMS"), {{21, Field("order id", "INTEGER")}});
    AddLink(model, 1, 2, QStringLiteral("l"), {{11, 21, kRuleCascade, kRuleNoAction, QString()}});
    // A trigger name made from a quoted table name is quoted whole, and with no exception text the
    // REF triggers raise 'FOREIGN KEY constraint failed'.
    const QStringList expected = {
        "CREATE TRIGGER \"order list_UPD_1\" AFTER UPDATE ON \"order list\"", "BEGIN", "  /* l */",
        "  UPDATE ITEMS SET \"order id\" = NEW.\"key\" WHERE \"order id\" = OLD.\"key\";", "END;", "",
        "CREATE TRIGGER ITEMS_INS_REF_2 BEFORE INSERT ON ITEMS", "  /* l */",
        "FOR EACH ROW WHEN NEW.\"order id\" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM \"order list\" WHERE \"key\" = "
        "NEW.\"order id\")",
        "BEGIN", "  SELECT RAISE(ABORT, \"FOREIGN KEY constraint failed\");", "END;", "",
        "CREATE TRIGGER ITEMS_UPD_REF_3 BEFORE UPDATE OF \"order id\" ON ITEMS", "  /* l */",
        "FOR EACH ROW WHEN NEW.\"order id\" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM \"order list\" WHERE \"key\" = "
        "NEW.\"order id\")",
        "BEGIN", "  SELECT RAISE(ABORT, \"FOREIGN KEY constraint failed\");", "END;", "",
    };
    EXPECT_EQ(Triggers(model), expected);
}

// PLACES(country, code, unique together) and SHOPS(id, country, place) with
// one link over both fields.
void BuildPlaces(Tmodel &model, int32_t updateRule, int32_t deleteRule)
{
    Ttable *places = AddTable(model, 1, QStringLiteral("PLACES"),
                              {{11, Field("country", "TEXT")}, {12, Field("code", "INTEGER")}});
    // A unique index over both fields makes country and code one key of PLACES, so the two pairs
    // of link k form a single key.
    Tindex_def key;
    key.name = QStringLiteral("ix_places_1");
    key.unique = -1;
    key.fieldIds[0] = 11;
    key.fieldIds[1] = 12;
    places->indexes.push_back(key);
    AddTable(model, 2, QStringLiteral("SHOPS"), {{21, Field("id", "INTEGER", 0, true)},
                                                 {22, Field("country", "TEXT")}, {23, Field("place", "INTEGER")}});
    AddLink(model, 1, 2, QStringLiteral("k"), {{11, 22, updateRule, deleteRule, QString()},
                                               {12, 23, updateRule, deleteRule, QString()}});
}

TEST(TriggerSet, the_pairs_of_a_key_of_two_fields_act_together)
{
    Tmodel model;
    // Cascade on update and set null on delete: both SET lists and WHERE conditions name both
    // fields, and the REF triggers need both new values to be non-null.
    BuildPlaces(model, kRuleCascade, kRuleSetNull);
    const QStringList expected = {
        "CREATE TRIGGER PLACES_UPD_1 AFTER UPDATE ON PLACES", "BEGIN", "  /* k */",
        "  UPDATE SHOPS SET country = NEW.country, place = NEW.code WHERE country = OLD.country AND place = OLD.code;",
        "END;", "",
        "CREATE TRIGGER PLACES_DEL_NULL_2 AFTER DELETE ON PLACES", "BEGIN", "  /* k */",
        "  UPDATE SHOPS SET country = null, place = null WHERE country = OLD.country AND place = OLD.code;", "END;", "",
        "CREATE TRIGGER SHOPS_INS_REF_3 BEFORE INSERT ON SHOPS", "  /* k */",
        "FOR EACH ROW WHEN NEW.country IS NOT NULL AND NEW.place IS NOT NULL AND NOT EXISTS "
        "(SELECT 1 FROM PLACES WHERE country = NEW.country AND code = NEW.place)",
        "BEGIN", "  SELECT RAISE(ABORT, \"FOREIGN KEY constraint failed\");", "END;", "",
        "CREATE TRIGGER SHOPS_UPD_REF_4 BEFORE UPDATE OF country, place ON SHOPS", "  /* k */",
        "FOR EACH ROW WHEN NEW.country IS NOT NULL AND NEW.place IS NOT NULL AND NOT EXISTS "
        "(SELECT 1 FROM PLACES WHERE country = NEW.country AND code = NEW.place)",
        "BEGIN", "  SELECT RAISE(ABORT, \"FOREIGN KEY constraint failed\");", "END;", "",
    };
    EXPECT_EQ(Triggers(model), expected);

    Tmodel raising;
    BuildPlaces(raising, kRuleRaise, kRuleRaise);
    const QStringList lines = Triggers(raising);
    // With raise, the update test fires when either key field changed; the OR sits in brackets so
    // it binds before the AND.
    EXPECT_TRUE(lines.contains("FOR EACH ROW WHEN (NEW.country IS NOT OLD.country OR NEW.code IS NOT OLD.code) AND "
                               "(SELECT COUNT(*) FROM SHOPS WHERE country = OLD.country AND place = OLD.code) > 0"));
    // The raise on delete has no change test.
    EXPECT_TRUE(lines.contains("FOR EACH ROW WHEN (SELECT COUNT(*) FROM SHOPS WHERE country = OLD.country AND "
                               "place = OLD.code) > 0"));
}

TEST(TriggerSet, a_table_referring_to_itself_deletes_the_whole_tree_in_a_trigger_of_its_own)
{
    Tmodel model;
    AddTable(model, 1, QStringLiteral("STAFF"), {{11, Field("id", "INTEGER", 0, true)}, {12, Field("boss", "INTEGER")}});
    // STAFF is master and slave at once: boss refers to id.
    AddLink(model, 1, 1, QStringLiteral("s"), {{11, 12, kRuleNoAction, kRuleCascade, QString()}});
    const QStringList lines = Triggers(model);
    // The recursive query gathers OLD.id and then, step by step, the id of every row whose boss is
    // already gathered. One DELETE removes all rows under the deleted one, so the cascade does not
    // rely on the trigger firing again for each deleted child.
    EXPECT_EQ(lines.mid(0, 6), QStringList({
        "CREATE TRIGGER STAFF_DEL_1 AFTER DELETE ON STAFF", "BEGIN", "  /* s */",
        "  DELETE FROM STAFF WHERE (boss) IN (WITH RECURSIVE doomed(k1) AS (SELECT OLD.id UNION SELECT child.id "
        "FROM STAFF AS child JOIN doomed ON child.boss = doomed.k1) SELECT k1 FROM doomed);",
        "END;", "",
    }));
    // A row may name itself as its own master.
    EXPECT_TRUE(lines.contains("FOR EACH ROW WHEN NEW.boss IS NOT NULL AND NOT EXISTS (SELECT 1 FROM STAFF WHERE "
                               "id = NEW.boss) AND NOT (NEW.boss IS NEW.id)"));
}

TEST(LinkKeys, pairs_make_one_key_up_to_a_key_of_the_master_or_a_repeated_field)
{
    struct Case {
        const char *what;
        std::vector<std::pair<int32_t, int32_t>> pairs; // master field, slave field
        std::vector<size_t> keySizes;
    };
    // Master M: a (primary key), b and c (unique together), a and d (unique
    // together); slave S: x, y, z.
    const Case cases[] = {
        {"one pair to the primary key", {{1, 11}}, {1}},
        {"two keys to the primary key", {{1, 11}, {1, 12}}, {1, 1}},
        {"a key of two fields", {{2, 11}, {3, 12}}, {2}},
        {"two keys of two fields", {{2, 11}, {3, 12}, {2, 13}, {3, 11}}, {2, 2}},
        {"the primary key, then a key of two fields", {{1, 11}, {2, 12}, {3, 13}}, {1, 2}},
        {"fields that are no key make one key", {{4, 11}, {2, 12}}, {2}},
        {"a master field twice", {{4, 11}, {4, 12}}, {1, 1}},
        {"a slave field twice", {{4, 11}, {2, 11}}, {1, 1}},
        {"pairs of deleted fields drop out", {{9, 11}, {2, 12}, {3, 19}, {3, 13}}, {2}},
        // The primary key begins the wider unique key (a, d): one key, not two.
        {"the primary key widened to a unique key", {{1, 11}, {4, 12}}, {2}},
        {"the widest unique key up to a repeated field", {{1, 11}, {4, 12}, {1, 13}}, {2, 1}},
    };
    Tmodel model;
    Ttable *master = AddTable(model, 1, QStringLiteral("M"), {{1, Field("a", "INTEGER", 0, true)},
                                                              {2, Field("b", "TEXT")}, {3, Field("c", "TEXT")},
                                                              {4, Field("d", "TEXT")}});
    // Index (c, b, 99) counts as b and c unique together once the deleted 99 is passed over.
    Tindex_def both;
    both.unique = -1;
    both.fieldIds[0] = 3;
    both.fieldIds[1] = 2;
    both.fieldIds[2] = 99; // a deleted field
    master->indexes.push_back(both);
    // a with d: a unique key wider than the primary key a that it begins with.
    Tindex_def wider;
    wider.unique = -1;
    wider.fieldIds[0] = 1;
    wider.fieldIds[1] = 4;
    master->indexes.push_back(wider);
    const Ttable *slave = AddTable(model, 2, QStringLiteral("S"), {{11, Field("x", "TEXT")}, {12, Field("y", "TEXT")},
                                                                   {13, Field("z", "TEXT")}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh link per case; pair slots beyond the case's pairs keep their defaults.
        Trel_def link;
        for (size_t i = 0; i < c.pairs.size(); ++i)
            link.pairs[i] = {c.pairs[i].first, c.pairs[i].second, kRuleCascade, kRuleCascade, QString()};
        std::vector<size_t> sizes;
        // Trace of 'the primary key, then a key of two fields': pair a closes a key of 1 at once,
        // then b and c together complete the unique (b, c) and close a key of 2.
        for (const auto &key : LinkKeys(*master, *slave, link))
            sizes.push_back(key.size());
        // For 'the widest unique key up to a repeated field', a and d make a key of 2, then a
        // repeats and starts a key of 1.
        EXPECT_EQ(sizes, c.keySizes);
    }
}

TEST(ColumnDefinition, attributes_in_order_with_quoted_default)
{
    struct Case { Tfield_item field; bool last; const char *expected; };
    // Attributes come as NOT NULL, PRIMARY KEY, DEFAULT, CHECK. A size needs a length, so length 0
    // with 2 decimals gives none. A blank default or check is left out, 'note' is not written, and
    // last false adds the comma.
    const Case cases[] = {
        {{0, "price", "NUMERIC", "", "", "", 0, 2, false, false}, true, "  price NUMERIC"},
        {{0, "price", "NUMERIC", "", "", "", 10, 2, false, false}, true, "  price NUMERIC(10, 2)"},
        {{0, "code", "VARCHAR", " ", " ", "note", 8, 0, true, false}, false, "  code VARCHAR(8) NOT NULL,"},
        {{0, "id", "INTEGER", "0", "id > 0", "", 0, 0, true, true}, true,
         "  id INTEGER NOT NULL PRIMARY KEY DEFAULT 0 CHECK (id > 0)"},
        {{0, "who", "TEXT", "O'Neil", "", "", 0, 0, false, false}, false, "  who TEXT DEFAULT 'O''Neil',"},
        {{0, "group", "TEXT", "", "", "", 0, 0, false, false}, true, "  \"group\" TEXT"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColumnDefinition(c.field, c.last), QString::fromLatin1(c.expected));
}

TEST(DefaultLiteral, numbers_stay_numbers_and_texts_stay_texts)
{
    struct Case { const char *type; const char *value; const char *expected; };
    // In the non-text types shown, trimmed numbers stay bare, as do hex numbers up to 64 bits,
    // leading zeros not counted. VARCHAR, TEXT and CHARACTER quote even a number, while BIGINT
    // keeps 007 bare. A blank default gives an empty literal.
    const Case cases[] = {
        {"INTEGER", "0", "0"},
        {"REAL", " 0.99 ", "0.99"},
        {"INTEGER", "-1", "-1"},
        {"NUMERIC", "1e3", "1e3"},
        {"", "0x1F", "0x1F"},
        // Beyond 64 bits the engine refuses the literal: it becomes text.
        {"INTEGER", "0x1FFFFFFFFFFFFFFFF", "'0x1FFFFFFFFFFFFFFFF'"},
        {"INTEGER", "0x0000FFFFFFFFFFFFFFFF", "0x0000FFFFFFFFFFFFFFFF"},
        {"INTEGER", "0x", "'0x'"},
        {"BLOB", "+5", "+5"},
        {"INTEGER", "abc", "'abc'"},
        {"", "it's", "'it''s'"},
        // A value held as one literal keeps its quotes: text that reads like a number.
        {"", "'007'", "'007'"},
        {"INTEGER", "''", "''"},
        {"", "'a''b'", "'a''b'"},
        {"", "'a'b'", "'''a''b'''"},
        {"DATETIME", "current_timestamp", "CURRENT_TIMESTAMP"},
        {"DATE", "CURRENT_DATE", "CURRENT_DATE"},
        // A text column keeps a number as typed, leading zeros and all.
        {"VARCHAR", "007", "'007'"},
        {"TEXT", "0", "'0'"},
        {"CHARACTER", "1.50", "'1.50'"},
        {"BIGINT", "007", "007"},
        {"TEXT", "", ""},
        {"TEXT", "   ", ""},
    };
    // 'a'b' is not one literal, since its inner quote is single, so it is quoted again as text
    // with every quote doubled: '''a''b'''.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        Tfield_item field;
        field.FieldType = QString::fromLatin1(c.type);
        field.DefaultValue = QString::fromLatin1(c.value);
        EXPECT_EQ(DefaultLiteral(field), QString::fromLatin1(c.expected));
    }
}

TEST(DataScript, masters_get_their_rows_before_the_tables_that_refer_to_them)
{
    Tmodel model;
    Ttable *items = AddTable(model, 2, QStringLiteral("ITEMS"), {{21, Field("id", "INTEGER", 0, true)},
                                                                 {22, Field("order_id", "INTEGER")}});
    Ttable *orders = AddTable(model, 1, QStringLiteral("ORDERS"), {{11, Field("id", "INTEGER", 0, true)},
                                                                   {12, Field("customer", "INTEGER")}});
    Ttable *customers = AddTable(model, 3, QStringLiteral("CUSTOMERS"), {{31, Field("id", "INTEGER", 0, true)}});
    AddTable(model, 4, QStringLiteral("EMPTY"), {{41, Field("id", "INTEGER", 0, true)}});
    Ttable *a = AddTable(model, 5, QStringLiteral("A"), {{51, Field("b", "INTEGER")}});
    Ttable *b = AddTable(model, 6, QStringLiteral("B"), {{61, Field("a", "INTEGER")}});
    // The chain is CUSTOMERS to ORDERS to ITEMS; tables were added as ITEMS, ORDERS, CUSTOMERS,
    // EMPTY, A, B, which is the canvas order A and B keep.
    AddLink(model, 1, 2, QStringLiteral("orders_items"), {{11, 22, kRuleCascade, kRuleCascade, QString()}});
    AddLink(model, 3, 1, QStringLiteral("customers_orders"), {{31, 12, kRuleCascade, kRuleCascade, QString()}});
    AddLink(model, 4, 3, QStringLiteral("empty_customers"), {{41, 31, kRuleCascade, kRuleCascade, QString()}});
    AddLink(model, 5, 6, QStringLiteral("a_b"), {{51, 61, kRuleCascade, kRuleCascade, QString()}});
    AddLink(model, 6, 5, QStringLiteral("b_a"), {{61, 51, kRuleCascade, kRuleCascade, QString()}});
    AddLink(model, 2, 2, QStringLiteral("self"), {{21, 22, kRuleCascade, kRuleCascade, QString()}});
    // EMPTY gets no rows and is left out although it is master of CUSTOMERS; ITEMS's link to
    // itself does not hold it back.
    for (Ttable *table : {items, orders, customers, a, b})
        table->data.rows = {{QStringLiteral("0=1")}};
    QStringList names;
    for (const Ttable *table : DataOrder(model))
        names.append(table->name);
    // Tables that refer to each other keep their canvas order.
    EXPECT_EQ(names, QStringList({"CUSTOMERS", "ORDERS", "ITEMS", "A", "B"}));
}

TEST(DataScript, rows_of_a_table_referring_to_itself_come_after_the_rows_they_name)
{
    Tmodel model;
    Ttable *node = AddTable(model, 1, QStringLiteral("NODE"), {{1, Field("id", "INTEGER", 0, true)},
                                                               {2, Field("up", "INTEGER")}});
    AddLink(model, 1, 1, QStringLiteral("tree"), {{1, 2, kRuleRaise, kRuleCascade, QString()}});
    // Cells are field id, '=', value: field 1 is id and field 2 is up.
    node->data.rows = {
        {"1=3", "2=2"}, // a grandchild first
        {"1=4", "2=4"}, // names itself
        {"1=2", "2=1"},
        {"1=5"},        // names nothing
        {"1=1", "2=9"}, // names a row that is not there
        {"1=7", "2=8"}, // 7 and 8 name each other
        {"1=8", "2=7"},
    };
    QStringList ids;
    // entryValue takes the value part of a row's first cell, here its id.
    for (qsizetype row : DataRowOrder(model, *node))
        ids.append(Tdata_items::entryValue(node->data.rows[row].first()));
    // The expected order puts each row's chain of masters before it. Row 3 names 2, which names 1,
    // whose master 9 is absent, giving 1, 2, 3. Row 4 names itself and 5 names nothing. Row 7
    // names 8, which names 7 back, so 8 comes before 7.
    EXPECT_EQ(ids, QStringList({"1", "2", "3", "4", "5", "8", "7"}));
}

TEST(TableScript, indexes_follow_the_table_without_deleted_fields)
{
    Ttable table;
    table.name = QStringLiteral("T");
    table.fields = {{1, Field("a", "INTEGER")}, {2, Field("b", "TEXT")}};
    Tindex_def both;
    both.name = QStringLiteral("ix_t_1");
    both.fieldIds[0] = 1;
    both.fieldIds[1] = 2;
    Tindex_def unique = both;
    unique.name = QStringLiteral("ix_t_2");
    unique.unique = -1;
    // Field ids 0 and 9 match no field and are skipped, leaving ix_t_2 on b alone.
    unique.fieldIds = {2, 0, 9};
    Tindex_def gone;
    gone.name = QStringLiteral("ix_t_3");
    // An index whose only field is deleted gives no statement at all.
    gone.fieldIds[5] = 9;
    table.indexes = {both, unique, gone};
    QStringList lines;
    TableScript(table, lines);
    const QStringList expected = {
        "/* T */", "CREATE TABLE T (", "  a INTEGER,", "  b TEXT", ");",
        "CREATE INDEX ix_t_1 ON T (a, b);", "CREATE UNIQUE INDEX ix_t_2 ON T (b);", "",
    };
    EXPECT_EQ(lines, expected);
}

TEST(DataScript, values_are_quoted_literals_matched_by_field_id)
{
    Tmodel model;
    Ttable *table = AddTable(model, 1, QStringLiteral("T"),
                             {{1, Field("a", "INTEGER")}, {2, Field("b", "TEXT")}});
    // Cells name fields by id and keep their order, so the first row lists b before a. Every value
    // is written as quoted text, even 5 for INTEGER a, and an empty row becomes DEFAULT VALUES.
    table->data.rows = {{"2=it's", "1=5"}, {"1=", "7=gone", "x=y"}, {}};
    const QStringList lines = Script(model).mid(9);
    const QStringList expected = {
        "/* data of T */",
        "INSERT INTO T(b,a) VALUES('it''s','5');",
        "INSERT INTO T(a,\"\",\"\") VALUES('','gone','y');",
        "INSERT INTO T DEFAULT VALUES;",
        "",
    };
    // Locating the data heading keeps the check from depending on how many lines come before it.
    EXPECT_EQ(lines.mid(lines.indexOf("/* data of T */")), expected);
}

} // namespace
} // namespace tessaly
