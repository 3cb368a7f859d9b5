/*
 * Converts between the designer's field rows and the forms they meet. These are rows read from the
 * engine's table info, CREATE TABLE text built from rows, items of the field dialog, and the
 * definition file holding one cell per line. LoadTable reads the stored SQL and the table info
 * together, so each row carries its old name, the cells it was read with and its place in the key;
 * the change planning later compares against these. The same file captures a table's index and
 * trigger statements, checks whether they changed since loading, and rewrites them for renamed
 * columns. WrittenName, TypeText, DefaultText and ColumnText decide how a row is spelled in SQL,
 * both here and in the rebuild and plan code.
 */
#include "table_definition.h"

#include "create_table_text.h"

#include "data/module_core.h"
#include "sql_names.h"
#include "sql_text.h"
#include "sql_tokenizer.h"
#include "table_sql_parser.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <climits>
#include <cmath>

namespace tessaly::tabledef {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kMark = QStringLiteral("*");
// SQLite's default limit of columns in a table.
constexpr int kMaxFields = 2000;

bool IsType(const QString &type, const char *name)
{
    return type.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A complete SQL string literal: quoted at both ends, inner quotes doubled.
bool IsStringLiteral(const QString &text)
{
    if (text.size() < 2 || !text.startsWith(u'\'') || !text.endsWith(u'\''))
        return false;
    const QString inner = text.mid(1, text.size() - 2);
    // The pattern finds a run of quotes of odd length in the inner text. Example: it''s inside
    // quotes is a literal, while it's is not.
    return !inner.contains(QRegularExpression(QStringLiteral("(^|[^'])'('')*([^']|$)")));
}

QString QuotedDefault(const QString &typed)
{
    if (IsStringLiteral(typed))
        return typed;
    // One stray quote at either end is dropped before the rest is quoted. Example: 'abc becomes
    // abc first.
    QString inner = typed;
    if (inner.startsWith(u'\''))
        inner.remove(0, 1);
    if (inner.endsWith(u'\''))
        inner.chop(1);
    return QuoteString(inner);
}

QString FieldName(const FieldRow &row)
{
    return QuoteIdentifier(WrittenName(row));
}

QString ColumnSql(const FieldRow &row, bool singleKey)
{
    return QStringLiteral("  ") + ColumnText(row, singleKey && row.primaryKey());
}

// The marked rows in the order of the key as read; rows marked later follow in list order.
QStringList KeyNames(const FieldRows &rows)
{
    QList<const FieldRow *> keys;
    for (const FieldRow &row : rows) {
        if (row.primaryKey())
            keys << &row;
    }
    std::stable_sort(keys.begin(), keys.end(), [](const FieldRow *a, const FieldRow *b) {
        // Rows with no key position sort as INT_MAX, and stable_sort keeps their list order among
        // themselves.
        const int ka = a->keyOrder > 0 ? a->keyOrder : INT_MAX;
        const int kb = b->keyOrder > 0 ? b->keyOrder : INT_MAX;
        return ka < kb;
    });
    QStringList names;
    for (const FieldRow *row : keys)
        names << FieldName(*row);
    return names;
}

// The column's CHECKs as one expression.
QString JoinedChecks(const QStringList &checks)
{
    // One check is used as written. Several become (a) AND (b), so each keeps its own precedence.
    if (checks.size() == 1)
        return checks.front();
    if (checks.isEmpty())
        return {};
    return QStringLiteral("(") + checks.join(QStringLiteral(") AND (")) + u')';
}

const ColumnDefinition *FindColumn(const TableDefinition &definition, const QString &name)
{
    for (const ColumnDefinition &column : definition.columns) {
        // The first column whose name matches without case is taken.
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

FieldRow RowFromInfo(const SqliteQuery &info, const TableDefinition &definition, const QStringList &notes)
{
    const QString name = info.text(QStringLiteral("name"));
    const QString type = info.text(QStringLiteral("type")).trimmed();
    // Example: "DECIMAL(10,2)" gives base DECIMAL and length 10,2. A type starting with "(" stays
    // whole, and with no ")" the rest of the text is taken.
    const qsizetype open = type.indexOf(u'(');
    QString base = type, length;
    if (open > 0) {
        base = type.left(open).trimmed();
        const qsizetype close = type.indexOf(u')', open);
        length = type.mid(open + 1, close < 0 ? -1 : close - open - 1);
    }
    const SqlValue dflt = info.value(info.fieldIndex(QStringLiteral("dflt_value")));
    const ColumnDefinition *column = FindColumn(definition, name);
    // The column's index in the definition picks its note, since the notes follow the definition's
    // columns.
    const qsizetype place = column ? column - definition.columns.constData() : -1;
    FieldRow row;
    row.cells = {name,
                 info.text(QStringLiteral("notnull")).toLongLong() != 0 ? kMark : QString(),
                 info.text(QStringLiteral("pk")).toLongLong() != 0 ? kMark : QString(),
                 base,
                 length,
                 dflt.text(),
                 column ? JoinedChecks(column->checks) : QString(),
                 place >= 0 && place < notes.size() ? notes.at(place) : QString()};
    // These snapshots of the cells are what CompareFieldList compares the edited cells against.
    row.readCells = row.cells;
    row.hasOldName = true;
    row.oldName = name;
    // A NULL dflt_value is kept apart from a stored default, so DefaultText can tell whether the
    // read default was left untouched.
    row.hasReadDefault = !dflt.isNull();
    row.readDefault = dflt.text();
    // The pk value is the field's position in the key, or 0 when it is not in the key; KeyNames
    // sorts by it.
    row.keyOrder = int(info.text(QStringLiteral("pk")).toLongLong());
    return row;
}

int CaptureStatements(std::unique_ptr<SqliteQuery> rows, QStringList &lines, bool blankAfterEach)
{
    int count = 0;
    // A null or closed query counts as no statements and is not freed here.
    if (!rows || !rows->isOpen())
        return 0;
    for (rows->first(); !rows->eof(); rows->next()) {
        lines << rows->text(QStringLiteral("sql")) + u';';
        if (blankAfterEach)
            lines << QString();
        ++count;
    }
    TdmCore::FreeDataset(rows);
    return count;
}

} // namespace

QString LengthText(int length, int decimals)
{
    // A length below 1 gives a single space, as ApplyItem does for an unmarked flag.
    if (length < 1)
        return QStringLiteral(" ");
    return decimals > 0 ? QStringLiteral("%1,%2").arg(length).arg(decimals) : QString::number(length);
}

void ReadLengthText(const QString &text, int &length, int &decimals)
{
    // "10,2" and "10, 2" as a type declares them: two numbers.
    const QStringList parts = text.split(u',');
    // Example: "10, 2" splits into 10 and 2 and returns here.
    if (parts.size() == 2) {
        bool lengthOk = false, decimalsOk = false;
        length = parts.at(0).trimmed().toInt(&lengthOk);
        decimals = parts.at(1).trimmed().toInt(&decimalsOk);
        if (lengthOk && decimalsOk && length >= 0 && decimals >= 0)
            return;
    }
    bool ok = false;
    // Otherwise the text is read as one number with a comma as the decimal point. Example: "10.2"
    // gives length 10; the fraction 0.2 becomes 2000000 / 1e6 = 2 decimals. "10.25" gives 2.5,
    // which rounds to 2.
    const double value = QLocale::c().toDouble(text.trimmed().replace(u',', u'.'), &ok);
    length = 0;
    decimals = 0;
    // An unreadable, infinite or larger-than-1e9 value leaves 0,0, and so does "10,2,3".
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e9)
        return;
    const double whole = std::trunc(value);
    length = int(whole);
    // Snapped first, so 10.35 counts as a half; halves go to the even digit,
    // as the default rounding mode does.
    const double tenths = std::round((value - whole) * 1e7) / 1e6;
    decimals = int(std::nearbyint(tenths));
}

int RowIcon(const FieldRow &row)
{
    // A row with fewer than three cells gets 1.
    if (row.cells.size() < 3)
        return 1;
    if (row.notNull())
        return row.primaryKey() ? 12 : 10;
    return row.primaryKey() ? 11 : 1;
}

bool HasPrimaryKey(const FieldRows &rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const FieldRow &row) { return row.primaryKey(); });
}

