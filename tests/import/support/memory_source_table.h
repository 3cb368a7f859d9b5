#pragma once
// A source table held in memory, or made up row by row, for tests and
// benches of everything that reads a SourceTable.
#include "source_table.h"

#include <functional>
#include <utility>
#include <vector>

namespace tessaly::import::test {

class MemorySourceTable : public SourceTable {
public:
    // Makes the cell of a row (counted from 0) and column on demand, so a
    // table of millions of rows takes no memory.
    using Generator = std::function<SourceCell(int64_t row, int column)>;

    MemorySourceTable(std::vector<SourceColumn> columns, std::vector<std::vector<SourceCell>> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows)), m_rowCount(int64_t(m_rows.size()))
    {
    }
    MemorySourceTable(std::vector<SourceColumn> columns, int64_t rowCount, Generator generator)
        : m_columns(std::move(columns)), m_rowCount(rowCount), m_generator(std::move(generator))
    {
    }

    void setOpen(bool open) { m_open = open; }
    // Reading any cell of row (counted from 0) throws ImportError(message).
    void failAtRow(int64_t row, QString message)
    {
        m_failRow = row;
        m_failMessage = std::move(message);
    }
    int firstCalls() const { return m_firstCalls; }
    int64_t position() const { return m_row; }

    bool isOpen() const override { return m_open; }
    const std::vector<SourceColumn> &columns() const override { return m_columns; }
    void first() override
    {
        ++m_firstCalls;
        m_row = 0;
    }
    void next() override
    {
        if (m_row < m_rowCount)
            ++m_row;
    }
    bool eof() const override { return m_row >= m_rowCount; }
    SourceCell cell(int column) override
    {
        if (m_row == m_failRow)
            throw ImportError(m_failMessage);
        if (eof() || column < 0 || column >= int(m_columns.size()))
            throw ImportError(QStringLiteral("No such cell."));
        return m_generator ? m_generator(m_row, column) : m_rows[size_t(m_row)][size_t(column)];
    }

private:
    std::vector<SourceColumn> m_columns;
    std::vector<std::vector<SourceCell>> m_rows;
    int64_t m_rowCount = 0;
    Generator m_generator;
    bool m_open = true;
    int64_t m_row = 0;
    int m_firstCalls = 0;
    int64_t m_failRow = -1;
    QString m_failMessage;
};

} // namespace tessaly::import::test
