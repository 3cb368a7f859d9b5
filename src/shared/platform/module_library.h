#pragma once

#include <QString>
#include <cstdint>

namespace tessaly {

// A loaded shared library as the suite passes it around: a pointer-sized
// handle, 0 for none. The one who loads a module frees it.
using ModuleHandle = intptr_t;

// Loads the library at path; 0 when the file is missing or not a library
// (the reason goes to *error when given).
ModuleHandle LoadModule(const QString &path, QString *error = nullptr);
// The address of an exported symbol, or nullptr.
void *ModuleExport(ModuleHandle module, const char *name);
void FreeModule(ModuleHandle module);

// The file of the module (program or plug-in) that holds this code: each
// module compiles the shared code in, so each gets its own path.
QString ThisModulePath();
// The folder of that module, without a trailing separator.
QString ThisModuleFolder();

} // namespace tessaly
