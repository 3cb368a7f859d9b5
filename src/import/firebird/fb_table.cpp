/*
 * Reads one table through "SELECT * FROM" and turns each column of the current row into a
 * SourceCell on demand. The constructor prepares the query and, in describe, looks up each
 * column's declared precision and character length in the system tables to build the column
 * descriptions. It then runs the query and fetches the first row. Each column gets its own FbText
 * for the character set the server sends it in. first, next and eof move through rows using the
 * one open cursor, and cell reads only the row that cursor is on.
 */
#include "fb_table.h"
#include "fb_connection.h"
#include "fb_values.h"

#include <QHash>
#include <cstring>

namespace tessaly::import {
namespace {

// Clearing the low bit removes the null-flag bit that allocateRow sets on every column.
int BaseType(const XSQLVAR &var) { return var.sqltype & ~1; }

// Character set of a CHAR or VARCHAR column as described.
int CharsetOf(const XSQLVAR &var) { return var.sqlsubtype & 0xFF; }

// CHAR and VARCHAR columns in OCTETS are raw bytes. cell hands them over as blobs instead of
// decoding them as text.
bool IsOctets(const XSQLVAR &var)
{
    const int type = BaseType(var);
    return (type == SQL_TEXT || type == SQL_VARYING) && CharsetOf(var) == kFbOctets;
}

// The set the server sends a text column's bytes in: the connection's, or
// with NONE each column's own (a text BLOB keeps its set in the scale).
int SentCharset(const XSQLVAR &var, int connection)
{
    // Example: with connection NONE, a UTF8 column is sent in UTF8. With connection WIN1250, every
    // text column is sent in WIN1250. Non-text columns get kFbNone.
    const int type = BaseType(var);
    const bool blobText = type == SQL_BLOB && var.sqlsubtype == isc_blob_text;
    if (type != SQL_TEXT && type != SQL_VARYING && !blobText)
        return kFbNone;
    if (connection != kFbNone)
        return connection;
    return blobText ? var.sqlscale & 0xFF : CharsetOf(var);
}

QByteArray TextBytes(const XSQLVAR &var)
{
    // The length prefix is copied out with memcpy, so it is read correctly wherever it sits in the
    // buffer. CHAR returns all sqllen bytes, padding included.
    if (BaseType(var) == SQL_VARYING) {
        short length = 0;
        std::memcpy(&length, var.sqldata, sizeof length);
        return QByteArray(var.sqldata + sizeof(short), length);
    }
    return QByteArray(var.sqldata, var.sqllen);
}

template <typename T>
T Value(const XSQLVAR &var)
{
    T value;
    std::memcpy(&value, var.sqldata, sizeof value);
    return value;
}

// Any type other than SQL_SHORT or SQL_LONG is read as 8 bytes, which covers SQL_INT64.
int64_t IntegerValue(const XSQLVAR &var)
{
    switch (BaseType(var)) {
    case SQL_SHORT: return Value<int16_t>(var);
    case SQL_LONG: return Value<int32_t>(var);
    default: return Value<int64_t>(var);
    }
}

// A multi-byte CHAR comes padded to its byte room; keep the declared number of
// characters and drop only the blanks beyond them.
QByteArray CutUtf8Padding(QByteArray bytes, int characters)
{
    // Counts only lead bytes, skipping continuation bytes of the form 10xxxxxx. Example: CHAR(2)
    // UTF8 holding "éa" plus 5 blanks is 8 bytes. The third lead byte falls at index 3, everything
    // from there on is blank, so the result is "éa". If a non-blank byte follows, the bytes are
    // returned unchanged.
    int count = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if ((uchar(bytes[i]) & 0xC0) == 0x80)
            continue;
        if (count++ == characters) {
            for (qsizetype j = i; j < bytes.size(); ++j)
                if (bytes[j] != ' ')
                    return bytes;
            bytes.truncate(i);
            return bytes;
        }
    }
    return bytes;
}

QByteArray Trimmed(QByteArray bytes)
{
    while (bytes.endsWith(' '))
        bytes.chop(1);
    return bytes;
}

} // namespace

FbTable::FbTable(FbConnection &connection, const QString &name)
    : m_connection(connection),
      m_query(connection, connection.encode("SELECT * FROM " + FbTableReference(name, connection.dialect())))
{
    describe(name);
    m_query.execute();
    m_eof = !m_query.fetch();
}

