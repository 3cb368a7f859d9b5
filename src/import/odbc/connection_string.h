#pragma once
// Connection strings of the ADO items: the OLE DB forms the dialog builds,
// ODBC quoting and splitting, and the translation to an ODBC string that
// unixODBC can open. Nothing here is ever logged or shown whole: only
// describe() names the driver and the server or file.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tessaly::import::odbc {

// A value as an ODBC string holds it: as it is, or in braces with "}" doubled
// when it holds ";", "{", "}", "=", a line break, leading/trailing blanks or starts with a
// double quote (which a splitter would take for a quoted value).
QString QuoteConnectionValue(const QString &value);

// Item 0: SQL Server through SQLOLEDB.1.
struct MsSqlFields {
    QString server;
    QString database;
    bool windowsAuthentication = false;
    QString user;
    QString password;
};
QString MsSqlConnectionString(const MsSqlFields &fields);

// Item 1: an Access file through the provider typed in the dialog.
struct AccessFields {
    QString provider;
    QString file; // already passed through AccessFileName
    QString user;
    QString password;
};
QString AccessConnectionString(const AccessFields &fields);
// The text itself when such a file exists, else its first word (a quoted
// part counting as one word, without its quotes).
QString AccessFileName(const QString &text);

// Cuts at ";" and line breaks outside a {...} or "..." value; blank parts are left out.
QStringList SplitConnectionString(const QString &text);
// One (name, value) per part, split at the first "="; the value keeps its braces.
std::vector<std::pair<QString, QString>> ConnectionStringParts(const QString &text);
// The parts to save: every part whose name holds neither "password" nor "pwd",
// a name given twice only its first time (the value a connection goes by).
std::vector<std::pair<QString, QString>> SavedConnectionStringParts(const QString &text);
// A value without its braces ("}}" back to "}") or surrounding double quotes.
QString UnquoteConnectionValue(const QString &value);

// What unixODBC is given, and how messages name it.
struct OdbcTarget {
    QString connectionString;
    QString driver; // driver or data source name, for messages
    QString place;  // server or file, for messages
    bool placeIsFile = false;
    int loginTimeout = 0; // seconds; 0 leaves the driver's default
    QString describe() const;
};

// The OLE DB string of an item turned into an ODBC string; a string without
// Provider is taken as an ODBC string. Throws ImportError for a provider
// that has no ODBC counterpart here.
OdbcTarget TranslateToOdbc(const QString &connectionString);

} // namespace tessaly::import::odbc
