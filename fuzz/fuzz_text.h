#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// Fuzz input as text: the bytes read as UTF-8, broken sequences included.
inline QString FuzzText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}
