/*
 * Runs the link editor from inside the full modeler window instead of through the LinkEditorTest
 * fixture. Two tables are added to the window's model, a table-on-table drop signal is emitted on
 * the canvas, and a ModalDriver runs a script on the Tfrefitem dialog that the drop opens. The
 * test checks that OK adds a named link and marks the window modified, and that Cancel on the
 * second drop leaves the model file image unchanged.
 */
#include "link_editor_fixture.h"

#include "../window/modeler_fixture.h"
#include "modal_driver.h"
#include "model_file.h"
#include "test_support.h"

namespace tessaly::test {
namespace {

// The modeler window with its own editors, not scripted ones.
class LinkEditorInWindow : public ModelerFixture {
protected:
    void SetUp() override
    {
        ModelerFixture::SetUp();
        InstallModelEditors(nullptr);
        open();
        orders = addShopTable(QStringLiteral("ORDERS"), {QStringLiteral("id"), QStringLiteral("code")});
        items = addShopTable(QStringLiteral("ITEMS"), {QStringLiteral("id"), QStringLiteral("order_code")});
    }

    // Every table and field gets its id from the model's newId, so ids never collide with ones the
    // model already holds.
    Ttable *addShopTable(const QString &name, const QStringList &fields)
    {
        auto table = std::make_unique<Ttable>();
        table->id = window->model().newId();
        table->name = name;
        for (const QString &field : fields) {
            Tfield_def def;
            def.id = window->model().newId();
            def.item.Name = field;
            def.item.FieldType = QStringLiteral("INTEGER");
            table->fields.push_back(def);
        }
        return window->model().addTable(std::move(table));
    }

    void drop(const std::function<void(Tfrefitem &)> &script)
    {
        // The driver must exist before the signal, so it is ready when the dialog opens.
        ModalDriver<Tfrefitem> driver(script);
        Q_EMIT window->canvas()->tableDroppedOnTable(orders, items);
        // Lets the queued drop handling run and the dialog open and close.
        ProcessEvents();
        // Fails if the drop never opened the dialog.
        EXPECT_TRUE(driver.ran());
    }

    Ttable *orders = nullptr;
    Ttable *items = nullptr;
};

TEST_F(LinkEditorInWindow, ADropOpensTheEditorAndOkListsTheLink)
{
    drop([](Tfrefitem &editor) {
        EXPECT_FALSE(Child<QComboBox>(editor, "cmastertable")->isEnabled());
        EXPECT_FALSE(Child<QComboBox>(editor, "cslavetable")->isEnabled());
        AddPair(editor, QStringLiteral("code"), QStringLiteral("order_code"));
        ClickButton(editor, "BitBtn1");
    });
    // Links are looked up by master and then slave table id.
    const Trel_def *link = window->model().links().find(orders->id, items->id);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->name, QStringLiteral("orders_items"));
    EXPECT_EQ(link->leadingPairCount(), 1);
    EXPECT_TRUE(window->isModified());

    // A second drop opens the same link; Cancel changes nothing.
    const QByteArray before = ModelBytes(window->model());
    drop([](Tfrefitem &editor) {
        EXPECT_EQ(Lines(Child<QListWidget>(editor, "lref")), QStringList{QStringLiteral("ORDERS.code = ITEMS.order_code")});
        // Deletes the only pair before cancelling, so a change really has to be undone.
        ClickButton(editor, "bdelref");
        ClickButton(editor, "BitBtn2");
    });
    EXPECT_EQ(window->model().links().count(), 1);
    EXPECT_EQ(ModelBytes(window->model()), before);
}

} // namespace
} // namespace tessaly::test
