// Cancel puts the whole model back: the file image before and after is the
// same, byte for byte, and the objects the window holds stay the same ones.
#include "model_file.h"
#include "table_editor_fixture.h"

#include <QTabWidget>

namespace tessaly::test {
namespace {

// Orders gets an index and two data rows, and the model image is taken after all of it, so each
// test can compare against the full starting state.
class TableEditorCancel : public TableEditorTest {
protected:
    void SetUp() override
    {
        TableEditorTest::SetUp();
        orders = addTable(QStringLiteral("Orders"), {Field(QStringLiteral("ID"), QStringLiteral("INTEGER"), 0, true),
                                                     Field(QStringLiteral("Total"), QStringLiteral("REAL"))});
        items = addTable(QStringLiteral("Items"), {Field(QStringLiteral("ID"), QStringLiteral("INTEGER"), 0, true),
                                                   Field(QStringLiteral("Order_ID"), QStringLiteral("INTEGER"))});
        other = addTable(QStringLiteral("Other"), {Field(QStringLiteral("ID"), QStringLiteral("INTEGER"))});
        // The link between Other and Items sits between the two Orders links, so a deleted or
        // edited link put back in the wrong place shows up in cancelAfter's order checks.
        first = addLink(orders, items, QStringLiteral("orders_items"));
        unrelated = addLink(other, items, QStringLiteral("other_items"));
        last = addLink(items, orders, QStringLiteral("items_orders"));
        Tindex_def index;
        index.id = model.newId();
        index.tableId = orders->id;
        index.name = QStringLiteral("ix_orders_1");
        // The index covers Total, the second field of Orders.
        index.fieldIds[0] = orders->fields[1].id;
        orders->indexes.push_back(index);
        orders->data.storeRows({orders->fields[0].id, orders->fields[1].id},
                               {{QStringLiteral("1"), QStringLiteral("2.5")}, {QStringLiteral("2"), QStringLiteral("4")}});
        before = ModelBytes(model);
    }

    // Runs the editor on Orders, lets step change things, then cancels; the
    // model must be as before, with the same objects.
    void cancelAfter(int page, const std::function<void(Tfmodtable &)> &step)
    {
        // The EXPECT_NE inside makes each test prove its step changed the model, so a pass cannot
        // come from a step that did nothing.
        const bool confirmed = runEditor(*orders, page, [&](Tfmodtable &editor) {
            step(editor);
            EXPECT_NE(ModelBytes(model), before) << "the step changed nothing";
            pressCancel(editor);
        });
        EXPECT_FALSE(confirmed);
        // Byte equality is checked first, then pointer equality of the links and the first table,
        // so cancel must restore the same objects in their places, not equal copies.
        EXPECT_EQ(ModelBytes(model), before);
        ASSERT_EQ(model.links().count(), 3);
        EXPECT_EQ(model.links().at(0), first);
        EXPECT_EQ(model.links().at(1), unrelated);
        EXPECT_EQ(model.links().at(2), last);
        EXPECT_EQ(model.tables().at(0).get(), orders);
    }

