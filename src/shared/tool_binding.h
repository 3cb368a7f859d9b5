#pragma once

#include "contracts/suite_contract.h"
#include "platform/module_library.h"

#include <QString>

class QPixmap;

namespace tessaly {

// A tool plug-in as the launcher holds it once bound.
struct BoundTool {
    ModuleHandle module = 0;
    suite::WindowFunction openWindow = nullptr;
    int32_t toolCode = 0;
    QString caption;
    QString hint;
    QPixmap *picture = nullptr; // owned by the binder until ReleaseTool

    bool available() const { return openWindow != nullptr; }
};

// Loads folder/fileName and binds its exports: without the window export the
// tool is unavailable (and its library is not kept); without the ident export
// it has no texts, no picture and tool code 0.
BoundTool BindTool(const QString &folder, const QString &fileName);
// Frees the picture and the library.
void ReleaseTool(BoundTool &tool);

} // namespace tessaly
