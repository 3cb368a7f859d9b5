#pragma once
// What unixODBC has installed: drivers (with their attributes) and data sources.
#include <QString>
#include <QStringList>
#include <vector>

namespace tessaly::import::odbc {

struct OdbcDriverInfo {
    QString name;
    QStringList attributes; // Key=Value, as odbcinst.ini lists them
    // The driver opens a file (FileUsage=1 or 2), named by DBQ.
    bool usesFile() const;
};

std::vector<OdbcDriverInfo> InstalledDrivers();
QStringList DataSourceNames();

} // namespace tessaly::import::odbc
