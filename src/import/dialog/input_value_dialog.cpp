// Placeholder body: the prompt lands with the import dialog.
#include "input_value_dialog.h"

namespace tessaly::import {

bool AskValue(QWidget *, const QString &, const QString &, QString &) { return false; }

} // namespace tessaly::import
