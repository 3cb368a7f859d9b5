/*
 * Checks that links drawn in the link editor become database rules that really act: the model's
 * create script runs in SQLite, and rows are then updated and deleted against it. LinkRulesTest
 * draws ORDERS.code to ITEMS.order_code with chosen update and delete rules. CreatedDatabase
 * builds and fills a fresh database from the model, and itemCode reads back what happened to the
 * one item. A parameter table covers each update and delete rule; further tests cover a default no
 * order has, orphan items, and odd characters through the model file, the script and the database.
 */
#include "link_editor_fixture.h"

#include "model_file.h"
#include "script_gen.h"

#include <QTemporaryDir>
#include <sqlite3.h>

namespace tessaly::test {
namespace {

// It holds an apostrophe, double quotes and a comment end, and each must come back unchanged as
// the error a raise rule gives.
const QString kTrickyText = QStringLiteral("it's \"used\" */ here");

// A database created from the model's script with the real SQLite library,
// holding the order (id 1, code 10), a spare order of code 7 (the items'
// default) and one item that refers to code 10.
class CreatedDatabase {
public:
    explicit CreatedDatabase(const Tmodel &model)
    {
        QStringList lines;
        CreateScript(model, QStringLiteral("shop"), lines);
        // Each database lives in its own temporary folder.
        EXPECT_EQ(sqlite3_open(qPrintable(m_dir.filePath(QStringLiteral("shop.db3"))), &m_db), SQLITE_OK);
        // On failure the whole script is printed.
        EXPECT_EQ(run(lines.join(u'\n')), QString()) << qPrintable(lines.join(u'\n'));
        // Orders columns are ID, Code, Name and Items columns are ID, Order_Code, Note, in the
        // order the fixture makes them.
        EXPECT_EQ(run(QStringLiteral("INSERT INTO Orders VALUES(1, 10, 'a'), (5, 7, 's'); "
                                  "INSERT INTO Items VALUES(1, 10, 'n');")),
                  QString());
    }
    // Closing in the body happens before m_dir is destroyed and its folder removed.
    ~CreatedDatabase() { sqlite3_close(m_db); }

    // Empty when the statements ran, else SQLite's message.
    QString run(const QString &sql)
    {
        char *error = nullptr;
        // sqlite3_exec stops at the first failing statement, so no later statement in sql runs
        // after an error.
        sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        const QString message = error ? QString::fromUtf8(error) : QString();
        sqlite3_free(error);
        return message;
    }

    // The item's order_code as text: a number, "NULL", or "gone".
    QString itemCode()
    {
        sqlite3_stmt *statement = nullptr;
        // quote() turns an integer into its digits and NULL into the word NULL; when no row is
        // found the value stays "gone".
        sqlite3_prepare_v2(m_db, "SELECT quote(Order_Code) FROM Items WHERE ID = 1", -1, &statement, nullptr);
        QString value = QStringLiteral("gone");
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return value;
    }

private:
    QTemporaryDir m_dir;
    sqlite3 *m_db = nullptr;
};

class LinkRulesTest : public LinkEditorTest {
protected:
    // fields[1] is Order_Code; its default 7 matches the spare order, so set default has an order
    // to point at.
    LinkRulesTest() { model.findTable(kItems)->fields[1].item.DefaultValue = QStringLiteral("7"); }

