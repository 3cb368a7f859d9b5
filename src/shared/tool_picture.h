#pragma once

#include <cstdint>

class QPixmap;

namespace tessaly {

// A new 16 x 16 picture of the tool with this code; the caller owns it.
QPixmap *NewToolPicture(int32_t toolCode);

} // namespace tessaly
