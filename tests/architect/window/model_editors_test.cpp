// The editors the modeler opens until the full table, link and comment
// dialogs come: one-line prompts through the prompt service.
#include "editors/link_editor_dialog.h"
#include "modal_driver.h"
#include "model.h"
#include "model_editors.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace tessaly::test {
namespace {

// InstallModelEditors(nullptr) puts the built-in prompt editors in place for Editors(). Prompt
// records are cleared before and after each test so none carry over.
class BuiltInEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallModelEditors(nullptr);
        ScriptedPrompts().clear();
    }
    void TearDown() override { ScriptedPrompts().clear(); }

    // Gives each table a fresh model id and returns the pointer that addTable hands back.
    Ttable *table(const char *name)
    {
        auto made = std::make_unique<Ttable>();
        made->id = model.newId();
        made->name = QString::fromLatin1(name);
        return model.addTable(std::move(made));
    }

    Tmodel model;
};

TEST_F(BuiltInEditors, the_table_editor_asks_the_name_and_refuses_one_that_is_taken)
{
    table("ORDERS");
    Ttable *edited = table("NEW_TABLE");
    // Answers in order: "orders" clashes with ORDERS regardless of case, a blank answer is asked
    // again with no message, and " ITEMS " is trimmed to ITEMS.
    ScriptedPrompts().enqueue(QStringLiteral("orders"));
    ScriptedPrompts().enqueue(QStringLiteral("  "));
    ScriptedPrompts().enqueue(QStringLiteral(" ITEMS "));
    EXPECT_TRUE(Editors().editTable(nullptr, model, *edited, 0));
    EXPECT_EQ(edited->name, QStringLiteral("ITEMS"));

    const auto &records = ScriptedPrompts().records();
    // Four records: three inputs and one info between the first two. The first input is prefilled
    // with the current name.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].kind, QStringLiteral("input"));
    EXPECT_EQ(records[0].content, QStringLiteral("NEW_TABLE"));
    EXPECT_EQ(records[1].kind, QStringLiteral("info"));
    EXPECT_EQ(records[1].instruction, QStringLiteral("Table \"orders\" already exists!"));
    EXPECT_EQ(records[1].content, QStringLiteral("Enter another name."));
    EXPECT_EQ(records[2].kind, QStringLiteral("input"));
    EXPECT_EQ(records[3].kind, QStringLiteral("input"));

    // A table needs a column before it can be created: it gets a key.
    ASSERT_EQ(edited->fields.size(), 1u);
    // The accepted table gets an INTEGER primary key named ID with a nonzero id.
    EXPECT_EQ(edited->fields[0].item.Name, QStringLiteral("ID"));
    EXPECT_EQ(edited->fields[0].item.FieldType, QStringLiteral("INTEGER"));
    EXPECT_TRUE(edited->fields[0].item.PrimaryKey);
    EXPECT_NE(edited->fields[0].id, 0);
}

TEST_F(BuiltInEditors, cancelling_the_table_editor_leaves_the_table_as_it_was)
{
    Ttable *edited = table("KEEP");
    // With no answer queued the editor reports false, and neither the name nor the fields change.
    EXPECT_FALSE(Editors().editTable(nullptr, model, *edited, 0));
    EXPECT_EQ(edited->name, QStringLiteral("KEEP"));
    EXPECT_TRUE(edited->fields.empty());
}

TEST_F(BuiltInEditors, the_comment_editor_asks_the_text_and_the_link_editor_opens_on_the_link)
{
    Tcomment note;
    note.text = QStringLiteral("one\r\ntwo");
    // With no answer queued the comment stays as it was. The prompt showed its CR LF as a single
    // space.
    EXPECT_FALSE(Editors().editComment(nullptr, note));
    EXPECT_EQ(note.text, QStringLiteral("one\r\ntwo"));
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    EXPECT_EQ(ScriptedPrompts().records()[0].content, QStringLiteral("one two"));

    ScriptedPrompts().enqueue(QStringLiteral("Customers buy here"));
    EXPECT_TRUE(Editors().editComment(nullptr, note));
    EXPECT_EQ(note.text, QStringLiteral("Customers buy here"));

    Trel_def link;
    link.name = QStringLiteral("a_b");
    // The driver rejects the link dialog as soon as it opens, so editLink returns false and the
    // link keeps its name.
    ModalDriver<Tfrefitem> driver([](Tfrefitem &editor) { editor.reject(); });
    EXPECT_FALSE(Editors().editLink(nullptr, model, link));
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(link.name, QStringLiteral("a_b"));
}

} // namespace
} // namespace tessaly::test