QString WrittenName(const FieldRow &row)
{
    const QString name = row.cell(kName);
    // An untouched old name is kept exactly, even with surrounding spaces; any edited name is
    // trimmed.
    return row.hasOldName && name == row.oldName ? name : name.trimmed();
}

QString TypeText(const FieldRow &row)
{
    const QString type = row.cell(kType).trimmed();
    const QString length = row.cell(kLength).trimmed();
    // Example: VARCHAR with length 20 gives VARCHAR(20). A length with no type is dropped.
    return type.isEmpty() || length.isEmpty() ? type : type + u'(' + length + u')';
}

// A default the user did not touch is written exactly as the table declared it.
QString DefaultText(const FieldRow &row)
{
    // An untouched read default is returned as read, without quoting.
    if (row.hasReadDefault && row.cell(kDefault) == row.readDefault)
        return row.readDefault.trimmed();
    const QString text = row.cell(kDefault).trimmed();
    if (text.isEmpty())
        return text;
    const QString type = row.cell(kType);
    // Only VARCHAR and TEXT defaults are quoted, and only when they are not already a literal. A
    // default of 0 under INTEGER stays 0.
    return IsType(type, "VARCHAR") || IsType(type, "TEXT") ? QuotedDefault(text) : text;
}

QString ColumnText(const FieldRow &row, bool primaryKey)
{
    // Clauses are written in a fixed order: name, type, NOT NULL, PRIMARY KEY, DEFAULT(...),
    // CHECK(...).
    QString s = QuoteIdentifier(WrittenName(row));
    const QString type = TypeText(row);
    if (!type.isEmpty())
        s += u' ' + type;
    if (row.notNull())
        s += QStringLiteral(" NOT NULL");
    if (primaryKey)
        s += QStringLiteral(" PRIMARY KEY");
    const QString defaultText = DefaultText(row);
    if (!defaultText.isEmpty())
        s += QStringLiteral(" DEFAULT(") + defaultText + u')';
    const QString check = row.cell(kCheck).trimmed();
    if (!check.isEmpty())
        s += QStringLiteral(" CHECK(") + check + u')';
    return s;
}

