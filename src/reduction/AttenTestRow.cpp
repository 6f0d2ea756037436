/*
 * Builds one comma-separated line of diagnostics from the grid as a reduction left it and appends
 * it to a file, or appends the column names that go above such lines. The row writer takes the
 * start time and temperature texts from the host, has the row built as a string and prints it
 * afterwards. Its work is split into r.step calls, so a failed open or a failed build stops the
 * print.
 */
#include "reduction/AttenTestRow.h"

#include <QStringList>
#include <optional>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"
#include "state/reduction/GridData.h"
#include "state/run/GridArrays.h"

namespace {

// The order must match the order in which AttenTestRow adds its fields: five general columns,
// twelve for gap indices 0 to 3 (Ref is index 0), the two ? columns for SensorLoss(1, 0), then
// blank names for ColloidLoss(1, 0) and the delay constant.
const char* const kHeader[] = {"Date",      "Time",       "Elapsed",   "Temp",      "Freq",      "Ref Magn",
                               "Ref Phase", "Ref SN",     "gap1 magn", "gap1 phase", "gap1 SN",   "gap2 Magn",
                               "gap2 Phase", "gap2 SN",   "gap3 magn", "gap3 ph",   "gap3 SN",   "? magn",
                               "? phase",   "  ",         "   ",       "   ",       "   "};

QString Field(float v) { return rt::Format(v, QStringLiteral("###.###")); }

}  // namespace

QString AttenTestHeader() {
  QStringList names;
  for (const char* n : kHeader) names << QString::fromUtf8(n);
  return names.join(',');
}

QString AttenTestRow(ReductionRun& r, const QDateTime& now, const QString& started, const QString& temperature) {
  QStringList fields;
  fields << rt::FormatDate(now, QStringLiteral("yy-mm-dd")) << rt::FormatDate(now, QStringLiteral("hh:mm:ss"));
  const QDateTime start = rt::ParseDate(started);
  fields << (start.isValid() ? rt::Format(double(rt::DateDiff(QStringLiteral("s"), start, now)), QStringLiteral("####0"))
                             : QString());
  fields << temperature;
  // After a simulation the frequency index may lie outside the grid.
  const int fn = r.grid.fn >= 1 && r.grid.fn <= r.grid.fnum ? r.grid.fn : 1;
  fields << rt::StrSng(Freq(fn));
  for (int g = 0; g <= 3; ++g) {
    // Three empty fields for an absent gap keep the later columns in place: with gnum = 1, indices
    // 2 and 3 give six empty fields and SensorLoss still lands in column 18.
    if (g > r.grid.gnum) {
      fields << QString() << QString() << QString();
      continue;
    }
    const GridPoint& p = SensorLevel(1, g);
    fields << Field(p.magnitude) << Field(p.phase) << Field(p.SN);
  }
  fields << Field(r.w.SensorLoss(1, 0).magnitude) << Field(r.w.SensorLoss(1, 0).phase);
  fields << Field(r.w.ColloidLoss(1, 0).magnitude) << Field(r.w.ColloidLoss(1, 0).phase);
  fields << rt::Format(IC(icx::SpVideoDelay), QStringLiteral("0.000E+00"));
  return fields.join(',');
}

void WriteAttenTestRow(ReductionRun& r) {
  bool on = false;
  r.step([&] { on = r.host.IsChecked(QStringLiteral("mnuTWriteAttenFile")); });
  // The flag also stays false when the check itself fails, so nothing is written then either.
  if (!on) return;
  r.step([] { gSubtask = kAttenTestFileName; });
  // Optional because the writer is made inside a step but must outlive it for the print and the
  // close.
  std::optional<rt::SeqWriter> file;
  // A file that cannot be opened is one failure: no row is attempted.
  if (!r.step([&] { file.emplace(paths::ProgramFile(kAttenTestFileName), rt::FileMode::Append); })) return;
  QString row;
  const bool built = r.step([&] {
    row = AttenTestRow(r, clk::Now(), r.host.ExperimentStartedText(),
                       r.host.TemperatureText());
  });
  // A row that could not be built whole is not written in part.
  if (built) r.step([&] { file->print(row); });
  // Reached also when the row was not built, so an opened file is closed either way.
  r.step([&] { file->close(); });
}

void AppendAttenTestHeader() {
  rt::SeqWriter file(paths::ProgramFile(kAttenTestFileName), rt::FileMode::Append);
  for (int i = 0; i < 3; ++i) file.print(QString());
  file.print(AttenTestHeader());
  file.close();
}
