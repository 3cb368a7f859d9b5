// The table editor driven through its controls: states, fields, indexes,
// links, data rows and its OK.
#include "model_file.h"
#include "script_gen.h"
#include "table_editor_fixture.h"
#include "editors/table_editor_rows.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tessaly::test {
namespace {

// The editor opens on its first tab for a table with no fields. The bool that runEditor returns is
// checked after the callback has driven the dialog.
TEST_F(TableEditorTest, a_table_without_fields_cannot_be_confirmed_nor_given_records)
{
    Ttable *table = addTable(QStringLiteral("EMPTY"), {});
    const bool confirmed = runEditor(*table, 0, [this](Tfmodtable &editor) {
        // With no fields, OK, adding a record and editing a field are all disabled. Pressing OK
        // anyway leaves the editor open, so a field-less table is never accepted.
        EXPECT_FALSE(child<QPushButton>(editor, "bok")->isEnabled());
        EXPECT_FALSE(action(editor, "actAddRec")->isEnabled());
        EXPECT_FALSE(action(editor, "actEditField")->isEnabled());
        pressOk(editor);
        EXPECT_TRUE(editor.isVisible());

        // The driver is created before the action fires, so it is waiting when the modal field
        // dialog opens. It only renames the field to ID; the type column still shows INTEGER,
        // which the page never chose.
        FieldDialogDriver fieldDialog([](FieldDialogPage &page) {
            page.retype(page.name(), QStringLiteral("ID"));
            page.pressOk();
        });
        action(editor, "actAddField")->trigger();
        EXPECT_EQ(column(editor, "deflist", 0), QStringList{QStringLiteral("ID")});
        EXPECT_EQ(column(editor, "deflist", 1), QStringList{QStringLiteral("INTEGER")});
        // A single field is enough to enable OK and record entry.
        EXPECT_TRUE(child<QPushButton>(editor, "bok")->isEnabled());
        EXPECT_TRUE(action(editor, "actAddRec")->isEnabled());

        // A blank name cannot be confirmed either.
        child<QLineEdit>(editor, "eTableName")->clear();
        // Even with a field, an empty table name disables OK again.
        EXPECT_FALSE(child<QPushButton>(editor, "bok")->isEnabled());
        child<QLineEdit>(editor, "eTableName")->setText(QStringLiteral("FILLED"));
        pressOk(editor);
    });
    // The typed name and the one added field are written back to the model. The field added this
    // way carries no flags.
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(table->name, QStringLiteral("FILLED"));
    ASSERT_EQ(table->fields.size(), 1u);
    EXPECT_EQ(table->fields[0].item.Name, QStringLiteral("ID"));
    EXPECT_EQ(table->fields[0].item.Flags, 0);
}

// ID is the table's key and NAME is an ordinary column. Three dialogs open in turn: a new field,
// ID edited, then NAME edited.
TEST_F(TableEditorTest, a_second_field_may_not_be_a_primary_key_but_the_key_field_itself_may)
{
    Ttable *table = addTable(QStringLiteral("T"), {Field(QStringLiteral("ID"), QStringLiteral("INTEGER"), 0, true),
                                                   Field(QStringLiteral("NAME"), QStringLiteral("VARCHAR"), 20)});
    std::vector<FieldDialogState> seen;
    runEditor(*table, 0, [&](Tfmodtable &editor) {
        // Three identical actions, one for each dialog opened below. Each only records the page's
        // state.
        FieldDialogDriver dialogs(std::vector<FieldDialogDriver::Action>(
            3, [&](FieldDialogPage &page) { seen.push_back(page.state()); }));
        action(editor, "actAddField")->trigger();
        selectRow(editor, "deflist", 0);
        action(editor, "actEditField")->trigger();
        selectRow(editor, "deflist", 1);
        action(editor, "actEditField")->trigger();
    });
    ASSERT_EQ(seen.size(), 3u);
    // A new field can't become a second key: its key box is disabled and unchecked, while NOT NULL
    // stays available.
    EXPECT_FALSE(seen[0].primaryKeyEnabled);
    EXPECT_FALSE(seen[0].primaryKey);
    EXPECT_TRUE(seen[0].notNullEnabled);
    // The key field itself opens with its key box enabled and checked, so it can be unset.
    EXPECT_TRUE(seen[1].primaryKeyEnabled);
    EXPECT_TRUE(seen[1].primaryKey);
    // NAME is not the key, and the table already has one, so its key box is disabled.
    EXPECT_FALSE(seen[2].primaryKeyEnabled);
    // Every input of an architect field stays editable.
    for (const FieldDialogState &state : seen) {
        EXPECT_TRUE(state.nameEnabled);
        EXPECT_TRUE(state.typeEnabled);
    }
}

// The existing table is "Customers" and the typed name is "CUSTOMERS", so the name check ignores
// letter case.
TEST_F(TableEditorTest, a_name_another_table_has_in_other_letter_case_is_refused)
{
    addTable(QStringLiteral("Customers"), {Field(QStringLiteral("ID"), QStringLiteral("INTEGER"))});
    Ttable *table = addTable(QStringLiteral("T"), {Field(QStringLiteral("ID"), QStringLiteral("INTEGER"))});
    const bool confirmed = runEditor(*table, 0, [this](Tfmodtable &editor) {
        child<QLineEdit>(editor, "eTableName")->setText(QStringLiteral("CUSTOMERS"));
        pressOk(editor);
        // The refusal keeps the dialog open. Because the callback never confirms afterwards,
        // runEditor reports false and the model's name stays "T".
        EXPECT_TRUE(editor.isVisible());
    });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(table->name, QStringLiteral("T"));
    // Exactly one info prompt is recorded, and it quotes the name as typed, not the stored
    // "Customers".
    const auto &records = ScriptedPrompts().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, QStringLiteral("info"));
    EXPECT_EQ(records[0].instruction, QStringLiteral("Table \"CUSTOMERS\" already exists!"));
    EXPECT_EQ(records[0].content, QStringLiteral("Enter another name."));
}

