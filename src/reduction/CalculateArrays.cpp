/*
 * Runs one grid reduction, from the raw SensorLevel points to the window's loss arrays. It
 * refreshes the level and S/N bits, derives SensorLoss against channel 0, appends a velocity line
 * on request and then hands over to the branch for the measurement type. The order matters:
 * SensorLoss copies the status bits just refreshed, and the velocity line reads the finished
 * SensorLoss phases. Work goes through step, so a failing statement is reported and the following
 * ones still run. A branch that sets endedEarly skips the closing steps.
 */
#include "reduction/CalculateArrays.h"

#include <cmath>
#include <optional>

#include "core/ErrorReport.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"
#include "state/reduction/GridData.h"
#include "reduction/GridRows.h"
#include "reduction/ReductionBranches.h"
#include "state/reduction/ReductionParams.h"

// The order here is the column order of TypeCaption::enabled; moving a name without moving its
// column in the rows of kTypeCaptions would switch the wrong menu items.
const char* const kTypeViewItems[13] = {
    "mnuVColloidLoss",     "mnuVResidualLoss",  "mnuVTransducerLoss", "mnuVAttenuation", "mnuVRelativeDynamicMobility",
    "mnuVSensorLevelPhase", "mnuVSensorPhase",  "mnuVColloidPhase",   "mnuVResidualPhase", "mnuVTransducerPhase",
    "mnuVVelocity",        "mnuVTimeofFlight",  "mnuVDynMobPhase"};

// Must be called while an exception is being handled, as in the catch of step: the bare throw
// raises that same exception again inside Step. With none in progress it would terminate the
// program.
void ReductionRun::reportFailure() const {
  Step(kGridWindowName, QStringLiteral("CalculateArrays"), [] { throw; });
}

