#pragma once
// TfInputValue: the small prompt that asks for the target table name.
#include <QString>

class QWidget;

namespace tessaly::import {

// Shows the prompt with caption as title, prompt above the edit and value in
// it. "OK" closes only when the text is non-blank; then value becomes the
// text exactly as typed and the result is true. Cancel leaves value as it was.
bool AskValue(QWidget *owner, const QString &caption, const QString &prompt, QString &value);

} // namespace tessaly::import
