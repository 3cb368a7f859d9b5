#pragma once
// An attachment to a Firebird or InterBase database through its client
// library, with one read-only transaction for the table list and the tables.
#include "fb_charsets.h"
#include "fb_client.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace tessaly::import {

class SourceTable;

struct FbConnectParams {
    QString database;   // a local path (embedded) or "host:path" (through a server)
    QString library;    // the client library file
    QString charset;    // the connection character set; empty: the server's default
    QString user;
    QString password;
    int dialect = 1;
};

class FbConnection {
public:
    // Loads the library, attaches and starts the read transaction. Throws ImportError.
    explicit FbConnection(const FbConnectParams &params);
    // Closes quietly; call close() first to see errors.
    ~FbConnection();
    FbConnection(const FbConnection &) = delete;
    FbConnection &operator=(const FbConnection &) = delete;

    // The user tables (no views, no system tables), ordered by name.
    QStringList tableNames();
    // "SELECT * FROM" the table, read row by row. Close it before the connection.
    std::unique_ptr<SourceTable> openTable(const QString &name);
    // Ends the transaction and detaches. Throws ImportError.
    void close();

    const FbClient &client() const { return m_client; }
    isc_db_handle *database() { return &m_database; }
    isc_tr_handle *transaction() { return &m_transaction; }
    int dialect() const { return m_dialect; }
    // The connection character set's number; kFbNone when the server sends
    // every column in its own set, -1 for a set not known here.
    int charset() const { return m_charset; }
    // Text to and from the connection's character set.
    QByteArray encode(const QString &text) const;
    QString decode(const QByteArray &bytes) const;

private:
    void attach(const FbConnectParams &params);
    void startTransaction();

    const FbClient &m_client;
    isc_db_handle m_database = 0;
    isc_tr_handle m_transaction = 0;
    int m_dialect = 1;
    int m_charset = kFbNone;
    mutable FbText m_text;
};

} // namespace tessaly::import
