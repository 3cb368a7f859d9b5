/*
 * Copies an open source table into a new SQLite table through the request's channel and reports
 * what happened. RunImport first builds the CREATE TABLE text. With structure only, it sends just
 * that statement. With data, it sends BEGIN, the CREATE and then every row, followed by COMMIT;
 * any failure sends ROLLBACK instead, so a failed run leaves nothing imported. Copier gathers rows
 * into batches of at most 500 rows or about 1 MB. Each batch is either one multi-row INSERT text
 * or a block of bound values. After each batch the progress callback may stop the run. Every value
 * is written in a form that keeps its bytes.
 */
#include "import_run.h"

#include "import_engine.h"
#include "sql_names.h"
#include "sql_real.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace tessaly::import {
namespace {

// A statement holds at most this many rows or about this many bytes.
constexpr int kBatchRows = 500;
// Checked after a row is added, so a batch can pass this size by one row before it is sent.
constexpr qsizetype kBatchBytes = 1024 * 1024;
// The largest text or BLOB a bound value carries (SQLite's own limit is lower still).
constexpr qsizetype kLargestValue = std::numeric_limits<int32_t>::max();

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
// A NUL byte counts as invalid too: SQL text cannot carry it.
bool IsCleanUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        // 0x01..0x7F is one byte; 0x00 is not in this range and falls to the final else.
        if (c >= 0x01 && c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        // low and high bound only the second byte. E0 needs A0..BF (no overlong forms), ED needs
        // 80..9F (no surrogates), F0 needs 90..BF (no overlong forms) and F4 needs 80..8F (nothing
        // past U+10FFFF).
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false; // NUL, a continuation byte, C0, C1 or F5..FF
        }
        // end - p must be at least extra + 1. For example, a lone C3 at the end fails here instead
        // of reading past the buffer.
        if (end - p <= extra || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= extra; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += extra + 1;
    }
    return true;
}

// "12", "-12.50", "+.5": digits with at most one point and an optional sign.
bool IsPlainDecimal(const QByteArray &bytes)
{
    qsizetype i = 0;
    if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+'))
        ++i;
    bool digits = false, point = false;
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    // A sign or a point alone is rejected: "-" and "." give false, "1." and ".5" give true, "1e5"
    // fails on the "e".
    return digits;
}

void AppendHex(QByteArray &out, const QByteArray &bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const qsizetype start = out.size();
    // Room for X, the opening quote, two hex digits per byte and the closing quote. Bytes 0A FF
    // become X'0AFF'.
    out.resize(start + 3 + 2 * bytes.size());
    char *p = out.data() + start;
    *p++ = 'X';
    *p++ = '\'';
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *p++ = kDigits[u >> 4];
        *p++ = kDigits[u & 15];
    }
    *p = '\'';
}

void AppendQuoted(QByteArray &out, const QByteArray &bytes)
{
    out += '\'';
    qsizetype from = 0;
    // Each chunk is copied up to and including a quote, and then one more quote is added, so it's
    // becomes 'it''s'.
    for (qsizetype at = bytes.indexOf('\''); at >= 0; at = bytes.indexOf('\'', from)) {
        out.append(bytes.constData() + from, at - from + 1);
        out += '\'';
        from = at + 1;
    }
    out.append(bytes.constData() + from, bytes.size() - from);
    out += '\'';
}

// How a column's values must be written so that nothing is lost.
struct ColumnPlan {
    // Set by Copier for TEXT and VARCHAR columns.
    bool textAffinity = false; // numbers other than integers go quoted, digit for digit
};

