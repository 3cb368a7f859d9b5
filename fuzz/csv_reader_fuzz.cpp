// Feeds arbitrary files to the CSV import: delimiter detection, the full scan
// with its type guess, and the second pass that reads the rows for import,
// in every encoding the dialog offers. The first byte picks the options; with
// its top bit set the rest is taken as text and written in the encoding
// chosen (a byte-order mark included), so the fuzzer also reaches the CSV
// rules behind the UTF-16 and 8-bit decoders.
#include "csv_source.h"
#include "fuzz_file.h"
#include "fuzz_text.h"

#include <QtEndian>

using namespace tessaly::import;

namespace {

QByteArray Encoded(const QString &text, CsvEncoding encoding, bool bigEndian)
{
    switch (encoding) {
    case CsvEncoding::Utf16: {
        QByteArray bytes;
        const QString withMark = QChar(QChar::ByteOrderMark) + text;
        for (QChar c : withMark) {
            char pair[2];
            if (bigEndian)
                qToBigEndian<quint16>(c.unicode(), pair);
            else
                qToLittleEndian<quint16>(c.unicode(), pair);
            bytes.append(pair, 2);
        }
        return bytes;
    }
    case CsvEncoding::Local8Bit: return text.toLatin1();
    case CsvEncoding::Utf8: break;
    }
    return bigEndian ? "\xEF\xBB\xBF" + text.toUtf8() : text.toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t options = data[0];
    CsvFormat format;
    const CsvEncoding encodings[] = {CsvEncoding::Utf8, CsvEncoding::Utf16, CsvEncoding::Local8Bit, CsvEncoding::Utf8};
    format.encoding = encodings[options & 3];
    format.quote = options & 4 ? '\'' : '"';
    format.header = options & 8;
    format.emptyAsNull = options & 16;
    const char delimiters[] = {0, ',', ';', '\t'};
    const char chosen = delimiters[(options >> 5) & 3];
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QByteArray bytes = options & 128 ? Encoded(FuzzText(data + 1, size - 1), format.encoding, options & 64) : rest;
    const QString path = WriteFuzzFile(QStringLiteral("fuzz.csv"), bytes);

    format.delimiter = chosen ? chosen : DetectDelimiter(path, format);
    if (format.delimiter != ',' && format.delimiter != ';' && format.delimiter != '\t')
        __builtin_trap();
    CsvScan scan;
    try {
        scan = ScanCsv(path, format);
    } catch (const ImportError &) {
        return 0;
    }
    const size_t width = scan.types.size();
    if (width == 0 || width > size_t(kMaxCsvColumns) || size_t(scan.names.size()) != width || scan.rows < 0 ||
        scan.longerRows > scan.rows || (scan.longerRows > 0 && scan.firstLongerLine < 1))
        __builtin_trap();
    scan.notice();

    // The import's pass reads the same rows, each typed column's values as
    // the type the scan gave them.
    CsvSourceTable table(path, format, scan);
    int64_t rows = 0;
    try {
        for (table.first(); !table.eof(); table.next()) {
            ++rows;
            for (int column = 0; column < int(width); ++column) {
                const SourceCell cell = table.cell(column);
                const bool empty = cell.type == SourceCell::Type::Null ||
                                   (cell.type == SourceCell::Type::Text && cell.bytes.isEmpty());
                const CsvType type = table.type(column);
                const SourceCell::Type expected = type == CsvType::Integer ? SourceCell::Type::Integer
                                                  : type == CsvType::Real  ? SourceCell::Type::Real
                                                                           : SourceCell::Type::Text;
                if (!empty && cell.type != expected)
                    __builtin_trap();
            }
        }
    } catch (const ImportError &) {
        __builtin_trap(); // the scan read this file without an error
    }
    if (rows != scan.rows)
        __builtin_trap();
    return 0;
}