namespace {

constexpr int kWaitTicks = 18;  // one second

// A single-precision result that overflowed is a failure of its statement.
float Finite(float v) {
  // Only infinity raises; a NaN passes through unchanged.
  if (std::isinf(v)) rt::Raise(rt::ErrOverflow);
  return v;
}

// Sets or clears the one bit and keeps the others, so a point that now meets its limit loses an
// earlier mark.
int16_t WithBit(int16_t word, int16_t bit, bool on) { return int16_t(on ? (word | bit) : (word & ~bit)); }

// One row per measurement type. A type without a row leaves the caption and the View items as they
// were.
struct TypeCaption {
  int32_t param;
  const char* caption;
  bool enabled[13];  // kTypeViewItems, in order
};

const TypeCaption kTypeCaptions[] = {
    {GridParam::Attenuation, "Attenuation Measurement", {1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0}},
    {GridParam::Conductivity, "Conductivity measurement", {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}},
    {GridParam::CVI, "CVI measurement", {1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
    {GridParam::Impedance, "Impedance measurement", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

void ShowMeasurementType(ReductionRun& r) {
  for (const TypeCaption& t : kTypeCaptions) {
    if (t.param != r.grid.param) continue;
    r.step([&] { r.host.SetCaption(QStringLiteral("lblParam"), QString::fromUtf8(t.caption)); });
    for (int i = 0; i < 13; ++i)
      r.step([&] { r.host.SetEnabled(QString::fromUtf8(kTypeViewItems[i]), t.enabled[i]); });
  }
  // Outside the loop, so a type without a table row gets this item enabled too.
  r.step([&] { r.host.SetEnabled(QStringLiteral("mnuTCalculateArrays"), true); });
}

// Low level and low S/N bits of the measured gaps; the reference channel keeps its status.
void UpdatePointStatus(ReductionRun& r) {
  r.step([&] { r.host.ShowStatus(QStringLiteral("Updating SensorLevel()status")); });
  r.step([&] { r.host.WaitTicks(kWaitTicks); });
  const int fnum = r.grid.fnum, gnum = r.grid.gnum;
  const float* minLevel = ListItem(DataReductionParams, 5);
  const float* minSN = ListItem(DataReductionParams, 4);
  // Conditions of the quick path: both limits and the full row of each frequency are checked
  // before a point is touched, so the path is taken for the whole grid or not at all.
  bool rows = gnum >= 1 && minLevel && minSN;
  for (int f = 1; f <= fnum && rows; ++f) rows = GridRow(SensorLevel, f, gnum) != nullptr;
  if (rows) {
    // Every point and limit there: no statement can fail, and the order of the points is
    // not seen.
    for (int f = 1; f <= fnum; ++f) {
      GridPoint* points = GridRow(SensorLevel, f, gnum);
      for (int g = 1; g <= gnum; ++g) {
        GridPoint& p = points[g];
        // Strictly below: with a limit of 5, a magnitude of 4.9 sets the bit and 5.0 clears it.
        p.status = WithBit(p.status, GridStatus::LoSignal, p.magnitude < *minLevel);
        p.status = WithBit(p.status, GridStatus::LoSN, p.SN < *minSN);
      }
    }
    return;
  }
  // Here each bit of each point has its own step, so an absent element or limit costs that one
  // statement and the failures are reported gap by gap.
  for (int g = 1; g <= gnum; ++g) {
    for (int f = 1; f <= fnum; ++f) {
      r.step([&] {
        GridPoint& p = SensorLevel(f, g);
        p.status = WithBit(p.status, GridStatus::LoSignal, p.magnitude < DataReductionParams(5));
      });
      r.step([&] {
        GridPoint& p = SensorLevel(f, g);
        p.status = WithBit(p.status, GridStatus::LoSN, p.SN < DataReductionParams(4));
      });
    }
  }
}

// The sensor loss of point (f, g) from its raw point: four statements, each failing alone.
void SensorLossStatements(ReductionRun& r, int f, int g) {
  r.step([&] {
    // Channel 0 is the reference: a reference of 50 and a point of 60 give 50 - 60 + 40 = 30. Each
    // operation is checked, so an overflow raises before the store.
    const float loss = Finite(Finite(SensorLevel(f, 0).magnitude - SensorLevel(f, g).magnitude) + 40.0f);
    r.w.SensorLoss(f, g).magnitude = loss;
  });
  r.step([&] {
    float phase = Finite(SensorLevel(f, g).phase - SensorLevel(f, 0).phase);
    // One fold is enough for phases within 0..360: 10 against a reference of 350 gives -340,
    // stored as 20.
    if (phase > 360) phase -= 360;
    if (phase < 0) phase += 360;
    r.w.SensorLoss(f, g).phase = phase;
  });
  r.step([&] {
    const GridPoint& p = SensorLevel(f, g);
    GridPoint& loss = r.w.SensorLoss(f, g);
    loss.SN = p.SN;
    loss.status = p.status;
    loss.flags = p.flags;
  });
  // Must follow the status copy, which would overwrite this bit. The magnitude is read back from
  // the array, so after a failed first statement the test uses what the array holds.
  r.step([&] {
    GridPoint& loss = r.w.SensorLoss(f, g);
    loss.status = WithBit(loss.status, GridStatus::HiSensorLoss, loss.magnitude > DataReductionParams(6));
  });
}

void ComputeSensorLoss(ReductionRun& r) {
  const int fnum = r.grid.fnum, gnum = r.grid.gnum;
  // Both arrays get a gap 0 that the loops below leave alone; branches such as CVI put their
  // per-frequency results there.
  r.step([&] { r.w.SensorLoss.redim(1, fnum, 0, gnum); });
  r.step([&] { r.w.ColloidLoss.redim(1, fnum, 0, gnum); });
  r.step([&] { r.host.ShowStatus(QStringLiteral("Calculating SensorLoss()")); });
  r.step([&] { r.host.WaitTicks(kWaitTicks); });
  r.step([] { gSubtask = QStringLiteral("Calculate SensorLoss"); });
  const float* maxLoss = ListItem(DataReductionParams, 6);
  for (int f = 1; f <= fnum; ++f) {
    const GridPoint* raw = GridRow(SensorLevel, f, gnum);
    GridPoint* losses = GridRow(r.w.SensorLoss, f, gnum);
    // Without a row or the limit, the whole frequency goes statement by statement, so what can
    // still be computed is stored and the rest is reported.
    if (!raw || !losses || !maxLoss) {
      for (int g = 1; g <= gnum; ++g) SensorLossStatements(r, f, g);
      continue;
    }
    // The rows and the limit are there: only an overflow can fail, and that point takes
    // its statements.
    for (int g = 1; g <= gnum; ++g) {
      const GridPoint& p = raw[g];
      const float difference = raw[0].magnitude - p.magnitude;
      const float loss = difference + 40.0f;
      float phase = p.phase - raw[0].phase;
      // Tested before the folds and before any store, so SensorLossStatements meets the point
      // untouched and reports exactly the statement that overflows.
      if (std::isinf(difference) || std::isinf(loss) || std::isinf(phase)) {
        SensorLossStatements(r, f, g);
        continue;
      }
      if (phase > 360) phase -= 360;
      if (phase < 0) phase += 360;
      GridPoint& out = losses[g];
      out.magnitude = loss;
      out.phase = phase;
      out.SN = p.SN;
      // Copy and limit test in one write, with the same strict comparison as the statement path,
      // so both paths mark the same points.
      out.status = WithBit(p.status, GridStatus::HiSensorLoss, loss > *maxLoss);
      out.flags = p.flags;
    }
  }
}

// One line a reduction, no header: date, temperature, then the gap-1 phase of every
// frequency, each followed by a comma.
void WriteVelocityLine(ReductionRun& r) {
  // Stays false if the menu item cannot be read, and then no line is written.
  bool wanted = false;
  r.step([&] { wanted = r.host.IsChecked(QStringLiteral("mnuTWriteVelocityFile")); });
  if (!wanted) return;
  r.step([] { gSubtask = QStringLiteral("velocity.csv"); });
  // Optional because the file is opened inside a step, while the writer has to outlive that
  // statement.
  std::optional<rt::SeqWriter> file;
  // A file that cannot be opened is one failure: nothing of the line is attempted.
  if (!r.step([&] { file.emplace(paths::ProgramFile(QStringLiteral("velocity.csv")), rt::FileMode::Append); }))
    return;
  // The line is built in memory and printed by one call; a piece that fails is left out together
  // with its comma.
  QString line;
  r.step([&] { line = r.host.MeasurementDateText() + ","; });
  r.step([&] { line += r.host.TemperatureText() + ","; });
  for (int f = 1; f <= r.grid.fnum; ++f)
    r.step([&] { line += rt::Format(r.w.SensorLoss(f, 1).phase, QStringLiteral("###.000")) + ","; });
  r.step([&] { file->print(line); });
  r.step([&] { file->close(); });
}

// The conductivity, impedance and CVI reductions set gSubtask themselves on entry, so only
// attenuation has it set here. An unknown type does nothing and still reaches Close.
void Branch(ReductionRun& r) {
  switch (r.grid.param) {
    case GridParam::Attenuation:
      r.step([] { gSubtask = QStringLiteral("Attenuation"); });
      ReduceAttenuation(r);
      break;
    case GridParam::Conductivity: ReduceConductivity(r); break;
    case GridParam::CVI: ReduceCvi(r); break;
    case GridParam::Impedance: ReduceImpedance(r); break;
    default: break;
  }
}

// Not reached after an early end, so in that case the fixed-gap box is not unticked here.
void Close(ReductionRun& r) {
  bool graphs = false;
  r.step([&] { graphs = r.host.IsChecked(QStringLiteral("mnuTGraphWhenDone")); });
  if (graphs) {
    // PassNo is still 0 here for a branch that makes no passes.
    r.step([&] { r.host.ShowStatus("Constructing Graphs after Pass " + rt::StrInt(r.PassNo)); });
    r.step([&] { r.host.PlotArrays(); });
  }
  r.step([&] { r.host.ShowStatus(QStringLiteral("Finished Calculating Arrays")); });
  r.step([&] { r.host.SetEnabled(QStringLiteral("FraLossResidual"), true); });
  // A fixed-gap calibration runs in at most one complete reduction per ticking.
  r.step([&] { r.host.SetChecked(QStringLiteral("chkCalAcousticFixedGap"), false); });
}

}  // namespace

void CalculateArrays(const GridRecord& grid, GridWindowArrays& w, ReductionHost& host) {
  // A new run for each call, so PassNo, endedEarly and the losses do not carry over from the
  // previous grid. The arrays and the host stay the caller's.
  ReductionRun r{grid, w, host};
  r.step([] { gSubtask = QStringLiteral("Beginning of routine"); });
  r.step([&] { host.ShowStatus(QStringLiteral("Calculating Arrays")); });
  ShowMeasurementType(r);
  UpdatePointStatus(r);
  ComputeSensorLoss(r);
  WriteVelocityLine(r);
  Branch(r);
  if (r.endedEarly) return;
  Close(r);
}

QString MeasurementTypeCaption(int32_t param) {
  for (const TypeCaption& t : kTypeCaptions)
    if (t.param == param) return QString::fromUtf8(t.caption);
  return {};
}
