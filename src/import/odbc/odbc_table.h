#pragma once
// A table read through ODBC row by row (SQLFetch + SQLGetData): only the
// current row is held, long values are read in pieces.
#include "source_table.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace tessaly::import::odbc {

// How a column is fetched, from its SQL type.
enum class FetchAs { Integer, Real, Exact, Narrow, Wide, Binary, Date, Timestamp };

// The source kind, size and fetch of an SQL type (SQL_* code).
struct ColumnMapping {
    SourceKind kind;
    FetchAs fetch;
};
ColumnMapping MapSqlType(int sqlType, int columnSize, int decimalDigits);

class OdbcTable : public SourceTable {
public:
    // Runs the statement on the connection handle; throws ImportError.
    OdbcTable(void *dbc, QString statement);
    ~OdbcTable() override;
    OdbcTable(const OdbcTable &) = delete;
    OdbcTable &operator=(const OdbcTable &) = delete;

    bool isOpen() const override { return m_stmt != nullptr; }
    const std::vector<SourceColumn> &columns() const override { return m_columns; }
    void first() override;
    void next() override;
    bool eof() const override { return m_eof; }
    SourceCell cell(int column) override;

private:
    void execute();
    void describe();
    void fetch();
    SourceCell read(int column);
    // Reads a character or binary value in pieces; false for NULL.
    bool readPieces(int column, short cType, int terminator, QByteArray *out);
    [[noreturn]] void fail(const QString &what);

    void *m_stmt = nullptr;
    QString m_statement;
    std::vector<SourceColumn> m_columns;
    std::vector<FetchAs> m_fetch;
    std::vector<SourceCell> m_row;
    bool m_fresh = true; // executed and not fetched from yet
    bool m_eof = true;
    QByteArray m_buffer;
};

} // namespace tessaly::import::odbc
