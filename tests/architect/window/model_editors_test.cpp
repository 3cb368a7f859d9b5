// The editors the modeler opens when no others are installed.
#include "model.h"
#include "editors/comment_editor_dialog.h"
#include "modal_driver.h"
#include "model_editors.h"
#include "test_support.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>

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

TEST_F(BuiltInEditors, the_comment_and_link_editors_are_their_dialogs)
{
    Tcomment note;
    note.text = QStringLiteral("one\r\ntwo");
    for (const bool confirm : {false, true}) {
        ModalDriver<TfComment> driver([confirm](TfComment &dialog) {
            auto *memo = dialog.findChild<QTextEdit *>(QStringLiteral("comment_memo"));
            ASSERT_NE(memo, nullptr);
            EXPECT_EQ(memo->toPlainText(), QStringLiteral("one\ntwo"));
            memo->setPlainText(QStringLiteral("Customers\nbuy here"));
            if (confirm)
                dialog.accept();
        });
        EXPECT_EQ(Editors().editComment(nullptr, note), confirm);
        EXPECT_TRUE(driver.ran());
        if (!confirm) {
            EXPECT_EQ(note.text, QStringLiteral("one\r\ntwo"));
        }
    }
    EXPECT_EQ(note.text, QStringLiteral("Customers\r\nbuy here"));

    Trel_def link;
    link.name = QStringLiteral("a_b");
    ModalDriver<QDialog> linkDriver([](QDialog &editor) {
        EXPECT_EQ(editor.objectName(), QStringLiteral("Tfrefitem"));
        editor.reject();
    });
    EXPECT_FALSE(Editors().editLink(nullptr, model, link));
    EXPECT_TRUE(linkDriver.ran());
    EXPECT_EQ(link.name, QStringLiteral("a_b"));
}

} // namespace
} // namespace tessaly::test
