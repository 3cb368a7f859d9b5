/*
 * Serves a table's rows to the dialog from memory, either from a fixed list or from a generator
 * function. Both constructors reduce to one generator that maps (row, column) to a cell. A cursor
 * starting at row zero is moved by first and next and tested by eof. cell throws ImportError for a
 * row at or past the count or a column outside the list.
 */
#pragma once
// A source table held in memory, or made row by row by a generator, for
// driving the import dialog without a database server.
#include "source_table.h"

#include <functional>

namespace tessaly::import::test {

class ListSource final : public SourceTable {
public:
    using Generator = std::function<SourceCell(int64_t row, int column)>;

    ListSource(std::vector<SourceColumn> columns, std::vector<std::vector<SourceCell>> rows)
        : m_columns(std::move(columns)), m_rowCount(int64_t(rows.size()))
    {
        // The rows are moved into the lambda, so the table owns its data for its whole life.
        m_generate = [rows = std::move(rows)](int64_t row, int column) { return rows[size_t(row)][size_t(column)]; };
    }
    ListSource(std::vector<SourceColumn> columns, int64_t rowCount, Generator generate)
        : m_columns(std::move(columns)), m_rowCount(rowCount), m_generate(std::move(generate))
    {
    }

    // This source is always open and never closes.
    bool isOpen() const override { return true; }
    const std::vector<SourceColumn> &columns() const override { return m_columns; }
    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    bool eof() const override { return m_row >= m_rowCount; }
    SourceCell cell(int column) override
    {
        if (m_row >= m_rowCount || column < 0 || column >= int(m_columns.size()))
            throw ImportError(QStringLiteral("No such cell."));
        return m_generate(m_row, column);
    }

private:
    std::vector<SourceColumn> m_columns;
    int64_t m_rowCount = 0;
    Generator m_generate;
    int64_t m_row = 0;
};

} // namespace tessaly::import::test
