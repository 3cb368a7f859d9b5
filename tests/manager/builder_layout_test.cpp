/*
 * Tests how the builder turns a Layout of panels and joins into SQL, and how joins get their
 * sides. A Panel holds a table name, an id, a position, its columns and a parallel list of tick
 * flags. Joins link panels by id and name the panel they were dragged from as owner. OrientJoin
 * picks the left side of a dragged join, and ExchangeSides swaps the sides. BuildSelect lists the
 * ticked columns, selects FROM the first panel and adds one JOIN clause per join; BuildCreateView
 * puts a view header before that. The last test runs the statements in an in-memory SQLite
 * database.
 */
#include "builder_layout.h"
#include "qstring_print.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tessaly::builder;

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Tick flags follow columns by index; names in ticked that are not columns are ignored. Every
// panel sits at (8,8).
Panel MakePanel(const char *table, const char *id, const QStringList &columns, const QStringList &ticked)
{
    Panel panel{S(table), S(id), QPoint(8, 8), columns, {}};
    for (const QString &column : columns)
        panel.ticked.push_back(ticked.contains(column));
    return panel;
}

// CUSTOMER is the master, ORDERS is joined to it by dragging.
Layout CustomerOrders()
{
    Layout layout;
    layout.panels.push_back(MakePanel("CUSTOMER", "100", {S("ID"), S("NAME"), S("CITY")}, {S("ID"), S("NAME")}));
    layout.panels.push_back(MakePanel("ORDERS", "200", {S("ID"), S("CUSTOMER_ID"), S("TOTAL")}, {S("TOTAL")}));
    // ORDERS is dragged onto CUSTOMER, the first panel, so CUSTOMER becomes the left side and
    // ORDERS the joined one.
    layout.joins.push_back(OrientJoin(layout, kInnerJoin, S("200"), S("CUSTOMER_ID"), S("100"), S("ID")));
    return layout;
}

// The first panel's columns keep their bare names as aliases, while another panel's column gets
// table_column, as in ORDERS_TOTAL. Every item but the last ends in a comma, and "SELECT " keeps
// its trailing blank.
const QStringList kCustomerOrdersSelect = {
    S("SELECT "),
    S("  CUSTOMER.ID ID,"),
    S("  CUSTOMER.NAME NAME,"),
    S("  ORDERS.TOTAL ORDERS_TOTAL"),
    S("FROM CUSTOMER"),
    S("INNER JOIN ORDERS ON (ORDERS.CUSTOMER_ID = CUSTOMER.ID)"),
};

TEST(BuilderStatement, joined_columns_carry_their_table_in_the_alias_and_a_view_wraps_the_select)
{
    EXPECT_EQ(BuildSelect(CustomerOrders()), kCustomerOrdersSelect);
    // The view name is trimmed before use.
    EXPECT_EQ(BuildCreateView(S("  ORDER_LIST "), CustomerOrders()),
              QStringList{S("CREATE VIEW ORDER_LIST AS")} + kCustomerOrdersSelect);
}

TEST(BuilderStatement, empty_layouts_and_unticked_tables)
{
    EXPECT_TRUE(BuildSelect(Layout{}).isEmpty());
    // An empty or blank name falls back to NEW_VIEW, and an empty layout gives the header line
    // alone.
    EXPECT_EQ(BuildCreateView(QString(), Layout{}), QStringList{S("CREATE VIEW NEW_VIEW AS")});
    EXPECT_EQ(BuildCreateView(S("   "), Layout{}), QStringList{S("CREATE VIEW NEW_VIEW AS")});

    Layout unticked;
    unticked.panels.push_back(MakePanel("CUSTOMER", "100", {S("ID"), S("NAME")}, {}));
    // With nothing ticked the select list is empty, but FROM still names the first panel.
    EXPECT_EQ(BuildSelect(unticked), (QStringList{S("SELECT "), S("FROM CUSTOMER")}));

    // A table standing in no join still gives its columns.
    Layout loose = unticked;
    loose.panels.push_back(MakePanel("ORDERS", "200", {S("TOTAL")}, {S("TOTAL")}));
    // FROM names only the first panel, and ORDERS stands in no join, yet its ticked column is
    // still listed.
    EXPECT_EQ(BuildSelect(loose), (QStringList{S("SELECT "), S("  ORDERS.TOTAL ORDERS_TOTAL"), S("FROM CUSTOMER")}));
}

