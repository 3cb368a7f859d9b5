#include "model.h"
#include "script_gen.h"
#include "trigger_set.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

Tfield_item Field(const QString &name, const QString &type, int32_t length = 0, bool primaryKey = false)
{
    Tfield_item item;
    item.Name = name;
    item.FieldType = type;
    item.Length = length;
    item.PrimaryKey = primaryKey;
    return item;
}

Ttable *AddTable(Tmodel &model, int32_t id, const QString &name, std::vector<Tfield_def> fields)
{
    auto table = std::make_unique<Ttable>();
    table->id = id;
    table->name = name;
    table->fields = std::move(fields);
    return model.addTable(std::move(table));
}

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
    AddLink(model, 1, 2, QStringLiteral("orders_items"),
            {{11, 22, kRuleCascade, kRuleRaise, QStringLiteral("No items allowed")}});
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
        "", "/* shop: init data ---------------- */", "",
    };
    EXPECT_EQ(Script(model), expected);
}

TEST(CreateScript, model_without_links_or_data_gives_only_headings)
{
    Tmodel model;
    const QStringList expected = {
        "/* x: tables ------------------- */", "", "", "/* x: triggers ----------------- */", "", "",
        "/* x: init data ---------------- */", "",
    };
    EXPECT_EQ(Script(model, QStringLiteral("x")), expected);
}

TEST(TriggerSet, same_master_and_event_share_one_trigger_except_raise)
{
    Tmodel model;
    BuildShop(model);
    AddTable(model, 3, QStringLiteral("NOTES"), {{31, Field("order_id", "INTEGER")}});
    AddLink(model, 1, 2, QStringLiteral("a"), {{11, 22, kRuleNoAction, kRuleCascade, QString()},
                                               {11, 21, kRuleNoAction, kRuleNoAction, QString()},
                                               {12, 21, kRuleNoAction, kRuleRaise, QString()}});
    AddLink(model, 1, 3, QStringLiteral("b"), {{11, 31, kRuleNoAction, kRuleCascade, QString()},
                                               {11, 31, kRuleNoAction, kRuleRaise, QStringLiteral("  ")}});
    const QStringList expected = {
        "CREATE TRIGGER ORDERS_DEL_1 AFTER DELETE ON ORDERS", "BEGIN",
        "  /* a */", "  DELETE FROM ITEMS WHERE order_id = OLD.id;",
        "  /* b */", "  DELETE FROM NOTES WHERE order_id = OLD.id;", "END;", "",
        "CREATE TRIGGER ORDERS_DEL_EXCEPT_2 BEFORE DELETE ON ORDERS", "  /* a */",
        "FOR EACH ROW WHEN (SELECT COUNT(*) FROM ITEMS WHERE id = OLD.name) > 0", "BEGIN",
        "  SELECT RAISE(ABORT, \"Error data integrity!\");", "END;", "",
        "CREATE TRIGGER ORDERS_DEL_EXCEPT_3 BEFORE DELETE ON ORDERS", "  /* b */",
        "FOR EACH ROW WHEN (SELECT COUNT(*) FROM NOTES WHERE order_id = OLD.id) > 0", "BEGIN",
        "  SELECT RAISE(ABORT, \"Error data integrity!\");", "END;", "",
    };
    EXPECT_EQ(Triggers(model), expected);
}

TEST(TriggerSet, update_rules_other_than_cascade_act_only_on_a_changed_master_field)
{
    Tmodel model;
    BuildShop(model);
    model.tables()[1]->fields[1].item.DefaultValue = QStringLiteral("it's");
    AddLink(model, 1, 2, QStringLiteral("r"), {{11, 22, kRuleSetNull, kRuleSetDefault, QString()},
                                               {12, 22, kRuleSetDefault, kRuleSetNull, QString()},
                                               {11, 22, kRuleRaise, kRuleNoAction, QStringLiteral("say \"no\" ~~ now")}});
    const QStringList expected = {
        "CREATE TRIGGER ORDERS_UPD_NULL_1 AFTER UPDATE ON ORDERS", "BEGIN", "  /* r */",
        "  UPDATE ITEMS SET order_id = null WHERE order_id = OLD.id AND NEW.id IS NOT OLD.id;", "END;", "",
        "CREATE TRIGGER ORDERS_DEL_DEFA_2 AFTER DELETE ON ORDERS", "BEGIN", "  /* r */",
        "  UPDATE ITEMS SET order_id = 'it''s' WHERE order_id = OLD.id;", "END;", "",
        "CREATE TRIGGER ORDERS_UPD_DEFA_3 AFTER UPDATE ON ORDERS", "BEGIN", "  /* r */",
        "  UPDATE ITEMS SET order_id = 'it''s' WHERE order_id = OLD.name AND NEW.name IS NOT OLD.name;", "END;", "",
        "CREATE TRIGGER ORDERS_DEL_NULL_4 AFTER DELETE ON ORDERS", "BEGIN", "  /* r */",
        "  UPDATE ITEMS SET order_id = null WHERE order_id = OLD.name;", "END;", "",
        "CREATE TRIGGER ORDERS_UPD_EXCEPT_5 BEFORE UPDATE ON ORDERS", "  /* r */",
        "FOR EACH ROW WHEN NEW.id IS NOT OLD.id AND (SELECT COUNT(*) FROM ITEMS WHERE order_id = OLD.id) > 0",
        "BEGIN", "  SELECT RAISE(ABORT, \"say \"\"no\"\" ~~ now\");", "END;", "",
    };
    EXPECT_EQ(Triggers(model), expected);
}

