#pragma once
// One ODBC connection through unixODBC: opened from a translated connection
// string, listing its tables and views, opening them as source tables.
#include "connection_string.h"
#include "source_table.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tessaly::import::odbc {

// A table or view as the driver lists it.
struct OdbcTableName {
    QString schema; // empty where the driver reports none
    QString name;
};

class OdbcTable;

class OdbcConnection {
public:
    OdbcConnection();
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection &) = delete;
    OdbcConnection &operator=(const OdbcConnection &) = delete;

    // Closes an open connection first; throws ImportError naming only the
    // driver and the server or file, with the driver's diagnostics.
    void open(const OdbcTarget &target);
    void close();
    bool isOpen() const { return m_dbc != nullptr; }

    // Tables and views in the driver's order, system tables left out.
    std::vector<OdbcTableName> tables();
    // Opens SELECT * on the table; the connection must outlive it.
    std::unique_ptr<OdbcTable> openTable(const OdbcTableName &table);
    // The name as the driver quotes identifiers, qualified by its schema.
    QString quotedName(const OdbcTableName &table);

    // What the driver calls its database system ("SQLite", "PostgreSQL", ...).
    QString dbmsName();

    void *handle() const { return m_dbc; }

private:
    void *m_env = nullptr;
    void *m_dbc = nullptr;
    QString m_description;
};

// The driver's diagnostics of a handle, one line per record.
QString Diagnostics(short handleType, void *handle);
QStringList DiagnosticRecords(short handleType, void *handle);

// Text the driver manager handed back through a wide entry point. A driver
// without wide entry points has its UTF-8 bytes widened one by one on the
// way; those are decoded as the UTF-8 they were.
QString TextFromDriver(const char16_t *text, qsizetype length);

} // namespace tessaly::import::odbc
