#pragma once
// One prepared DSQL statement with its output row buffer: execute, fetch row
// by row, read the columns of the current row.
#include "fb_client.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace tessaly::import {

class FbConnection;

class FbStatement {
public:
    // Prepares sql (in the connection's character set) in the connection's
    // read transaction. Throws ImportError.
    FbStatement(FbConnection &connection, const QByteArray &sql);
    ~FbStatement();
    FbStatement(const FbStatement &) = delete;
    FbStatement &operator=(const FbStatement &) = delete;

    // Opens the cursor from the first row, closing an open one first.
    void execute();
    // Reads the next row into the buffer; false past the last one.
    bool fetch();

    int columnCount() const;
    const XSQLVAR &column(int i) const;
    bool isNull(int i) const;

private:
    struct Free { void operator()(void *p) const; };
    void prepare(const QByteArray &sql);
    void allocateRow();

    FbConnection &m_connection;
    const FbClient &m_client;
    isc_stmt_handle m_handle = 0;
    std::unique_ptr<XSQLDA, Free> m_row;
    std::vector<int64_t> m_buffer; // 8-byte aligned room for every column's value
    std::vector<short> m_nulls;
    bool m_cursorOpen = false;
};

} // namespace tessaly::import
