// Declared types, defaults and actions as the model holds them; the notes
// and the placing of the panels.
#include "model_constants.h"
#include "model_from_database_parts.h"
#include "schema_fixture.h"
#include "table.h"

#include <gtest/gtest.h>

namespace tessaly::test {
namespace {

using namespace fromdb;

// A length is split off up to at least 1024; a type with no name, a zero or negative size, or a
// size the model cannot hold or would give back changed is kept whole; blanks are trimmed inside
// and out and the letter case is kept.
TEST(ModelFromDatabaseValues, declared_types_split_into_type_length_and_decimals_only_where_the_model_can_hold_them)
{
    struct Case {
        const char *declared;
        const char *type;
        int length;
        int decimals;
    };
    const Case cases[] = {
        {"VARCHAR(40)", "VARCHAR", 40, 0},
        {"NUMERIC(10,2)", "NUMERIC", 10, 2},
        {" numeric ( 6 , 4 ) ", "numeric", 6, 4},
        {"CHAR(2)", "CHAR", 2, 0},
        {"UNSIGNED BIG INT", "UNSIGNED BIG INT", 0, 0},
        {"", "", 0, 0},
        {"VARCHAR(1024)", "VARCHAR", 1024, 0},
        // Beyond what the field dialog holds, or what would come back changed: kept as written.
        {"VARCHAR(2000)", "VARCHAR(2000)", 0, 0},
        {"NUMERIC(10,5)", "NUMERIC(10,5)", 0, 0},
        {"NUMERIC(10,0)", "NUMERIC(10,0)", 0, 0},
        {"VARCHAR(0)", "VARCHAR(0)", 0, 0},
        {"DECIMAL(-1)", "DECIMAL(-1)", 0, 0},
        {"(40)", "(40)", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.declared);
        const DeclaredType split = SplitDeclaredType(QString::fromLatin1(c.declared));
        EXPECT_EQ(split.type, QString::fromLatin1(c.type));
        EXPECT_EQ(split.length, c.length);
        EXPECT_EQ(split.decimals, c.decimals);
    }
}

TEST(ModelFromDatabaseValues, defaults_become_the_value_the_script_writes_back_and_expressions_are_refused)
{
    // nullopt means the default is an expression the model refuses, and a null QString means NULL;
    // a quoted text loses its quotes, with doubled quotes halved, unless the bare text would read
    // back as something else: empty, blanks, a number, a keyword, or one with quotes of its own.
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"'abc'", QStringLiteral("abc")},
        {"'it''s'", QStringLiteral("it's")},
        {"'a''''b'", QStringLiteral("a''b")},
        {"0", QStringLiteral("0")},
        {"-1.5e3", QStringLiteral("-1.5e3")},
        {"0x1F", QStringLiteral("0x1F")},
        {"NULL", QString()},
        {"true", QStringLiteral("1")},
        {"FALSE", QStringLiteral("0")},
        {"CURRENT_TIMESTAMP", QStringLiteral("CURRENT_TIMESTAMP")},
        {"current_date", QStringLiteral("CURRENT_DATE")},
        {"datetime('now')", std::nullopt},
        {"X'00FF'", std::nullopt},
        {"'a' || 'b'", std::nullopt},
        {"'unterminated''", std::nullopt},
        // Texts the script would write as something else keep their quotes.
        {"''", QStringLiteral("''")},
        {"'  '", QStringLiteral("'  '")},
        {"'007'", QStringLiteral("'007'")},
        {"' 1.5'", QStringLiteral("' 1.5'")},
        {"'current_time'", QStringLiteral("'current_time'")},
        {"'''x'''", QStringLiteral("'''x'''")},
        {"'007 bond'", QStringLiteral("007 bond")},
    };
    for (const auto &[declared, expected] : cases) {
        SCOPED_TRACE(declared);
        EXPECT_EQ(ModelDefault(QString::fromLatin1(declared)), expected);
    }
}

TEST(ModelFromDatabaseValues, each_foreign_key_action_maps_to_the_rule_that_carries_it_out)
{
    // Names are matched regardless of case and repeated blanks, as "set  null" shows; an empty
    // action counts as NO ACTION, and an unknown one gives nullopt.
    const std::pair<const char *, std::optional<int>> cases[] = {
        // With foreign keys on, the engine refuses under NO ACTION as under RESTRICT.
        {"NO ACTION", kRuleRaise},  {"CASCADE", kRuleCascade},       {"RESTRICT", kRuleRaise},
        {"SET NULL", kRuleSetNull}, {"SET DEFAULT", kRuleSetDefault}, {"set  null", kRuleSetNull},
        {"", kRuleRaise},           {"SOMETHING ELSE", std::nullopt},
    };
    for (const auto &[action, rule] : cases) {
        SCOPED_TRACE(action);
        EXPECT_EQ(RuleForAction(QString::fromLatin1(action)), rule);
    }
}

TEST(ModelFromDatabaseValues, notes_give_one_line_per_kind_naming_a_few_objects)
{
    // Names are grouped by kind in the order each kind first appears, so v2 joins v1 even though
    // the triggers came between them.
    Notes notes;
    notes.add(QStringLiteral("Views left out"), QStringLiteral("v1"));
    for (int i = 1; i <= 9; ++i)
        notes.add(QStringLiteral("Triggers left out"), QStringLiteral("t%1").arg(i));
    notes.add(QStringLiteral("Views left out"), QStringLiteral("v2"));
    EXPECT_EQ(notes.lines(), QStringList({QStringLiteral("Views left out: v1, v2"),
                                          QStringLiteral("Triggers left out: t1, t2, t3, t4, t5, t6 and 3 more")}));
    EXPECT_TRUE(Notes().lines().isEmpty());
}

TEST(ModelFromDatabaseValues, panels_sit_on_a_grid_without_overlaps_sized_by_their_fields)
{
    // owned keeps the tables alive, and tables holds the plain pointers LayOutTables takes.
    std::vector<std::unique_ptr<Ttable>> owned;
    std::vector<Ttable *> tables;
    for (int i = 0; i < 23; ++i) {
        owned.push_back(std::make_unique<Ttable>());
        // (i * 7) % 60 gives field counts from 0 up to 56, covering empty tables and tables too
        // tall for a panel.
        owned.back()->fields.resize(size_t((i * 7) % 60)); // from none to more than a panel shows
        tables.push_back(owned.back().get());
    }
    LayOutTables(tables);
    for (size_t i = 0; i < tables.size(); ++i) {
        const Ttable &a = *tables[i];
        EXPECT_EQ(a.height, PanelHeight(int(a.fields.size())));
        EXPECT_GE(a.height, kMinTableHeight);
        EXPECT_GE(a.left, 0);
        EXPECT_GE(a.top, 0);
        for (size_t j = i + 1; j < tables.size(); ++j) {
            const Ttable &b = *tables[j];
            // Two rectangles are apart when one lies wholly to the left of, right of, above or
            // below the other; touching edges count as apart.
            const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left
                || a.top + a.height <= b.top || b.top + b.height <= a.top;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
    // Five columns for 23 tables: the grid is about as wide as it is deep.
    EXPECT_EQ(tables[5]->left, tables[0]->left);
    EXPECT_GT(tables[5]->top, tables[0]->top);
    EXPECT_LT(PanelHeight(10), PanelHeight(20));
    // The height stops growing past some number of fields, so 500 and 1000 fields give the same
    // panel.
    EXPECT_EQ(PanelHeight(500), PanelHeight(1000));
}

} // namespace
} // namespace tessaly::test
