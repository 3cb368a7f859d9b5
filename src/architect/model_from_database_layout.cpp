// Placing the panels of a model read from a database.
#include "model_from_database_parts.h"

#include "table.h"

#include <QtMath>

#include <algorithm>

namespace tessaly::fromdb {
namespace {

constexpr int kMargin = 8;
constexpr int kGap = 40;
// Caption, status line and the space around the field lines.
constexpr int kPanelChrome = 19 + 16 + 12;
constexpr int kFieldLineHeight = 16;
// Very wide tables scroll inside a panel of this height.
constexpr int kMaxPanelHeight = 600;

} // namespace

int PanelHeight(int fieldCount)
{
    return std::clamp(kPanelChrome + kFieldLineHeight * fieldCount, int(kMinTableHeight), kMaxPanelHeight);
}

void LayOutTables(const std::vector<Ttable *> &tables)
{
    const int columns = std::max(1, int(qCeil(qSqrt(double(tables.size())))));
    int top = kMargin;
    for (size_t first = 0; first < tables.size(); first += size_t(columns)) {
        int rowHeight = 0;
        for (size_t i = first; i < tables.size() && i < first + size_t(columns); ++i) {
            Ttable &table = *tables[i];
            table.width = kTableWidth;
            table.height = PanelHeight(int(table.fields.size()));
            table.left = kMargin + int(i - first) * (kTableWidth + kGap);
            table.top = top;
            rowHeight = std::max(rowHeight, table.height);
        }
        top += rowHeight + kGap;
    }
}

} // namespace tessaly::fromdb
