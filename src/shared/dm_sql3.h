#pragma once

#include <QObject>

namespace tessaly {

// The data module of a tool plug-in: one per library, created when the
// library is loaded and freed when it is unloaded.
class Tdm : public QObject {
    Q_OBJECT

public:
    Tdm();
    ~Tdm() override;
};

// The data module of the module that holds this code, or nullptr when that
// module has none.
Tdm *DataModule();

// Creates the module's data module when the module is loaded and frees it when
// it is unloaded; a tool plug-in holds one at namespace scope.
class DataModuleLifetime {
public:
    DataModuleLifetime();
    ~DataModuleLifetime();
    DataModuleLifetime(const DataModuleLifetime &) = delete;
    DataModuleLifetime &operator=(const DataModuleLifetime &) = delete;
};

} // namespace tessaly
