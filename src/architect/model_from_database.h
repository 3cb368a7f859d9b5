#pragma once

#include <QString>
#include <QStringList>

namespace tessaly {

class Tmodel;

struct ModelFromDatabaseResult {
    bool read = false;  // the schema was read and the model built
    QString error;      // why nothing could be read; empty otherwise
    QStringList notes;  // what the model could not express, one line each
};

// Clears the model and builds it from an SQLite database's schema: tables
// with their fields, keys, defaults and CHECKs, indexes, and a link for every
// foreign key, the panels placed on a grid. The database is opened read-only
// through the given engine library.
ModelFromDatabaseResult ReadModelFromDatabase(const QString &databasePath, const QString &engineLibrary,
                                              Tmodel &model);

} // namespace tessaly
