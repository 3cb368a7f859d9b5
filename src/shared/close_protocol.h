#pragma once

namespace tessaly {

// The launcher's close query: every tool main window is asked to close; the
// launcher may close only when none of them answered.
bool LauncherMayClose();

// A manager window may close unless some table designer is rebuilding a table.
bool ManagerMayClose();

} // namespace tessaly