// A name with blanks at its ends names another table than the trimmed one.
TEST(BuilderStatement, table_names_are_taken_whole)
{
    Layout layout;
    layout.panels.push_back(MakePanel(" spaced ", "1", {S("a")}, {S("a")}));
    layout.panels.push_back(MakePanel("next", "2", {S("b")}, {S("b")}));
    layout.joins.push_back(OrientJoin(layout, kInnerJoin, S("2"), S("b"), S("1"), S("a")));
    // " spaced " is quoted with its blanks, while next needs no quotes; the joined column's alias
    // is next_b.
    EXPECT_EQ(BuildSelect(layout), (QStringList{S("SELECT "), S("  \" spaced \".a a,"), S("  next.b next_b"),
                                                S("FROM \" spaced \""),
                                                S("INNER JOIN next ON (next.b = \" spaced \".a)")}));
}

// Panels A (master), B, C, D; B is already joined to A.
TEST(BuilderJoin, orientation_follows_master_and_joined_panels)
{
    Layout layout;
    for (const char *id : {"A", "B", "C", "D"})
        layout.panels.push_back(MakePanel(id, id, {S("x")}, {}));
    // Join fields run type, owner, left, left column, joined, joined column; here A owns A–B with
    // A on the left.
    layout.joins.push_back(Join{kInnerJoin, S("A"), S("A"), S("x"), S("B"), S("x")});
    struct Case {
        const char *what, *source, *target, *left, *joined;
    };
    const Case cases[] = {
        {"onto the master", "C", "A", "A", "C"},
        {"from the master", "A", "C", "A", "C"},
        {"onto a joined panel", "C", "B", "B", "C"},
        {"from a joined panel onto a free one", "B", "C", "B", "C"},
        {"between free panels", "D", "C", "D", "C"},
    };
    for (const Case &c : cases) {
        // Every case drags with kLeftJoin from column s to column t, so the columns show which
        // side each panel took.
        const Join join = OrientJoin(layout, kLeftJoin, S(c.source), S("s"), S(c.target), S("t"));
        const bool sourceIsLeft = join.leftId == S(c.source);
        EXPECT_EQ(join.leftId, S(c.left)) << c.what;
        EXPECT_EQ(join.joinedId, S(c.joined)) << c.what;
        // Each column stays with its panel when the panels change sides.
        EXPECT_EQ(join.leftColumn, sourceIsLeft ? S("s") : S("t")) << c.what;
        EXPECT_EQ(join.joinedColumn, sourceIsLeft ? S("t") : S("s")) << c.what;
        // The owner is always the panel dragged from, whichever side it lands on.
        EXPECT_EQ(join.ownerId, S(c.source)) << c.what;
        EXPECT_EQ(join.type, kLeftJoin) << c.what;
    }
}

TEST(BuilderJoin, exchange_swaps_the_on_condition_and_the_label)
{
    Layout layout = CustomerOrders();
    // The label puts the joined side first and writes column names in lower case while keeping the
    // table names as they are.
    EXPECT_EQ(JoinLabel(layout, layout.joins[0]), S("ORDERS.customer_id = CUSTOMER.id"));
    ExchangeSides(layout.joins[0]);
    EXPECT_EQ(JoinLabel(layout, layout.joins[0]), S("CUSTOMER.id = ORDERS.customer_id"));
    // After the swap the ON clause and the joined table follow the new sides.
    EXPECT_EQ(BuildSelect(layout).last(), S("INNER JOIN CUSTOMER ON (CUSTOMER.ID = ORDERS.CUSTOMER_ID)"));
}

TEST(BuilderJoin, tool_tip_names_the_type_and_the_drag)
{
    // kNoJoin drops the type prefix; the names keep their case.
    const std::pair<int, const char *> cases[] = {
        {kInnerJoin, "INNER JOIN: Orders.Customer_Id -> Customer.Id"},
        {kLeftJoin, "LEFT JOIN: Orders.Customer_Id -> Customer.Id"},
        {kNoJoin, "Orders.Customer_Id -> Customer.Id"},
    };
    for (const auto &[type, expected] : cases)
        EXPECT_EQ(JoinToolTip(type, S("Orders"), S("Customer_Id"), S("Customer"), S("Id")), S(expected));
}

