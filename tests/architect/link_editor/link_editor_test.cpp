/*
 * Tests the link editor dialog as one unit, mostly with the LinkEditorTest fixture's ORDERS, ITEMS
 * and CUSTOMERS tables. The checks cover fixed captions and limits, and how the dialog opens for a
 * link dropped between two tables versus one started with only a master. They also cover per-pair
 * rules and exception texts, what OK stores for the name and comment, Enter handling, and that
 * Cancel or Esc leaves the model file image and the link's snapshot unchanged. Scripts run inside
 * edit, whose result is true only after OK (BitBtn1).
 */
#include "link_editor_fixture.h"

#include "model_file.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace tessaly::test {
namespace {

// One tooltip is shared by both table boxes and both field lists, since a pair needs a choice from
// each side.
const QString kChoiceTip =
    QStringLiteral("Select field from master table + slave table then click on \"add\" button.");

TEST_F(LinkEditorTest, ControlsCarryTheirCaptionsTipsAndLimits)
{
    auto link = newLink(kOrders, kItems);
    edit(*link, [](Tfrefitem &editor) {
        AddPair(editor, QStringLiteral("code"), QStringLiteral("order_code"));
        Choose(editor, "cdelete", kRuleRaise);
        TypeInto(editor, "extext", QStringLiteral("No items allowed"));
        // The title starts with two spaces.
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("  Link item"));
        EXPECT_EQ(Child<QLineEdit>(editor, "erefname")->maxLength(), 32);
        EXPECT_EQ(Child<QLineEdit>(editor, "extext")->maxLength(), 80);
        for (const char *name : {"cmastertable", "cslavetable", "masterlist", "slavelist"})
            EXPECT_EQ(Child<QWidget>(editor, name)->toolTip(), kChoiceTip) << name;
        EXPECT_EQ(Child<QPushButton>(editor, "baddref")->text(), QStringLiteral("add"));
        EXPECT_EQ(Child<QPushButton>(editor, "baddref")->toolTip(), QStringLiteral("Add reference."));
        EXPECT_EQ(Child<QPushButton>(editor, "bdelref")->text(), QStringLiteral("delete"));
        EXPECT_EQ(Child<QPushButton>(editor, "bdelref")->toolTip(), QStringLiteral("Delete selected reference."));
        EXPECT_EQ(Child<QPushButton>(editor, "BitBtn1")->text(), QStringLiteral("OK"));
        EXPECT_EQ(Child<QPushButton>(editor, "BitBtn2")->text(), QStringLiteral("Cancel"));
        ASSERT_NE(Child<QToolButton>(editor, "exbutton"), nullptr);
        // Other tests compare the combo indexes with the kRule constants, so this order is also
        // the mapping from index to rule.
        const QStringList rules{QStringLiteral("no action"), QStringLiteral("cascade"),
                                QStringLiteral("raise exception"), QStringLiteral("set null"),
                                QStringLiteral("set default")};
        for (const char *name : {"cupdate", "cdelete"}) {
            auto *choice = Child<QComboBox>(editor, name);
            QStringList texts;
            for (int i = 0; i < choice->count(); ++i)
                texts.append(choice->itemText(i));
            EXPECT_EQ(texts, rules) << name;
        }
        auto *erefcomment = Child<QPlainTextEdit>(editor, "erefcomment");
        ASSERT_NE(erefcomment, nullptr);
    });
}

