#pragma once
// The two logs every hardware window appends to, in the print form: the start-up log
// "zqStart.log" and the signal-processor error log "zqError.log", both in the program folder.
// Each line is one open, print and close, so no log stays open between lines.
#include <QString>

// One line of the start-up log (its header is the start-up's).
void AppendStartLogLine(const QString& line);
// One line of the error log: the date and time, the next print zone, then `text`.
void AppendErrorLogLine(const QString& text);
