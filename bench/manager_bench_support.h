#pragma once

#include "manager_window.h"

#include <QString>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace tessaly::bench {

// A database made once by script in the system's temporary folder and kept
// for later runs (it takes a while to make).
QString CachedDatabase(const QString &name, const QString &script);
// A manager window as the plug-in opens it, shown with its connect panel.
TfSQL3Window *OpenWindow();
// A manager window connected to path, as the user connects it.
TfSQL3Window *ConnectedWindow(const QString &path);
void Connect(TfSQL3Window *window, const QString &path);
double MillisecondsOf(const std::function<void()> &work);
double Median(std::vector<double> values);
// Resident memory of the process in MB.
double ResidentMB();
// Prints the result line; answers the exit status.
int Report(const char *name, double ours, double baseline, double limit, const char *what);
// Every column of every row of a statement read as text.
size_t ReadAll(sqlite3_stmt *statement);

} // namespace tessaly::bench
