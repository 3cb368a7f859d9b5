/*
 * Checks quoting and name rules for SQL identifiers, strings and new table names.
 */
#include "sql_names.h"

#include <gtest/gtest.h>

using namespace tessaly;

// Only ASCII letters, digits and underscores not starting with a digit stay bare, and keywords are
// quoted whatever their case. Non-ASCII names such as Straße are quoted, and so is the empty name,
// which becomes "".
TEST(QuoteIdentifier, leaves_plain_names_and_quotes_all_others)
{
    const struct {
        const char *name;
        const char *expected;
    } cases[] = {
        {"customers", "customers"},   {"_a1", "_a1"},           {"order", "\"order\""},
        {"Select", "\"Select\""},     {"my table", "\"my table\""}, {"a\"b", "\"a\"\"b\""},
        {"1abc", "\"1abc\""},         {"", "\"\""},             {"Straße", "\"Straße\""},
        {"[x]", "\"[x]\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuoteIdentifier(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.name;
}

TEST(QuoteString, doubles_inner_single_quotes)
{
    EXPECT_EQ(QuoteString(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    // A null string still gives an empty quoted literal.
    EXPECT_EQ(QuoteString(QString()), QStringLiteral("''"));
}

// Names are quoted, so any first character will do; what the engine itself
// refuses for a table, and a blank name, are not taken.
TEST(TableNameProblem, refuses_blank_names_and_the_engines_own_prefix_only)
{
    // A non-empty problem text means refused. The sqlite_ prefix is matched without regard to case
    // (SQLite_Stat1). Without the underscore ("sqlite", "sqlitex_a") or with a long ſ, a name
    // passes. Surrounding spaces are allowed, but an all-space name is not.
    const struct {
        const char *name;
        bool refused;
    } cases[] = {
        {"orders", false},      {"_t", false},          {"1st", false},          {"Ärger", false},
        {"Übersicht", false},   {" padded ", false},    {"my \"table\"", false}, {"sqlite", false},
        {"sqlitex_a", false},   {"ſqlite_a", false},    {"", true},              {"  ", true},
        {"sqlite_a", true},     {"SQLite_Stat1", true}, {"sqlite_", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!TableNameProblem(QString::fromUtf8(c.name)).isEmpty(), c.refused) << c.name;
}
