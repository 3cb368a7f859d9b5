#pragma once

#include "platform/prompt_service.h"

#include <QString>

namespace tessaly::test {

// The scripted prompt service installed for the whole test run.
ScriptedPromptService &ScriptedPrompts();
// The build's output folder holding the program and its plug-ins.
QString BinDir();
// Runs the event loop until queued events are delivered.
void ProcessEvents();

} // namespace tessaly::test