Tfield_item ItemFromRow(const FieldRow &row)
{
    Tfield_item item;
    item.Name = row.cell(kName);
    item.NotNull = row.notNull();
    item.PrimaryKey = row.primaryKey();
    item.FieldType = row.cell(kType);
    // The length goes through ReadLengthText here and LengthText in ApplyItem, so "10, 2" comes
    // back as "10,2".
    ReadLengthText(row.cell(kLength), item.Length, item.Decimals);
    item.DefaultValue = row.cell(kDefault);
    item.Check = row.cell(kCheck);
    item.Note = row.cell(kNote);
    return item;
}

void ApplyItem(FieldRow &row, const Tfield_item &item)
{
    const QString space = QStringLiteral(" ");
    // Unset flags become a single space rather than an empty cell.
    row.cells = {item.Name,
                 item.NotNull ? kMark : space,
                 item.PrimaryKey ? kMark : space,
                 item.FieldType,
                 LengthText(item.Length, item.Decimals),
                 item.DefaultValue,
                 item.Check,
                 item.Note};
}

FieldRow RowFromItem(const Tfield_item &item)
{
    FieldRow row;
    ApplyItem(row, item);
    return row;
}

QString BuildCreateSQL(const FieldRows &rows, const QString &tableName)
{
    QString s = QStringLiteral("/* create table SQL */") + kCrLf + QStringLiteral("CREATE TABLE ") +
                QuoteIdentifier(tableName) + QStringLiteral(" (") + kCrLf;
    if (rows.isEmpty())
        return s;
    // The engine takes one PRIMARY KEY clause per table: a key of several
    // fields becomes a table constraint after the columns.
    const QStringList keys = KeyNames(rows);
    // With no key or a key of one field, the key is written on its column; with none, no column
    // gets PRIMARY KEY.
    const bool singleKey = keys.size() < 2;
    for (int i = 0; i < rows.size(); ++i) {
        const FieldRow &row = rows.at(i);
        s += ColumnSql(row, singleKey);
        // Every column but the last gets a comma, and the last gets one too when the table's key
        // clause follows it.
        if (i < rows.size() - 1 || !singleKey)
            s += u',';
        const QString note = row.cell(kNote).trimmed();
        // The note goes after the comma as a line comment, so it cannot swallow the comma.
        if (!note.isEmpty())
            s += QStringLiteral(" -- ") + note;
        s += kCrLf;
    }
    if (!singleKey)
        s += QStringLiteral("  PRIMARY KEY (") + keys.join(u',') + u')' + kCrLf;
    return s + QStringLiteral(");") + kCrLf;
}

QStringList NameMap(const FieldRows &rows)
{
    QStringList map;
    for (const FieldRow &row : rows) {
        if (row.hasOldName)
            map << row.oldName + u'=' + WrittenName(row);
    }
    return map;
}

QString DependingScript(const QStringList &captured, const FieldRows &rows)
{
    QHash<QString, QString> renamed;
    for (const FieldRow &row : rows) {
        // Old names are case-folded, and each maps to the new name already quoted.
        if (row.hasOldName && row.oldName != WrittenName(row))
            renamed.insert(row.oldName.toCaseFolded(), FieldName(row));
    }
    const QString text = captured.join(kCrLf);
    if (renamed.isEmpty())
        return text;
    // One pass over the names of the statements, bare or quoted, compared as
    // SQLite compares names: swapped names stay swapped, a name with a space
    // or a keyword is found and written back quoted. Keywords and strings are
    // left alone.
    QString out;
    qsizetype copied = 0;
    for (const SqlToken &token : TokenizeSql(text).tokens) {
        const QStringView spelled = QStringView(text).mid(token.start, token.length);
        const bool name = token.kind == SqlToken::QuotedName ||
                          (token.kind == SqlToken::Word && IsPlainIdentifier(spelled.toString()));
        const auto found = name ? renamed.constFind(UnquoteName(spelled).toCaseFolded()) : renamed.constEnd();
        if (found == renamed.constEnd())
            continue;
        // The text since the last replacement is copied, then the new name. Each token is replaced
        // at most once in one pass, so a↔b swaps stay swapped.
        out += QStringView(text).mid(copied, token.start - copied);
        out += *found;
        copied = token.end();
    }
    out += QStringView(text).mid(copied);
    return out;
}