// Clauses follow the master's join list, then the other panels' in creation
// order, whatever order the joins were stored in; type 0 and joins to a
// missing panel give none.
TEST(BuilderStatement, join_clauses_by_list_order_type_and_presence)
{
    Layout layout;
    for (const char *id : {"A", "B", "C", "D"})
        layout.panels.push_back(MakePanel(id, id, {S("k")}, {}));
    // The D join has type 0, and the fourth join has left panel GONE, which no panel has, so
    // neither gives a clause. The A–B join comes first though it is stored third.
    layout.joins = {
        Join{kLeftJoin, S("C"), S("B"), S("k"), S("C"), S("k")},
        Join{kNoJoin, S("D"), S("A"), S("k"), S("D"), S("k")},
        Join{kInnerJoin, S("A"), S("A"), S("k"), S("B"), S("k")},
        Join{kInnerJoin, S("C"), S("GONE"), S("k"), S("C"), S("k")},
    };
    EXPECT_EQ(BuildSelect(layout), (QStringList{S("SELECT "), S("FROM A"), S("INNER JOIN B ON (B.k = A.k)"),
                                                S("LEFT JOIN C ON (C.k = B.k)")}));
}

// Names with spaces, quotes, keywords or non-ASCII letters are quoted, and the
// statements run on a real database holding such tables.
TEST(BuilderStatement, odd_names_are_quoted_and_run)
{
    Layout layout;
    layout.panels.push_back(
        MakePanel("order items", "1", {S("say \"hi\""), S("Größe"), S("id")}, {S("say \"hi\""), S("Größe"), S("id")}));
    layout.panels.push_back(MakePanel("select", "2", {S("from"), S("item id")}, {S("from")}));
    layout.panels.push_back(MakePanel("plain", "3", {S("from"), S("id")}, {S("from")}));
    layout.joins.push_back(OrientJoin(layout, kInnerJoin, S("2"), S("item id"), S("1"), S("id")));
    layout.joins.push_back(OrientJoin(layout, kLeftJoin, S("3"), S("id"), S("2"), S("item id")));
    // Names with blanks, quotes, non-ASCII letters or keywords are quoted, with inner quotes
    // doubled; id stays bare. A joined column's alias select_from is bare, while "Größe" stays
    // quoted.
    const QStringList select = {
        S("SELECT "),
        S("  \"order items\".\"say \"\"hi\"\"\" \"say \"\"hi\"\"\","),
        S("  \"order items\".\"Größe\" \"Größe\","),
        S("  \"order items\".id id,"),
        S("  \"select\".\"from\" select_from,"),
        S("  plain.\"from\" plain_from"),
        S("FROM \"order items\""),
        S("INNER JOIN \"select\" ON (\"select\".\"item id\" = \"order items\".id)"),
        S("LEFT JOIN plain ON (plain.id = \"select\".\"item id\")"),
    };
    EXPECT_EQ(BuildSelect(layout), select);
    const QStringList view = BuildCreateView(S("order"), layout);
    // "order" is a keyword, so the view name is quoted.
    EXPECT_EQ(view.first(), S("CREATE VIEW \"order\" AS"));

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // The schema uses the same odd names, so the statements must both parse and find their tables
    // and columns.
    const char *schema = "CREATE TABLE \"order items\"(\"say \"\"hi\"\"\", \"Größe\", id);"
                         "CREATE TABLE \"select\"(\"from\", \"item id\");"
                         "CREATE TABLE plain(\"from\", id);";
    EXPECT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    // The SELECT runs first, then CREATE VIEW, each joined with newlines.
    for (const QStringList &statement : {select, view}) {
        const QByteArray text = statement.join(u'\n').toUtf8();
        EXPECT_EQ(sqlite3_exec(db, text.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db) << "\n"
            << text.constData();
    }
    sqlite3_close(db);
}

} // namespace
