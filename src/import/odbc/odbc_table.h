#pragma once
// A table read through ODBC row by row (SQLFetch + SQLGetData): only the
// current row is held, long values are read in pieces.
#include "source_table.h"

#include <QByteArray>
#include <QString>
#include <optional>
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

// The C types a column of that fetch and SQL type is read as, in order of
// preference: the common wide form first, then the driver's own type, then
// text. Some drivers refuse a conversion without a message (MDBTools reads
// INTEGER only as a 32-bit integer or text); a refused type is not asked again.
std::vector<short> ReadTypes(FetchAs fetch, int sqlType);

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
    // The value as cType; nothing when the driver refuses that type.
    std::optional<SourceCell> readAs(int column, short cType);
    // Reads a character or binary value in pieces; nothing when the driver
    // refuses the type, an empty value for NULL.
    enum class Pieces { Refused, Null, Read };
    Pieces readPieces(int column, short cType, int terminator, QByteArray *out);
    [[noreturn]] void fail(const QString &what);

    void *m_stmt = nullptr;
    QString m_statement;
    std::vector<SourceColumn> m_columns;
    std::vector<FetchAs> m_fetch;
    std::vector<std::vector<short>> m_readTypes; // per column, what is left to try
    std::vector<SourceCell> m_row;
    bool m_fresh = true; // executed and not fetched from yet
    bool m_eof = true;
    QByteArray m_buffer;
};

} // namespace tessaly::import::odbc
