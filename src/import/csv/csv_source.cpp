// Scanning a CSV file and reading it as a source table.
#include "csv_source.h"

#include <QFileInfo>
#include <algorithm>

namespace tessaly::import {

namespace {

// DetectDelimiter compares the field counts of at most this many records for each candidate
// delimiter.
constexpr int kDetectRecords = 10;
// The progress callback is asked once per this many data records (at records 4096, 8192, …), so a
// huge file does not call it on every row.
constexpr int64_t kProgressEveryRecords = 4096;

// Turns a failed open into an ImportError that carries the file name and Qt's error text, so
// callers need only catch ImportError.
void OpenOrThrow(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("The file %1 could not be opened: %2").arg(file.fileName(), file.errorString()));
}

QString TooManyColumns(int64_t count)
{
    return QStringLiteral("The file has %1 columns; an SQLite table holds at most %2. Nothing was imported.")
        .arg(count)
        .arg(kMaxCsvColumns);
}

} // namespace

// Joins the messages that apply with a space: nothing for a file with data rows and no longer
// rows, one or two sentences otherwise.
QString CsvScan::notice() const
{
    QStringList parts;
    if (rows == 0)
        parts << QStringLiteral("The file holds no data rows: only the table's structure can be imported.");
    if (longerRows > 0) {
        parts << QStringLiteral("%1 row(s) have more fields than the first line (the first on line %2); "
                                "their extra fields are not imported.")
                     .arg(longerRows)
                     .arg(firstLongerLine);
    }
    return parts.join(u' ');
}

// The first record fixes the width. With a header, its fields become the names and are not counted
// as data; longer data rows are counted and cut to that width. Without a header, the width grows
// to the longest record. For example, rows of 3 fields and then one of 5 give 5 columns, and the 2
// new guesses see only the values from that row on.
CsvScan ScanCsv(const QString &path, const CsvFormat &format, const ScanProgress &progress)
{
    QFile file(path);
    OpenOrThrow(file);
    const qint64 total = file.size();
    CsvReader reader(&file, format);
    CsvScan scan;
    std::vector<CsvTypeGuess> guesses;
    // A file without a single record is refused here, before any width is known.
    if (!reader.readRecord())
        throw ImportError(QStringLiteral("The file holds no records. Nothing was imported."));
    // The limit is checked before the guesses are sized, so a too-wide first line allocates
    // nothing.
    if (reader.fieldCount() > kMaxCsvColumns)
        throw ImportError(TooManyColumns(reader.fieldCount()));
    size_t width = size_t(reader.fieldCount());
    guesses.resize(width);
    bool haveRecord = true;
    if (format.header) {
        for (int i = 0; i < reader.fieldCount(); ++i)
            scan.names << QString::fromUtf8(reader.field(i));
        haveRecord = reader.readRecord();
    }
    for (; haveRecord; haveRecord = reader.readRecord()) {
        const size_t count = size_t(reader.fieldCount());
        // With a header the names fix the columns, so a longer row only counts; its first
        // occurrence gives the line number that notice() reports.
        if (count > width && format.header) {
            if (scan.longerRows++ == 0)
                scan.firstLongerLine = reader.line();
        } else if (count > width) {
            if (count > size_t(kMaxCsvColumns))
                throw ImportError(TooManyColumns(int64_t(count)));
            width = count;
            guesses.resize(width);
        }
        // For a longer row under a header, only the first width fields reach the guesses; a
        // shorter row feeds only the columns it has.
        const size_t used = std::min(count, width);
        for (size_t i = 0; i < used; ++i)
            guesses[i].add(reader.field(int(i)));
        // The check only runs when a callback is set; its false answer becomes an ImportError that
        // ends the scan.
        if (++scan.rows % kProgressEveryRecords == 0 && progress && !progress(reader.position(), total))
            throw ImportError(QStringLiteral("The file's scan was stopped."));
    }
    // Pads names to one per column: every name stays empty without a header, and columns widened
    // past the header's count also get empty names.
    while (scan.names.size() < qsizetype(width))
        scan.names << QString();
    for (const CsvTypeGuess &guess : guesses)
        scan.types.push_back(guess.type());
    return scan;
}

