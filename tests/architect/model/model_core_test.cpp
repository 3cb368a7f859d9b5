/*
 * Tests the model's core data without any window: type-based field lookups, table and model
 * lookups, and the link list's ownership rules and line offsets. Also covered are removal order,
 * pair compaction, snapshot restore, initial data rows keyed by field id, and new id choice. The
 * helpers build fields, tables and one-pair links. Table and link ownership passes to Tmodel
 * through addTable and addLink.
 */
#include "model.h"

#include "qt_print.h"

#include <gtest/gtest.h>


namespace tessaly {
namespace {

// A field item with only name, type and length set.
Tfield_item Field(const char *name, const char *type, int32_t length = 0)
{
    Tfield_item item;
    item.Name = QString::fromLatin1(name);
    item.FieldType = QString::fromLatin1(type);
    item.Length = length;
    return item;
}

Ttable *AddTable(Tmodel &model, int32_t id, const QString &name)
{
    auto table = std::make_unique<Ttable>();
    table->id = id;
    table->name = name;
    return model.addTable(std::move(table));
}

// A link owning one pair in slot 0, so every test link is non-empty.
std::unique_ptr<Trel_def> Link(int32_t id, int32_t master, int32_t slave)
{
    auto link = std::make_unique<Trel_def>();
    link->id = id;
    link->masterTableId = master;
    link->slaveTableId = slave;
    link->pairs[0] = {11, 22, kRuleCascade, kRuleRaise, QStringLiteral("x")};
    return link;
}

TEST(FieldLookups, display_length_value_class_and_blob_follow_the_type)
{
    struct Case { const char *type; int32_t length; int display; int valueClass; bool blob; };
    // Type names match regardless of case and surrounding blanks. VARCHAR shows its own length,
    // TEXT and blob show 1024, INTEGER shows 8 whatever its length, and the rest show 12. Only
    // blob counts as a blob.
    const Case cases[] = {
        {"VARCHAR", 40, 40, 0, false}, {" varchar ", 0, 0, 0, false}, {"TEXT", 0, 1024, 0, false},
        {"blob", 0, 1024, 0, true},    {"INTEGER", 5, 8, 1, false},   {"REAL", 0, 12, 2, false},
        {"Float", 0, 12, 2, false},    {"NUMERIC", 10, 12, 2, false}, {"DATE", 0, 12, 3, false},
        {"DATETIME", 0, 12, 3, false}, {"BOOLEAN", 0, 12, 0, false},
    };
    for (const Case &c : cases) {
        const Tfield_item item = Field("f", c.type, c.length);
        EXPECT_EQ(DisplayLength(item), c.display) << c.type;
        EXPECT_EQ(ValueClass(item), c.valueClass) << c.type;
        EXPECT_EQ(IsBlob(item), c.blob) << c.type;
    }
}

TEST(TableLookups, missing_field_gives_empty_name_and_zero_default)
{
    Ttable table;
    table.name = QStringLiteral("ORDERS");
    Tfield_item item = Field("qty", "INTEGER");
    item.DefaultValue = QStringLiteral("1");
    table.fields.push_back({5, item});
    EXPECT_EQ(table.fieldName(5), u"qty");
    EXPECT_EQ(table.fieldDefault(5), u"1");
    // An unknown field id gives an empty name and the default "0"; id 0 is treated the same.
    EXPECT_EQ(table.fieldName(6), QString());
    EXPECT_EQ(table.fieldDefault(6), u"0");
    EXPECT_EQ(table.fieldName(0), QString());
    table.indexes.resize(2);
    // Two indexes exist, so the proposal is the lower-case table name with 2 + 1 = 3.
    EXPECT_EQ(table.proposedIndexName(), u"ix_orders_3");
}

// findTable returns the first table added with an id. nameTaken trims and ignores case, and does
// not count the table whose id is passed.
TEST(ModelLookups, find_table_and_name_taken_ignore_case_blanks_and_own_table)
{
    Tmodel model;
    AddTable(model, 7, QStringLiteral("Orders"));
    Ttable *second = AddTable(model, 7, QStringLiteral("second with same id"));
    EXPECT_EQ(model.findTable(7)->name, u"Orders");
    EXPECT_NE(model.findTable(7), second);
    EXPECT_EQ(model.findTable(0), nullptr);
    EXPECT_TRUE(model.nameTaken(QStringLiteral("  ORDERS "), 99));
    EXPECT_TRUE(model.nameTaken(QStringLiteral("orders"), 99));
    EXPECT_FALSE(model.nameTaken(QStringLiteral("orders"), 7));
    EXPECT_FALSE(model.nameTaken(QStringLiteral("items"), 99));
}

TEST(LinkList, second_link_between_same_tables_is_refused_and_stays_with_caller)
{
    Tmodel model;
    auto first = Link(1, 10, 20);
    // addLink takes the pointer by reference: on success it owns the link and empties the caller's
    // pointer.
    Trel_def *added = model.addLink(first);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(first, nullptr);
    auto second = Link(2, 10, 20);
    // A second link between the same tables in the same direction is refused, and the caller keeps
    // ownership.
    EXPECT_EQ(model.addLink(second), nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(model.links().count(), 1);
    EXPECT_EQ(model.links().find(10, 20), added);
    // find is directional: 20 to 10 is not the link added from 10 to 20.
    EXPECT_EQ(model.links().find(20, 10), nullptr);
    EXPECT_EQ(model.links().findById(1), added);
    EXPECT_EQ(model.links().findById(2), nullptr);
}

TEST(LinkList, line_offset_counts_links_with_the_same_snapshot_slave)
{
    Tmodel model;
    std::vector<int32_t> offsets;
    // The snapshot is taken before adding, so the offset counts links by their snapshot slave.
    for (auto [master, slave] : {std::pair{1, 9}, {2, 9}, {3, 8}, {4, 9}}) {
        auto link = Link(master, master, slave);
        link->takeSnapshot();
        offsets.push_back(model.addLink(link)->lineOffset);
    }
    // Slave 9 links get 8, 16 and 24; the lone slave 8 link gets 8, i.e. 8 times the number of
    // links to that slave so far.
    EXPECT_EQ(offsets, (std::vector<int32_t>{8, 16, 8, 24}));
}

TEST(LinkList, removing_a_table_removes_its_links_last_first_then_the_table)
{
    Tmodel model;
    Ttable *orders = AddTable(model, 1, QStringLiteral("ORDERS"));
    AddTable(model, 2, QStringLiteral("ITEMS"));
    for (auto [id, master, slave] : {std::tuple{100, 1, 2}, {101, 2, 3}, {102, 3, 1}}) {
        auto link = Link(id, master, slave);
        model.addLink(link);
    }
    std::vector<int32_t> removedLinks;
    QObject::connect(&model, &Tmodel::linkRemoved, [&](Trel_def *link) { removedLinks.push_back(link->id); });
    int tablesRemoved = 0;
    QObject::connect(&model, &Tmodel::tableRemoved, [&](Ttable *table) {
        EXPECT_EQ(table->name, u"ORDERS");
        ++tablesRemoved;
    });
    // Links 100 (from ORDERS) and 102 (to ORDERS) go, later-added first; 101 touches only tables 2
    // and 3 and stays.
    model.removeTable(orders);
    EXPECT_EQ(removedLinks, (std::vector<int32_t>{102, 100}));
    EXPECT_EQ(tablesRemoved, 1);
    ASSERT_EQ(model.tables().size(), 1u);
    EXPECT_EQ(model.links().count(), 1);
    EXPECT_EQ(model.links().at(0)->id, 101);
}

TEST(LinkPairs, compaction_keeps_rules_and_texts_in_order)
{
    Trel_def link;
    link.pairs[0] = {1, 2, kRuleCascade, kRuleRaise, QStringLiteral("first")};
    // A slave field of 0 marks the slot unused, so leadingPairCount stops at 1 even though slot 2
    // is used.
    link.pairs[1] = {3, 0, kRuleSetNull, kRuleSetNull, QStringLiteral("emptied")};
    link.pairs[2] = {5, 6, kRuleSetDefault, kRuleCascade, QStringLiteral("third")};
    EXPECT_EQ(link.leadingPairCount(), 1);
    // Compaction drops the unused slot and moves slot 2 down to slot 1, rules and text included,
    // then clears slot 2.
    link.compactPairs();
    EXPECT_EQ(link.pairs[0], (Tlink_pair{1, 2, kRuleCascade, kRuleRaise, QStringLiteral("first")}));
    EXPECT_EQ(link.pairs[1], (Tlink_pair{5, 6, kRuleSetDefault, kRuleCascade, QStringLiteral("third")}));
    EXPECT_EQ(link.pairs[2], Tlink_pair{});
    EXPECT_EQ(link.leadingPairCount(), 2);
    // pairExists matches the two fields in either order.
    EXPECT_TRUE(link.pairExists(6, 5));
    EXPECT_TRUE(link.pairExists(1, 2));
    EXPECT_FALSE(link.pairExists(3, 0));
}

TEST(LinkPairs, restoring_the_snapshot_undoes_edits_of_tables_and_pairs_only)
{
    Trel_def link;
    link.masterTableId = 1;
    link.slaveTableId = 2;
    link.pairs[0] = {1, 2, kRuleCascade, kRuleRaise, QStringLiteral("kept")};
    link.takeSnapshot();
    link.masterTableId = 3;
    link.pairs[0].exceptionText = QStringLiteral("edited");
    link.pairs[4] = {7, 8, kRuleSetNull, 0, QString()};
    link.name = QStringLiteral("renamed");
    // Restore brings back tables and pairs but leaves the name as edited.
    link.restoreSnapshot();
    EXPECT_EQ(link.masterTableId, 1);
    EXPECT_EQ(link.pairs[0].exceptionText, u"kept");
    EXPECT_FALSE(link.pairs[4].used());
    EXPECT_EQ(link.name, u"renamed");
}

TEST(InitialData, cells_follow_field_ids_not_positions)
{
    Tdata_items data;
    // Each cell is stored as "fieldId=value"; a value may itself contain "=".
    data.storeRows({10, 20, 30}, {{QStringLiteral("1"), QString(), QStringLiteral("a=b")}});
    ASSERT_EQ(data.rows.size(), 1);
    EXPECT_EQ(data.rows[0], (QStringList{"10=1", "20=", "30=a=b"}));
    // Field 20 was removed, 40 added and 30 moved to the front.
    EXPECT_EQ(data.showRows({30, 10, 40}), (QList<QStringList>{{"a=b", "1", ""}}));
    data.rows[0].append(QStringLiteral("10=second"));
    // When an id appears twice in a row, the first entry wins.
    EXPECT_EQ(data.showRows({10}), (QList<QStringList>{{"1"}}));
    // An entry without a numeric id before "=" gives id 0.
    EXPECT_EQ(Tdata_items::entryFieldId(QStringLiteral("abc=1")), 0);
}

TEST(Ids, new_ids_are_nonzero_unused_and_above_the_largest)
{
    Tmodel model;
    Ttable *table = AddTable(model, -5, QStringLiteral("T"));
    // 0x7FFFFFF0 is the largest id as a signed value but smaller than -5 when both are read as
    // unsigned.
    table->fields.push_back({0x7FFFFFF0, Field("a", "INTEGER")});
    const int32_t first = model.newId();
    const int32_t second = model.newId();
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    // -5 is the largest id as an unsigned tick value.
    EXPECT_EQ(static_cast<uint32_t>(first), static_cast<uint32_t>(-5) + 1);
    // The second id is still fresh: not 0 and not one already in use.
    EXPECT_NE(second, 0);
    EXPECT_NE(second, -5);
    EXPECT_NE(second, 0x7FFFFFF0);
}

} // namespace
} // namespace tessaly