void FbTable::describe(const QString &name)
{
    // The name goes in as a string literal, so it must match the stored RDB$RELATION_NAME exactly.
    FbStatement fields(m_connection, m_connection.encode(QStringLiteral(
        "SELECT RF.RDB$FIELD_NAME, F.RDB$FIELD_PRECISION, F.RDB$CHARACTER_LENGTH"
        " FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
        " WHERE RF.RDB$RELATION_NAME = %1").arg(FbStringLiteral(name))));
    fields.execute();
    QHash<QByteArray, Declared> declared;
    while (fields.fetch()) {
        Declared d;
        d.precision = fields.isNull(1) ? 0 : int(IntegerValue(fields.column(1)));
        d.characters = fields.isNull(2) ? 0 : int(IntegerValue(fields.column(2)));
        // Declared values are keyed by the field name with its blank padding cut, so they can be
        // matched against each result column's sqlname.
        declared.insert(Trimmed(TextBytes(fields.column(0))), d);
    }
    for (int i = 0; i < m_query.columnCount(); ++i) {
        const XSQLVAR &var = m_query.column(i);
        // Matching uses the underlying field name, not the alias. A column with no match gets no
        // Declared entry and falls back to the byte length.
        const QByteArray field(var.sqlname, var.sqlname_length);
        const auto found = declared.constFind(field);
        m_columns.push_back(describeColumn(var, found == declared.cend() ? nullptr : &*found));
        m_texts.emplace_back(SentCharset(var, m_connection.charset()));
    }
}

SourceColumn FbTable::describeColumn(const XSQLVAR &var, const Declared *declared) const
{
    SourceColumn column;
    column.name = m_connection.decode(QByteArray(var.aliasname, var.aliasname_length));
    const int type = BaseType(var);
    if (type == SQL_TEXT || type == SQL_VARYING) {
        const int charset = CharsetOf(var);
        // Bytes per character for UTF8 is 4, for UNICODE_FSS 3, and for other sets 1. Example:
        // VARCHAR(10) UTF8 with no declared length has sqllen 40, giving size 10.
        const int perCharacter = charset == kFbUtf8 ? 4 : charset == kFbUnicodeFss ? 3 : 1;
        if (charset == kFbOctets) {
            column.kind = type == SQL_TEXT ? SourceKind::Bytes : SourceKind::VarBytes;
            column.size = var.sqllen;
            return column;
        }
        column.kind = type == SQL_TEXT ? SourceKind::FixedChar : SourceKind::String;
        column.size = declared && declared->characters > 0 ? declared->characters : var.sqllen / perCharacter;
        return column;
    }
    if (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) {
        // A negative scale marks NUMERIC/DECIMAL. Example: NUMERIC(18,2) has scale -2 and
        // precision 18, so it becomes FmtBcd with size 2. Without a declared precision, the type's
        // default is used: 4, 9 or 18.
        if (var.sqlscale < 0) {
            const int precision = declared && declared->precision > 0 ? declared->precision
                                  : type == SQL_SHORT                 ? 4
                                  : type == SQL_LONG                  ? 9
                                                                      : 18;
            column.kind = precision <= 15 ? SourceKind::Bcd : SourceKind::FmtBcd;
            column.size = -var.sqlscale;
        } else {
            column.kind = type == SQL_SHORT ? SourceKind::SmallInt
                          : type == SQL_LONG ? SourceKind::Integer
                                             : SourceKind::LargeInt;
        }
        return column;
    }
    switch (type) {
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: column.kind = SourceKind::Float; break;
    case SQL_TYPE_DATE: column.kind = SourceKind::Date; break;
    case SQL_TYPE_TIME: column.kind = SourceKind::Time; break;
    case SQL_TIMESTAMP: column.kind = SourceKind::DateTime; break;
    case SQL_BLOB: column.kind = var.sqlsubtype == isc_blob_text ? SourceKind::Memo : SourceKind::Blob; break;
    case SQL_BOOLEAN: column.kind = SourceKind::Boolean; break;
    case SQL_ARRAY: column.kind = SourceKind::Array; break;
    default: column.kind = SourceKind::Unknown; break;
    }
    return column;
}

