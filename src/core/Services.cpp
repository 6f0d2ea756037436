#include "core/Services.h"

#include <cmath>

#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"
#include "platform/Shell.h"

std::array<QString, 51> gProcLog;

int WaitTicksIntervalMs(double ticks) { return int(rt::RoundHalfEven(ticks * 1000.0 / 18.0)); }

// Each wait keeps its own deadline: a wait started inside another (a handler that runs
// during the outer wait) can neither cut the outer one short nor stretch it.
void WaitTicks(double ticks) {
  if (!(ticks > 0)) return;
  clk::WaitMs(WaitTicksIntervalMs(ticks));
}

void SleepMs(long milliseconds) {
  if (milliseconds > 0) clk::SleepMs(milliseconds);
}

void WriteProcLog(const QString& text) {
  for (int i = 50; i >= 1; --i) gProcLog[size_t(i)] = gProcLog[size_t(i - 1)];
  gProcLog[0] = rt::FormatDate(clk::Now(), "Long Time") + "\t" + text;
  paths::EnsureFolder(paths::ProgramFolder());
  rt::SeqWriter out(paths::ProgramFile("ProcLog.txt"));
  for (const QString& entry : gProcLog) out.print(entry);
  out.close();
}

long OpenDocument(const QString& path) { return shell::Current().open(path); }

QString ShellResultText(long code) {
  switch (code) {
    case 2: return QStringLiteral("File not found");
    case 3: return QStringLiteral("Path not found");
    case 5: return QStringLiteral("Access denied");
    case 8: return QStringLiteral("Out of memory");
    case 11: return QStringLiteral("Invalid EXE file or error in EXE image");
    case 26: return QStringLiteral("A sharing violation occurred");
    case 27: return QStringLiteral("Incomplete or invalid file association");
    case 28: return QStringLiteral("DDE Time out");
    case 29: return QStringLiteral("DDE transaction failed");
    case 30: return QStringLiteral("DDE busy");
    case 31: return QStringLiteral("No association for file extension");
    case 32: return QStringLiteral("DLL not found");
    default: return code > 32 ? QString() : QStringLiteral("Unknown error");
  }
}

void ResetServicesState() { gProcLog.fill(QString()); }
