/*
 * Loads a tool plug-in library and reads its exports into a BoundTool; ReleaseTool undoes the
 * binding, deleting the picture the ident call handed over and freeing the library.
 */
#include "tool_binding.h"

#include <QPixmap>
#include <array>

namespace tessaly {

BoundTool BindTool(const QString &folder, const QString &fileName)
{
    BoundTool tool;
    QString path = folder + u'/' + fileName;
    // A loop, because one pass turns "///" into "//": "a///b" becomes "a//b", then "a/b".
    while (path.contains(QStringLiteral("//")))
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
    tool.module = LoadModule(path);
    tool.openWindow = reinterpret_cast<suite::WindowFunction>(ModuleExport(tool.module, suite::kWindowExport));
    if (!tool.openWindow) {
        FreeModule(tool.module);
        tool.module = 0;
        return tool;
    }
    const auto ident = reinterpret_cast<suite::IdentFunction>(ModuleExport(tool.module, suite::kIdentExport));
    if (!ident)
        return tool;
    std::array<char, suite::kIdentTextSize> caption{};
    std::array<char, suite::kIdentTextSize> hint{};
    intptr_t picture = 0;
    tool.toolCode = ident(caption.data(), hint.data(), &picture);
    // Forces termination even when the plug-in filled the whole buffer.
    caption.back() = '\0';
    hint.back() = '\0';
    tool.caption = QString::fromUtf8(caption.data());
    tool.hint = QString::fromUtf8(hint.data());
    tool.picture = reinterpret_cast<QPixmap *>(picture);
    return tool;
}

void ReleaseTool(BoundTool &tool)
{
    delete tool.picture;
    FreeModule(tool.module);
    // After the reset, available() answers false.
    tool = BoundTool{};
}

} // namespace tessaly
