#include "core/LogFiles.h"

#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"

void AppendStartLogLine(const QString& line) {
  rt::SeqWriter log(paths::ProgramFile("zqStart.log"), rt::FileMode::Append);
  log.print(line);
  log.close();
}

void AppendErrorLogLine(const QString& text) {
  rt::SeqWriter log(paths::ProgramFile("zqError.log"), rt::FileMode::Append);
  log.print(rt::PrintLine().item(clk::Now()).zone().item(text).text());
  log.close();
}
