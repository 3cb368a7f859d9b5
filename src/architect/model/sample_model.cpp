/*
 * Builds the shop sample by clearing the model, then adding four tables with fields, two indexes
 * and initial rows. It then adds three links, each carrying its rules in slot 0, and one canvas
 * note. Tables go in before the links that name their ids. Each plain text literal is turned into
 * a QString as Latin-1.
 */
#include "sample_model.h"

#include "model.h"

namespace tessaly {
namespace {

// One field as a literal row: its id, then the dialog values in the order AddTable copies them.
struct FieldRow {
    int32_t id;
    const char *name;
    const char *type;
    int32_t length;
    int32_t decimals;
    bool notNull;
    bool primaryKey;
    const char *defaultValue;
    const char *check;
    const char *note;
};

Ttable *AddTable(Tmodel &model, int32_t id, const char *name, const char *comment,
                 int32_t left, int32_t top, std::initializer_list<FieldRow> fields)
{
    auto table = std::make_unique<Ttable>();
    table->id = id;
    table->name = QString::fromLatin1(name);
    table->comment = QString::fromLatin1(comment);
    table->left = left;
    table->top = top;
    for (const FieldRow &row : fields) {
        Tfield_def field;
        field.id = row.id;
        // An empty literal gives an empty QString, which DefaultLiteral and ColumnDefinition treat
        // as no default or check.
        field.item = Tfield_item{0, QString::fromLatin1(row.name), QString::fromLatin1(row.type),
                                 QString::fromLatin1(row.defaultValue), QString::fromLatin1(row.check),
                                 QString::fromLatin1(row.note), row.length, row.decimals,
                                 row.notNull, row.primaryKey};
        table->fields.push_back(field);
    }
    return model.addTable(std::move(table));
}

void AddIndex(Ttable &table, int32_t id, bool unique, std::initializer_list<int32_t> fieldIds)
{
    Tindex_def index;
    index.id = id;
    index.tableId = table.id;
    // True is stored as -1 and false as 0; readers test only for nonzero.
    index.unique = unique ? -1 : 0;
    // Named before the push, so the first index of ORDERS becomes ix_orders_1.
    index.name = table.proposedIndexName();
    // Slots past the given ids stay 0, and findField never matches 0.
    std::copy(fieldIds.begin(), fieldIds.end(), index.fieldIds.begin());
    table.indexes.push_back(index);
}

void AddRows(Ttable &table, std::initializer_list<QStringList> rows)
{
    // Cells follow the non-BLOB fields in order, and storeRows replaces any earlier rows; the
    // ITEMS row 2, 1, 2, 4 becomes 1401=2, 1402=1, 1403=2, 1404=4.
    table.data.storeRows(table.dataColumnIds(), QList<QStringList>(rows));
}

void AddLink(Tmodel &model, int32_t id, const char *name, int32_t master, int32_t slave,
             Tlink_pair pair)
{
    auto link = std::make_unique<Trel_def>();
    link->id = id;
    link->name = QString::fromLatin1(name);
    link->comment = QStringLiteral("Rules of ") + link->name;
    link->masterTableId = master;
    link->slaveTableId = slave;
    // The pair lists master field, slave field, update rule, delete rule and exception text.
    link->pairs[0] = pair;
    // The snapshot already holds the link's tables when the model takes it; Tref_items::add spaces
    // connector lines by the snapshot's slave id.
    link->takeSnapshot();
    model.addLink(link);
}

void AddTables(Tmodel &model)
{
    // Customers sit above orders and products above items, on a two-by-two grid.
    Ttable *customers = AddTable(model, 1001, "CUSTOMERS", "Who buys", 16, 16, {
        {1101, "id", "INTEGER", 0, 0, true, true, "", "", "customer number"},
        {1102, "name", "VARCHAR", 40, 0, true, false, "", "", ""},
        {1103, "city", "VARCHAR", 32, 0, false, false, "Unknown", "", ""},
    });
    Ttable *products = AddTable(model, 1002, "PRODUCTS", "What is sold", 432, 16, {
        {1201, "id", "INTEGER", 0, 0, true, true, "", "", ""},
        {1202, "name", "VARCHAR", 40, 0, true, false, "", "", ""},
        {1203, "price", "NUMERIC", 10, 2, false, false, "0", "price >= 0", "per piece"},
    });
    Ttable *orders = AddTable(model, 1003, "ORDERS", "Orders of customers", 16, 256, {
        {1301, "id", "INTEGER", 0, 0, true, true, "", "", ""},
        {1302, "customer_id", "INTEGER", 0, 0, true, false, "", "", ""},
        {1303, "order_date", "DATE", 0, 0, false, false, "", "", ""},
    });
    Ttable *items = AddTable(model, 1004, "ITEMS", "Lines of an order", 432, 256, {
        {1401, "id", "INTEGER", 0, 0, true, true, "", "", ""},
        {1402, "order_id", "INTEGER", 0, 0, true, false, "", "", ""},
        {1403, "product_id", "INTEGER", 0, 0, false, false, "0", "", "0 = product withdrawn"},
        {1404, "quantity", "INTEGER", 0, 0, true, false, "1", "quantity > 0", ""},
    });
    AddIndex(*orders, 1310, false, {1302, 1303});
    AddIndex(*products, 1210, true, {1202});
    AddRows(*customers, {{"1", "Ada Miller", "Leeds"}, {"2", "Bruno O'Neil", "Cork"}});
    // Product 0 stands for a withdrawn one: items of a deleted product refer to it.
    AddRows(*products,
            {{"0", "(withdrawn)", "0"}, {"1", "Teapot", "12.50"}, {"2", "Cup", "3.20"}, {"3", "Saucer", "2.10"}});
    AddRows(*orders, {{"1", "1", "2024-03-01"}, {"2", "2", "2024-03-02"}});
    AddRows(*items, {{"1", "1", "1", "1"}, {"2", "1", "2", "4"}, {"3", "2", "3", "6"}});
}

} // namespace

void BuildSampleModel(Tmodel &model)
{
    // Cleared first so earlier content does not sit beside the sample's fixed ids.
    model.clear();
    model.setDatabaseName(QStringLiteral("shop"));
    AddTables(model);
    // Changing a customer number cascades to its orders; deleting a customer who has orders raises
    // the given text.
    AddLink(model, 2001, "customers_orders", 1001, 1003,
            {1101, 1302, kRuleCascade, kRuleRaise, QStringLiteral("The customer still has orders!")});
    AddLink(model, 2002, "orders_items", 1003, 1004, {1301, 1402, kRuleCascade, kRuleCascade, QString()});
    // Deleting a product sets its items' product_id to the default "0", the withdrawn product row;
    // updating sets it null.
    AddLink(model, 2003, "products_items", 1002, 1004, {1201, 1403, kRuleSetNull, kRuleSetDefault, QString()});
    auto note = std::make_unique<Tcomment>();
    // The note's lines are split by CRLF inside one string.
    note->text = QStringLiteral("Shop sample\r\nDeleting a customer with orders is refused;\r\n"
                                "deleting an order deletes its items.");
    note->left = 224;
    note->top = 480;
    model.addComment(std::move(note));
}

} // namespace tessaly
