#pragma once

class QWidget;

namespace tessaly {

struct Tcomment;

// The comment dialog: text, font, background, alignment and frame of a note.
// Writes into the comment only on OK.
bool EditComment(QWidget *owner, Tcomment &comment);

} // namespace tessaly
