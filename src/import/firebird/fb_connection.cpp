/*
 * Wraps one attachment through a loaded client library. The constructor attaches with a parameter
 * block built from the connection settings and then starts a read-only snapshot transaction. The
 * table list and every table opened here run in that transaction. close() commits and detaches and
 * reports errors, while the destructor rolls back and detaches without reporting. Text passes
 * through m_text, which is built from the connection character set.
 */
#include "fb_connection.h"
#include "fb_statement.h"
#include "fb_table.h"
#include "source_table.h"

#include <QFile>

namespace tessaly::import {
namespace {

// Appends one parameter-block item: the tag, a single length byte, then the value. The single
// length byte is why values longer than 255 bytes are refused. Example: user SYSDBA appends the
// user-name tag, the byte 6 and the six letters.
void AddItem(QByteArray &dpb, char tag, const QByteArray &value)
{
    if (value.size() > 255)
        throw ImportError(QStringLiteral("A connection parameter is longer than 255 bytes."));
    dpb.append(tag);
    dpb.append(char(value.size()));
    dpb.append(value);
}

} // namespace

FbConnection::FbConnection(const FbConnectParams &params)
    : m_client(FbClient::load(params.library)), m_dialect(params.dialect), m_charset(FbCharsetId(params.charset)), m_text(m_charset)
{
    attach(params);
    // If the transaction fails, the destructor will not run for this half-built object, so the
    // attachment is detached here before the error is rethrown.
    try {
        startTransaction();
    } catch (...) {
        ISC_STATUS_ARRAY status;
        m_client.detach_database(status, &m_database);
        throw;
    }
}

FbConnection::~FbConnection()
{
    ISC_STATUS_ARRAY status;
    if (m_transaction)
        m_client.rollback_transaction(status, &m_transaction);
    if (m_database)
        m_client.detach_database(status, &m_database);
}

void FbConnection::attach(const FbConnectParams &params)
{
    // The user and password go in the connection's encoding. An empty charset adds no item, so the
    // server picks its default. The dialect goes as one raw byte.
    QByteArray dpb(1, char(isc_dpb_version1));
    AddItem(dpb, isc_dpb_user_name, encode(params.user));
    AddItem(dpb, isc_dpb_password, encode(params.password));
    if (!params.charset.isEmpty())
        AddItem(dpb, isc_dpb_lc_ctype, params.charset.toLatin1());
    AddItem(dpb, isc_dpb_sql_dialect, QByteArray(1, char(params.dialect)));
    // File names go as the system spells them; the server part is plain ASCII.
    const QByteArray name = QFile::encodeName(params.database);
    ISC_STATUS_ARRAY status;
    m_client.attach_database(status, short(name.size()), name.constData(), &m_database, short(dpb.size()),
                             dpb.constData());
    m_client.check(status);
}

void FbConnection::startTransaction()
{
    // Opens a read-only transaction in concurrency (snapshot) mode that waits on locks, so every
    // query in it sees the same state of the database.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
    ISC_STATUS_ARRAY status;
    m_client.start_transaction(status, &m_transaction, 1, &m_database, short(sizeof tpb), tpb);
    m_client.check(status);
}

QStringList FbConnection::tableNames()
{
    // A null RDB$VIEW_BLR excludes views, and RDB$SYSTEM_FLAG = 0 excludes system tables.
    FbStatement query(*this, "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"
                             " WHERE RDB$VIEW_BLR IS NULL AND RDB$SYSTEM_FLAG = 0"
                             " ORDER BY RDB$RELATION_NAME");
    query.execute();
    QStringList names;
    while (query.fetch()) {
        const XSQLVAR &var = query.column(0);
        // The name may arrive as CHAR, padded with blanks, or as VARCHAR, with a 2-byte length in
        // front. Either way the trailing blanks are cut before decoding.
        const bool varying = (var.sqltype & ~1) == SQL_VARYING;
        const char *data = var.sqldata + (varying ? sizeof(short) : 0);
        const int length = varying ? *reinterpret_cast<const short *>(var.sqldata) : var.sqllen;
        QByteArray name(data, length);
        while (name.endsWith(' '))
            name.chop(1);
        names << decode(name);
    }
    return names;
}

std::unique_ptr<SourceTable> FbConnection::openTable(const QString &name)
{
    return std::make_unique<FbTable>(*this, name);
}

// Unlike the destructor, this commits and checks each step. The client clears each handle it ends,
// so a later destructor call skips them.
void FbConnection::close()
{
    ISC_STATUS_ARRAY status;
    if (m_transaction) {
        m_client.commit_transaction(status, &m_transaction);
        m_client.check(status);
    }
    if (m_database) {
        m_client.detach_database(status, &m_database);
        m_client.check(status);
    }
}

QByteArray FbConnection::encode(const QString &text) const
{
    return m_text.encode(text);
}

QString FbConnection::decode(const QByteArray &bytes) const
{
    return m_text.decode(bytes);
}

} // namespace tessaly::import
