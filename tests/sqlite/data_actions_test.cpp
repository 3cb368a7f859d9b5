/*
 * Exercises the data module's SQL file actions, SQL completion and SQL highlighter through two
 * test windows that answer the suite message handshake. Each test gets its own data module from
 * the fixture's lifetime member and a temporary folder. SetUp clears the scripted prompts, so a
 * path enqueued in a test is the answer its open or save dialog receives. EditorWindow records
 * every message and hands over its editor only when built to accept files. ManagerWindow fills in
 * the table parameters that completion asks for.
 */
#include "data_module.h"

#include "sql_text.h"
#include "suite_window.h"
#include "test_support.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
// The QScintilla headers use the bare words slots and signals; mapping them to Qt's macros lets
// them compile where those words are not keywords, and the undefs below confine this to the two
// headers.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

using namespace tessaly;

namespace {

// A window with an SQL editor, answering the common actions' handshake.
class EditorWindow final : public SuiteWindow<QWidget> {
public:
    explicit EditorWindow(bool acceptsFiles) : m_acceptsFiles(acceptsFiles)
    {
        setWindowTitle(QStringLiteral("SQL window"));
        editor = new QsciScintilla(this);
    }
    QsciScintilla *editor;
    std::vector<std::pair<int, intptr_t>> received;

protected:
    int suiteKind() const override { return suite::kSqlWindow; }
    // A window built not to accept files neither registers its editor nor answers 1, and the test
    // for windows without an editor shows that the actions then stop after their first message and
    // show no dialog.
    intptr_t suiteMessage(int operation, intptr_t argument) override
    {
        received.emplace_back(operation, argument);
        if (operation == suite::window::kSqlEditorTarget && m_acceptsFiles)
            DataModule()->setCurrentEditor(editor);
        return operation == suite::window::kShowSqlPage && m_acceptsFiles ? 1 : 0;
    }

private:
    bool m_acceptsFiles;
};

// A manager window answering the completion questions.
class ManagerWindow final : public SuiteWindow<QWidget> {
public:
    std::vector<std::pair<int, QString>> asked;

protected:
    int suiteKind() const override { return suite::kManagerWindow; }
    intptr_t suiteMessage(int operation, intptr_t argument) override
    {
        // The argument is read as TTableParams for every operation; answering COLUMN to operation
        // 1 and NAME to any other lets the completion test see which question was asked.
        auto *params = reinterpret_cast<TTableParams *>(argument);
        asked.emplace_back(operation, params->name);
        params->list = {operation == 1 ? QStringLiteral("COLUMN") : QStringLiteral("NAME")};
        return 1;
    }
};

class DmActionsTest : public ::testing::Test {
protected:
    void SetUp() override { test::ScriptedPrompts().clear(); }
    void activate(QWidget *window)
    {
        window->show();
        QApplication::setActiveWindow(window);
        test::ProcessEvents();
    }
    // Returns the full path, which a test enqueues as the answer to the open dialog.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    DataModuleLifetime lifetime;
    QTemporaryDir dir;
};

TEST_F(DmActionsTest, open_sql_command_loads_the_file_into_the_editor_in_front)
{
    EditorWindow window(true);
    activate(&window);
    // The file has CRLF line ends, but the editor is expected to hold LF ones, so loading converts
    // them.
    test::ScriptedPrompts().enqueue(write(QStringLiteral("in.sql"), "select 1;\r\nselect 2;\r\n"));
    DataModule()->actLoadSQL()->trigger();
    test::ProcessEvents();
    EXPECT_EQ(window.editor->text(), QStringLiteral("select 1;\nselect 2;\n"));
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[0], (std::pair<int, intptr_t>{103, 0}));
    // After a load the second message carries 3; after a save it carries 2.
    EXPECT_EQ(window.received[1], (std::pair<int, intptr_t>{104, 3}));
    const PromptRecord &open = test::ScriptedPrompts().records().at(0);
    EXPECT_EQ(open.kind, QStringLiteral("open"));
    EXPECT_EQ(open.title, QStringLiteral("SQL window"));
    EXPECT_EQ(open.instruction, QStringLiteral("SQL commands (*.sql);;All files (*)"));
}

