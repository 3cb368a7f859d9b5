#pragma once
// Rows with bound values over the manager's import callback (kRunRows).
#include "contracts/suite_contract.h"
#include "import_run.h"

namespace tessaly::import {

// The row sender over callback, or an empty one when the manager takes rows
// only as SQL text.
RowSender RowsOverCallback(suite::ImportCallback callback, intptr_t context);

} // namespace tessaly::import
