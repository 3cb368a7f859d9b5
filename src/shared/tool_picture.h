#pragma once

#include "icon_set.h"

#include <QString>
#include <cstdint>

class QPixmap;

namespace tessaly {

// The icon of the tool with this code, at any size.
IconRecipe ToolRecipe(int32_t toolCode);

// A new 16 x 16 picture of the tool with this code; the caller owns it.
QPixmap *NewToolPicture(int32_t toolCode);

// What a tool plug-in tells the launcher about itself.
struct ToolIdentity {
    QString caption;
    QString hint;
    int32_t toolCode;
};

// The ident export's answer: caption and hint into the launcher's buffers, a
// new picture handed over, the tool code returned.
int32_t AnswerIdent(const ToolIdentity &tool, char *caption, char *hint, intptr_t *picture);

} // namespace tessaly
