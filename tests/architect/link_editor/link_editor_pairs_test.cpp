/*
 * Tests how the link editor dialog handles its list of field pairs. The checks cover refusing an
 * incomplete choice, a repeated pair or the same pair backwards, a full set of pair slots, and
 * what a deletion leaves selected and stored. Each test builds a link with the fixture's newLink
 * and drives the dialog through edit with a script. Edit's result is true in these tests only
 * after the script clicks OK (BitBtn1). The stored link is checked after the script has run.
 */
#include "link_editor_fixture.h"

#include <QTest>

namespace tessaly::test {
namespace {

TEST_F(LinkEditorTest, AddRefusesAnIncompleteChoiceAndARepeatedPair)
{
    // Both tables are fixed and no pairs exist yet, so add stays disabled until a master field and
    // a slave field are both selected.
    auto link = newLink(kOrders, kItems);
    edit(*link, [](Tfrefitem &editor) {
        auto *add = Child<QPushButton>(editor, "baddref");
        auto *lref = Child<QListWidget>(editor, "lref");
        SelectText(Child<QListWidget>(editor, "masterlist"), QStringLiteral("id"));
        EXPECT_FALSE(add->isEnabled()); // no slave field yet
        // The Insert key on the pair list works like the add button, so both routes have to be
        // shown to refuse.
        PressKey(lref, Qt::Key_Insert);
        EXPECT_EQ(lref->count(), 0);

        // AddPair selects both fields and adds the pair, leaving them selected, so the add button
        // is now judged against a pair that already exists.
        AddPair(editor, QStringLiteral("id"), QStringLiteral("order_code"));
        EXPECT_EQ(lref->count(), 1);
        EXPECT_FALSE(add->isEnabled()); // the same two fields again
        // Neither the click nor the Insert key may get past the disabled state and add the same
        // pair twice.
        ClickButton(editor, "baddref");
        PressKey(lref, Qt::Key_Insert);
        EXPECT_EQ(lref->count(), 1);

        // Only the slave field changes, so the master field may appear in more than one pair; the
        // repeat check compares the whole pair.
        SelectText(Child<QListWidget>(editor, "slavelist"), QStringLiteral("note"));
        EXPECT_TRUE(add->isEnabled());
        PressKey(lref, Qt::Key_Insert);
        // Each line reads "MASTER.field = SLAVE.field", with the table names in capitals.
        EXPECT_EQ(Lines(lref), (QStringList{QStringLiteral("ORDERS.id = ITEMS.order_code"),
                                            QStringLiteral("ORDERS.id = ITEMS.note")}));
        EXPECT_EQ(lref->currentRow(), 1); // the new line is selected
        // A new pair starts with both rules set to "no action".
        EXPECT_EQ(Child<QComboBox>(editor, "cupdate")->currentIndex(), kRuleNoAction);
        EXPECT_EQ(Child<QComboBox>(editor, "cdelete")->currentIndex(), kRuleNoAction);
    });
}

TEST_F(LinkEditorTest, ThePairBackwardsOfTheSameTwoFieldsIsRefusedToo)
{
    // A table that refers to itself: ITEMS.order_code -> ITEMS.id.
    auto link = newLink(kItems, kItems);
    edit(*link, [](Tfrefitem &editor) {
        // Stored pair: master id, slave order_code. The selection below is the same two fields
        // with their sides swapped.
        AddPair(editor, QStringLiteral("id"), QStringLiteral("order_code"));
        SelectText(Child<QListWidget>(editor, "masterlist"), QStringLiteral("order_code"));
        SelectText(Child<QListWidget>(editor, "slavelist"), QStringLiteral("id"));
        // Master order_code with slave id is refused because it names the same two fields as the
        // stored pair.
        EXPECT_FALSE(Child<QPushButton>(editor, "baddref")->isEnabled());
        ClickButton(editor, "baddref");
        EXPECT_EQ(Child<QListWidget>(editor, "lref")->count(), 1);
    });
}

TEST_F(LinkEditorTest, AFullLinkTakesNoMorePairsButKeepsItsRulesChangeable)
{
    QStringList names;
    // 33 fields, one more than the 32 lines asserted below, so F33 is still free when every pair
    // slot is full.
    for (int i = 1; i <= 33; ++i)
        names.append(QStringLiteral("F%1").arg(i));
    addTable(1000, QStringLiteral("Wide"), names);
    addTable(2000, QStringLiteral("Other"), names);
    auto link = newLink(1000, 2000);
    // Fills every slot directly, using the field ids this test expects for tables 1000 and 2000.
    for (int slot = 0; slot < kPairSlots; ++slot)
        link->pairs[size_t(slot)] = {1001 + slot, 2001 + slot, 0, 0, {}};
    const bool ok = edit(*link, [](Tfrefitem &editor) {
        auto *lref = Child<QListWidget>(editor, "lref");
        ASSERT_EQ(lref->count(), 32);
        SelectText(Child<QListWidget>(editor, "masterlist"), QStringLiteral("f33"));
        SelectText(Child<QListWidget>(editor, "slavelist"), QStringLiteral("f33"));
        // With all slots used, neither the button nor the Insert key below adds a 33rd line.
        ClickButton(editor, "baddref");
        lref->setFocus();
        PressKey(lref, Qt::Key_Insert);
        EXPECT_EQ(lref->count(), 32);
        // Rules stay editable on the last slot (31) and on the first one even though the link can
        // take no more pairs.
        lref->setCurrentRow(31);
        Choose(editor, "cupdate", kRuleCascade);
        lref->setCurrentRow(0);
        Choose(editor, "cdelete", kRuleSetNull);
        ClickButton(editor, "BitBtn1");
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(link->pairs[31].updateRule, kRuleCascade);
    // 2001 + 31 = 2032: changing the rule left the pair's fields alone.
    EXPECT_EQ(link->pairs[31].slaveField, 2032);
    EXPECT_EQ(link->pairs[0].deleteRule, kRuleSetNull);
}

// Deleting a pair: which line is selected afterwards, and what the slots hold.
struct DeleteCase {
    // Number of pairs loaded before the delete, from 1 to 3.
    int pairs;
    // Row selected in the pair list when the delete is done.
    int deletedRow;
    // Row expected to be selected afterwards; -1 means none.
    int selectedAfter;
    std::vector<int32_t> slavesLeft; // slave field of each slot left, in order
    // Delete by the Delete key instead of the delete button.
    bool useDeleteKey;
};

void PrintTo(const DeleteCase &c, std::ostream *out)
{
    *out << "delete line " << c.deletedRow << " of " << c.pairs << (c.useDeleteKey ? " by key" : "");
}

class LinkEditorDeleteTest : public LinkEditorTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(LinkEditorDeleteTest, DeletingSelectsTheSameLineOrTheNewLast)
{
    const DeleteCase c = GetParam();
    // Every pair has its own slave field, rules and text, so a slave field alone identifies the
    // original pair in the checks below.
    const std::vector<Tlink_pair> all{{kOrdersId, kItemsId, kRuleCascade, kRuleRaise, QStringLiteral("first")},
                                      {kOrdersId, kItemsOrderCode, kRuleSetNull, kRuleRaise, QStringLiteral("second")},
                                      {kOrdersId, kItemsNote, kRuleSetDefault, kRuleRaise, QStringLiteral("third")}};
    auto link = newLink(kOrders, kItems);
    // Loads the first c.pairs entries into the link's leading slots.
    std::copy_n(all.begin(), c.pairs, link->pairs.begin());
    const bool ok = edit(*link, [&](Tfrefitem &editor) {
        auto *lref = Child<QListWidget>(editor, "lref");
        lref->setCurrentRow(c.deletedRow);
        if (c.useDeleteKey) {
            lref->setFocus();
            PressKey(lref, Qt::Key_Delete);
        } else {
            ClickButton(editor, "bdelref");
        }
        EXPECT_EQ(lref->count(), c.pairs - 1);
        EXPECT_EQ(lref->currentRow(), c.selectedAfter);
        // The delete button and the rule box are enabled only while some line is selected.
        EXPECT_EQ(Child<QPushButton>(editor, "bdelref")->isEnabled(), c.selectedAfter >= 0);
        EXPECT_EQ(Child<QComboBox>(editor, "cupdate")->isEnabled(), c.selectedAfter >= 0);
        // OK is enabled only if at least one pair remains after the delete.
        EXPECT_EQ(Child<QPushButton>(editor, "BitBtn1")->isEnabled(), c.pairs > 1);
        if (c.selectedAfter >= 0) {
            // Maps the selected row back to its index in all: rows at or after the deleted one
            // moved up by one. Example: delete row 1 of 3, row 1 is now selected, so the check
            // uses all[2], "third".
            const Tlink_pair &shown = all[size_t(c.selectedAfter >= c.deletedRow ? c.selectedAfter + 1 : c.selectedAfter)];
            EXPECT_EQ(Child<QComboBox>(editor, "cupdate")->currentIndex(), shown.updateRule);
            EXPECT_EQ(Child<QLineEdit>(editor, "extext")->text(), shown.exceptionText);
            ClickButton(editor, "BitBtn1");
        }
    });
    // Deleting the only pair disables OK, so the script never accepts and there is no stored
    // result to check.
    if (c.pairs == 1)
        return;
    ASSERT_TRUE(ok);
    ASSERT_EQ(link->leadingPairCount(), int(c.slavesLeft.size()));
    for (size_t slot = 0; slot < c.slavesLeft.size(); ++slot) {
        const Tlink_pair &pair = link->pairs[slot];
        EXPECT_EQ(pair.slaveField, c.slavesLeft[slot]);
        // Each pair keeps its own rules and text.
        const auto original = std::find_if(all.begin(), all.end(),
                                           [&](const Tlink_pair &p) { return p.slaveField == pair.slaveField; });
        // Compares the whole pair, so moving pairs into lower slots must carry their rules and
        // texts along.
        EXPECT_EQ(pair, *original);
    }
    // The slot that became free at the end must be unused and carry no leftover text.
    EXPECT_FALSE(link->pairs[size_t(c.pairs - 1)].used());
    EXPECT_EQ(link->pairs[size_t(c.pairs - 1)].exceptionText, QString());
}

// Deleting the last row selects the new last row; deleting the middle or first row keeps the same
// row number; deleting the only pair leaves nothing selected, by button or by key.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkEditorDeleteTest,
    ::testing::Values(DeleteCase{3, 2, 1, {LinkEditorTest::kItemsId, LinkEditorTest::kItemsOrderCode}, false},
                      DeleteCase{3, 1, 1, {LinkEditorTest::kItemsId, LinkEditorTest::kItemsNote}, false},
                      DeleteCase{3, 0, 0, {LinkEditorTest::kItemsOrderCode, LinkEditorTest::kItemsNote}, true},
                      DeleteCase{1, 0, -1, {}, false}, DeleteCase{1, 0, -1, {}, true}));

} // namespace
} // namespace tessaly::test
