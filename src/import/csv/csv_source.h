#pragma once
// A CSV file as an import source: one full scan for its columns and their
// types, then a table that streams the rows from the file again on first().
#include "csv_reader.h"
#include "csv_values.h"
#include "source_table.h"

#include <QFile>
#include <QStringList>
#include <functional>
#include <memory>

namespace tessaly::import {

// SQLite's default limit on the columns of a table.
constexpr int kMaxCsvColumns = 2000;

struct CsvScan {
    QStringList names;           // from the first line, or empty names without a header
    std::vector<CsvType> types;  // from every non-empty value of each column
    int64_t rows = 0;            // data records
    int64_t longerRows = 0;      // records with more fields than the header: the extra fields are left out
    int64_t firstLongerLine = 0;
    // What the user should know about the file before importing it; empty when nothing.
    QString notice() const;
};

// Told the bytes read and the file's size; false stops the scan.
using ScanProgress = std::function<bool(qint64 done, qint64 total)>;

// Reads the whole file once. Throws ImportError for a file that cannot be
// read, holds no record, has more than kMaxCsvColumns columns, is stopped,
// or that the reader refuses.
CsvScan ScanCsv(const QString &path, const CsvFormat &format, const ScanProgress &progress = {});

// The delimiter (comma, semicolon or tab) that splits the first lines into
// the same number of fields, the most fields winning; comma when none does.
char DetectDelimiter(const QString &path, const CsvFormat &format);

// The source kind a CSV type is created with.
SourceKind KindOf(CsvType type);

class CsvSourceTable : public SourceTable {
public:
    CsvSourceTable(QString path, const CsvFormat &format, const CsvScan &scan);
    ~CsvSourceTable() override;

    // Overrides a column's type: its CREATE TABLE type and how its values are sent.
    void setType(int column, CsvType type);
    CsvType type(int column) const { return m_types[size_t(column)]; }

    bool isOpen() const override { return true; }
    const std::vector<SourceColumn> &columns() const override { return m_columns; }
    void first() override;
    void next() override;
    bool eof() const override { return m_eof; }
    SourceCell cell(int column) override;

private:
    QString m_path;
    CsvFormat m_format;
    std::vector<SourceColumn> m_columns;
    std::vector<CsvType> m_types;
    // The types a pass reads with, fixed by first(): a change while a copy
    // runs waits for the next pass, so one pass never mixes two types.
    std::vector<CsvType> m_readTypes;
    QFile m_file;
    std::unique_ptr<CsvReader> m_reader;
    bool m_eof = true;
};

} // namespace tessaly::import
