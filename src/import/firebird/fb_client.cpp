/*
 * Loads a Firebird or InterBase client library with dlopen and resolves its ISC entry points by
 * name into an FbClient. It keeps one client per path for the whole process and turns ISC status
 * vectors into ImportError messages. load calls Open, which calls BindAll, which calls Bind for
 * each function. Any missing function throws, and Open closes the library before rethrowing.
 */
#include "fb_client.h"
#include "source_table.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <dlfcn.h>
#include <memory>

namespace tessaly::import {
namespace {

QString LoadError(const QString &path, const char *detail)
{
    return QStringLiteral("The client library %1 could not be loaded: %2")
        .arg(path, QString::fromLocal8Bit(detail ? detail : "unknown error"));
}

// Throws ImportError with the dlerror text when the symbol is absent. Otherwise it casts the
// address to the member's function pointer type.
template <typename F>
void Bind(void *handle, const QString &path, const char *name, F &target)
{
    void *symbol = dlsym(handle, name);
    if (!symbol)
        throw ImportError(LoadError(path, dlerror()));
    target = reinterpret_cast<F>(symbol);
}

std::unique_ptr<FbClient> BindAll(void *handle, const QString &path)
{
    auto client = std::make_unique<FbClient>();
    Bind(handle, path, "isc_attach_database", client->attach_database);
    Bind(handle, path, "isc_detach_database", client->detach_database);
    Bind(handle, path, "isc_start_transaction", client->start_transaction);
    Bind(handle, path, "isc_commit_transaction", client->commit_transaction);
    Bind(handle, path, "isc_rollback_transaction", client->rollback_transaction);
    Bind(handle, path, "isc_dsql_allocate_statement", client->dsql_allocate_statement);
    Bind(handle, path, "isc_dsql_prepare", client->dsql_prepare);
    Bind(handle, path, "isc_dsql_describe", client->dsql_describe);
    Bind(handle, path, "isc_dsql_execute", client->dsql_execute);
    Bind(handle, path, "isc_dsql_execute_immediate", client->dsql_execute_immediate);
    Bind(handle, path, "isc_dsql_fetch", client->dsql_fetch);
    Bind(handle, path, "isc_dsql_free_statement", client->dsql_free_statement);
    Bind(handle, path, "isc_open_blob2", client->open_blob2);
    Bind(handle, path, "isc_get_segment", client->get_segment);
    Bind(handle, path, "isc_close_blob", client->close_blob);
    // fb_interpret is optional and looked up without throwing. Only when it is absent does
    // isc_interprete become required, so one of the two is always set.
    client->interpret = reinterpret_cast<decltype(client->interpret)>(dlsym(handle, "fb_interpret"));
    if (!client->interpret)
        Bind(handle, path, "isc_interprete", client->interprete);
    return client;
}

std::unique_ptr<FbClient> Open(const QString &path)
{
    // RTLD_NOW resolves all the library's symbols at load, so a missing dependency fails here
    // rather than mid-import. RTLD_LOCAL keeps its symbols from resolving other libraries'
    // references.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw ImportError(LoadError(path, dlerror()));
    try {
        return BindAll(handle, path);
    } catch (...) {
        dlclose(handle);
        throw;
    }
}

} // namespace

const FbClient &FbClient::load(const QString &path)
{
    static QMutex mutex;
    // Heap-allocated and never freed, so the cache outlives static destruction. Loaded libraries
    // are never closed.
    static auto *loaded = new QHash<QString, const FbClient *>; // kept with the libraries
    // The mutex serialises concurrent loads so each distinct path string is opened once. Two
    // spellings of one file get separate clients.
    QMutexLocker lock(&mutex);
    if (const FbClient *client = loaded->value(path))
        return *client;
    // When Open throws nothing is cached, so a later call tries again.
    const FbClient *client = Open(path).release();
    loaded->insert(path, client);
    return *client;
}

QString FbClient::message(const ISC_STATUS *status) const
{
    QStringList lines;
    const ISC_STATUS *vector = status;
    auto *oldVector = const_cast<ISC_STATUS *>(status); // read, never written
    char buffer[1024];
    // Both functions advance the vector pointer, and the loop stops when one returns zero, giving
    // one line per message.
    while (interpret ? interpret(buffer, sizeof buffer, &vector) > 0 : interprete(buffer, &oldVector) > 0)
        lines << QString::fromUtf8(buffer);
    // Falls back to the numeric code in the second slot when no text could be produced.
    return lines.isEmpty() ? QStringLiteral("Unknown Firebird error %1").arg(status[1]) : lines.join(u'\n');
}

void FbClient::check(const ISC_STATUS *status) const
{
    // An error shows as 1 in the first slot followed by a nonzero code; anything else returns
    // quietly.
    if (status[0] == 1 && status[1] != 0)
        throw ImportError(message(status));
}

} // namespace tessaly::import
