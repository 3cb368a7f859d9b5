// The text table of a query result in a result pane.
#include "data/result_table.h"

#include "sql_text.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tessaly {
namespace {

constexpr int kShownColumns = 64;
constexpr int kShownRows = 256;
constexpr int kCellLimit = 64;

// Length in UTF-16 units of UTF-8 text, counted no further than cap.
int CappedLength(const QByteArray &utf8, int cap)
{
    int length = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            length += byte >= 0xF0 ? 2 : 1;
        if (length >= cap)
            return cap;
    }
    return length;
}

// Length of bytes that need not be UTF-8 (a BLOB's) as they read as text,
// counted to cap; cap characters never take more than 4 * cap bytes.
int DecodedLength(const QByteArray &bytes, int cap)
{
    return std::min(cap, int(QString::fromUtf8(bytes.left(4 * cap)).size()));
}

// Characters of an integer's decimal text.
int DecimalLength(int64_t value)
{
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    int length = value < 0 ? 2 : 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++length;
    }
    return length;
}

// Characters of a real's text as the engine writes it: 15 significant
// digits, always a decimal point, zero without a sign; 0 when not finite.
int RealLength(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value == 0)
        return 3; // "0.0"
    char buffer[32];
    const char *end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    const std::string_view text(buffer, size_t(end - buffer));
    return int(text.size()) + (text.find('.') == std::string_view::npos ? 2 : 0);
}

// The width after a value that is not shown: its text's length counted to
// cap, when longer. Numbers are measured without having the engine make
// their text, which costs more than the rest of the walk; a text or BLOB
// has no more characters than bytes, so a short one is not read at all.
int WidthWith(const SqliteQuery &q, int column, int width, int cap)
{
    switch (q.rawType(column)) {
    case SqlValue::Null: return width;
    case SqlValue::Integer: return std::max(width, DecimalLength(q.rawInteger(column)));
    case SqlValue::Float:
        if (const int length = RealLength(q.rawReal(column)))
            return std::max(width, length);
        return std::max(width, CappedLength(q.rawText(column), cap));
    case SqlValue::Blob:
        if (q.rawSize(column) <= width)
            return width;
        return std::max(width, DecodedLength(q.rawText(column), cap));
    default:
        if (q.rawSize(column) <= width)
            return width;
        return std::max(width, CappedLength(q.rawText(column), cap));
    }
}

QString Separator(const QString &templateLine)
{
    QString line(templateLine.size(), u'-');
    for (qsizetype i = 0; i < templateLine.size(); ++i) {
        if (templateLine[i] == u'|')
            line[i] = u'|';
    }
    return line;
}

bool LeftAligned(const SqliteField &field)
{
    return field.kind == FieldKind::String || field.kind == FieldKind::Memo;
}

// One pass over a result: the width of each shown column (its name, or its
// longest value counted to 64 characters, over every row) and the cells of
// the rows that are shown; no other row is kept.
struct ReadResult {
    std::vector<int> widths;
    std::vector<QString> cells; // the shown rows, row by row
    int64_t rows = 0;
};

ReadResult ReadRows(SqliteQuery &q, int columns)
{
    ReadResult result;
    result.widths.resize(size_t(columns));
    for (int c = 0; c < columns; ++c)
        result.widths[size_t(c)] = int(q.fields()[size_t(c)].name.size());
    result.cells.reserve(size_t(columns) * kShownRows);
    for (; !q.eof(); q.next(), ++result.rows) {
        const bool shown = result.rows < kShownRows;
        for (int c = 0; c < columns; ++c) {
            int &width = result.widths[size_t(c)];
            if (shown) {
                result.cells.push_back(QString::fromUtf8(q.rawText(c)));
                width = std::max(width, std::min(int(result.cells.back().size()), kCellLimit));
            } else {
                width = WidthWith(q, c, width, kCellLimit);
            }
        }
    }
    return result;
}

// The header line; the column names go to the result pane's keywords, a name
// with a "." as its two parts.
QString HeaderLine(const SqliteQuery &q, const std::vector<int> &widths, QStringList *keywords)
{
    QString header;
    for (size_t c = 0; c < widths.size(); ++c) {
        const SqliteField &field = q.fields()[c];
        header += FormatCell(field.name, widths[c], LeftAligned(field));
        if (!keywords)
            continue;
        const QString name = field.name.trimmed();
        if (const qsizetype dot = name.indexOf(u'.', 1); dot > 0)
            *keywords << name.left(dot) << name.mid(dot + 1);
        else
            *keywords << name;
    }
    return header;
}

// The shown rows, the header and its separator again after every 8th row
// when more follow, and a last line saying so when rows were left out.
void AppendRows(QStringList &lines, const SqliteQuery &q, const ReadResult &result, const QString &header)
{
    const size_t columns = result.widths.size();
    const int64_t shown = std::min<int64_t>(result.rows, kShownRows);
    for (int64_t row = 0; row < shown; ++row) {
        QString line;
        for (size_t c = 0; c < columns; ++c)
            line += FormatCell(result.cells[size_t(row) * columns + c], result.widths[c], LeftAligned(q.fields()[c]));
        lines << line;
        if ((row + 1) % 8 == 0 && row + 1 < shown)
            lines << QString() << header << Separator(line);
    }
    if (result.rows > shown)
        lines << QStringLiteral("Only the first %1 of %2 rows are shown.")
                     .arg(QLocale().toString(shown), QLocale().toString(result.rows));
}

struct PlanStep {
    int64_t id = 0;
    int64_t parent = 0;
    QString detail;
};

// The steps under parent, each drawn below its predecessor, its own steps
// indented beneath it.
void AppendPlanLevel(QStringList &lines, const std::vector<PlanStep> &steps, int64_t parent, const QString &prefix,
                     int depth)
{
    std::vector<const PlanStep *> children;
    for (const PlanStep &step : steps) {
        if (step.parent == parent && step.id != parent)
            children.push_back(&step);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        const bool last = i + 1 == children.size();
        lines << prefix + (last ? QStringLiteral("`--") : QStringLiteral("|--")) + children[i]->detail;
        // A plan is a tree; the checks only guard against a malformed one.
        if (children[i]->id != 0 && depth < 64)
            AppendPlanLevel(lines, steps, children[i]->id, prefix + (last ? QStringLiteral("   ") : QStringLiteral("|  ")),
                            depth + 1);
    }
}

} // namespace

int64_t WriteResultTable(SqliteQuery &q, QStringList &lines, QStringList *keywords)
{
    const int columns = std::min(q.fieldCount(), kShownColumns);
    const ReadResult result = ReadRows(q, columns);
    const QString header = HeaderLine(q, result.widths, keywords);
    lines << header << Separator(header);
    AppendRows(lines, q, result, header);
    return result.rows;
}

int64_t WriteQueryPlan(SqliteQuery &q, QStringList &lines)
{
    std::vector<PlanStep> steps;
    QSet<int64_t> ids;
    for (; !q.eof(); q.next()) {
        steps.push_back({q.rawInteger(0), q.rawInteger(1), QString::fromUtf8(q.rawText(3))});
        ids.insert(steps.back().id);
    }
    // A step whose parent is not in the plan hangs from its root.
    for (PlanStep &step : steps) {
        if (step.parent != 0 && !ids.contains(step.parent))
            step.parent = 0;
    }
    lines << QStringLiteral("QUERY PLAN");
    AppendPlanLevel(lines, steps, 0, QString(), 0);
    return int64_t(steps.size());
}

} // namespace tessaly
