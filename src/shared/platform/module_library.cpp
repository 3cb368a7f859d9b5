#include "platform/module_library.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <dlfcn.h>

namespace tessaly {

ModuleHandle LoadModule(const QString &path, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("File not found: %1").arg(path);
        return 0;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    void *module = dlopen(QFile::encodeName(absolute).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module && error)
        *error = QString::fromLocal8Bit(dlerror());
    return reinterpret_cast<ModuleHandle>(module);
}

void *ModuleExport(ModuleHandle module, const char *name)
{
    if (!module)
        return nullptr;
    return dlsym(reinterpret_cast<void *>(module), name);
}

void FreeModule(ModuleHandle module)
{
    if (!module)
        return;
    // Queued events the module created carry its code (their destructors):
    // deliver them while that code is still loaded.
    if (QCoreApplication::instance()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    dlclose(reinterpret_cast<void *>(module));
}

QString ThisModulePath()
{
    Dl_info info{};
    // Modules are loaded by absolute path; the program itself may be reported
    // by the name it was started with, so it is asked for in /proc instead.
    if (dladdr(reinterpret_cast<void *>(&ThisModulePath), &info) && info.dli_fname && info.dli_fname[0] == '/') {
        const QString path = QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
        if (!path.isEmpty())
            return path;
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString ThisModuleFolder()
{
    return QFileInfo(ThisModulePath()).absolutePath();
}

} // namespace tessaly