    // Draws ORDERS.code -> ITEMS.order_code in the editor with the given rules.
    void linkWithRules(int updateRule, int deleteRule, const QString &exceptionText)
    {
        auto link = newLink(kOrders, kItems);
        const bool ok = edit(*link, [&](Tfrefitem &editor) {
            AddPair(editor, QStringLiteral("code"), QStringLiteral("order_code"));
            // The rule constants serve directly as combo indexes.
            Choose(editor, "cupdate", updateRule);
            Choose(editor, "cdelete", deleteRule);
            // An empty text leaves the field as the editor filled it.
            if (!exceptionText.isEmpty())
                TypeInto(editor, "extext", exceptionText);
            ClickButton(editor, "BitBtn1");
        });
        ASSERT_TRUE(ok);
        ASSERT_NE(model.addLink(link), nullptr);
    }
};

struct RuleCase {
    const char *what;
    int updateRule;
    int deleteRule;
    const char *statement;
    // When true, the statement must fail with kTrickyText as SQLite's message.
    bool raises;
    // What itemCode() must answer after the statement.
    const char *itemCodeAfter;
};

// Lets gtest show each parameter by its what text in test output.
void PrintTo(const RuleCase &c, std::ostream *out)
{
    *out << c.what;
}

class LinkRuleCaseTest : public LinkRulesTest, public ::testing::WithParamInterface<RuleCase> {};

// Every case builds a new database, runs a harmless update, then its own statement.
TEST_P(LinkRuleCaseTest, TheCreatedDatabaseCarriesOutTheRule)
{
    const RuleCase c = GetParam();
    linkWithRules(c.updateRule, c.deleteRule, kTrickyText);
    CreatedDatabase db(model);
    // An update that leaves the master field alone touches no item.
    EXPECT_EQ(db.run(QStringLiteral("UPDATE Orders SET Name = 'b', ID = ID + 1")), QString()) << c.what;
    EXPECT_EQ(db.itemCode(), QStringLiteral("10")) << c.what;

    // E.g. for "update, cascade", Code 10 becomes 11 and the item follows to 11; for "delete, set
    // default", the item moves to 7.
    EXPECT_EQ(db.run(QString::fromLatin1(c.statement)), c.raises ? kTrickyText : QString()) << c.what;
    EXPECT_EQ(db.itemCode(), QString::fromLatin1(c.itemCodeAfter)) << c.what;
}

constexpr char kUpdate[] = "UPDATE Orders SET Code = 11 WHERE Code = 10";
constexpr char kDelete[] = "DELETE FROM Orders WHERE Code = 10";

INSTANTIATE_TEST_SUITE_P(
    EveryRule, LinkRuleCaseTest,
    ::testing::Values(RuleCase{"update, no action", kRuleNoAction, kRuleNoAction, kUpdate, false, "10"},
                      RuleCase{"update, cascade", kRuleCascade, kRuleNoAction, kUpdate, false, "11"},
                      RuleCase{"update, raise", kRuleRaise, kRuleNoAction, kUpdate, true, "10"},
                      RuleCase{"update, set null", kRuleSetNull, kRuleNoAction, kUpdate, false, "NULL"},
                      RuleCase{"update, set default", kRuleSetDefault, kRuleNoAction, kUpdate, false, "7"},
                      RuleCase{"delete, no action", kRuleNoAction, kRuleNoAction, kDelete, false, "10"},
                      RuleCase{"delete, cascade", kRuleNoAction, kRuleCascade, kDelete, false, "gone"},
                      RuleCase{"delete, raise", kRuleNoAction, kRuleRaise, kDelete, true, "10"},
                      RuleCase{"delete, set null", kRuleNoAction, kRuleSetNull, kDelete, false, "NULL"},
                      RuleCase{"delete, set default", kRuleNoAction, kRuleSetDefault, kDelete, false, "7"}));

TEST_F(LinkRulesTest, SetDefaultToACodeNoOrderHasIsRefused)
{
    // No order has code 8 (only 10 and 7), so the delete is refused and the item keeps 10.
    model.findTable(kItems)->fields[1].item.DefaultValue = QStringLiteral("8");
    linkWithRules(kRuleNoAction, kRuleSetDefault, kTrickyText);
    CreatedDatabase db(model);
    EXPECT_EQ(db.run(QString::fromLatin1(kDelete)), kTrickyText);
    EXPECT_EQ(db.itemCode(), QStringLiteral("10"));
}

// The slave side of a link drawn in the editor: an item must name an order.
TEST_F(LinkRulesTest, OrphanItemsAreRefusedAndNullPasses)
{
    struct Case {
        const char *what;
        int deleteRule;
        const char *statement;
        bool raises;
        const char *itemCodeAfter;
    };
    // In the orphan insert, item 2 with code 99 is refused, and since sqlite3_exec stops there,
    // the update after it never runs.
    const Case cases[] = {
        {"orphan insert", kRuleRaise, "INSERT INTO Items VALUES(2, 99, 'x'); UPDATE Items SET Note = 'i' WHERE ID = 1",
         true, "10"},
        {"orphan update", kRuleCascade, "UPDATE Items SET Order_Code = 99 WHERE ID = 1", true, "10"},
        {"update naming another order", kRuleCascade, "UPDATE Items SET Order_Code = 7 WHERE ID = 1", false, "7"},
        {"null passes", kRuleSetNull, "UPDATE Items SET Order_Code = NULL WHERE ID = 1", false, "NULL"},
        {"a link without rules enforces nothing", kRuleNoAction, "UPDATE Items SET Order_Code = 99 WHERE ID = 1",
         false, "99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes from the front until none remain, so each case's database carries only its own
        // link.
        while (model.links().count() > 0)
            model.removeLink(model.links().at(0));
        // Only the delete rule varies; the cases expect raise, cascade or set null on delete to
        // make the item side check its order, and no action on both to check nothing.
        linkWithRules(kRuleNoAction, c.deleteRule, kTrickyText);
        CreatedDatabase db(model);
        EXPECT_EQ(db.run(QString::fromLatin1(c.statement)), c.raises ? kTrickyText : QString());
        EXPECT_EQ(db.itemCode(), QString::fromLatin1(c.itemCodeAfter));
    }
}

TEST_F(LinkRulesTest, QuotesAndCommentEndsGoThroughFileScriptAndDatabase)
{
    // The link name holds the same odd characters, so it too is checked through the model file and
    // the script comment.
    const QString name = QStringLiteral("o'rders \"x\" */ link");
    auto link = newLink(kOrders, kItems);
    const bool ok = edit(*link, [&](Tfrefitem &editor) {
        AddPair(editor, QStringLiteral("code"), QStringLiteral("order_code"));
        Choose(editor, "cdelete", kRuleRaise);
        TypeInto(editor, "extext", kTrickyText);
        TypeInto(editor, "erefname", name);
        ClickButton(editor, "BitBtn1");
    });
    ASSERT_TRUE(ok);
    model.addLink(link);

    Tmodel reread;
    // The model is written to bytes and read back, so name and exception text pass through the
    // model file.
    ASSERT_TRUE(ReadModelBytes(ModelBytes(model), reread).read);
    ASSERT_EQ(reread.links().count(), 1);
    EXPECT_EQ(reread.links().at(0)->name, name);
    EXPECT_EQ(reread.links().at(0)->pairs[0].exceptionText, kTrickyText);

    QStringList lines;
    CreateScript(reread, QStringLiteral("shop"), lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("  /* o'rders \"x\" * / link */"))) << qPrintable(lines.join(u'\n'));
    CreatedDatabase db(reread);
    EXPECT_EQ(db.run(QString::fromLatin1(kDelete)), kTrickyText);
    EXPECT_EQ(db.itemCode(), QStringLiteral("10"));
}

} // namespace
} // namespace tessaly::test
