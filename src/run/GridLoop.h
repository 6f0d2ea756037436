#pragma once
// The grid loop: measures the grid in ThisGrid point by point into SensorLevel (gap moves
// for attenuation grids, point masks, Run-menu breaks, Stop), reduces it and copies one
// result per frequency into the column m.CurrentGrid of m.GridResults. The rules it
// decides by are plain functions; the grid window lends the loop its controls through
// GridLoopWindow, so this folder never needs the window's.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/Array.h"
#include "state/reduction/GridData.h"
#include "reduction/GridWindowArrays.h"

namespace run {

// ---- Rules ----

// The multiplexer code (MuxCode) of a point: Reference at gap index 0 (and for type 0),
// otherwise by type; a CVI grid whose icx::ElectroAcousticGap is 0 takes its first two gaps
// on CviShortGap, the others on CVP with "meas cvp" ticked, else CVI.
int16_t GridMuxCode(int32_t param, int gapIndex, float electroacousticGapM, bool useCvp);
// The smallest k from 0 with 100 x 2^k at least `count`, at most 15.
int PulseCountCode(int32_t count);
// Index (1..) of the frequency nearest 10 MHz; the lower index on equal distance.
int TimeOfFlightFrequencyIndex(const rt::Array<float>& freqMhz);
// The first gap index from 1 at which some frequency's mask (flags bits 0-3) reaches
// `runLevel`; `gnum` when none does.
int FirstMeasuredGap(const Array2D<GridPoint>& sensorLevel, int fnum, int gnum, int runLevel);
// A break check of `level` (1 point, 2 gap, 3 grid) acts only while "&Continue" is enabled
// and RunMode is at most the level.
bool BreakCheckActs(int level, int16_t runMode, bool continueEnabled);
// Its wait goes on while "&Continue" stays enabled, RunMode is below 1 and no Stop came.
bool BreakWaitGoesOn(int16_t runMode, bool continueEnabled, bool stopRequested);
// The status text of panel 1 for a grid type; empty for a type without one.
QString GridTypeStatusText(int32_t param, bool streamingCurrent);

// ---- The loop ----

// What the loop reaches of the grid window.
class GridLoopWindow {
 public:
  virtual ~GridLoopWindow() = default;
  // picStatusBar: cleared, then one line.
  virtual void PrintStatus(const QString& text) = 0;
  // The grid in ThisGrid is about to be measured: the window stops showing the one before.
  virtual void GridStarting() {}
  // Point (f, g) of ThisGrid was just measured into SensorLevel, in the loop's order.
  virtual void PointMeasured(int f, int g) { (void)f, (void)g; }
  // ListFreq and cmbGap refilled, and their selected entries.
  virtual void FillFrequencyList(const QStringList& entries) = 0;
  virtual void SelectFrequency(int listIndex) = 0;
  virtual void FillGapBox(const QStringList& entries) = 0;
  virtual void SelectGap(int listIndex) = 0;
  virtual void SetTimeOfFlightCaption(const QString& caption) = 0;  // lblTOF_f
  // cmdStart: "Wait!" in italic while busy, else "Start" upright.
  virtual void SetStartBusy(bool busy) = 0;
  virtual GridWindowArrays& Arrays() = 0;
  // The sample's given sound speed, m/s.
  virtual float GivenSoundSpeed() const = 0;
  // CalculateArrays on the grid in ThisGrid.
  virtual void Reduce() = 0;
  // A reduction of the window's arrays is under way (it lets events in while it waits).
  virtual bool Reducing() const { return false; }
};

enum class GridOutcome {
  Reduced,      // measured and reduced; its column holds the new results
  Stopped,      // Stop: not reduced, its column untouched
  NotMeasured,  // nothing measured; its column marked not measured (0x001)
  NotReduced,   // measured, but its type has no reduction; column marked not computed (0x100)
  Refused,      // a grid loop was already running, or the experiment loop runs and did not press
};

// Part of the frequency results' column `grid` (1..21) set to `status` alone.
void MarkGridResults(int grid, int16_t status);

// frmGrid.Start. Failing statements are reported ("Start") and the loop goes on.
GridOutcome GridLoop(GridLoopWindow& window);

// The settling wait after a gap move: nothing at 1 s or less, else event-loop turns while
// fewer than `equilibrateTimeS` whole seconds have passed, with the wait shown in panel 1.
void SettleAfterGapMove(float equilibrateTimeS);

// The gap move limit of the loop, program seconds.
constexpr int kGapMoveLimitS = 60;

}  // namespace run
