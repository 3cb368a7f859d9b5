/*
 * Checks the SQL text produced for database objects. TriggerTemplate builds a CREATE TRIGGER
 * skeleton from a kind number and a table or view name. ObjectScript builds a drop-and-recreate
 * script from an object kind, name and SQL, or from a catalog item. All lines end in CRLF, and
 * names that are not plain identifiers get double quotes.
 */
#include "data/meta_item.h"
#include "object_scripts.h"

#include <gtest/gtest.h>

using namespace tessaly;

namespace {

// The fixed body that every trigger template ends with, after its first line and a CRLF.
const char kTriggerBody[] = "/* FOR EACH ROW WHEN (expression ...) */\r\n"
                            "BEGIN\r\n"
                            "  /* SQL commands ... */\r\n"
                            "  /* ... or fire exception */\r\n"
                            "  /* SELECT RAISE(ABORT, \"any message ...\") */\r\n"
                            "END;\r\n";

// A trigger kind number, the table or view name passed in, and the first line expected back.
struct TriggerCase {
    int kind;
    const char *name;
    const char *firstLine;
};

TEST(TriggerTemplate, gives_the_first_line_of_every_kind_and_the_fixed_body)
{
    // Kinds 0 to 5 are BEFORE or AFTER DELETE, INSERT and UPDATE. Kind 6 is UPDATE OF a field, and
    // kind 7 is INSTEAD OF on a view. Out-of-range kinds such as 8 and -1 give a first line
    // holding only the name.
    const TriggerCase cases[] = {
        {0, "T", "CREATE TRIGGER trigger_name BEFORE DELETE ON T"},
        {1, "T", "CREATE TRIGGER trigger_name AFTER DELETE ON T"},
        {2, "T", "CREATE TRIGGER trigger_name BEFORE INSERT ON T"},
        {3, "T", "CREATE TRIGGER trigger_name AFTER INSERT ON T"},
        {4, "T", "CREATE TRIGGER trigger_name BEFORE UPDATE ON T"},
        {5, "T", "CREATE TRIGGER trigger_name AFTER UPDATE ON T"},
        {6, "T", "CREATE TRIGGER trigger_name UPDATE OF field_name ON T"},
        {7, "V", "CREATE TRIGGER trigger_name INSTEAD OF {insert/update/delete} ON V"},
        {8, "T", "T"},
        {-1, "T", "T"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TriggerTemplate(c.kind, QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.firstLine) + QStringLiteral("\r\n") + QString::fromLatin1(kTriggerBody))
            << "kind " << c.kind;
    }
}

TEST(TriggerTemplate, names_a_placeholder_when_no_table_or_view_is_selected)
{
    // With no name, kind 7 falls back to view_name and the other kinds to table_name. Out-of-range
    // kind 9 gives just the placeholder.
    EXPECT_EQ(TriggerTemplate(7, {}),
              QStringLiteral("CREATE TRIGGER trigger_name INSTEAD OF {insert/update/delete} ON view_name\r\n")
                  + QString::fromLatin1(kTriggerBody));
    EXPECT_EQ(TriggerTemplate(0, {}),
              QStringLiteral("CREATE TRIGGER trigger_name BEFORE DELETE ON table_name\r\n")
                  + QString::fromLatin1(kTriggerBody));
    EXPECT_EQ(TriggerTemplate(9, {}), QStringLiteral("table_name\r\n") + QString::fromLatin1(kTriggerBody));
}

TEST(TriggerTemplate, quotes_a_name_that_is_not_a_plain_identifier)
{
    // Inner double quotes are doubled and the whole name is wrapped, so my "big" table becomes "my
    // ""big"" table".
    EXPECT_EQ(TriggerTemplate(3, QStringLiteral("my \"big\" table")),
              QStringLiteral("CREATE TRIGGER trigger_name AFTER INSERT ON \"my \"\"big\"\" table\"\r\n")
                  + QString::fromLatin1(kTriggerBody));
}

TEST(ObjectScript, comments_out_the_drop_of_a_table)
{
    // For a table the DROP is commented out under a warning, and a blank line comes before the
    // CREATE.
    EXPECT_EQ(ObjectScript(kMetaTable, QStringLiteral("CUSTOMERS"), QStringLiteral("CREATE TABLE CUSTOMERS (ID INTEGER);")),
              QStringLiteral("/* Warning!  Dropping the table will delete all the data. */\r\n"
                             "--DROP TABLE CUSTOMERS;\r\n"
                             "\r\n"
                             "CREATE TABLE CUSTOMERS (ID INTEGER);"));
}

TEST(ObjectScript, drops_a_view_trigger_or_index_and_creates_it_again)
{
    // Views, triggers and indexes get a live DROP, then a line of ten dashes, then their SQL.
    EXPECT_EQ(ObjectScript(kMetaView, QStringLiteral("V1"), QStringLiteral("CREATE VIEW V1 AS SELECT 1;")),
              QStringLiteral("DROP VIEW V1;\r\n----------\r\nCREATE VIEW V1 AS SELECT 1;"));
    EXPECT_EQ(ObjectScript(kMetaTrigger, QStringLiteral("TR"), QStringLiteral("CREATE TRIGGER TR ... END;")),
              QStringLiteral("DROP TRIGGER TR;\r\n----------\r\nCREATE TRIGGER TR ... END;"));
    EXPECT_EQ(ObjectScript(kMetaIndex, QStringLiteral("IX"), QStringLiteral("CREATE INDEX IX ON T (A,B);")),
              QStringLiteral("DROP INDEX IX;\r\n----------\r\nCREATE INDEX IX ON T (A,B);"));
}

TEST(ObjectScript, of_an_automatic_index_ends_in_a_line_holding_only_a_semicolon)
{
    // An automatic index has no SQL of its own. The SQL passed here is a lone semicolon, and it
    // comes back unchanged after the separator.
    EXPECT_EQ(ObjectScript(kMetaIndex, QStringLiteral("sqlite_autoindex_T_1"), QStringLiteral(";")),
              QStringLiteral("DROP INDEX sqlite_autoindex_T_1;\r\n----------\r\n;"));
}

TEST(ObjectScript, takes_the_view_sql_as_given_with_its_instead_of_triggers)
{
    const QString sql = QStringLiteral("CREATE VIEW V AS SELECT * FROM T;\r\n"
                                       "CREATE TRIGGER V_INS INSTEAD OF INSERT ON V BEGIN SELECT 1; END;");
    // The SQL is not parsed, so extra trigger statements after the view pass through as they are.
    EXPECT_EQ(ObjectScript(kMetaView, QStringLiteral("V"), sql), QStringLiteral("DROP VIEW V;\r\n----------\r\n") + sql);
}

TEST(ObjectScript, of_a_catalog_item_takes_its_kind_name_and_sql)
{
    TMetaItem item;
    item.Kind = kMetaTrigger;
    item.Name = QStringLiteral("TR_LOG");
    item.TableName = QStringLiteral("T");
    item.SQL = QStringLiteral("CREATE TRIGGER TR_LOG AFTER INSERT ON T BEGIN SELECT 1; END;");
    // The item overload reads Kind, Name and SQL. TableName plays no part in the result.
    EXPECT_EQ(ObjectScript(item), QStringLiteral("DROP TRIGGER TR_LOG;\r\n----------\r\n") + item.SQL);
}

TEST(ObjectScript, quotes_odd_names_and_knows_no_other_kind)
{
    // "order" is a keyword, so the name is quoted even though it has only letters.
    EXPECT_EQ(ObjectScript(kMetaIndex, QStringLiteral("order"), QStringLiteral(";")),
              QStringLiteral("DROP INDEX \"order\";\r\n----------\r\n;"));
    // Both kMetaNone and the number 5 give only the unknown-object comment, with no DROP and no
    // SQL.
    EXPECT_EQ(ObjectScript(kMetaNone, QStringLiteral("ID"), QStringLiteral(";")), QStringLiteral("/* Unknown object! */"));
    EXPECT_EQ(ObjectScript(5, QStringLiteral("X"), QStringLiteral(";")), QStringLiteral("/* Unknown object! */"));
}

} // namespace
