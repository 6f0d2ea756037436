#pragma once
// The measurement of one point on the signal processor and the collections around it: the
// pass loop of "Collect point" (attenuator search, then pulses added until the grid's
// signal-to-noise target is met), "Collect pulses" with its repeat loops and test log, the
// gate alignment and its follow-up, and the null calibrations. The rules are plain
// functions of values; the window procedures read and write the signal-processor window.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "acquisition/CollectionRecord.h"
#include "acquisition/PointRecord.h"
#include "platform/Array.h"

class frmSignalProcessor;

// ---- Rules of the pass loop ----

// Pulses of every gain-search pass.
constexpr int32_t kStandardPulseCount = 800;
// Highest attenuator number of the search.
constexpr int kTopSearchAttNo = 13;
// Collections in a row that fail before the point is given up.
constexpr int kFailedPassesToGiveUp = 3;
// Repetitions of one click that the gate follow-up may ask for.
constexpr int kFollowUpRepeatsPerClick = 4;

// The attenuator number a gain-search pass sets from the pass before it (its attenuator
// error and attenuator); none when the panel keeps its number. A positive error (too weak)
// lowers it toward `minAttNo`; zero or negative raises it toward 13, by two below 12 for
// measurement types other than 1 to 4.
std::optional<float> SearchAttenuator(float attErr, float attNoUsed, int minAttNo, int32_t param);

// The attenuator error of a pass lies strictly between -1 and 30 dB.
bool GainAcceptable(float attErr);

// Adds a pass to the point's total, each accumulator slot weighted by its pulse count; the
// caller processes the total afterwards.
void MergeCollection(RFRecord& total, const RFRecord& pass);

// ---- Gate alignment ----

struct GateStepPlan {
  int settings;     // N
  int step;         // x100 ns
  int firstOffset;  // -((N - 1) x step) / 2, truncated
};
GateStepPlan GateAlignPlan(int32_t param);

// The offset of the largest value of the degree-4 polynomial coef(1..5) on the fine grid
// from the first offset, one five-hundredth of a step apart, stopping one such step short
// of the last offset; the first of equal maxima wins; 0 when no value exceeds -999.
float FittedMaximumOffset(const rt::Array<double>& coef, const GateStepPlan& plan);

// ---- Gate-alignment follow-up of a point ----

struct VideoDelayCorrection {
  float ic12;   // the new video delay, s
  bool repeat;  // the error is too large to keep the point
};
VideoDelayCorrection CorrectVideoDelay(float ic12, float gateErr);

struct SoundVelocityCorrection {
  float soundVelocityError;  // m/s, within -500..500
  float cgDelayOptimum;      // x100 ns
  bool repeat;
};
// The gate error (x100 ns) as a velocity, m/s, relative to the sample delay; raises Division
// by zero when the point's sample delay is 0.
double VelocityResidual(const PointComputation& point, float gateErr);
SoundVelocityCorrection CorrectSoundVelocity(const PointComputation& point, float gateErr, float givenSoundSpeed,
                                             double residual);

// What the follow-up reads of the grid window and the sample: the index of the grid's
// time-of-flight frequency (frmGrid.lblTOF_f, by its numeric value), the gap of the point
// in mm, and the sample's given sound speed: the label of a loaded grid window (0 when
// there is none), pc's gap and 1500 m/s, unless a test sets the source.
struct PointFollowUpInputs {
  double timeOfFlightIndex = 0;
  float gapMm = 0;
  float givenSoundSpeed = 1500;
};
void SetPointFollowUpSource(std::function<PointFollowUpInputs()> source);
PointFollowUpInputs CurrentPointFollowUpInputs();

// The acoustic-alignment window, above the point measurement, as the collection reaches it:
// its bar graph, drawn after every repetition while that window's menu item and "Repeat
// Collect Point" are ticked. The program's wiring installs it; without it
// NullAcousticAlignmentWindow draws nothing.
class AcousticAlignmentWindow {
 public:
  virtual ~AcousticAlignmentWindow() = default;
  virtual void drawBargraph() = 0;
};

class NullAcousticAlignmentWindow final : public AcousticAlignmentWindow {
 public:
  void drawBargraph() override {}
};

// nullptr puts the stand-in back; returns the one replaced (nullptr for the stand-in).
AcousticAlignmentWindow* InstallAcousticAlignmentWindow(AcousticAlignmentWindow* window);

// ---- The test log "sptest.csv" ----

struct TestLogValues {
  QDateTime now;
  QDateTime start;  // of the press
  QString lo1, mux, attNo, cgDelay;
  QString level, magnitude, phase, snr, agc, attenErr, pulsesRequired;
  float videoDelay = 0;  // IC(12), s
};
// One row of 15 fields joined by commas.
QString TestLogRow(const TestLogValues& v);

// ---- Window procedures of the signal-processor window ----

// "Collect pulses" (CmdCollectNoPulses_Click).
void CollectPulses(frmSignalProcessor& w);
// "Collect point" (cmdCollectPoint_Click).
void CollectPoint(frmSignalProcessor& w);
// The gate alignment of gate 0 (receive gate delay), 1 (its width) or 2 (conversion gate
// delay); the offset of the largest magnitude, x100 ns.
float AutoGateAlign(frmSignalProcessor& w, const int16_t& gate);
// "Calibrate" (cmdCalGate_Click).
void CalibrateGate(frmSignalProcessor& w);
// "Null A/D" and "Null CVI".
void NullConverter(frmSignalProcessor& w);
void NullElectroacoustic(frmSignalProcessor& w);

// Processes a collection with the panel as it stands and shows the sine, cosine and the
// alternate S/N estimate.
void ProcessOnPanel(frmSignalProcessor& w, RFRecord& RF);
// The test log row of the panel and outputs as they stand.
QString PanelTestLogRow(frmSignalProcessor& w, const QDateTime& start);
void AppendTestLogRow(const QString& row);
// The append step of the extra display: the collection's outputs as a point of the polar
// plot and of the two time plots.
void ExtraDisplay(frmSignalProcessor& w);

// The follow-up source and the acoustic-alignment window back to none.
void ResetPointMeasurementState();