// Writes one value as an SQL literal; counts text that had to become a BLOB.
void AppendValue(QByteArray &out, const SourceCell &cell, const ColumnPlan &plan, int64_t &nonUtf8)
{
    switch (cell.type) {
    case SourceCell::Type::Null:
        out += "NULL";
        return;
    case SourceCell::Type::Integer:
        out += QByteArray::number(qlonglong(cell.integer));
        return;
    case SourceCell::Type::Real:
        // A finite real in a text column is stored as its ShortestDigits text in quotes. Every
        // other real goes through FloatToSQL.
        if (plan.textAffinity && std::isfinite(cell.real)) {
            AppendQuoted(out, ShortestDigits(cell.real));
        } else {
            out += FloatToSQL(cell.real);
        }
        return;
    case SourceCell::Type::Exact:
        // Plain decimals go bare into non-text columns. Anything else, or any value in a text
        // column, falls through and is written as text.
        if (IsPlainDecimal(cell.bytes) && !plan.textAffinity) {
            out += cell.bytes;
            return;
        }
        [[fallthrough]];
    case SourceCell::Type::Text:
        // Text that fails the strict check is kept as a BLOB literal and counted, so reportOutcome
        // can warn about it.
        if (IsCleanUtf8(cell.bytes)) {
            AppendQuoted(out, cell.bytes);
        } else {
            AppendHex(out, cell.bytes);
            ++nonUtf8;
        }
        return;
    case SourceCell::Type::Blob:
        AppendHex(out, cell.bytes);
        return;
    }
}

// A decimal text as the number SQLite would make of it as a literal: an
// integer when it has no point and fits, else the nearest double.
SourceCell DecimalNumber(const QByteArray &digits)
{
    const char *begin = digits.constData();
    const char *end = begin + digits.size();
    // from_chars rejects a leading '+', so it is skipped; a '-' is parsed by from_chars itself.
    // Only IsPlainDecimal text reaches here, so the text is never empty.
    if (*begin == '+')
        ++begin;
    if (!digits.contains('.')) {
        int64_t whole = 0;
        const auto parsed = std::from_chars(begin, end, whole);
        // "12" gives integer 12. "99999999999999999999" overflows int64, fails this check and
        // becomes the double 1e20. "-12.50" has a point and becomes -12.5.
        if (parsed.ec == std::errc() && parsed.ptr == end)
            return SourceCell::fromInteger(whole);
    }
    double value = 0;
    std::from_chars(begin, end, value);
    return SourceCell::fromReal(value);
}

// One value as a bound parameter, stored exactly as its literal would be.
SourceCell BoundValue(const SourceCell &cell, const ColumnPlan &plan, int64_t &nonUtf8)
{
    switch (cell.type) {
    case SourceCell::Type::Real:
        // A NaN real is bound as NULL.
        if (std::isnan(cell.real))
            return SourceCell::null();
        // Mirrors AppendValue: finite reals in text columns become digit text, and infinities stay
        // reals.
        if (plan.textAffinity && std::isfinite(cell.real))
            return SourceCell::fromText(ShortestDigits(cell.real));
        return cell;
    case SourceCell::Type::Exact:
        if (IsPlainDecimal(cell.bytes) && !plan.textAffinity)
            return DecimalNumber(cell.bytes);
        [[fallthrough]];
    case SourceCell::Type::Text:
        if (IsCleanUtf8(cell.bytes))
            return SourceCell::fromText(cell.bytes);
        ++nonUtf8;
        return SourceCell::fromBlob(cell.bytes);
    // Integer, Null and Blob cells are bound unchanged.
    default:
        return cell;
    }
}

