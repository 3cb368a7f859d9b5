#pragma once

#include <QString>
#include <functional>

namespace tessaly {

// Where a launcher finds its plug-ins, keeps its settings and help page, and
// how it ends the program; the program fills it from its own location, tests
// from temporary folders.
struct LauncherConfig {
    QString folder;
    QString settingsPath;
    QString helpPath;
    // Ends the message loop (the close of the bar, no tool available).
    std::function<void()> quit;
};

// The configuration of the running program: plug-ins and help page beside it,
// settings beside it or in the user's configuration folder.
LauncherConfig ProgramConfig();

} // namespace tessaly