char DetectDelimiter(const QString &path, const CsvFormat &format)
{
    char best = ',';
    int bestFields = 1;
    // Each candidate reopens the file and reads from its start. fields stays -1 until the first
    // record, takes that record's count, and drops to 0 when any later count differs. A candidate
    // must beat 1 field to win, and ties keep the earlier one. For example, lines "a;b;c" give 1
    // field for comma and 3 for semicolon, so semicolon wins.
    for (char candidate : {',', ';', '\t'}) {
        CsvFormat trial = format;
        trial.delimiter = candidate;
        QFile file(path);
        // A file that cannot be opened ends the trial with the best delimiter found so far, which
        // is comma if none has been found.
        if (!file.open(QIODevice::ReadOnly))
            return best;
        int fields = -1;
        try {
            CsvReader reader(&file, trial);
            for (int i = 0; i < kDetectRecords && reader.readRecord(); ++i) {
                if (fields == -1)
                    fields = reader.fieldCount();
                else if (fields != reader.fieldCount())
                    fields = 0;
            }
        } catch (const ImportError &) {
            fields = 0; // a split that ends inside a quote is not this one
        }
        if (fields > bestFields) {
            best = candidate;
            bestFields = fields;
        }
    }
    return best;
}

// Text, and any value the switch does not list, maps to Memo.
SourceKind KindOf(CsvType type)
{
    switch (type) {
    case CsvType::Integer: return SourceKind::Integer;
    case CsvType::Real: return SourceKind::Float;
    case CsvType::Text: break;
    }
    return SourceKind::Memo;
}

// Builds one column per scanned type. value() gives an empty name where the scan has fewer names
// than types.
CsvSourceTable::CsvSourceTable(QString path, const CsvFormat &format, const CsvScan &scan)
    : m_path(std::move(path)), m_format(format), m_types(scan.types), m_file(m_path)
{
    for (size_t i = 0; i < m_types.size(); ++i)
        m_columns.push_back({scan.names.value(qsizetype(i)), KindOf(m_types[i]), 0});
}

CsvSourceTable::~CsvSourceTable() = default;

// Only m_types and the column's kind change here; the pass in progress keeps reading with
// m_readTypes until the next first().
void CsvSourceTable::setType(int column, CsvType type)
{
    m_types[size_t(column)] = type;
    m_columns[size_t(column)].kind = KindOf(type);
}

// The reader holds a pointer to m_file, so it is destroyed before the file is closed and reopened
// at the start. A file that no longer opens throws here. With a header, a second read skips the
// names line, and a file with only that line ends at eof.
void CsvSourceTable::first()
{
    m_reader.reset();
    m_file.close();
    OpenOrThrow(m_file);
    m_reader = std::make_unique<CsvReader>(&m_file, m_format);
    m_readTypes = m_types;
    m_eof = !m_reader->readRecord();
    if (!m_eof && m_format.header)
        m_eof = !m_reader->readRecord();
}

// At eof this does nothing, so extra calls never read past the end.
void CsvSourceTable::next()
{
    if (!m_eof)
        m_eof = !m_reader->readRecord();
}

SourceCell CsvSourceTable::cell(int column)
{
    // m_eof is tested first because before first() there is no reader to ask.
    if (m_eof || column >= m_reader->fieldCount())
        return SourceCell::null(); // a short row: the missing fields are NULL
    const QByteArrayView value = m_reader->field(column);
    // An empty field is NULL or empty text depending on emptyAsNull, whatever the column's type.
    if (value.isEmpty())
        return m_format.emptyAsNull ? SourceCell::null() : SourceCell::fromText({});
    switch (m_readTypes[size_t(column)]) {
    case CsvType::Integer: {
        int64_t integer = 0;
        if (ParseCanonicalInteger(value, &integer))
            return SourceCell::fromInteger(integer);
        break;
    }
    case CsvType::Real: {
        double real = 0;
        if (ParseExactReal(value, &real))
            return SourceCell::fromReal(real);
        break;
    }
    case CsvType::Text: break;
    }
    // A value its type cannot parse falls back to text. For example, "7.5" in a column set to
    // Integer is sent as the text "7.5".
    return SourceCell::fromText(value.toByteArray());
}

} // namespace tessaly::import