// The source's message ends the sentence the outcome builds around it.
QString WithoutFinalStop(QString text)
{
    text = TrimImport(text);
    // "Disk full." becomes "Disk full", so the outcome can add its own ". Nothing was imported.".
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// What failed in the target database, with the engine's reason where the
// manager hands it on.
QString Refused(const ImportRequest &request, const QString &what, const QString &unknownReason = {})
{
    // A non-empty reason from the manager wins. Otherwise unknownReason is used, and with neither,
    // only what is returned. For example, with no refusal sender, the text is "Writing to the
    // target table failed at row 501: the database refused the rows".
    const QString why = request.refusal ? WithoutFinalStop(request.refusal()) : QString();
    if (!why.isEmpty())
        return what + QStringLiteral(": ") + why;
    return unknownReason.isEmpty() ? what : what + QStringLiteral(": ") + unknownReason;
}

// Why a run ended early, for the outcome's message.
struct Failure {
    QString message;
    // True only for a run ended by the progress callback, which the dialog shows as information,
    // not as an error.
    bool stopped = false;
};

class Copier {
public:
    // m_request is kept by reference, so the request must outlive the Copier, as it does in
    // RunImport.
    explicit Copier(const ImportRequest &request) : m_request(request)
    {
        const std::vector<SourceColumn> &columns = request.table->columns();
        for (const SourceColumn &column : columns) {
            const QString type = SqliteType(column);
            m_plans.push_back({type == QLatin1String("TEXT") || type.startsWith(QLatin1String("VARCHAR"))});
        }
        // The column list comes from TargetColumnNames, the same list CREATE TABLE uses, so values
        // line up with the created columns.
        m_prefix = "INSERT INTO " + QuoteIdentifier(request.target).toUtf8() + " ("
                   + TargetColumnNames(*request.table).join(QStringLiteral(", ")).toUtf8() + ") VALUES ";
        if (request.sendRows && !columns.empty()) {
            // n columns give 2n-1 commas with every even slot turned into '?': for 3 columns this
            // is "?,?,?". The statement holds one row's placeholders, and the sender gets the
            // column count to split the cells.
            QByteArray marks(qsizetype(columns.size()) * 2 - 1, ',');
            for (qsizetype i = 0; i < marks.size(); i += 2)
                marks[i] = '?';
            m_boundInsert = m_prefix + '(' + marks + ");";
        }
    }

    // Copies every row; a failure comes back as its message.
    std::optional<Failure> run()
    {
        SourceTable &table = *m_request.table;
        const int columnCount = int(m_plans.size());
        // A quarter more than the batch limit, since a batch may pass the limit by one row.
        m_sql.reserve(kBatchBytes + kBatchBytes / 4);
        try {
            table.first();
            while (!table.eof()) {
                if (m_request.sendRows)
                    addBoundRow(table, columnCount);
                else
                    addTextRow(table, columnCount);
                ++m_batchRows;
                // A batch goes out at 500 rows or once its size reaches 1 MB, whichever comes
                // first; the loop's final flush sends the partial rest.
                if (m_batchRows == kBatchRows || batchBytes() >= kBatchBytes) {
                    if (auto failure = flush())
                        return failure;
                }
                table.next();
            }
        } catch (const ImportError &error) {
            // Errors while reading cells or moving the cursor, and a value over the size limit in
            // addBoundRow, end the run as a source failure with the row number.
            return Failure{SourceFailure(error.message())};
        } catch (const std::exception &error) {
            return Failure{SourceFailure(QString::fromLocal8Bit(error.what()))};
        }
        return flush();
    }

    int64_t rows() const { return m_sent; }
    int64_t nonUtf8() const { return m_nonUtf8; }

private:
    QString SourceFailure(const QString &text) const
    {
        // The row being read is 1-based. With 1000 rows sent and 3 in the batch, the failure is
        // reported at row 1004; m_batchRows is not yet counted for the current row.
        return QStringLiteral("Reading the source table failed at row %1: %2")
            .arg(m_sent + m_batchRows + 1)
            .arg(WithoutFinalStop(text));
    }

    void addTextRow(SourceTable &table, int columnCount)
    {
        // The first row of a batch starts the INSERT and later rows are added after a comma,
        // giving "INSERT INTO t (a, b) VALUES (1,'x'),(2,'y')".
        if (m_batchRows == 0)
            m_sql += m_prefix;
        else
            m_sql += ',';
        m_sql += '(';
        for (int i = 0; i < columnCount; ++i) {
            if (i > 0)
                m_sql += ',';
            AppendValue(m_sql, table.cell(i), m_plans[size_t(i)], m_nonUtf8);
        }
        m_sql += ')';
    }

    void addBoundRow(SourceTable &table, int columnCount)
    {
        for (int i = 0; i < columnCount; ++i) {
            m_cells.push_back(BoundValue(table.cell(i), m_plans[size_t(i)], m_nonUtf8));
            if (m_cells.back().bytes.size() > kLargestValue)
                throw ImportError(QStringLiteral("A value in column %1 is larger than the 2 GB a database value may hold.")
                                      .arg(i + 1));
            // Each value counts 16 bytes on top of its bytes, so a batch of numbers or NULLs still
            // grows toward the byte limit.
            m_boundBytes += m_cells.back().bytes.size() + 16;
        }
    }

    qsizetype batchBytes() const { return m_request.sendRows ? m_boundBytes : m_sql.size(); }

    bool sendBatch()
    {
        if (m_request.sendRows) {
            const bool sent = m_request.sendRows(m_boundInsert, int(m_plans.size()), m_cells);
            // The batch is cleared whether or not it was accepted. A refusal ends the run anyway.
            m_cells.clear();
            m_boundBytes = 0;
            return sent;
        }
        m_sql += ';';
        const bool sent = m_request.send(m_sql);
        m_sql.resize(0);
        return sent;
    }

    std::optional<Failure> flush()
    {
        if (m_batchRows == 0)
            return std::nullopt;
        // Taken before m_sent advances, so the message names the first row of the refused batch.
        const int64_t firstRow = m_sent + 1;
        if (!sendBatch())
            return Failure{Refused(m_request,
                                   QStringLiteral("Writing to the target table failed at row %1").arg(firstRow),
                                   QStringLiteral("the database refused the rows"))};
        m_sent += m_batchRows;
        m_batchRows = 0;
        // The callback gets the total rows sent so far. A false return stops the run after this
        // batch.
        if (m_request.progress && !m_request.progress(m_sent))
            return Failure{QStringLiteral("The import was stopped at row %1").arg(m_sent), true};
        return std::nullopt;
    }

    const ImportRequest &m_request;
    std::vector<ColumnPlan> m_plans;
    QByteArray m_prefix;
    QByteArray m_sql;
    QByteArray m_boundInsert;
    std::vector<SourceCell> m_cells;
    qsizetype m_boundBytes = 0;
    int m_batchRows = 0;
    int64_t m_sent = 0;
    int64_t m_nonUtf8 = 0;
};

const QString kNothingImported = QStringLiteral(". Nothing was imported.");

} // namespace

