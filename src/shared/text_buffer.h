#pragma once

#include <QString>

namespace tessaly {

// Copies text as zero-terminated UTF-8 into a caller-owned buffer of size
// bytes, cut at a character boundary so the result stays valid text.
void CopyToBuffer(const QString &text, char *buffer, int size);
// Appends text to the zero-terminated contents of buffer the same way,
// never letting it grow beyond size - 1 bytes; false when something was cut.
bool AppendToBuffer(const QString &text, char *buffer, int size);

} // namespace tessaly