TEST(TriggerSet, empty_rules_and_links_to_missing_tables_or_fields_add_nothing)
{
    Tmodel model;
    BuildShop(model);
    AddLink(model, 1, 2, QStringLiteral("none"), {{11, 22, kRuleNoAction, kRuleNoAction, QString()},
                                                  {11, 0, kRuleCascade, kRuleCascade, QString()},
                                                  {11, 22, 7, -1, QString()},
                                                  {11, 99, kRuleCascade, kRuleCascade, QString()},
                                                  {98, 22, kRuleCascade, kRuleCascade, QString()}});
    AddLink(model, 1, 42, QStringLiteral("lost"), {{11, 22, kRuleCascade, kRuleCascade, QString()}});
    AddLink(model, 2, 1, QStringLiteral("x */ y"), {{21, 11, kRuleNoAction, kRuleCascade, QString()}});
    const QStringList expected = {
        "CREATE TRIGGER ITEMS_DEL_1 AFTER DELETE ON ITEMS", "BEGIN", "  /* x * / y */",
        "  DELETE FROM ORDERS WHERE id = OLD.id;", "END;", "",
    };
    EXPECT_EQ(Triggers(model), expected);
}

TEST(TriggerSet, names_that_are_not_plain_identifiers_are_quoted)
{
    Tmodel model;
    AddTable(model, 1, QStringLiteral("order list"), {{11, Field("key", "INTEGER")}});
    AddTable(model, 2, QStringLiteral("ITEMS"), {{21, Field("order id", "INTEGER")}});
    AddLink(model, 1, 2, QStringLiteral("l"), {{11, 21, kRuleCascade, kRuleNoAction, QString()}});
    const QStringList expected = {
        "CREATE TRIGGER \"order list_UPD_1\" AFTER UPDATE ON \"order list\"", "BEGIN", "  /* l */",
        "  UPDATE ITEMS SET \"order id\" = NEW.\"key\" WHERE \"order id\" = OLD.\"key\";", "END;", "",
    };
    EXPECT_EQ(Triggers(model), expected);
}

TEST(ColumnDefinition, attributes_in_order_with_quoted_default)
{
    struct Case { Tfield_item field; bool last; const char *expected; };
    const Case cases[] = {
        {{0, "price", "NUMERIC", "", "", "", 0, 2, false, false}, true, "  price NUMERIC"},
        {{0, "price", "NUMERIC", "", "", "", 10, 2, false, false}, true, "  price NUMERIC(10, 2)"},
        {{0, "code", "VARCHAR", " ", " ", "note", 8, 0, true, false}, false, "  code VARCHAR(8) NOT NULL,"},
        {{0, "id", "INTEGER", "0", "id > 0", "", 0, 0, true, true}, true,
         "  id INTEGER NOT NULL PRIMARY KEY DEFAULT '0' CHECK (id > 0)"},
        {{0, "who", "TEXT", "O'Neil", "", "", 0, 0, false, false}, false, "  who TEXT DEFAULT 'O''Neil',"},
        {{0, "group", "TEXT", "", "", "", 0, 0, false, false}, true, "  \"group\" TEXT"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColumnDefinition(c.field, c.last), QString::fromLatin1(c.expected));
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
    unique.fieldIds = {2, 0, 9};
    Tindex_def gone;
    gone.name = QStringLiteral("ix_t_3");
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
    table->data.rows = {{"2=it's", "1=5"}, {"1=", "7=gone", "x=y"}, {}};
    const QStringList lines = Script(model).mid(9);
    const QStringList expected = {
        "/* data of T */",
        "INSERT INTO T(b,a) VALUES('it''s','5');",
        "INSERT INTO T(a,\"\",\"\") VALUES('','gone','y');",
        "INSERT INTO T DEFAULT VALUES;",
        "",
    };
    EXPECT_EQ(lines.mid(lines.indexOf("/* data of T */")), expected);
}

} // namespace
} // namespace tessaly