// A link given both tables, as when one table is dropped on another.
TEST_F(LinkEditorTest, DroppedLinkOpensWithBothTablesFixedAndAProposedName)
{
    auto link = newLink(kOrders, kItems);
    const bool ok = edit(*link, [](Tfrefitem &editor) {
        auto *master = Child<QComboBox>(editor, "cmastertable");
        auto *slave = Child<QComboBox>(editor, "cslavetable");
        EXPECT_EQ(master->currentText(), QStringLiteral("Orders"));
        EXPECT_EQ(slave->currentText(), QStringLiteral("Items"));
        // All three tables are listed even though neither box can be changed.
        EXPECT_EQ(master->count(), 3); // every table, canvas order
        EXPECT_EQ(slave->count(), 3);
        EXPECT_FALSE(master->isEnabled());
        EXPECT_FALSE(slave->isEnabled());
        EXPECT_EQ(Lines(Child<QListWidget>(editor, "masterlist")),
                  (QStringList{QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("name")}));
        EXPECT_EQ(Lines(Child<QListWidget>(editor, "slavelist")),
                  (QStringList{QStringLiteral("id"), QStringLiteral("order_code"), QStringLiteral("note")}));
        // The proposed name is the two table names in lower case joined by "_".
        EXPECT_EQ(Child<QLineEdit>(editor, "erefname")->text(), QStringLiteral("orders_items"));
        // OK and add both stay disabled until there is a pair to store.
        EXPECT_FALSE(Child<QPushButton>(editor, "BitBtn1")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(editor, "baddref")->isEnabled());
        AddPair(editor, QStringLiteral("code"), QStringLiteral("order_code"));
        EXPECT_EQ(Lines(Child<QListWidget>(editor, "lref")), QStringList{QStringLiteral("ORDERS.code = ITEMS.order_code")});
        EXPECT_TRUE(Child<QPushButton>(editor, "BitBtn1")->isEnabled());
        ClickButton(editor, "BitBtn1");
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(link->name, QStringLiteral("orders_items"));
    EXPECT_EQ(link->masterTableId, kOrders);
    EXPECT_EQ(link->slaveTableId, kItems);
    EXPECT_EQ(link->pairs[0].masterField, kOrdersCode);
    EXPECT_EQ(link->pairs[0].slaveField, kItemsOrderCode);
    EXPECT_EQ(link->leadingPairCount(), 1);
}

TEST_F(LinkEditorTest, LinkFromTheTableEditorOffersOnlyUnlinkedSlaves)
{
    // ORDERS is already linked to CUSTOMERS, so CUSTOMERS must not be offered again as a slave.
    addLink(kOrders, kCustomers, {{kOrdersId, 301, 0, 0, {}}});
    // Slave table 0 means none chosen yet, as when the link is started from the table editor.
    auto link = newLink(kOrders, 0);
    const bool ok = edit(*link, [](Tfrefitem &editor) {
        auto *slave = Child<QComboBox>(editor, "cslavetable");
        ASSERT_EQ(slave->count(), 1); // neither the master nor the linked CUSTOMERS
        EXPECT_EQ(slave->itemText(0), QStringLiteral("Items"));
        EXPECT_EQ(slave->currentIndex(), -1);
        EXPECT_TRUE(slave->isEnabled());
        EXPECT_FALSE(Child<QComboBox>(editor, "cmastertable")->isEnabled());
        // With no slave yet, the proposed name has only the master part.
        EXPECT_EQ(Child<QLineEdit>(editor, "erefname")->text(), QStringLiteral("orders"));
        // Choosing the slave fills its field list but does not propose a new name.
        slave->setCurrentIndex(0);
        EXPECT_EQ(Lines(Child<QListWidget>(editor, "slavelist")).size(), 3);
        AddPair(editor, QStringLiteral("id"), QStringLiteral("order_code"));
        EXPECT_FALSE(slave->isEnabled()); // a pair fixes the tables
        ClickButton(editor, "BitBtn1");
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(link->slaveTableId, kItems);
    EXPECT_EQ(link->name, QStringLiteral("orders")); // the box as it stood
}

TEST_F(LinkEditorTest, SelectingAPairShowsItsRulesAndRuleChangesGoToIt)
{
    // Two pairs with different rules; only the second has its own exception text.
    Trel_def *link = addLink(kOrders, kItems,
                             {{kOrdersId, kItemsId, kRuleCascade, kRuleSetNull, {}},
                              {kOrdersCode, kItemsOrderCode, kRuleNoAction, kRuleRaise, QStringLiteral("in use")}});
    const bool ok = edit(*link, [](Tfrefitem &editor) {
        auto *lref = Child<QListWidget>(editor, "lref");
        auto *update = Child<QComboBox>(editor, "cupdate");
        auto *remove = Child<QComboBox>(editor, "cdelete");
        auto *extext = Child<QLineEdit>(editor, "extext");
        EXPECT_EQ(lref->currentRow(), 0);
        EXPECT_EQ(update->currentIndex(), kRuleCascade);
        EXPECT_EQ(remove->currentIndex(), kRuleSetNull);
        // Pair 0 has no "raise exception" rule, and the text box and its clear button are hidden
        // for it.
        EXPECT_TRUE(extext->isHidden());
        EXPECT_TRUE(Child<QToolButton>(editor, "exbutton")->isHidden());

        // Changing the row loads that pair's rules and text into the shared boxes.
        lref->setCurrentRow(1);
        EXPECT_EQ(update->currentIndex(), kRuleNoAction);
        EXPECT_EQ(remove->currentIndex(), kRuleRaise);
        EXPECT_EQ(extext->text(), QStringLiteral("in use"));
        EXPECT_FALSE(extext->isHidden());

        // This rule change goes to pair 1, the selected row.
        update->setCurrentIndex(kRuleSetDefault);
        // The tooltip is HTML, so the text has to be escaped for its markup and "&" to come back
        // literally as plain text.
        TypeInto(editor, "extext", QStringLiteral("still <b>referenced</b> & used"));
        QTextDocument tip;
        tip.setHtml(extext->toolTip());
        EXPECT_EQ(tip.toPlainText(), QStringLiteral("still <b>referenced</b> & used"));
        TypeInto(editor, "extext", QStringLiteral("still referenced"));
        // Back on pair 0 the shared box shows pair 0's own empty text; the text typed for pair 1
        // stays with pair 1.
        lref->setCurrentRow(0);
        remove->setCurrentIndex(kRuleRaise);
        EXPECT_EQ(extext->text(), QString()); // pair 0 has no text of its own
        ClickButton(editor, "BitBtn1");
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(link->pairs[0].updateRule, kRuleCascade);
    EXPECT_EQ(link->pairs[0].deleteRule, kRuleRaise);
    EXPECT_EQ(link->pairs[0].exceptionText, QString());
    EXPECT_EQ(link->pairs[1].updateRule, kRuleSetDefault);
    EXPECT_EQ(link->pairs[1].deleteRule, kRuleRaise);
    EXPECT_EQ(link->pairs[1].exceptionText, QStringLiteral("still referenced"));
}

TEST_F(LinkEditorTest, ExceptionBoxTakesEightyCharactersAndTheButtonEmptiesIt)
{
    const QString longText = QString(100, u'x');
    // The stored text is 100 characters, longer than the box allows.
    Trel_def *link = addLink(kOrders, kItems, {{kOrdersId, kItemsId, kRuleRaise, kRuleRaise, longText}});
    const bool ok = edit(*link, [&](Tfrefitem &editor) {
        auto *extext = Child<QLineEdit>(editor, "extext");
        // Only the first 80 characters show, and typing cannot grow the box past 80.
        EXPECT_EQ(extext->text(), longText.left(80));
        QTest::keyClicks(extext, QStringLiteral("more"));
        EXPECT_EQ(extext->text().size(), 80);
        // The clear button empties the box, and OK stores the empty text.
        ClickButton(editor, "exbutton");
        EXPECT_EQ(extext->text(), QString());
        ClickButton(editor, "BitBtn1");
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(link->pairs[0].exceptionText, QString());
}

// Opening a pair whose text is longer than the box and pressing OK without touching it keeps all
// 100 characters.
TEST_F(LinkEditorTest, ShowingALongerTextReadElsewhereDoesNotCutIt)
{
    const QString longText = QString(100, u'y');
    Trel_def *link = addLink(kOrders, kItems, {{kOrdersId, kItemsId, kRuleRaise, kRuleNoAction, longText}});
    const bool ok = edit(*link, [](Tfrefitem &editor) { ClickButton(editor, "BitBtn1"); });
    ASSERT_TRUE(ok);
    EXPECT_EQ(link->pairs[0].exceptionText, longText);
}

TEST_F(LinkEditorTest, OkKeepsABlankNameAndStoresTheCommentWithItsLines)
{
    Trel_def *link = addLink(kOrders, kItems, {{kOrdersId, kItemsId, 0, 0, {}}});
    const bool ok = edit(*link, [](Tfrefitem &editor) {
        // A name of a single space is neither trimmed nor refused.
        TypeInto(editor, "erefname", QStringLiteral(" "));
        auto *comment = Child<QPlainTextEdit>(editor, "erefcomment");
        comment->setFocus();
        QTest::keyClicks(comment, QStringLiteral("first"));
        // Return inside the comment adds a line break instead of pressing OK; the stored comment
        // uses CR LF between lines.
        QTest::keyClick(comment, Qt::Key_Return); // a new line, not OK
        QTest::keyClicks(comment, QStringLiteral("second"));
        EXPECT_TRUE(editor.isVisible());
        ClickButton(editor, "BitBtn1");
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(link->name, QStringLiteral(" "));
    EXPECT_EQ(link->comment, QStringLiteral("first\r\nsecond"));
}

TEST_F(LinkEditorTest, CommentTypingStopsAtWhatAModelFileHolds)
{
    Trel_def *link = addLink(kOrders, kItems, {{kOrdersId, kItemsId, 0, 0, {}}});
    // 600 characters of two bytes each in UTF-8, 1200 bytes in all.
    const QString letters = QString(600, QChar(0x00E9)); // two bytes each
    const bool ok = edit(*link, [&](Tfrefitem &editor) {
        Child<QPlainTextEdit>(editor, "erefcomment")->insertPlainText(letters);
        ClickButton(editor, "BitBtn1");
    });
    ASSERT_TRUE(ok);
    // 512 characters, 1024 bytes, are kept.
    EXPECT_EQ(link->comment, QString(512, QChar(0x00E9)));
    QStringList cut;
    // ModelBytes writes the model out and lists any values it had to cut; an empty list means the
    // kept comment fits the file as it is.
    ModelBytes(model, &cut);
    EXPECT_TRUE(cut.isEmpty()) << qPrintable(cut.join(u','));
}

// Enter in the name box or either field list moves focus elsewhere and never closes the dialog.
TEST_F(LinkEditorTest, EnterMovesOnFromTheBoxesAndLists)
{
    auto link = newLink(kOrders, kItems);
    edit(*link, [](Tfrefitem &editor) {
        for (const char *name : {"erefname", "masterlist", "slavelist"}) {
            auto *widget = Child<QWidget>(editor, name);
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_Return);
            EXPECT_NE(QApplication::focusWidget(), widget) << name;
            EXPECT_TRUE(editor.isVisible()) << name;
        }
    });
}

// Each kind of edit, then Cancel: the link, its snapshot and the model file
// image are as they were before the editor opened.
struct CancelCase {
    // Label used in failure messages.
    const char *what;
    // Edits applied to the dialog before it is cancelled.
    std::function<void(Tfrefitem &)> edits;
};

// The parameter is an index into CancelCases().
class LinkEditorCancelTest : public LinkEditorTest, public ::testing::WithParamInterface<int> {};

std::vector<CancelCase> CancelCases()
{
    // Each script assumes the two-pair link built by CancelLeavesTheModelByteForByte; row 1 is the
    // pair with a text.
    return {
        {"add a pair", [](Tfrefitem &e) { AddPair(e, QStringLiteral("name"), QStringLiteral("note")); }},
        {"delete a pair", [](Tfrefitem &e) { ClickButton(e, "bdelref"); }},
        {"delete all pairs",
         [](Tfrefitem &e) {
             // Two deletes remove both pairs, leaving the link with none.
             ClickButton(e, "bdelref");
             ClickButton(e, "bdelref");
         }},
        {"add then delete",
         [](Tfrefitem &e) {
             // One pair added, then two deleted: the pair list and slots differ from the start, so
             // Cancel has to undo a shuffle, not only an add.
             AddPair(e, QStringLiteral("name"), QStringLiteral("note"));
             ClickButton(e, "bdelref");
             ClickButton(e, "bdelref");
         }},
        {"change rules", [](Tfrefitem &e) {
             Choose(e, "cupdate", kRuleSetDefault);
             Choose(e, "cdelete", kRuleCascade);
         }},
        {"type an exception text", [](Tfrefitem &e) {
             // Row 1 is the pair with a "raise exception" rule, so its text box is showing.
             Child<QListWidget>(e, "lref")->setCurrentRow(1);
             TypeInto(e, "extext", QStringLiteral("changed"));
         }},
        {"empty the exception text", [](Tfrefitem &e) {
             Child<QListWidget>(e, "lref")->setCurrentRow(1);
             ClickButton(e, "exbutton");
         }},
        {"name and comment", [](Tfrefitem &e) {
             TypeInto(e, "erefname", QStringLiteral("other"));
             Child<QPlainTextEdit>(e, "erefcomment")->setPlainText(QStringLiteral("other"));
         }},
    };
}

TEST_P(LinkEditorCancelTest, CancelLeavesTheModelByteForByte)
{
    const CancelCase c = CancelCases()[size_t(GetParam())];
    Trel_def *link = addLink(kOrders, kItems,
                             {{kOrdersId, kItemsId, kRuleCascade, kRuleSetNull, {}},
                              {kOrdersCode, kItemsOrderCode, kRuleRaise, kRuleRaise, QStringLiteral("in use")}});
    link->name = QStringLiteral("orders_items");
    link->comment = QStringLiteral("one\r\ntwo");
    // The model file image before any edit, compared with the image after each cancelled run.
    const QByteArray before = ModelBytes(model);
    const Trel_snapshot snapshotBefore = link->snapshot;
    // Each case runs twice on the same link, once cancelled by the button and once by Esc, so the
    // second run also starts from whatever the first left.
    for (bool escape : {false, true}) {
        const bool ok = edit(*link, [&](Tfrefitem &editor) {
            c.edits(editor);
            if (escape)
                QTest::keyClick(&editor, Qt::Key_Escape);
            else
                ClickButton(editor, "BitBtn2");
            EXPECT_FALSE(editor.isVisible());
        });
        // Cancel makes edit return false.
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(ModelBytes(model), before) << c.what << (escape ? " (Esc)" : "");
        // The snapshot, which a restore falls back to, must not take in the cancelled edits.
        EXPECT_EQ(link->snapshot.pairs, snapshotBefore.pairs) << c.what;
        EXPECT_EQ(link->snapshot.slaveTableId, snapshotBefore.slaveTableId) << c.what;
    }
}

// One instance per entry of CancelCases().
INSTANTIATE_TEST_SUITE_P(EveryKindOfEdit, LinkEditorCancelTest,
                         ::testing::Range(0, int(CancelCases().size())));

// Cancel after choosing a slave and adding a pair sets the slave back to 0 and leaves no pairs.
TEST_F(LinkEditorTest, CancelOnANewLinkFromTheTableEditorForgetsTheChosenSlave)
{
    auto link = newLink(kOrders, 0);
    const bool ok = edit(*link, [](Tfrefitem &editor) {
        Child<QComboBox>(editor, "cslavetable")->setCurrentIndex(0);
        AddPair(editor, QStringLiteral("id"), QStringLiteral("order_code"));
        ClickButton(editor, "BitBtn2");
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(link->slaveTableId, 0);
    EXPECT_EQ(link->leadingPairCount(), 0);
}

} // namespace
} // namespace tessaly::test
