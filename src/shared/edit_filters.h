#pragma once

class QLineEdit;
class QString;
class QWidget;

namespace tessaly {

// Lets only the characters of names (letters A-Z, digits, "_") be typed into
// edit; editing keys and shortcuts pass. Used by the boxes that take field,
// table and view names.
void InstallNameKeyFilter(QWidget *edit);

// Enter (also on the keypad, without other modifiers) in control moves the
// focus on as Tab does, as in the designer's and dialogs' entry boxes.
void InstallMoveOnEnter(QWidget *control);

// Limits edit to maxLength UTF-16 units, never keeping half of a character
// that did not fit.
void LimitText(QLineEdit *edit, int maxLength);

// Puts text read from a file or a database into edit whole: a typing limit
// shorter than the text grows to fit it, so nothing is cut and an unchanged
// box gives back what was read.
void ShowWhole(QLineEdit *edit, const QString &text);

} // namespace tessaly
