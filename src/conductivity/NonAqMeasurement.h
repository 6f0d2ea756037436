#pragma once
// The non-aqueous probe's measurement series: a sine out on the board's output 0 while inputs
// 6 and 7 record the drive and the log amplifier, each recording processed into conductivity,
// auto-ranging over five built-in set-ups or sweeping the frequency, every result delivered.
// The series runs inside one press of the window's Start button and gives the event loop its
// turns only while it waits for the board. It reads its settings from a plain struct the
// window fills and writes through a sink the window implements, so it runs without a window.
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "conductivity/NonAqProcessing.h"
#include "platform/Array.h"

namespace nonaq {

inline const QString kCaptionStart = QStringLiteral("Start");
inline const QString kCaptionStop = QStringLiteral("Stop");
inline const QString kCaptionStopping = QStringLiteral("Stopping");

// The values of one set-up, before the rate cap.
struct Setup {
  float driveLevelV = 0;
  int16_t cycles = 0;
  int16_t frequencyHz = 0;
  int16_t samplesPerCycle = 0;
  int16_t passes = 1;
};
// Set-ups 1..5.
Setup BuiltInSetup(int number);
// Set-up 0 from the texts of the level, cycles, frequency and conversions-per-cycle boxes:
// cycles and conversions rounded half to even, the frequency rounded down to whole hertz.
// Raises Overflow (6) for a value outside 16 bits.
Setup SetupFromTexts(const QString& level, const QString& cycles, const QString& frequency, const QString& period);

// One recording: the conversions per cycle after the cap of 2000 a second per channel (halves
// to even), the rate and the samples per channel, all 16-bit: Overflow (6) when they do not
// fit (twice the count included), Division by zero (11) for a frequency of 0.
struct ScanPlan {
  int16_t samplesPerCycle = 0;
  int16_t scanRate = 0;
  int16_t sampleCount = 0;
};
ScanPlan PlanScan(const Setup& setup);
constexpr double kMaxRatePerChannel = 2000;

// The auto-range table: from the set-up measured and its conductivity (before the 1E-13
// floor), the set-up of what follows and whether this measurement is made again with it.
// `lastChosen` is the set-up the table last chose during this press, 0 when none.
struct AutoRangeStep {
  int next = 0;
  bool repeat = false;
};
AutoRangeStep AutoRange(int measured, float sigma, int16_t calibrationStep, int lastChosen);
// A measurement is made again at most this often in new set-ups: readings that straddle a
// range limit would otherwise send it back and forth for ever.
constexpr int kMaxRangeRepeats = 4;

// Every how many points the trend chart labels its axis.
int TrendLabelSpacing(int points);

constexpr float kConductivityFloor = 1e-13f;

// What the window's controls say when Start is pressed.
struct Settings {
  // Set-up 0's boxes; the series writes each set-up's values back into them.
  QString exitationLevel;
  QString cycles;
  QString frequency;
  QString period;
  QString times = QStringLiteral("1");  // cmbTimes
  bool autoRange = false;
  bool freqSweep = false;
  bool sineExitation = true;
  bool iso = false;
  bool autoZero = false;
  bool saveFile = false;
  bool showMsg = false;
  // The open calibration wizard's step: 7 air, 9 toluene; -2 or lower when no wizard is in
  // charge of the window's controls.
  int16_t calibrationStep = -2;
};

// The constants of a series as the window shows them.
struct ConstantTexts {
  QString logAmpC0, strayCapacitance, cellConstant, logAmpScale, logAmpI0, leakage;
};
// A set-up as written back into the boxes.
struct SetupTexts {
  QString exitationLevel, frequency, period, cycles;
  int setup = 0;
};
// The test-value boxes after a measurement's admittance.
struct TestValues {
  QString voltagePhase, currentPhase, admittanceReal, admittanceImag, admittancePhase, measuredR,
      totalCapacitance;
};
// One delivered measurement.
struct Delivery {
  float sigma = 0;                 // S/m, after the floor
  QString conductivityCaption;     // lblConductivity
  QString conductivity;            // txtConductivity, and the main window's txtConductivity
  QString dielectricConstant;      // TxtDC, and the main window's TxtDC (made visible with lblDC)
  QString permittivity;            // txtPermitivity
  QString peakCurrent;             // txtCurrent
  float permittivityValue = 0;
  double peakCurrentA = 0;
};

// What the series writes; the window implements it. A call that raises is reported like any
// failed statement of the series, which then goes on.
class Sink {
 public:
  virtual ~Sink() = default;
  // "Stop" while a series runs; "Stopping" once asked to stop (the button is then disabled);
  // "Start" at the end.
  virtual void captionChanged(const QString& /*caption*/) {}
  // A series takes the window's controls (step 1) and gives them back at its end when no wizard
  // is in charge (`restoreControls`); the trend label's background goes white, then grey.
  virtual void seriesStarted() {}
  virtual void seriesEnded(bool /*restoreControls*/) {}
  // frmDAQ.chkSuspendDAQ: the periodic acquisition leaves the board alone while ticked.
  virtual void suspendAcquisition(bool /*on*/) {}
  virtual void constantsShown(const ConstantTexts&) {}
  // The result boxes emptied at the start of a series.
  virtual void resultsCleared() {}
  virtual void frequencySwept(const QString& /*frequency*/) {}
  virtual void measurementNumber(int /*number*/) {}
  virtual void setupShown(const SetupTexts&) {}
  virtual void scanProgress(int32_t /*currentCount*/, int32_t /*currentIndex*/) {}
  // One pass's waveforms: drive volts, log-amplifier volts, current in A, each 1..N.
  virtual void waveforms(const rt::Array<double>&, const rt::Array<float>&, const rt::Array<double>&, int /*pass*/) {}
  virtual void biasCurrentShown(const QString& /*text*/) {}
  virtual void testValuesShown(const TestValues&) {}
  virtual void delivered(const Delivery&) {}
  // The recording file: its comment and heading at the start of a recorded series, one line
  // per delivered measurement.
  virtual void recordingOpened() {}
  virtual void recordingLine(float /*elapsedMinutes*/, int /*number*/, float /*sigma*/) {}
  virtual void trendPoint(int /*number*/, float /*sigma*/) {}
  // The calibration wizard's new stray capacitance (pF) and cell constant, toluene step.
  virtual void calibrationLabels(const QString& /*strayCapNew*/, const QString& /*cellConstantNew*/) {}
  // AutoZero put a new leakage into IC(175): the constants go to the editor for saving.
  virtual void handOverConstants() {}
};

class NonAqMeasurement {
 public:
  explicit NonAqMeasurement(Sink& sink) : sink_(sink) {}

