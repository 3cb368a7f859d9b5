#pragma once
// "SELECT * FROM" one table, read one row at a time: nothing is held but the
// current row.
#include "fb_charsets.h"
#include "fb_statement.h"
#include "source_table.h"

#include <vector>

namespace tessaly::import {

class FbConnection;

class FbTable : public SourceTable {
public:
    // Prepares and runs the query and reads the first row. Throws ImportError.
    FbTable(FbConnection &connection, const QString &name);

    bool isOpen() const override { return true; }
    const std::vector<SourceColumn> &columns() const override { return m_columns; }
    void first() override;
    void next() override;
    bool eof() const override { return m_eof; }
    SourceCell cell(int column) override;

private:
    struct Declared {
        int precision = 0;
        int characters = 0;
    };
    void describe(const QString &name);
    SourceColumn describeColumn(const XSQLVAR &var, const Declared *declared) const;
    QByteArray readBlob(const ISC_QUAD &id);

    FbConnection &m_connection;
    FbStatement m_query;
    std::vector<SourceColumn> m_columns;
    std::vector<FbText> m_texts; // each text column's bytes to UTF-8
    bool m_eof = true;
    bool m_moved = false; // rows were read past the first since the query ran
};

} // namespace tessaly::import