LoadedTable LoadTable(TdmCore &dm, SqliteConnection *conn, const QString &table)
{
    LoadedTable loaded;
    loaded.createSql = dm.ObjectSQL(conn, table);
    const TableDefinition definition = ParseCreateTable(loaded.createSql);
    const QStringList notes = ColumnNotes(loaded.createSql, definition);
    std::unique_ptr<SqliteQuery> info = dm.ReadTableInfo(conn, table, false);
    // Only SqliteError is caught, so the dataset is freed below after a failing row as well.
    try {
        if (info && info->isOpen()) {
            for (info->first(); !info->eof(); info->next())
                loaded.rows << RowFromInfo(*info, definition, notes);
        }
    } catch (const SqliteError &) {
        // A failing row ends the list where it stands.
    }
    TdmCore::FreeDataset(info);

    // There are dependents when at least one index or trigger was captured.
    loaded.hasDependents = CaptureDependents(dm, conn, table, loaded.dependents) > 0;
    return loaded;
}

int CaptureDependents(TdmCore &dm, SqliteConnection *conn, const QString &table, QStringList &lines)
{
    // The layout is fixed: an indexes comment, the indexes, a blank line, a triggers comment, then
    // each trigger followed by a blank line, and a final blank line. KeptDependents relies on the
    // blank after each trigger.
    lines << QStringLiteral("/* indexes */");
    int count = CaptureStatements(dm.ReadIndexes(conn, table), lines, false);
    lines << QString() << QStringLiteral("/* triggers */");
    count += CaptureStatements(dm.ReadTriggers(conn, table), lines, true);
    lines << QString();
    return count;
}

bool ChangedSinceLoading(TdmCore &dm, SqliteConnection *conn, const QString &table, const QString &createSql,
                         const QStringList &dependents)
{
    // Any difference in the stored SQL or in the captured dependents, order included, counts as a
    // change.
    if (dm.ObjectSQL(conn, table) != createSql)
        return true;
    QStringList now;
    CaptureDependents(dm, conn, table, now);
    return now != dependents;
}

QByteArray DefinitionFileBytes(const QString &tableName, const FieldRows &rows)
{
    // The first line holds the table name, then kColumnCount lines per row, joined by CRLF and
    // ending in CRLF.
    QStringList lines{tableName};
    for (const FieldRow &row : rows) {
        for (int column = 0; column < kColumnCount; ++column)
            lines << row.cell(column);
    }
    return (lines.join(kCrLf) + kCrLf).toUtf8();
}

DefinitionFile ParseDefinitionFile(const QByteArray &bytes)
{
    DefinitionFile file;
    // A NUL byte is taken as binary data.
    if (bytes.contains('\0')) {
        file.error = QStringLiteral("The file holds binary data, not a table definition.");
        return file;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) {
        file.error = QStringLiteral("The file is not UTF-8 text.");
        return file;
    }
    // Splitting on LF, dropping the empty piece after the final line break and cutting a trailing
    // CR reads CRLF and LF files alike.
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // Dividing the lines after the name by kColumnCount, rounded up, counts a trailing partial row
    // as a field. A file without lines gives a size of -1, which counts as 0 fields.
    if ((lines.size() - 1 + kColumnCount - 1) / kColumnCount > kMaxFields) {
        file.error = QStringLiteral("The file defines more than %1 fields.").arg(kMaxFields);
        return file;
    }
    if (!lines.isEmpty())
        file.tableName = lines.takeFirst();
    for (int i = 0; i < lines.size(); ++i) {
        // A new row starts every kColumnCount lines, so the last row may have fewer cells.
        if (i % kColumnCount == 0)
            file.rows << FieldRow();
        file.rows.back().cells << lines.at(i);
    }
    file.ok = true;
    return file;
}

DefinitionFile ReadDefinitionFile(const QString &path)
{
    DefinitionFile file;
    // A missing file is no error: it reads as ok, with no name and no rows.
    if (!QFileInfo::exists(path)) {
        file.ok = true;
        return file;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        file.error = in.errorString();
        return file;
    }
    // The size is checked before reading, and the read is capped at the limit as well.
    if (in.size() > kMaxDefinitionFileBytes) {
        file.error = QStringLiteral("The file is too large for a table definition (%1 bytes; at most %2).")
                         .arg(in.size())
                         .arg(kMaxDefinitionFileBytes);
        return file;
    }
    return ParseDefinitionFile(in.read(kMaxDefinitionFileBytes));
}

} // namespace tessaly::tabledef
