/*
 * Builds a synthetic model for the benches out of tables, links and comment notes, with every id
 * and position computed from a loop index so that each run yields the same model. MakeLargeModel
 * adds all the tables first and the links second, because the links refer to tables and fields by
 * those computed ids.
 */
#include "large_model.h"

#include "model.h"

#include <memory>

namespace tessaly::bench {
namespace {

// Panels per grid row, followed by the horizontal and vertical pixel steps between neighbouring
// panels.
constexpr int kColumns = 20;
constexpr int kStepX = 200;
constexpr int kStepY = 230;

int32_t FieldId(int table, int field)
{
    // Table 3, field 4 gives 100034. The ids stay distinct only while field stays below 10.
    return 100000 + table * 10 + field;
}

Tfield_def Field(int table, int field, const char *name, const char *type, int32_t length, int32_t decimals)
{
    Tfield_def def;
    def.id = FieldId(table, field);
    def.item.Name = QString::fromLatin1(name);
    def.item.FieldType = QString::fromLatin1(type);
    def.item.Length = length;
    def.item.Decimals = decimals;
    // Only field 0 is the key, and the links point at it from other tables.
    def.item.PrimaryKey = field == 0;
    def.item.NotNull = field == 0;
    return def;
}

void AddTable(Tmodel &model, int i)
{
    auto table = std::make_unique<Ttable>();
    table->id = 1000 + i;
    table->name = QStringLiteral("TABLE_%1").arg(i);
    table->comment = QStringLiteral("Table number %1").arg(i);
    // Table 23 lands at left 16 + 3 * 200 = 616 and top 16 + 1 * 230 = 246.
    table->left = 16 + (i % kColumns) * kStepX;
    table->top = 16 + (i / kColumns) * kStepY;
    table->fields = {Field(i, 0, "id", "INTEGER", 0, 0),        Field(i, 1, "name", "VARCHAR", 40, 0),
                     Field(i, 2, "price", "NUMERIC", 10, 2),    Field(i, 3, "created", "DATE", 0, 0),
                     Field(i, 4, "ref_a", "INTEGER", 0, 0),     Field(i, 5, "ref_b", "INTEGER", 0, 0)};
    Tindex_def index;
    index.id = 500000 + i;
    index.tableId = table->id;
    index.name = table->proposedIndexName();
    // Each table gets one index, on its "name" field.
    index.fieldIds[0] = FieldId(i, 1);
    table->indexes.push_back(index);
    model.addTable(std::move(table));
}

void AddLink(Tmodel &model, int32_t id, int master, int slave, int slaveField, int32_t deleteRule)
{
    auto link = std::make_unique<Trel_def>();
    link->id = id;
    link->name = QStringLiteral("link_%1").arg(id);
    link->masterTableId = 1000 + master;
    link->slaveTableId = 1000 + slave;
    link->pairs[0].masterField = FieldId(master, 0);
    link->pairs[0].slaveField = FieldId(slave, slaveField);
    link->pairs[0].deleteRule = deleteRule;
    link->takeSnapshot();
    model.addLink(link);
}

} // namespace

void MakeLargeModel(Tmodel &model, int tables, int comments)
{
    for (int i = 0; i < tables; ++i)
        AddTable(model, i);
    for (int i = 0; i < tables; ++i) {
        // Table i is linked twice: from table i + 1 through ref_a with cascade, and from table i +
        // 2 through ref_b with set null. The modulo wraps these back to the start, so a single
        // table links to itself.
        AddLink(model, 600000 + 2 * i, (i + 1) % tables, i, 4, kRuleCascade);
        AddLink(model, 600001 + 2 * i, (i + 2) % tables, i, 5, kRuleSetNull);
    }
    for (int i = 0; i < comments; ++i) {
        auto comment = std::make_unique<Tcomment>();
        comment->text = QStringLiteral("Note %1\r\nabout the tables nearby").arg(i);
        comment->left = 120 + (i % kColumns) * kStepX;
        // Note rows are 230 * 5 = 1150 pixels apart, so note 0 sits at (120, 200) and note 20 at
        // (120, 1350).
        comment->top = 200 + (i / kColumns) * kStepY * 5;
        model.addComment(std::move(comment));
    }
}

} // namespace tessaly::bench