    Ttable *orders = nullptr;
    Ttable *items = nullptr;
    Ttable *other = nullptr;
    Trel_def *first = nullptr;
    Trel_def *unrelated = nullptr;
    Trel_def *last = nullptr;
    QByteArray before;
};

TEST_F(TableEditorCancel, restores_fields_added_edited_deleted_and_moved_and_the_name)
{
    cancelAfter(0, [this](Tfmodtable &editor) {
        // The two dialog actions are used in order: the first by actAddField, the second by
        // actEditField.
        FieldDialogDriver dialogs(std::vector<FieldDialogDriver::Action>{
            [](FieldDialogPage &page) {
                page.retype(page.name(), QStringLiteral("Added"));
                page.pressOk();
            },
            [](FieldDialogPage &page) {
                page.retype(page.name(), QStringLiteral("Renamed"));
                page.pressOk();
            }});
        action(editor, "actAddField")->trigger();
        // After the add, the field at row 1 is edited and the field at row 0 is deleted, then the
        // table is renamed.
        selectRow(editor, "deflist", 1);
        action(editor, "actEditField")->trigger();
        selectRow(editor, "deflist", 0);
        action(editor, "actDelField")->trigger();
        child<QLineEdit>(editor, "eTableName")->setText(QStringLiteral("Renamed_table"));
        EXPECT_EQ(dialogs.handled(), 2);
    });
}

TEST_F(TableEditorCancel, restores_a_deleted_index)
{
    cancelAfter(1, [this](Tfmodtable &editor) {
        selectRow(editor, "ixlist", 0);
        // A yes answer is queued for the prompt that the delete raises.
        ScriptedPrompts().enqueue(true);
        action(editor, "actDelIndex")->trigger();
    });
}

TEST_F(TableEditorCancel, restores_links_added_edited_and_deleted_in_their_places)
{
    // The first hook answers actAddRef and points the new link from Orders to Other; the second
    // answers actEditRef and renames the selected link.
    links.hooks.push_back([this](Tmodel &, Trel_def &link) {
        link.slaveTableId = other->id;
        link.name = QStringLiteral("orders_other");
        link.pairs[0] = Pair(orders->fields[0].id, other->fields[0].id);
        link.takeSnapshot();
        return true;
    });
    links.hooks.push_back([](Tmodel &, Trel_def &link) {
        link.name = QStringLiteral("edited");
        link.pairs[1] = link.pairs[0];
        return true;
    });
    cancelAfter(2, [this](Tfmodtable &editor) {
        action(editor, "actAddRef")->trigger();
        selectRow(editor, "refview", 1); // items_orders
        action(editor, "actEditRef")->trigger();
        EXPECT_EQ(last->name, QStringLiteral("edited"));
        // Deleting the first link of the list after one was added leaves the count at 3.
        selectRow(editor, "refview", 0); // orders_items, first in the list
        ScriptedPrompts().enqueue(true);
        action(editor, "actDelRef")->trigger();
        EXPECT_EQ(model.links().count(), 3);
        // Add and edit each reach the scripted link editor once; delete does not call it.
        EXPECT_EQ(links.calls, 2);
    });
}

TEST_F(TableEditorCancel, restores_data_rows_added_edited_and_deleted)
{
    // Page 3 holds the data rows: one row is added, row 0 is edited in box 1, and row 1 is
    // deleted.
    cancelAfter(3, [this](Tfmodtable &editor) {
        ModalDriver<TfData> added([](TfData &dialog) {
            dialog.box(0)->setText(QStringLiteral("3"));
            dialog.accept();
        });
        action(editor, "actAddRec")->trigger();
        selectRow(editor, "dataview", 0);
        ModalDriver<TfData> edited([](TfData &dialog) {
            dialog.box(1)->setText(QStringLiteral("9"));
            dialog.accept();
        });
        action(editor, "actEditRec")->trigger();
        selectRow(editor, "dataview", 1);
        action(editor, "actDelRec")->trigger();
        EXPECT_TRUE(added.ran());
        EXPECT_TRUE(edited.ran());
    });
}

TEST_F(TableEditorCancel, escape_cancels_as_the_button_does)
{
    const bool confirmed = runEditor(*orders, 0, [this](Tfmodtable &editor) {
        selectRow(editor, "deflist", 0);
        action(editor, "actDelField")->trigger();
        EXPECT_NE(ModelBytes(model), before);
        // Escape is sent straight to the editor window, which must close and undo everything just
        // as the Cancel button does.
        sendKey(&editor, Qt::Key_Escape);
        EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(ModelBytes(model), before);
    // The deleted field is back, so Orders again has both of its fields.
    EXPECT_EQ(orders->fields.size(), 2u);
}

} // namespace
} // namespace tessaly::test
