#include "tool_picture.h"

#include "contracts/suite_contract.h"
#include "text_buffer.h"

#include <QPixmap>

namespace tessaly {

IconRecipe ToolRecipe(int32_t toolCode)
{
    // The manager holds a database; the architect draws a model of linked tables.
    return {QString::fromLatin1(toolCode == suite::kToolArchitect ? "code-class" : "application-x-sqlite3")};
}

QPixmap *NewToolPicture(int32_t toolCode)
{
    return new QPixmap(IconPicture(ToolRecipe(toolCode), 16));
}

int32_t AnswerIdent(const ToolIdentity &tool, char *caption, char *hint, intptr_t *picture)
{
    CopyToBuffer(tool.caption, caption, suite::kIdentTextSize);
    CopyToBuffer(tool.hint, hint, suite::kIdentTextSize);
    if (picture)
        *picture = reinterpret_cast<intptr_t>(NewToolPicture(tool.toolCode));
    return tool.toolCode;
}

} // namespace tessaly