ImportOutcome RunImport(const ImportRequest &request)
{
    ImportOutcome outcome;
    const QString target = request.target;
    const QByteArray create = CreateTableStatement(target, request.table).toUtf8();
    const QString notCreated = QStringLiteral("The table %1 could not be created").arg(QuoteIdentifier(target));
    if (!request.withData) {
        // Structure only: no transaction and no open table needed, since CreateTableStatement
        // accepts a null table.
        outcome.created = outcome.ok = request.send(create);
        if (!outcome.ok)
            outcome.message = Refused(request, notCreated) + u'.';
        return outcome;
    }
    // Checked before Copier is built, because its constructor reads the table's columns.
    if (!request.table || !request.table->isOpen()) {
        outcome.message = QStringLiteral("The source table is not open") + kNothingImported;
        return outcome;
    }
    if (!request.send(QByteArrayLiteral("BEGIN;"))) {
        outcome.message =
            Refused(request, QStringLiteral("The import could not start a transaction")) + kNothingImported;
        return outcome;
    }
    std::optional<Failure> failure;
    Copier copier(request);
    // If the CREATE is refused, no rows are read. Either failure falls through to the same
    // rollback.
    if (!request.send(create))
        failure = Failure{Refused(request, notCreated)};
    else
        failure = copier.run();
    if (!failure && !request.send(QByteArrayLiteral("COMMIT;")))
        failure = Failure{Refused(request, QStringLiteral("The rows could not be committed"))};
    if (failure) {
        // Its own failure is no news: a full disk may have ended the transaction already.
        request.send(QByteArrayLiteral("ROLLBACK;"));
        outcome.stopped = failure->stopped;
        // kNothingImported starts with ". ", so "The import was stopped at row 1500" ends as "The
        // import was stopped at row 1500. Nothing was imported.".
        outcome.message = failure->message + kNothingImported;
        return outcome;
    }
    outcome.created = outcome.ok = true;
    // Rows and the non-UTF-8 count are reported only after a successful COMMIT.
    outcome.rows = copier.rows();
    outcome.nonUtf8Values = copier.nonUtf8();
    return outcome;
}

} // namespace tessaly::import
