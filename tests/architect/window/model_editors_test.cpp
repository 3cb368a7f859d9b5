// The editors the modeler opens when no others are installed.
#include "model.h"
#include "model_editors.h"
#include "modal_driver.h"
#include "test_support.h"

#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace tessaly::test {
namespace {

class BuiltInEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallModelEditors(nullptr);
        ScriptedPrompts().clear();
    }
    void TearDown() override { ScriptedPrompts().clear(); }

    Ttable *table(const char *name)
    {
        auto made = std::make_unique<Ttable>();
        made->id = model.newId();
        made->name = QString::fromLatin1(name);
        return model.addTable(std::move(made));
    }

    Tmodel model;
};

TEST_F(BuiltInEditors, the_table_editor_opens_on_the_table_at_the_page_asked_and_cancel_keeps_it)
{
    Ttable *edited = table("KEEP");
    ModalDriver<QDialog> driver([](QDialog &editor) {
        EXPECT_EQ(editor.objectName(), QStringLiteral("Tfmodtable"));
        auto *name = editor.findChild<QLineEdit *>(QStringLiteral("eTableName"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("KEEP"));
        EXPECT_EQ(editor.findChild<QTabWidget *>(QStringLiteral("PageControl"))->currentIndex(), 1);
        name->setText(QStringLiteral("CHANGED"));
        editor.reject();
    });
    EXPECT_FALSE(Editors().editTable(nullptr, model, *edited, 1));
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(edited->name, QStringLiteral("KEEP"));
    EXPECT_TRUE(edited->fields.empty());
}

TEST_F(BuiltInEditors, the_comment_editor_asks_the_text_and_a_link_is_confirmed_as_it_is)
{
    Tcomment note;
    note.text = QStringLiteral("one\r\ntwo");
    EXPECT_FALSE(Editors().editComment(nullptr, note));
    EXPECT_EQ(note.text, QStringLiteral("one\r\ntwo"));
    ASSERT_EQ(ScriptedPrompts().records().size(), 1u);
    EXPECT_EQ(ScriptedPrompts().records()[0].content, QStringLiteral("one two"));

    ScriptedPrompts().enqueue(QStringLiteral("Customers buy here"));
    EXPECT_TRUE(Editors().editComment(nullptr, note));
    EXPECT_EQ(note.text, QStringLiteral("Customers buy here"));

    Trel_def link;
    link.name = QStringLiteral("a_b");
    EXPECT_TRUE(Editors().editLink(nullptr, model, link));
    EXPECT_EQ(link.name, QStringLiteral("a_b"));
}

} // namespace
} // namespace tessaly::test
