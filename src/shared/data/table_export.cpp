// The exports: INSERT scripts, XML data packets, CSV and the schema script.
#include "data/module_core.h"

#include "data/export_file.h"
#include "data/sql_literals.h"
#include "data/xml_packet.h"
#include "sql_names.h"
#include "sql_real.h"

#include <QRegularExpression>
#include <charconv>
#include <cstring>
#include <sqlite3.h>

namespace tessaly {

// A value as the INSERT forms write it, by its storage class, so that the
// script stores the same class again: numbers bare, text quoted, BLOBs as
// X'..', NULL as null. A CR LF inside a text is written as char(13, 10):
// shells that read the script line by line drop the CR of a line end, which
// would change the value.
QString InsertValueText(const SqlValue &value)
{
    // The Text case only breaks out of the switch, so text is the one class that reaches the
    // quoting below; each other class returns its literal at once.
    switch (value.type) {
    case SqlValue::Null: return QStringLiteral("null");
    case SqlValue::Integer: return QString::number(qlonglong(value.integer));
    case SqlValue::Float: return QString::fromLatin1(FloatToSQL(value.real));
    // Bytes 0x0A 0xFF become X'0AFF'; an empty BLOB becomes X''.
    case SqlValue::Blob: return QStringLiteral("X'%1'").arg(QString::fromLatin1(value.bytes.toHex().toUpper()));
    case SqlValue::Text: break;
    }
    QString quoted = QuoteString(value.text());
    // The replacement closes the open quoted literal, concatenates the pair and reopens it, so
    // "a\r\nb" becomes 'a' || char(13, 10) || 'b'; a lone CR or LF is left inside the quotes.
    quoted.replace(QStringLiteral("\r\n"), QStringLiteral("' || char(13, 10) || '"));
    return quoted;
}

namespace {

// Streams the rows of an opened table dataset in its field order.
SqliteStatement StreamRows(SqliteConnection *conn, const SqliteTable &table)
{
    // select * yields the columns in the table's field order, so column i of this statement
    // matches fields()[i] of the dataset.
    return conn->prepare(QStringLiteral("select * from %1").arg(QuoteIdentifier(table.tableName())));
}

// True when SQLite's text of a real reads back as the same number.
bool ReadsBack(const QByteArray &text, double value)
{
    double back = 0;
    // Fails when the text does not parse or is out of range; the comparison is exact, so any
    // rounding in SQLite's text makes it false.
    const auto result = std::from_chars(text.constData(), text.constData() + text.size(), back);
    return result.ec == std::errc() && back == value;
}

// Which columns an XML packet writes base64: those declared BLOB or graphic,
// and any that holds a BLOB value (typeof() reads no BLOB contents).
std::vector<bool> BinaryColumns(SqliteConnection *conn, const SqliteTable &table)
{
    // One flag per field, in field order, first from the declared kind alone.
    std::vector<bool> binary;
    QStringList probes;
    for (const SqliteField &field : table.fields()) {
        binary.push_back(field.kind == FieldKind::Blob || field.kind == FieldKind::Graphic);
        probes << QStringLiteral("max(typeof(%1) = 'blob')").arg(QuoteIdentifier(field.name));
    }
    // A single aggregate query without GROUP BY scans the table once for all columns at the same
    // time and answers with one row.
    SqliteStatement probe = conn->prepare(
        QStringLiteral("select %1 from %2").arg(probes.join(QStringLiteral(", ")), QuoteIdentifier(table.tableName())));
    if (probe.step()) {
        // The OR keeps a declared BLOB or graphic column binary even where the probe finds no BLOB
        // value in it.
        for (size_t i = 0; i < binary.size(); ++i)
            binary[i] = binary[i] || probe.columnValue(int(i)).integer == 1;
    }
    return binary;
}

// The engine's own catalog rows: its tables (sqlite_sequence, sqlite_stat*,
// any name it reserves) and automatic indexes, which have no SQL. A script
// that creates them fails in an empty database; the engine makes them again.
bool IsEngineObject(const QString &name, const SqlValue &sql)
{
    // Automatic indexes have a NULL sql column; the prefix test ignores case, so SQLITE_SEQUENCE
    // counts too.
    return sql.isNull() || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// One CSV field in double quotes, inner quotes doubled.
void AppendCsvValue(QByteArray &out, const char *data, qsizetype size)
{
    out.append('"');
    // memchr is called only while bytes remain, so an empty value writes just "".
    const char *quote = size > 0 ? static_cast<const char *>(std::memchr(data, '"', size_t(size))) : nullptr;
    while (quote) {
        // Everything up to and including the quote is copied, then one more quote is added: a"b is
        // written as "a""b".
        out.append(data, quote - data + 1).append('"');
        size -= quote - data + 1;
        data = quote + 1;
        quote = size > 0 ? static_cast<const char *>(std::memchr(data, '"', size_t(size))) : nullptr;
    }
    out.append(data, size).append('"');
}

} // namespace

int64_t TdmCore::ExportInsertFile(SqliteConnection *conn, const QStringList *fieldNames, const QString &table,
                                  const QString &fileName)
{
    // The dataset reads the table's field list; the rows themselves come from StreamRows, not from
    // the dataset.
    SqliteTable table3;
    AttachDataset(conn, &table3);
    int64_t rows = 0;
    try {
        table3.setTyped(true);
        table3.setTableName(table);
        ExportFile file(fileName);
        table3.open();
        std::vector<int> columns;
        QStringList names;
        for (int i = 0; i < table3.fieldCount(); ++i) {
            const QString name = table3.fields()[size_t(i)].name;
            if (fieldNames) {
                // Finds the first map line of the form old=new whose old part is this field's
                // trimmed name, with spaces allowed around it; the match is case-sensitive. A
                // field with no such line is left out of the INSERT.
                const QString mapped = fieldNames->filter(QRegularExpression(
                    QStringLiteral("^\\s*%1\\s*=").arg(QRegularExpression::escape(name.trimmed())))).value(0);
                if (mapped.isEmpty())
                    continue;
                // "Price = Cost" writes the column as Cost, trimmed and quoted.
                names << QuoteIdentifier(mapped.mid(mapped.indexOf(u'=') + 1).trimmed());
            } else {
                names << QuoteIdentifier(name);
            }
            // columns keeps the source index of each written field, so the values line up with the
            // names even when fields are skipped.
            columns.push_back(i);
        }
        const QByteArray head = QStringLiteral("INSERT INTO %1").arg(QuoteIdentifier(table)).toUtf8();
        const QByteArray fieldLine = (u'(' + names.join(QStringLiteral(", ")) + u')').toUtf8();
        SqliteStatement rowsOf = StreamRows(conn, table3);
        while (rowsOf.step()) {
            QStringList values;
            for (const int column : columns)
                values << InsertValueText(rowsOf.columnValue(column));
            // Each row takes three lines: the INSERT INTO head, the column list and the VALUES
            // line.
            file.writeLine(head);
            file.writeLine(fieldLine);
            file.writeLine(QStringLiteral("VALUES(%1);").arg(values.join(QStringLiteral(", "))).toUtf8());
            ++rows;
        }
        table3.close();
        file.commit();
    } catch (const SqliteError &error) {
        // The target is left as it was: nothing is written.
        fail(conn, QStringLiteral("Save as insert sql error:"), error.message());
        // -1 marks failure; 0 is a valid count for an empty table.
        return -1;
    }
    return rows;
}

int64_t TdmCore::InsertStatements(SqliteConnection *conn, QStringList *lines, const QString &table)
{
    // No list means nothing to fill; it answers 0, not the -1 of an error.
    if (!lines)
        return 0;
    lines->clear();
    int64_t rows = 0;
    SqliteTable table3;
    AttachDataset(conn, &table3);
    try {
        table3.setTyped(true);
        table3.setTableName(table);
        table3.open();
        const QString head = QStringLiteral("INSERT INTO %1 VALUES(").arg(QuoteIdentifier(table));
        SqliteStatement rowsOf = StreamRows(conn, table3);
        while (rowsOf.step()) {
            QStringList values;
            for (int i = 0; i < table3.fieldCount(); ++i)
                values << InsertValueText(rowsOf.columnValue(i));
            *lines << head << values.join(QStringLiteral(", ")) + QStringLiteral(");") << QString();
            ++rows;
        }
        table3.close();
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Save as insert sql error:"), error.message());
        // The list keeps the statements added before the error.
        return -1;
    }
    return rows;
}

bool TdmCore::ExportXML(SqliteConnection *conn, const QString &encoding, const QString &fileName,
                        const QString &table, int64_t *rowsWritten)
{
    const QString name = encoding.trimmed();
    // An empty name is allowed and gives a declaration without an encoding; any other name is
    // checked before a file is created.
    if (!name.isEmpty() && !IsEncodingName(name)) {
        fail(conn, QStringLiteral("Save as XML error:"), QStringLiteral("Not an encoding name: %1").arg(name));
        return false;
    }
    return exportRows(conn, table, QStringLiteral("Save as XML error:"), rowsWritten, [&](SqliteTable &d) {
        XmlPacketWriter packet(name, fileName);
        packet.writeHead(d.fields(), BinaryColumns(conn, d));
        SqliteStatement rowsOf = StreamRows(conn, d);
        // One vector is reused for every row, overwritten column by column.
        std::vector<SqlValue> values(size_t(d.fieldCount()));
        int64_t rows = 0;
        for (; rowsOf.step(); ++rows) {
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = rowsOf.columnValue(int(i));
            packet.writeRow(values);
        }
        rowsOf.finalize();
        packet.commit();
        return rows;
    });
}

bool TdmCore::ExportCSV(SqliteConnection *conn, QChar delimiter, const QString &fileName, const QString &table,
                        int64_t *rowsWritten)
{
    // QChar::toLatin1 gives 0 for a character outside Latin-1, so such a delimiter is written as a
    // zero byte.
    const char separator = char(delimiter.toLatin1());
    return exportRows(conn, table, QStringLiteral("Save as CSV error:"), rowsWritten, [&](SqliteTable &d) {
        ExportFile file(fileName);
        QByteArray &out = file.buffer();
        // Records end after their last field.
        for (const SqliteField &field : d.fields()) {
            // The address test finds the first field, so the separator goes only between names.
            if (&field != &d.fields().front())
                out.append(separator);
            const QByteArray name = field.name.toUtf8();
            AppendCsvValue(out, name.constData(), name.size());
        }
        file.endLine();
        SqliteStatement rowsOf = StreamRows(conn, d);
        const int columns = d.fieldCount();
        int64_t rows = 0;
        for (; rowsOf.step(); ++rows) {
            for (int i = 0; i < columns; ++i) {
                if (i > 0)
                    out.append(separator);
                QByteArray text = rowsOf.columnBytes(i);
                // SQLite's text of a real may round: 0.1 + 0.2 reads "0.3", which parses as a
                // different double, so RealText's form is written instead.
                if (rowsOf.columnType(i) == SQLITE_FLOAT && !ReadsBack(text, rowsOf.columnReal(i)))
                    text = SqlValue::RealText(rowsOf.columnReal(i));
                AppendCsvValue(out, text.constData(), text.size());
            }
            // Records end in CR LF.
            out.append("\r\n", 2);
            file.flushIfFull();
        }
        rowsOf.finalize();
        file.commit();
        return rows;
    });
}

bool TdmCore::exportRows(SqliteConnection *conn, const QString &table, const QString &errorTitle,
                         int64_t *rowsWritten, const std::function<int64_t(SqliteTable &)> &write)
{
    std::unique_ptr<SqliteTable> d = OpenTable(conn, table);
    // A table that does not open ends the export with false, before any file is created.
    if (!d->isOpen())
        return false;
    int64_t rows = 0;
    try {
        rows = write(*d);
    } catch (const SqliteError &error) {
        // rowsWritten is set only on success; after an error it keeps what the caller put there.
        fail(conn, errorTitle, error.message());
        FreeDataset(d);
        return false;
    }
    FreeDataset(d);
    if (rowsWritten)
        *rowsWritten = rows;
    return true;
}

bool TdmCore::ExportSchema(SqliteConnection *conn, QStringList &lines)
{
    std::unique_ptr<SqliteQuery> m = ReadMaster(conn);
    lines.clear();
    const bool opened = m->isOpen();
    // The index is -1 when the catalog did not open; the loop condition then stops before value()
    // is read.
    const int sqlField = opened ? m->fieldIndex(QStringLiteral("sql")) : -1;
    try {
        for (; opened && !m->eof(); m->next()) {
            // The engine's own tables and automatic indexes are skipped, since a script that
            // creates them fails in an empty database.
            if (IsEngineObject(m->text(QStringLiteral("name")), m->value(sqlField)))
                continue;
            // CR LF is tried before the single characters, so a Windows line end splits once, not
            // into an extra empty line.
            QStringList statement = m->text(QStringLiteral("sql")).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
            statement.last() += u';';
            // Each object's statement ends in ";" on its last line and is followed by a separator
            // line.
            lines << statement << QStringLiteral("--------");
        }
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Database master table error:"), error.message());
    }
    FreeDataset(m);
    // The result tells only whether the catalog opened: a read error is reported through fail()
    // and leaves the lines gathered so far.
    return opened;
}

} // namespace tessaly
