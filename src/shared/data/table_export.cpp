// The exports: INSERT scripts, XML data packets, CSV and the schema script.
#include "data/module_core.h"

#include "data/export_file.h"
#include "data/xml_text.h"
#include "sql_names.h"

#include <QRegularExpression>
#include <charconv>
#include <functional>
#include <cstring>
#include <sqlite3.h>

namespace tessaly {
namespace {

// A value as the INSERT forms write it: null, X'..' for BLOB bytes, else
// SQLite's text in single quotes. A CR LF inside a text is written as
// char(13, 10): shells that read the script line by line drop the CR of a
// line end, which would change the value.
QString InsertValueText(const SqlValue &value)
{
    switch (value.type) {
    case SqlValue::Null: return QStringLiteral("null");
    case SqlValue::Blob: return QStringLiteral("X'%1'").arg(QString::fromLatin1(value.bytes.toHex().toUpper()));
    default: break;
    }
    QString quoted = QuoteString(value.text());
    quoted.replace(QStringLiteral("\r\n"), QStringLiteral("' || char(13, 10) || '"));
    return quoted;
}

// Streams the rows of an opened table dataset in its field order.
SqliteStatement StreamRows(SqliteConnection *conn, const SqliteTable &table)
{
    return conn->prepare(QStringLiteral("select * from %1").arg(QuoteIdentifier(table.tableName())));
}

// True when SQLite's text of a real reads back as the same number.
bool ReadsBack(const QByteArray &text, double value)
{
    double back = 0;
    const auto result = std::from_chars(text.constData(), text.constData() + text.size(), back);
    return result.ec == std::errc() && back == value;
}

// The lines before the rows of an XML data packet; answers the attribute
// name of each field.
QStringList XmlHead(const std::function<void(const QString &)> &line, const QString &encoding,
                    const std::vector<SqliteField> &fields)
{
    line(encoding.isEmpty() ? QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\" ?>")
                            : QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\" ?>").arg(encoding));
    line(QStringLiteral("<DATAPACKET Version=\"2.0\">"));
    line(QStringLiteral("<METADATA>"));
    line(QStringLiteral("<FIELDS>"));
    QString descriptions;
    QStringList attributes;
    for (const SqliteField &field : fields) {
        descriptions += QStringLiteral("<FIELD attrname=\"%1\" fieldtype=\"string\" WIDTH=\"%2\" />")
                            .arg(XmlAttributeValue(field.name))
                            .arg(field.kind == FieldKind::String ? field.size : 0);
        attributes << XmlAttributeName(field.name);
    }
    line(descriptions);
    line(QStringLiteral("</FIELDS>"));
    line(QStringLiteral("<PARAMS DEFAULT_ORDER=\"1\"/> "));
    line(QStringLiteral("</METADATA>"));
    line(QStringLiteral("<ROWDATA>"));
    return attributes;
}

void AppendCsvValue(QByteArray &out, const char *data, qsizetype size, char delimiter)
{
    out.append('"');
    const char *quote = size > 0 ? static_cast<const char *>(std::memchr(data, '"', size_t(size))) : nullptr;
    while (quote) {
        out.append(data, quote - data + 1).append('"');
        size -= quote - data + 1;
        data = quote + 1;
        quote = size > 0 ? static_cast<const char *>(std::memchr(data, '"', size_t(size))) : nullptr;
    }
    out.append(data, size).append('"').append(delimiter);
}

} // namespace

int64_t TdmCore::ExportInsertFile(SqliteConnection *conn, const QStringList *fieldNames, const QString &table,
                                  const QString &fileName)
{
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
                const QString mapped = fieldNames->filter(QRegularExpression(
                    QStringLiteral("^\\s*%1\\s*=").arg(QRegularExpression::escape(name.trimmed())))).value(0);
                if (mapped.isEmpty())
                    continue;
                names << QuoteIdentifier(mapped.mid(mapped.indexOf(u'=') + 1).trimmed());
            } else {
                names << QuoteIdentifier(name);
            }
            columns.push_back(i);
        }
        const QByteArray head = QStringLiteral("INSERT INTO %1").arg(QuoteIdentifier(table)).toUtf8();
        const QByteArray fieldLine = (u'(' + names.join(QStringLiteral(", ")) + u')').toUtf8();
        SqliteStatement rowsOf = StreamRows(conn, table3);
        while (rowsOf.step()) {
            QStringList values;
            for (const int column : columns)
                values << InsertValueText(rowsOf.columnValue(column));
            file.writeLine(head);
            file.writeLine(fieldLine);
            file.writeLine(QStringLiteral("VALUES(%1);").arg(values.join(QStringLiteral(", "))).toUtf8());
            ++rows;
        }
        table3.close();
        file.commit();
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Save as insert sql error:"), error.message());
    }
    return rows;
}

