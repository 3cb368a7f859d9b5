/*
 * A reduced data module: Tdm only names itself, and DataModuleLifetime creates and frees the
 * single instance DataModule returns, clearing the pending selection name afterwards.
 */
#include "dm_sql3.h"

#include "dll_utils.h"

namespace tessaly {
namespace {

Tdm *g_dataModule = nullptr;

} // namespace

Tdm::Tdm()
{
    setObjectName(QStringLiteral("dm"));
}

Tdm::~Tdm() = default;

Tdm *DataModule()
{
    return g_dataModule;
}

DataModuleLifetime::DataModuleLifetime()
{
    g_dataModule = new Tdm;
}

DataModuleLifetime::~DataModuleLifetime()
{
    delete g_dataModule;
    g_dataModule = nullptr;
    PendingSelectionName().clear();
}

} // namespace tessaly
