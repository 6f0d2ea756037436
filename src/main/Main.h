#pragma once
#include <QString>

// The entry routine: the start-up window unless the command line is exactly ":", one
// turn of the event loop, then the main window, whose load runs the start-up.
void Main(const QString& commandLine);
bool ShowsStartupWindow(const QString& commandLine);