void TdmCore::InsertStatements(SqliteConnection *conn, QStringList *lines, const QString &table)
{
    if (!lines)
        return;
    lines->clear();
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
        }
        table3.close();
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Save as insert sql error:"), error.message());
    }
}

bool TdmCore::ExportXML(SqliteConnection *conn, const QString &encoding, const QString &fileName,
                        const QString &table)
{
    const QString name = encoding.trimmed();
    if (!name.isEmpty() && !IsEncodingName(name)) {
        fail(conn, QStringLiteral("Save as XML error:"), QStringLiteral("Not an encoding name: %1").arg(name));
        return false;
    }
    std::unique_ptr<SqliteTable> d = OpenTable(conn, table);
    if (!d->isOpen())
        return false;
    try {
        XmlEncoder encoder(name);
        ExportFile file(fileName);
        // Line ends too are text in the declared encoding.
        auto line = [&](const QString &text) { file.write(encoder.encode(text + QStringLiteral("\r\n"))); };
        const QStringList attributes = XmlHead(line, name, d->fields());
        SqliteStatement rowsOf = StreamRows(conn, *d);
        while (rowsOf.step()) {
            QString row = QStringLiteral("<ROW ");
            for (int i = 0; i < int(attributes.size()); ++i)
                row += attributes[i] + QStringLiteral("=\"") + XmlAttributeValue(rowsOf.columnValue(i).text()) +
                       QStringLiteral("\" ");
            line(row + QStringLiteral("/>"));
        }
        line(QStringLiteral("</ROWDATA>"));
        file.write(encoder.encode(QStringLiteral("</DATAPACKET>\r\n")) + encoder.finish());
        rowsOf.finalize();
        file.commit();
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Save as XML error:"), error.message());
        FreeDataset(d);
        return false;
    }
    FreeDataset(d);
    return true;
}

bool TdmCore::ExportCSV(SqliteConnection *conn, QChar delimiter, const QString &fileName, const QString &table)
{
    std::unique_ptr<SqliteTable> d = OpenTable(conn, table);
    if (!d->isOpen())
        return false;
    const char separator = char(delimiter.toLatin1());
    try {
        ExportFile file(fileName);
        QByteArray &out = file.buffer();
        for (const SqliteField &field : d->fields()) {
            const QByteArray name = field.name.toUtf8();
            AppendCsvValue(out, name.constData(), name.size(), separator);
        }
        file.endLine();
        SqliteStatement rowsOf = StreamRows(conn, *d);
        const int columns = d->fieldCount();
        while (rowsOf.step()) {
            for (int i = 0; i < columns; ++i) {
                QByteArray text = rowsOf.columnBytes(i);
                if (rowsOf.columnType(i) == SQLITE_FLOAT && !ReadsBack(text, rowsOf.columnReal(i)))
                    text = SqlValue::RealText(rowsOf.columnReal(i));
                AppendCsvValue(out, text.constData(), text.size(), separator);
            }
            out.append("\r\n", 2);
            file.flushIfFull();
        }
        rowsOf.finalize();
        file.commit();
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Save as CSV error:"), error.message());
        FreeDataset(d);
        return false;
    }
    FreeDataset(d);
    return true;
}

bool TdmCore::ExportSchema(SqliteConnection *conn, QStringList &lines)
{
    std::unique_ptr<SqliteQuery> m = ReadMaster(conn);
    lines.clear();
    const bool opened = m->isOpen();
    try {
        for (; opened && !m->eof(); m->next()) {
            QStringList statement = m->text(QStringLiteral("sql")).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
            statement.last() += u';';
            lines << statement << QStringLiteral("--------");
        }
    } catch (const SqliteError &error) {
        fail(conn, QStringLiteral("Database master table error:"), error.message());
    }
    FreeDataset(m);
    return opened;
}

} // namespace tessaly