TEST_F(DmActionsTest, save_sql_command_writes_crlf_lines_when_the_window_accepts)
{
    EditorWindow window(true);
    activate(&window);
    // The answer "out" has no extension, so the file is expected at out.sql. Each line, the last
    // one included, is written with CRLF: "select 1" without a newline becomes "select 1\r\n".
    window.editor->setText(QStringLiteral("create table t(a);\nselect 1"));
    const QString target = dir.filePath(QStringLiteral("out"));
    test::ScriptedPrompts().enqueue(target);
    DataModule()->actSaveSQL()->trigger();
    QFile saved(target + QStringLiteral(".sql"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("create table t(a);\r\nselect 1\r\n"));
    EXPECT_EQ(window.received.at(1), (std::pair<int, intptr_t>{104, 2}));
}

TEST_F(DmActionsTest, windows_without_an_editor_get_no_dialog)
{
    EditorWindow window(false);
    activate(&window);
    DataModule()->actLoadSQL()->trigger();
    DataModule()->actSaveSQL()->trigger();
    EXPECT_TRUE(test::ScriptedPrompts().records().empty());
    EXPECT_EQ(window.received.size(), 2u) << "asked with 103 twice, nothing more";
}

TEST_F(DmActionsTest, completion_asks_the_manager_window)
{
    EditorWindow window(true);
    ManagerWindow manager;
    // With the cursor at the end, after "orders.cu", the module asks operation 1 for the name
    // before the dot in upper case, ORDERS. At column 8, just after "select *", it asks operation
    // 2. Each answer comes back as the completion list.
    window.editor->setText(QStringLiteral("select * from orders o where orders.cu"));
    window.editor->setCursorPosition(0, window.editor->text().size());
    EXPECT_EQ(DataModule()->CompleteSQL(window.editor, HandleOf(&manager)), QStringList{QStringLiteral("COLUMN")});
    window.editor->setCursorPosition(0, 8);
    EXPECT_EQ(DataModule()->CompleteSQL(window.editor, HandleOf(&manager)), QStringList{QStringLiteral("NAME")});
    ASSERT_EQ(manager.asked.size(), 2u);
    EXPECT_EQ(manager.asked[0], (std::pair<int, QString>{1, QStringLiteral("ORDERS")}));
    EXPECT_EQ(manager.asked[1].first, 2);
}

TEST_F(DmActionsTest, the_highlighter_knows_keywords_functions_and_table_names)
{
    // Set 1 holds keywords and set 5 functions. Set 6 holds the added table names in lower case,
    // so "Orders" shows up as "orders", and clearTableNames empties it.
    DataModule()->addTableName(QStringLiteral("Orders"));
    QsciLexerSQL *lexer = DataModule()->SQLSyntax();
    EXPECT_TRUE(QString::fromLatin1(lexer->keywords(1)).split(u' ').contains(QStringLiteral("select")));
    EXPECT_TRUE(QString::fromLatin1(lexer->keywords(5)).split(u' ').contains(QStringLiteral("soundex")));
    EXPECT_EQ(QString::fromLatin1(lexer->keywords(6)), QStringLiteral("orders"));
    DataModule()->clearTableNames();
    EXPECT_EQ(QString::fromLatin1(lexer->keywords(6)), QString());
    EXPECT_EQ(DataModule()->objectName(), QStringLiteral("dm"));
}

TEST_F(DmActionsTest, the_highlighter_draws_every_style_in_the_fixed_pitch_font)
{
    QsciLexerSQL *lexer = DataModule()->SQLSyntax();
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    // Every style checked uses the system's fixed-pitch family. Keywords are bold, set 5 is bold
    // italic and set 6 is underlined.
    for (int style : {int(QsciLexerSQL::Default), int(QsciLexerSQL::Comment), int(QsciLexerSQL::Keyword),
                      int(QsciLexerSQL::KeywordSet5), int(QsciLexerSQL::KeywordSet6)})
        EXPECT_EQ(lexer->font(style).family(), fixed) << style;
    EXPECT_TRUE(lexer->font(QsciLexerSQL::Keyword).bold());
    EXPECT_TRUE(lexer->font(QsciLexerSQL::KeywordSet5).bold());
    EXPECT_TRUE(lexer->font(QsciLexerSQL::KeywordSet5).italic());
    EXPECT_TRUE(lexer->font(QsciLexerSQL::KeywordSet6).underline());
    EXPECT_FALSE(lexer->font(QsciLexerSQL::Default).bold());
}

} // namespace
