/*
 * Wraps one prepared DSQL statement and the output buffer for its rows. The constructor allocates
 * the handle and prepares the SQL, which also describes the output columns. It then points each
 * column's data and null flag into buffers this object owns. execute opens the cursor and fetch
 * fills the buffers with the next row. column and isNull read them until the next fetch overwrites
 * them.
 */
#include "fb_statement.h"
#include "fb_connection.h"

#include <cstdlib>

namespace tessaly::import {
namespace {

// The count never goes below 1 even when columns is 0. calloc zeroes every XSQLVAR. sqln records
// how many the block can hold.
XSQLDA *AllocateDescriptor(int columns)
{
    const int count = columns < 1 ? 1 : columns;
    auto *descriptor = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(count)));
    if (!descriptor)
        throw std::bad_alloc();
    descriptor->version = SQLDA_VERSION1;
    descriptor->sqln = short(count);
    return descriptor;
}

} // namespace

// Pairs with the calloc in AllocateDescriptor.
void FbStatement::Free::operator()(void *p) const { std::free(p); }

FbStatement::FbStatement(FbConnection &connection, const QByteArray &sql)
    : m_connection(connection), m_client(connection.client()), m_row(AllocateDescriptor(16))
{
    ISC_STATUS_ARRAY status;
    m_client.dsql_allocate_statement(status, connection.database(), &m_handle);
    m_client.check(status);
    try {
        prepare(sql);
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        m_client.dsql_free_statement(status, &m_handle, DSQL_drop);
        throw;
    }
}

void FbStatement::prepare(const QByteArray &sql)
{
    ISC_STATUS_ARRAY status;
    // The preparation writes the column descriptions into a 16-slot descriptor. When a statement
    // has more columns, sqld reports the real count. The descriptor is then resized and described
    // again, for example 20 slots for a 20-column table.
    m_client.dsql_prepare(status, m_connection.transaction(), &m_handle, 0, sql.constData(),
                          static_cast<unsigned short>(m_connection.dialect()), m_row.get());
    m_client.check(status);
    if (m_row->sqld > m_row->sqln) {
        m_row.reset(AllocateDescriptor(m_row->sqld));
        m_client.dsql_describe(status, &m_handle, 1, m_row.get());
        m_client.check(status);
    }
    allocateRow();
}

FbStatement::~FbStatement()
{
    ISC_STATUS_ARRAY status;
    if (m_handle)
        m_client.dsql_free_statement(status, &m_handle, DSQL_drop);
}

void FbStatement::allocateRow()
{
    // Each column gets its room in whole 8-byte units so that every value starts aligned. VARCHAR
    // adds 2 bytes for its length. Example: VARCHAR(10) needs 12 bytes, which is 2 units. The one
    // spare unit keeps the buffer non-empty even with no columns.
    const int count = m_row->sqld;
    std::vector<size_t> offsets(size_t(count) + 1, 0);
    for (int i = 0; i < count; ++i) {
        const XSQLVAR &var = m_row->sqlvar[i];
        size_t bytes = size_t(var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? sizeof(short) : 0);
        offsets[size_t(i) + 1] = offsets[size_t(i)] + (bytes + 7) / 8;
    }
    m_buffer.assign(offsets[size_t(count)] + 1, 0);
    m_nulls.assign(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        XSQLVAR &var = m_row->sqlvar[i];
        var.sqldata = reinterpret_cast<ISC_SCHAR *>(m_buffer.data() + offsets[size_t(i)]);
        // After this, the client writes each value's null flag into m_nulls, where a negative
        // value means NULL.
        var.sqltype |= 1; // always ask for the null flag
        var.sqlind = &m_nulls[size_t(i)];
    }
}

void FbStatement::execute()
{
    ISC_STATUS_ARRAY status;
    // The client refuses to reopen an open cursor, so it is closed first. The flag is cleared
    // before the check, so a failed close is not tried again.
    if (m_cursorOpen) {
        m_client.dsql_free_statement(status, &m_handle, DSQL_close);
        m_cursorOpen = false;
        m_client.check(status);
    }
    m_client.dsql_execute(status, m_connection.transaction(), &m_handle,
                          static_cast<unsigned short>(m_connection.dialect()), nullptr);
    m_client.check(status);
    m_cursorOpen = true;
}

bool FbStatement::fetch()
{
    ISC_STATUS_ARRAY status;
    // The result code 100 marks that no more rows remain. It is tested before check() so that it
    // does not become an error.
    const ISC_STATUS result = m_client.dsql_fetch(status, &m_handle, SQLDA_VERSION1, m_row.get());
    if (result == 100)
        return false;
    m_client.check(status);
    return true;
}

int FbStatement::columnCount() const { return m_row->sqld; }

const XSQLVAR &FbStatement::column(int i) const { return m_row->sqlvar[i]; }

// The flag reflects the last fetched row. i is not bounds-checked.
bool FbStatement::isNull(int i) const { return m_nulls[size_t(i)] < 0; }

} // namespace tessaly::import