// If the cursor is still on the first row since the last execute, there is nothing to do.
// Otherwise the query is run again, because the cursor only moves forward.
void FbTable::first()
{
    if (!m_moved)
        return;
    m_query.execute();
    m_eof = !m_query.fetch();
    m_moved = false;
}

void FbTable::next()
{
    // m_moved is set even when this fetch reaches the end, so a later first() re-runs the query.
    if (m_eof)
        return;
    m_moved = true;
    m_eof = !m_query.fetch();
}

SourceCell FbTable::cell(int column)
{
    // Reading past the last row or outside the column range throws instead of reading a stale
    // buffer.
    if (m_eof || column < 0 || column >= m_query.columnCount())
        throw ImportError(QStringLiteral("No current row or no column %1.").arg(column));
    if (m_query.isNull(column))
        return SourceCell::null();
    const XSQLVAR &var = m_query.column(column);
    if (IsOctets(var))
        return SourceCell::fromBlob(TextBytes(var));
    FbText &text = m_texts[size_t(column)];
    switch (BaseType(var)) {
    case SQL_TEXT: {
        const int charset = CharsetOf(var);
        QByteArray bytes = TextBytes(var);
        // Only UTF8 and UNICODE_FSS have their padding cut, using the column's size in characters.
        // CHAR in other sets keeps its trailing blanks.
        if (charset == kFbUtf8 || charset == kFbUnicodeFss)
            bytes = CutUtf8Padding(std::move(bytes), m_columns[size_t(column)].size);
        return SourceCell::fromText(text.toUtf8(bytes));
    }
    case SQL_VARYING: return SourceCell::fromText(text.toUtf8(TextBytes(var)));
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Example: the value 12345 with scale -2 becomes the exact text "123.45".
        if (var.sqlscale != 0)
            return SourceCell::fromExact(ScaledDecimal(IntegerValue(var), var.sqlscale));
        return SourceCell::fromInteger(IntegerValue(var));
    case SQL_FLOAT: return SourceCell::fromReal(Value<float>(var));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return SourceCell::fromReal(Value<double>(var));
    case SQL_TYPE_DATE: return SourceCell::fromText(FbDateText(Value<ISC_DATE>(var)));
    case SQL_TYPE_TIME: return SourceCell::fromText(FbTimeText(Value<ISC_TIME>(var)));
    case SQL_TIMESTAMP: {
        const auto stamp = Value<ISC_TIMESTAMP>(var);
        return SourceCell::fromText(FbTimestampText(stamp.timestamp_date, stamp.timestamp_time));
    }
    case SQL_BOOLEAN: return SourceCell::fromInteger(Value<FB_BOOLEAN>(var) ? 1 : 0);
    case SQL_BLOB: {
        // A text BLOB is decoded with the column's FbText. Any other subtype is returned as raw
        // bytes.
        QByteArray bytes = readBlob(Value<ISC_QUAD>(var));
        if (var.sqlsubtype == isc_blob_text)
            return SourceCell::fromText(text.toUtf8(bytes));
        return SourceCell::fromBlob(std::move(bytes));
    }
    default:
        throw ImportError(QStringLiteral("The column %1 has a type the import cannot read (%2).")
                              .arg(m_columns[size_t(column)].name)
                              .arg(BaseType(var)));
    }
}

QByteArray FbTable::readBlob(const ISC_QUAD &id)
{
    const FbClient &client = m_connection.client();
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD blobId = id;
    client.open_blob2(status, m_connection.database(), m_connection.transaction(), &blob, &blobId, 0, nullptr);
    client.check(status);
    QByteArray bytes;
    char segment[32768];
    for (;;) {
        unsigned short length = 0;
        // The result isc_segment means the segment was larger than the buffer. The bytes read are
        // still valid, so they are appended and the loop goes on. Any other nonzero result,
        // including end of blob, stops the loop.
        const ISC_STATUS result = client.get_segment(status, &blob, &length, sizeof segment, segment);
        if (result != 0 && result != isc_segment)
            break;
        bytes.append(segment, length);
    }
    const bool failed = status[1] != 0 && status[1] != isc_segstr_eof && status[1] != isc_segment;
    // The message is taken before close_blob, because close_blob reuses the status array. The blob
    // is then closed on both the success and the failure path.
    QString error = failed ? client.message(status) : QString();
    client.close_blob(status, &blob);
    if (failed)
        throw ImportError(error);
    return bytes;
}

} // namespace tessaly::import
