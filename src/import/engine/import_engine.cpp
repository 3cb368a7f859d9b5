/*
 * Turns a source table's columns and cells into the texts an import needs: cleaned identifiers,
 * SQLite column types, a CREATE TABLE statement and a fixed-width preview. TrimImport runs under
 * most routines, so spaces and control characters at either end never reach a name, a cell or a
 * preview line. TargetColumnNames is shared by CreateTableStatement and the data copy, which keeps
 * created and inserted columns in the same order and spelling. Preview moves the table's cursor to
 * the first row and reads up to 32 rows, leaving the cursor after the last one read.
 */
#include "import_engine.h"

#include "sql_names.h"

#include <QSet>
#include <algorithm>
#include <charconv>

namespace tessaly::import {
namespace {

// FitToWidth clamps column widths to this range; kMaxWidth also caps each preview value.
constexpr int kMinWidth = 12;
constexpr int kMaxWidth = 24;
// A line longer than kLineLimit keeps kLineKeep characters plus eight dots, so a shortened line is
// exactly 248 long.
constexpr int kLineLimit = 248;
constexpr int kLineKeep = 240;
constexpr int kPreviewRows = 32;
const QString kLineEnd = QStringLiteral("\r\n");

bool IsAsciiAlnum(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// Kinds created as whatever the table says but previewed as "BLOB".
bool PreviewsAsBlob(SourceKind kind)
{
    // Some kinds listed here, such as Cursor or Variant, are typed TEXT by SqliteType but still
    // preview as BLOB.
    switch (kind) {
    case SourceKind::Bytes: case SourceKind::VarBytes: case SourceKind::Blob: case SourceKind::Graphic:
    case SourceKind::ParadoxOle: case SourceKind::DBaseOle: case SourceKind::TypedBinary: case SourceKind::Cursor:
    case SourceKind::Array: case SourceKind::Reference: case SourceKind::DataSet: case SourceKind::OraBlob:
    case SourceKind::OraClob: case SourceKind::Variant:
        return true;
    default:
        return false;
    }
}

QString Varchar(int size)
{
    // A size of zero or less gives VARCHAR(255).
    return QStringLiteral("VARCHAR(%1)").arg(size > 0 ? size : 255);
}

// Cuts text to at most count UTF-16 units without splitting a surrogate pair.
QString CutAt(const QString &text, int count)
{
    if (text.size() <= count)
        return text;
    // If unit count-1 is a high surrogate, its pair is dropped whole. An emoji at units 11 and 12
    // with count 12 leaves 11 units.
    if (count > 0 && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

QString ShortestReal(double value)
{
    char buffer[32];
    // to_chars with no format gives the shortest text that reads back to the same double, so 0.1
    // prints as "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

} // namespace

QString TrimImport(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Codes of 32 or less cover space, tab, CR and LF. Non-ASCII spaces stay.
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

bool NonBlank(const QString &text)
{
    return !TrimImport(text).isEmpty();
}

QString FitToWidth(int width, const QString &text)
{
    // Width 40 becomes 24 and width 0 becomes 12. "  abc " at width 12 becomes "abc" and nine
    // spaces.
    width = std::clamp(width, kMinWidth, kMaxWidth);
    const QString cut = CutAt(TrimImport(text), width);
    return cut.leftJustified(width, u' ');
}

QString CleanIdentifier(const QString &text)
{
    QString clean;
    // Works per code point, so "é" or an emoji, two UTF-16 units, becomes one "_".
    for (char32_t c : TrimImport(text).toUcs4())
        clean += IsAsciiAlnum(c) ? QChar(char16_t(c)) : QChar(u'_');
    // "2nd col" becomes "N2nd_col". Empty text stays empty, and TargetColumnNames gives such a
    // column a made-up name.
    if (!clean.isEmpty() && clean.at(0).isDigit())
        clean.prepend(u'N');
    return clean;
}

QString SqliteType(const SourceColumn &column)
{
    switch (column.kind) {
    case SourceKind::String: case SourceKind::WideString:
        return Varchar(column.size);
    case SourceKind::SmallInt: case SourceKind::Integer: case SourceKind::Word: case SourceKind::Boolean:
    case SourceKind::AutoInc:
        return QStringLiteral("INTEGER");
    case SourceKind::Float: case SourceKind::Currency: case SourceKind::Bcd:
        return QStringLiteral("REAL");
    case SourceKind::Date:
        return QStringLiteral("DATE");
    case SourceKind::Time: case SourceKind::DateTime:
        return QStringLiteral("DATETIME");
    case SourceKind::Bytes: case SourceKind::VarBytes: case SourceKind::Blob: case SourceKind::Graphic:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

QString CellText(const SourceCell &cell)
{
    switch (cell.type) {
    case SourceCell::Type::Null:
        return {};
    case SourceCell::Type::Integer:
        return QString::number(cell.integer);
    case SourceCell::Type::Real:
        return ShortestReal(cell.real);
    case SourceCell::Type::Exact:
    case SourceCell::Type::Text:
        return QString::fromUtf8(cell.bytes); // invalid bytes become U+FFFD
    case SourceCell::Type::Blob:
        return QStringLiteral("BLOB");
    }
    return {};
}

QString PreviewValue(const SourceColumn &column, const SourceCell &cell)
{
    QString value;
    // Null is checked first, so a null value in a BLOB-kind column still shows "NULL".
    if (cell.type == SourceCell::Type::Null)
        value = QStringLiteral("NULL");
    else if (PreviewsAsBlob(column.kind))
        value = QStringLiteral("BLOB");
    else
        value = TrimImport(CellText(cell));
    value = CutAt(value, kMaxWidth);
    // Characters inside the value, such as a line feed, become "_", so each row stays on one
    // preview line.
    for (QChar &c : value) {
        if (c.unicode() < 32)
            c = u'_';
    }
    return value;
}

QString ShortenLine(const QString &line)
{
    if (line.size() <= kLineLimit)
        return line;
    return line.left(kLineKeep) + QString(kLineLimit - kLineKeep, u'.');
}

QString CleanFileName(const QString &text)
{
    QString clean;
    for (QChar c : TrimImport(text)) {
        // A backslash after a backslash is dropped, so "C:\\\\dir" keeps one backslash.
        if (c == u'\\' && clean.endsWith(u'\\'))
            continue;
        clean += c;
    }
    // The two quotes are checked separately, so a lone leading or trailing quote is removed too.
    if (clean.startsWith(u'"'))
        clean.remove(0, 1);
    if (clean.endsWith(u'"'))
        clean.chop(1);
    return clean;
}

QStringList TargetColumnNames(const SourceTable &table)
{
    const std::vector<SourceColumn> &columns = table.columns();
    QStringList names;
    std::vector<qsizetype> order; // source names first, made-up ones after
    std::vector<qsizetype> madeUp;
    for (size_t i = 0; i < columns.size(); ++i) {
        const QString clean = CleanIdentifier(columns[i].name);
        (clean.isEmpty() ? madeUp : order).push_back(qsizetype(i));
        // An empty cleaned name becomes F and the 1-based position: the third column gets "F3".
        names << (clean.isEmpty() ? QStringLiteral("F%1").arg(i + 1) : clean);
    }
    order.insert(order.end(), madeUp.begin(), madeUp.end());
    // A name keeps its spelling when it is the first of its kind; a later
    // duplicate takes the first free suffix, so no name steals another's.
    QSet<QString> taken;
    // Every initial name is reserved, in lower case, so a suffix never lands on a name another
    // column already uses.
    for (const QString &name : std::as_const(names))
        taken.insert(name.toLower());
    QSet<QString> given;
    for (const qsizetype i : order) {
        QString &name = names[i];
        // With source names "F2" and "" the names are "F2", "F2". The made-up one comes later in
        // order, so it becomes "F2_2".
        if (given.contains(name.toLower())) {
            int suffix = 2;
            // Tries _2, _3 and so on until a lower-case form is free.
            while (taken.contains(QStringLiteral("%1_%2").arg(name.toLower()).arg(suffix)))
                ++suffix;
            name += QStringLiteral("_%1").arg(suffix);
            taken.insert(name.toLower());
        }
        given.insert(name.toLower());
    }
    for (QString &name : names)
        name = QuoteIdentifier(name);
    return names;
}

QString CreateTableStatement(const QString &target, const SourceTable *table)
{
    // Columns a INTEGER and b TEXT on target t give "CREATE TABLE t (", "a INTEGER," and "b TEXT,"
    // each followed by CR LF.
    QString text = QStringLiteral("CREATE TABLE ") + QuoteIdentifier(target) + QStringLiteral(" (") + kLineEnd;
    if (table && table->isOpen()) {
        const QStringList names = TargetColumnNames(*table);
        const std::vector<SourceColumn> &columns = table->columns();
        for (size_t i = 0; i < columns.size(); ++i)
            text += names[qsizetype(i)] + u' ' + SqliteType(columns[i]) + u',' + kLineEnd;
    }
    // Trimming drops the final CR LF, leaving the last column's comma as the final character,
    // which becomes ")". The result ends "b TEXT);".
    text = TrimImport(text);
    text[text.size() - 1] = u')';
    return text + u';';
}

namespace {

// One preview line: cells fitted to their widths and joined by " | ",
// stopping once the line is past the limit; shortened.
template <class CellOf> QString PreviewLine(const std::vector<SourceColumn> &columns, CellOf cellOf)
{
    QString line;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Checked before a cell is appended, so the line can pass 248 by one cell, and ShortenLine
        // then cuts it.
        if (line.size() > kLineLimit)
            break;
        line += FitToWidth(columns[i].size, cellOf(i)) + QStringLiteral(" | ");
    }
    return ShortenLine(line);
}

} // namespace

int Preview(SourceTable *table, QStringList *lines)
{
    if (!table || !lines || !table->isOpen())
        return 0;
    lines->clear();
    const std::vector<SourceColumn> &columns = table->columns();
    const QString header = PreviewLine(columns, [&](size_t i) { return columns[i].name; });
    // The untrimmed length, trailing " | " included, sets the rule's length.
    const int headerLength = int(header.size());
    lines->append(TrimImport(header));

    int rows = 0;
    // Starts from the first row wherever the cursor was.
    table->first();
    while (!table->eof() && rows < kPreviewRows) {
        const QString line =
            PreviewLine(columns, [&](size_t i) { return PreviewValue(columns[i], table->cell(int(i))); });
        lines->append(TrimImport(line));
        ++rows;
        table->next();
    }
    // The rule goes at index 1, between the header and the rows, at the header's length plus 8,
    // capped at 248. The title is then put in front, giving title, header, rule, rows.
    lines->insert(1, QString(std::min(headerLength + 8, kLineLimit), u'-'));
    lines->prepend(QStringLiteral("Table preview, first 32 records..."));
    return rows;
}

} // namespace tessaly::import
