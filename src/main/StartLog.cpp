/*
 * Writes the start-up log: WriteStartLogHeader begins it anew at each start, and AppendStartLog
 * adds the notes that follow.
 */
#include "main/StartLog.h"

#include "core/LogFiles.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"

QString StartLogPath() { return paths::ProgramFile("zqStart.log"); }

void WriteStartLogHeader() {
  paths::EnsureFolder(paths::ProgramFolder());
  // Read once, so that the date and the time printed below belong to the same moment.
  const QDateTime now = clk::Now();
  rt::SeqWriter log(StartLogPath());
  log.print("Corvath Startup Log File");
  log.print(rt::PrintLine()
                .item(rt::FormatDate(now, "dddd, mmm d yyyy"))
                .zone()
                .item(rt::FormatDate(now, "hh:mm:ss AMPM"))
                .text());
  log.print("Ostrel  Serial No ");
  log.close();
}

void AppendStartLog(const QString& line) { AppendStartLogLine(line); }
