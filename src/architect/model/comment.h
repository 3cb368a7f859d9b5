#pragma once

#include "model_constants.h"

#include <QString>

#include <cstdint>

namespace tessaly {

// Font of a comment note. Colours are platform colour codes: 0x00BBGGRR for a
// plain colour, 0xFF0000nn for system colour nn.
struct Tcomment_font {
    QString face = QStringLiteral("Sans Serif");
    int32_t size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint32_t colour = 0;

    friend bool operator==(const Tcomment_font &, const Tcomment_font &) = default;
};

// A free text note on the canvas; it takes part in no SQL.
struct Tcomment {
    enum Alignment : int32_t { kLeft = 0, kRight = 1, kCentre = 2 };
    enum Frame : int32_t { kNoFrame = 0, kSingleFrame = 1 };

    QString text = QString::fromLatin1(kNewCommentText); // lines end in CR LF
    Tcomment_font font;
    uint32_t background = kInfoBackgroundColour;
    int32_t alignment = kLeft;
    int32_t frame = kSingleFrame;
    int32_t left = 0;
    int32_t top = 0;
};

} // namespace tessaly