// The name field filters keystrokes: "Shop Items!" becomes "ShopItems" because the space and '!'
// are dropped. Each of the four label copies shows the filtered text.
TEST_F(TableEditorTest, the_name_labels_follow_typing_and_ok_applies_name_comment_and_field_order)
{
    Ttable *table = addTable(QStringLiteral("T"), {Field(QStringLiteral("A"), QStringLiteral("INTEGER")),
                                                   Field(QStringLiteral("B"), QStringLiteral("TEXT")),
                                                   Field(QStringLiteral("C"), QStringLiteral("REAL"))});
    const bool confirmed = runEditor(*table, 0, [this](Tfmodtable &editor) {
        auto *name = child<QLineEdit>(editor, "eTableName");
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Shop Items!"));
        EXPECT_EQ(name->text(), QStringLiteral("ShopItems"));
        for (const char *label : {"eTableName2", "eTableName3", "eTableName4", "eTableName5"})
            EXPECT_EQ(child<QLabel>(editor, label)->text(), QStringLiteral("ShopItems")) << label;
        // Return in the name field moves focus to the comment instead of accepting the dialog.
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(editor, "mcomment"));

        // A comment of blanks only is stored as the lowercased table name ("ShopItems" gives
        // "shopitems"), as the checks after the run show.
        child<QLineEdit>(editor, "mcomment")->setText(QStringLiteral("   "));
        // Start A,B,C. C is moved up twice to give C,A,B, and the third press does nothing.
        selectRow(editor, "deflist", 2);
        child<QToolButton>(editor, "btnFieldUp")->click();
        child<QToolButton>(editor, "btnFieldUp")->click();
        child<QToolButton>(editor, "btnFieldUp")->click(); // already first
        EXPECT_EQ(column(editor, "deflist", 0),
                  (QStringList{QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
        // Row 1 is now A; moving it down gives C,B,A. OK writes that order into table->fields.
        selectRow(editor, "deflist", 1);
        child<QToolButton>(editor, "btnFieldDown")->click();
        pressOk(editor);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(table->name, QStringLiteral("ShopItems"));
    EXPECT_EQ(table->comment, QStringLiteral("shopitems"));
    QStringList order;
    for (const Tfield_def &field : table->fields)
        order.append(field.item.Name);
    EXPECT_EQ(order, (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
}

// The keys map to actions: Insert adds, Return edits the selected field, and Delete removes it.
TEST_F(TableEditorTest, the_list_keys_add_edit_and_delete_fields)
{
    Ttable *table = addTable(QStringLiteral("T"), {Field(QStringLiteral("A"), QStringLiteral("INTEGER")),
                                                   Field(QStringLiteral("B"), QStringLiteral("TEXT"))});
    runEditor(*table, 0, [this, table](Tfmodtable &editor) {
        auto *list = child<QTreeWidget>(editor, "deflist");
        // The first dialog answers Insert with a new field C of the default type. The second
        // answers Return on row 0 (A) and changes its type to REAL.
        FieldDialogDriver dialogs(std::vector<FieldDialogDriver::Action>{
            [](FieldDialogPage &page) {
                page.retype(page.name(), QStringLiteral("C"));
                page.pressOk();
            },
            [](FieldDialogPage &page) {
                EXPECT_EQ(page.state().name, QStringLiteral("A"));
                page.chooseType(QStringLiteral("REAL"));
                page.pressOk();
            }});
        sendKey(list, Qt::Key_Insert);
        selectRow(editor, "deflist", 0);
        sendKey(list, Qt::Key_Return);
        EXPECT_EQ(dialogs.handled(), 2);
        // The list now reads A(REAL), B(TEXT), C(INTEGER). Deleting row 1 removes B without
        // asking, leaving A and C.
        selectRow(editor, "deflist", 1);
        sendKey(list, Qt::Key_Delete); // no question
        EXPECT_EQ(column(editor, "deflist", 0), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
        EXPECT_EQ(column(editor, "deflist", 1), (QStringList{QStringLiteral("REAL"), QStringLiteral("INTEGER")}));
        // Taken out of the model at once.
        EXPECT_EQ(table->fields.size(), 2u);
        // After the deletion nothing is selected, so the delete action is disabled and a second
        // Delete key leaves both rows.
        EXPECT_FALSE(action(editor, "actDelField")->isEnabled());
        sendKey(list, Qt::Key_Delete); // nothing selected: nothing happens
        EXPECT_EQ(list->topLevelItemCount(), 2);
    });
}

// "NAME" collides with the existing "Name", so the duplicate check ignores case. The dialog then
// opens again, still holding the rejected name.
TEST_F(TableEditorTest, a_field_name_the_table_has_already_is_asked_again)
{
    Ttable *table = addTable(QStringLiteral("T"), {Field(QStringLiteral("Name"), QStringLiteral("TEXT"))});
    runEditor(*table, 0, [this](Tfmodtable &editor) {
        FieldDialogDriver dialogs(std::vector<FieldDialogDriver::Action>{
            [](FieldDialogPage &page) {
                page.retype(page.name(), QStringLiteral("NAME"));
                page.pressOk();
            },
            [](FieldDialogPage &page) {
                EXPECT_EQ(page.state().name, QStringLiteral("NAME"));
                page.retype(page.name(), QStringLiteral("TITLE"));
                page.pressOk();
            }});
        action(editor, "actAddField")->trigger();
        // Both dialogs ran for one add action: the refused one and the one retyped to TITLE. TITLE
        // is appended after the existing field.
        EXPECT_EQ(dialogs.handled(), 2);
        pressOk(editor);
    });
    ASSERT_EQ(table->fields.size(), 2u);
    EXPECT_EQ(table->fields[1].item.Name, QStringLiteral("TITLE"));
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    EXPECT_EQ(ScriptedPrompts().records()[0].instruction, QStringLiteral("Field \"NAME\" already exists!"));
}

// Only links that touch Orders are listed. "back" (Items to Orders) appears, while "not_ours"
// (Other to Items) never does and survives untouched.
TEST_F(TableEditorTest, links_are_added_through_the_link_editor_listed_with_their_pairs_and_deleted_on_yes)
{
    Ttable *orders = addTable(QStringLiteral("Orders"), {Field(QStringLiteral("ID"), QStringLiteral("INTEGER"), 0, true)});
    Ttable *items = addTable(QStringLiteral("Items"), {Field(QStringLiteral("ID"), QStringLiteral("INTEGER"), 0, true),
                                                       Field(QStringLiteral("Order_ID"), QStringLiteral("INTEGER"))});
    Ttable *other = addTable(QStringLiteral("Other"), {Field(QStringLiteral("ID"), QStringLiteral("INTEGER"))});
    addLink(other, items, QStringLiteral("not_ours"));
    addLink(items, orders, QStringLiteral("back"));
    // This hook receives the new link with Orders as master, no slave yet and a fresh id. It
    // completes the link, pairs Orders.ID with Items.Order_ID, snapshots it and reports success.
    links.hooks.push_back([&](Tmodel &, Trel_def &link) {
        EXPECT_EQ(link.masterTableId, orders->id);
        EXPECT_EQ(link.slaveTableId, 0);
        EXPECT_NE(link.id, 0);
        link.slaveTableId = items->id;
        link.name = QStringLiteral("orders_items");
        link.comment = QStringLiteral("each item belongs to an order");
        link.pairs[0] = Pair(orders->fields[0].id, items->fields[1].id);
        link.takeSnapshot();
        return true;
    });
    // The editor opens on tab 2, the links page. Nothing is selected yet, so the comment label
    // starts empty.
    runEditor(*orders, 2, [&](Tfmodtable &editor) {
        EXPECT_EQ(child<QTabWidget>(editor, "PageControl")->currentIndex(), 2);
        EXPECT_EQ(column(editor, "refview", 0), QStringList{QStringLiteral("back")});
        EXPECT_EQ(column(editor, "refview", 1), QStringList{QStringLiteral("Items")});
        EXPECT_TRUE(child<QLabel>(editor, "labComment")->text().isEmpty());

        action(editor, "actAddRef")->trigger();
        // The new link is appended after "back" in the list.
        EXPECT_EQ(column(editor, "refview", 0), (QStringList{QStringLiteral("back"), QStringLiteral("orders_items")}));
        selectRow(editor, "refview", 1);
        EXPECT_EQ(child<QLabel>(editor, "labComment")->text(), QStringLiteral("each item belongs to an order"));
        auto *pairs = child<QListWidget>(editor, "reflist");
        ASSERT_EQ(pairs->count(), 1);
        // Each pair is shown as the uppercased table name with the lowercased field name:
        // Orders.ID and Items.Order_ID give "ORDERS.id = ITEMS.order_id".
        EXPECT_EQ(pairs->item(0)->text(), QStringLiteral("ORDERS.id = ITEMS.order_id"));

        // The first question is answered no while orders_items is selected, so all three links
        // remain in the model.
        ScriptedPrompts().enqueue(false);
        action(editor, "actDelRef")->trigger();
        EXPECT_EQ(model.links().count(), 3);
        // Yes on row 0 deletes "back". The comment label and the pair list clear because the
        // deleted row was the one shown.
        ScriptedPrompts().enqueue(true);
        selectRow(editor, "refview", 0);
        action(editor, "actDelRef")->trigger();
        EXPECT_EQ(column(editor, "refview", 0), QStringList{QStringLiteral("orders_items")});
        EXPECT_TRUE(child<QLabel>(editor, "labComment")->text().isEmpty());
        EXPECT_EQ(pairs->count(), 0);
        pressOk(editor);
    });
    ASSERT_EQ(model.links().count(), 2);
    EXPECT_EQ(model.links().at(0)->name, QStringLiteral("not_ours"));
    EXPECT_EQ(model.links().at(1)->name, QStringLiteral("orders_items"));
    // Two questions were recorded, one for each delete attempt. The second one has the same
    // wording.
    const auto &records = ScriptedPrompts().records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].instruction, QStringLiteral("Delete reference between tables?"));
}

// The index is put straight into the table, and the generated script names it before the editor
// runs.
TEST_F(TableEditorTest, an_index_deleted_on_yes_leaves_the_table_and_the_script)
{
    Ttable *table = addTable(QStringLiteral("T"), {Field(QStringLiteral("A"), QStringLiteral("INTEGER"))});
    Tindex_def index;
    index.id = model.newId();
    index.tableId = table->id;
    index.name = QStringLiteral("ix_t_1");
    index.fieldIds[0] = table->fields[0].id;
    table->indexes.push_back(index);
    EXPECT_TRUE(ScriptText(model).contains(QStringLiteral("ix_t_1")));
    // On tab 1 the index list shows the field's name in column 2. Delete stays disabled until a
    // row is selected; the Delete key with a yes answer then removes the row.
    runEditor(*table, 1, [this](Tfmodtable &editor) {
        EXPECT_EQ(column(editor, "ixlist", 2), QStringList{QStringLiteral("A")});
        EXPECT_FALSE(action(editor, "actDelIndex")->isEnabled());
        selectRow(editor, "ixlist", 0);
        ScriptedPrompts().enqueue(true);
        sendKey(child<QTreeWidget>(editor, "ixlist"), Qt::Key_Delete);
        EXPECT_EQ(child<QTreeWidget>(editor, "ixlist")->topLevelItemCount(), 0);
        pressOk(editor);
    });
    // After OK the index is gone from both the table and the regenerated script.
    EXPECT_TRUE(table->indexes.empty());
    EXPECT_FALSE(ScriptText(model).contains(QStringLiteral("ix_t_1")));
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    EXPECT_EQ(ScriptedPrompts().records()[0].instruction, QStringLiteral("Delete index?"));
}

TEST_F(TableEditorTest, a_data_row_entered_then_deleted_stays_gone_and_is_not_in_the_script)
{
    // Of the three fields, the BLOB is skipped in the grid and in the record dialog: box(0) is ID
    // and box(1) is Name.
    Ttable *table = addTable(QStringLiteral("T"), {Field(QStringLiteral("ID"), QStringLiteral("INTEGER"), 0, true),
                                                   Field(QStringLiteral("Picture"), QStringLiteral("BLOB")),
                                                   Field(QStringLiteral("Name"), QStringLiteral("VARCHAR"), 40)});
    runEditor(*table, 3, [this](Tfmodtable &editor) {
        auto *grid = child<QTreeWidget>(editor, "dataview");
        EXPECT_EQ(grid->columnCount(), 2); // BLOB fields get no column
        // The header shows the field name in lower case. The VARCHAR(40) column is 160 pixels
        // wide.
        EXPECT_EQ(grid->headerItem()->text(1), QStringLiteral("name"));
        EXPECT_EQ(grid->columnWidth(1), 160);
        // Two records with the same ID value 7 are both accepted into the grid.
        for (const char *name : {"Keeps", "Goes"}) {
            ModalDriver<TfData> record([name](TfData &dialog) {
                dialog.box(0)->setText(QStringLiteral("7"));
                dialog.box(1)->setText(QString::fromLatin1(name));
                dialog.accept();
            });
            action(editor, "actAddRec")->trigger();
            EXPECT_TRUE(record.ran());
        }
        EXPECT_EQ(column(editor, "dataview", 1), (QStringList{QStringLiteral("Keeps"), QStringLiteral("Goes")}));
        selectRow(editor, "dataview", 1);
        action(editor, "actDelRec")->trigger();
        // Shown again from the model: the deleted row does not come back.
        child<QTabWidget>(editor, "PageControl")->setCurrentIndex(0);
        child<QTabWidget>(editor, "PageControl")->setCurrentIndex(3);
        EXPECT_EQ(column(editor, "dataview", 1), QStringList{QStringLiteral("Keeps")});
        pressOk(editor);
    });
    // The script keeps only the surviving row's value.
    const QString script = ScriptText(model);
    EXPECT_TRUE(script.contains(QStringLiteral("Keeps")));
    EXPECT_FALSE(script.contains(QStringLiteral("Goes")));
    // Values are stored by field id.
    ASSERT_EQ(table->data.rows.size(), 1);
    // The entry is keyed by the Name field's id, not by its grid column 1.
    EXPECT_TRUE(table->data.rows[0].contains(Tdata_items::entry(table->fields[2].id, QStringLiteral("Keeps"))));
}

// With only a BLOB field there is no column to enter, so the action is disabled and the Insert key
// adds no row.
TEST_F(TableEditorTest, a_table_of_blob_fields_only_offers_no_record_to_add)
{
    Ttable *table = addTable(QStringLiteral("T"), {Field(QStringLiteral("Picture"), QStringLiteral("BLOB"))});
    runEditor(*table, 3, [this](Tfmodtable &editor) {
        EXPECT_FALSE(action(editor, "actAddRec")->isEnabled());
        sendKey(child<QTreeWidget>(editor, "dataview"), Qt::Key_Insert);
        EXPECT_EQ(child<QTreeWidget>(editor, "dataview")->topLevelItemCount(), 0);
        pressOk(editor);
    });
    EXPECT_TRUE(table->data.rows.isEmpty());
}

TEST_F(TableEditorTest, a_comment_longer_than_the_model_file_holds_is_refused_with_a_message)
{
    Ttable *table = addTable(QStringLiteral("T"), {Field(QStringLiteral("A"), QStringLiteral("INTEGER"))});
    // U+00E9 takes two bytes in UTF-8, so the limit counts bytes, not characters: 512 of them fit
    // and 513 are refused.
    const QString fits = QString(512, QChar(0xE9));     // 1024 bytes in UTF-8
    const QString tooLong = QString(513, QChar(0xE9)); // 1026 bytes
    const bool confirmed = runEditor(*table, 0, [&](Tfmodtable &editor) {
        auto *comment = child<QLineEdit>(editor, "mcomment");
        comment->setText(tooLong);
        pressOk(editor);
        // The refused comment keeps the editor open and records one prompt. The shorter comment
        // then confirms.
        EXPECT_TRUE(editor.isVisible());
        comment->setText(fits);
        pressOk(editor);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(table->comment, fits);
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    EXPECT_EQ(ScriptedPrompts().records()[0].instruction, QStringLiteral("The comment is too long!"));
    // Serializing the model collects in cut any text it had to shorten. Staying empty shows the
    // accepted comment is stored whole.
    QStringList cut;
    ModelBytes(model, &cut);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u',').toStdString();
}

TEST_F(TableEditorTest, texts_read_longer_than_the_typing_limits_are_kept_whole)
{
    // A 70-character name and a 14-character number are already in the model before the editor
    // opens.
    const QString longName = QString(70, u'N');
    const QString longNumber = QStringLiteral("-1234567890123");
    Ttable *table = addTable(longName, {Field(QStringLiteral("Qty"), QStringLiteral("INTEGER"))});
    table->data.storeRows({table->fields[0].id}, {{longNumber}});
    const bool confirmed = runEditor(*table, 3, [this](Tfmodtable &editor) {
        selectRow(editor, "dataview", 0);
        // The record dialog is accepted without edits. Its boxes must hand back the full number
        // rather than a shortened one.
        ModalDriver<TfData> record([](TfData &dialog) { dialog.accept(); });
        action(editor, "actEditRec")->trigger();
        EXPECT_TRUE(record.ran());
        pressOk(editor);
    });
    EXPECT_TRUE(confirmed);
    // Both the name and the stored value come back unchanged after OK.
    EXPECT_EQ(table->name, longName);
    EXPECT_EQ(table->data.showRows({table->fields[0].id}), QList<QStringList>{{longNumber}});
}

} // namespace
} // namespace tessaly::test