  // The Start/Stop button. "Stop": the running series is asked to end after its current
  // measurement ("Stopping"); "Stopping": nothing; otherwise a whole series runs and the call
  // returns when it has ended.
  void cmdMeasure_Click(const Settings& settings);
  const QString& caption() const { return caption_; }
  // Whether the last measurement of the last series was delivered.
  bool lastDelivered() const { return lastDelivered_; }
  // The settings as the series left them (the boxes it wrote back).
  const Settings& settings() const { return settings_; }
  const PressValues& pressValues() const { return press_; }

  // Kept while the window is loaded.
  float CellConstant = 0;  // 1/m
  float LogAmpC0 = 0;      // V
  float LogAmpScale = 0;   // V per decade
  float BiasCurrent = 0;   // A
  std::array<float, 2> Susceptance{};  // air, toluene, S

 private:
  enum class Outcome { Delivered, Undelivered, BoardFailed };
  void runSeries();
  std::optional<QString> refusal() const;
  Outcome measure(int number);
  void recordPass(const ScanPlan& plan, int pass, float driveLevel);
  void waitWhileRunning(bool showProgress, qint64 limitUs, const char* what);
  void statement(const std::function<void()>& body);
  void setCaption(const QString& caption);
  void freeBuffers();

  Sink& sink_;
  Settings settings_;
  QString caption_ = kCaptionStart;
  bool lastDelivered_ = false;
  // One press.
  PressValues press_;
  QDateTime start_;
  int setup_ = 0;
  int lastChosen_ = 0;
  float strayCapacitancePf_ = 0;
  float leakage_ = 0;
  float logAmpI0_ = 0;
  double peakCurrent_ = 0;
  // One measurement.
  rt::Array<double> driveWave_;
  rt::Array<float> logAmpWave_;
  rt::Array<double> currentWave_;
  rt::Array<int16_t> dacCodes_;
  rt::Array<int16_t> adcCodes_;
  int32_t dacBuffer_ = 0;
  int32_t adcBuffer_ = 0;
};

}  // namespace nonaq
