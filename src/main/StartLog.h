#pragma once
// The start-up log "zqStart.log" in the program folder, in the print form.
#include <QString>

// Rewrites the log with its three header lines (title, date and time, serial-number label).
void WriteStartLogHeader();
// Appends one line: the log is opened, written and closed for every note.
void AppendStartLog(const QString& line);
QString StartLogPath();
