/*
 * Builds the lines of the test file and appends them. A row is made in stages: AppendCviTestRow
 * collects the texts and numbers of the windows, CviTestRow turns them and the reduction's
 * matrices into strings, and the joined line goes to the file. Items carry no keys, so the
 * position in the list alone ties a value to its column name.
 */
#include "reduction/CviTestFile.h"

#include <QFileInfo>
#include <optional>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"
#include "state/reduction/GridData.h"

// The order must match CviTestRow item by item: a name added or moved needs the same change there.
// The names are joined without quoting, so none may hold a comma.
QStringList CviTestColumns() {
  return {"Date",        "Time",        "Elapsed",     "Temp",      "Ref Level", "R Q/B level", "R B/C Level",
          "CVI Level",   "R Q/B loss",  "R B/C Loss",  "CVI Loss",  "TLoss",     "Cvi",         "Ref Phase",
          "R Q/B phase", "R B/C Phase", "CVI ph",      "TLoss ph",  "?? ph",     "Ref SN",      "Rfl1 SN",
          "Rfl2 SN",     "CVI SN",      "ECAP",        "DPR",       "Vid del",   "Cvi Att#"};
}

QString CviTestHeader() { return CviTestColumns().join(u','); }

namespace {

enum class Field { Magnitude, Phase, SN };

// A field of point (1, g) formatted "###.###"; empty when the matrix has no such point.
QString At(const Array2D<GridPoint>& a, int g, Field field) {
  if (!a.contains(1, g)) return {};
  const GridPoint& p = a(1, g);
  const float v = field == Field::Magnitude ? p.magnitude : field == Field::Phase ? p.phase : p.SN;
  return rt::Format(v, QStringLiteral("###.###"));
}

QString Elapsed(const QString& started, const QDateTime& now) {
  // Whole seconds between the two times: a start 90 s before now gives "90". Text that does not
  // parse as a date gives an empty item instead of a wrong number.
  const QDateTime from = rt::ParseDate(started.trimmed());
  if (!from.isValid()) return {};
  return rt::Format(double(rt::DateDiff(QStringLiteral("s"), from, now)), QStringLiteral("####0"));
}

}  // namespace

QStringList CviTestRow(const CviTestRowInputs& in, const GridWindowArrays& w) {
  // The levels come from a matrix outside w, so the row depends on more than its arguments.
  const Array2D<GridPoint>& level = SensorLevel;
  const Array2D<GridPoint>& loss = w.SensorLoss;
  const Array2D<GridPoint>& colloid = w.ColloidLoss;
  using F = Field;
  // Gap 0 comes first among the levels but last among the losses, where it fills the TLoss
  // columns; of the SN items only the one for gap 0 is taken from the levels.
  return {rt::FormatDate(in.now, QStringLiteral("yy-mm-dd")),
          rt::FormatDate(in.now, QStringLiteral("hh:mm:ss")),
          Elapsed(in.experimentStarted, in.now),
          in.temperature,
          At(level, 0, F::Magnitude),
          At(level, 1, F::Magnitude),
          At(level, 2, F::Magnitude),
          At(level, 3, F::Magnitude),
          At(loss, 1, F::Magnitude),
          At(loss, 2, F::Magnitude),
          At(loss, 3, F::Magnitude),
          At(loss, 0, F::Magnitude),
          At(colloid, 0, F::Magnitude),
          At(level, 0, F::Phase),
          At(loss, 1, F::Phase),
          At(loss, 2, F::Phase),
          At(loss, 3, F::Phase),
          At(loss, 0, F::Phase),
          At(colloid, 0, F::Phase),
          At(level, 0, F::SN),
          At(loss, 1, F::SN),
          At(loss, 2, F::SN),
          At(loss, 3, F::SN),
          rt::Format(in.last.ExpectedPhaseChange, QStringLiteral("###.00")),
          rt::Format(in.last.DeltaPhaseAtReflection, QStringLiteral("###.00")),
          rt::Format(in.videoDelay, QStringLiteral("0.000E+00")),
          in.attenuator};
}

void AppendCviTestRow(ReductionRun& r, const CviLastFrequency& last) {
  r.step([] { gSubtask = kCviTestFileName; });
  CviTestRowInputs in;
  r.step([&] {
    in.now = clk::Now();
    in.experimentStarted = r.host.ExperimentStartedText();
    in.temperature = r.host.TemperatureText();
    in.attenuator = r.host.SignalProcessorText(QStringLiteral("cmbData"), 3);
    in.last = last;
    in.videoDelay = IC(icx::SpVideoDelay);
  });
  QString line;
  // The line is complete before the file is opened, so a row that fails to build adds nothing to
  // the file.
  if (!r.step([&] { line = CviTestRow(in, r.w).join(u','); })) return;
  r.step([&] {
    rt::SeqWriter file(paths::ProgramFile(kCviTestFileName), rt::FileMode::Append);
    file.print(line);
    file.close();
  });
}

void WriteCviTestPreamble() {
  gSubtask = kCviTestFileName;
  QStringList lines = {"", "", ""};
  const QString config = paths::DataFile(kElectronicsConfigFileName);
  const bool configFound = QFileInfo(config).isFile();
  if (configFound) {
    rt::SeqReader in(config);
    while (!in.eof()) lines << in.lineInput();
  }
  lines << "" << CviTestHeader();
  // Opened after the description has been read, so a failure in reading it leaves the test file
  // untouched.
  rt::SeqWriter file(paths::ProgramFile(kCviTestFileName), rt::FileMode::Append);
  for (const QString& l : lines) file.print(l);
  file.close();
  // The section has its header all the same; the operator learns what it lacks.
  if (!configFound) rt::Raise(rt::ErrFileNotFound, "File not found: " + config);
}
