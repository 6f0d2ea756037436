/*
 * Measures conductivity by driving the probe with a sine wave, recording the drive and a log
 * amplifier together, and turning both into a complex admittance. A button press starts a series,
 * which repeats measurements and may sweep the frequency; each measurement may in turn repeat on
 * another built-in set-up until the range suits. The caption is also the series' state, and a
 * second press during a recording changes it to ask for a stop. Runtime errors cost one step or
 * one measurement, while a board failure ends the series. Results reach the window only through
 * the sink.
 */
#include "conductivity/NonAqMeasurement.h"

#include <cmath>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/DaqLibrary.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"

namespace nonaq {

namespace {

constexpr int32_t kBoard = 0;
constexpr int32_t kDriveChannel = 0;
// The input scan runs from channel 6 to channel 7, so each pair of conversions is the drive
// followed by the log amplifier; recordPass relies on that order.
constexpr int32_t kLowChannel = 6;   // the drive read back
constexpr int32_t kHighChannel = 7;  // the log amplifier
// A recording that has not ended within twice its own length and this much more never will.
constexpr qint64 kScanMarginUs = 2'000'000;

const QString kNothingMeasured = QStringLiteral(" No measurement was made.");

// A board call that failed, a status that cannot be read, a scan that does not end: the
// series cannot go on.
struct BoardFailure {
  QString text;
};

// Turns a board status into an exception that carries the operator's message. BoardFailure is not
// a runtime error, so statement() does not catch it and it reaches the handler in measure().
void Check(int32_t status, const char* call) {
  if (status == daq::ul::NoErrors) return;
  throw BoardFailure{QStringLiteral("The conductivity measurement was stopped: the data-acquisition board "
                                    "failed in %1 (error %2).")
                         .arg(QLatin1String(call))
                         .arg(status)};
}

// The series' own error box.
QString HandlerText(const rt::RuntimeError& e) {
  if (e.number() == rt::ErrPermissionDenied) return QStringLiteral(" You must close    file before making mesurements");
  return "Error number is " + QString::number(e.number()) + "    " + e.description();
}

QString Line(const QString& name, const QString& value) { return name + "\t" + value + "\n"; }
QString Sci(double v) { return rt::Format(v, "0.000E+00"); }

}  // namespace

// Set-ups 3 and 4 differ only in the last value, the number of passes: 3 makes the second pass
// from which the bias current is corrected, and 4 does without it. Number 0, the operator's own
// texts, is handled by measure() and does not come here.
Setup BuiltInSetup(int number) {
  switch (number) {
    case 1: return {5, 16, 10, 32, 1};
    case 2: return {5, 16, 5, 64, 1};
    case 3: return {5, 4, 1, 256, 2};
    case 4: return {5, 4, 1, 256, 1};
    case 5: return {5, 32, 20, 32, 1};
    default: return {};
  }
}

Setup SetupFromTexts(const QString& level, const QString& cycles, const QString& frequency, const QString& period) {
  Setup s;
  s.driveLevelV = rt::CSng(rt::Val(level));
  s.cycles = rt::CInt(rt::Val(cycles));
  // Int cuts the fraction off before the conversion: 10.7 becomes 10, and 0.9 becomes 0, which
  // refusal() then rejects.
  s.frequencyHz = rt::CInt(rt::Int(rt::Val(frequency)));
  s.samplesPerCycle = rt::CInt(rt::Val(period));
  // The operator's set-up has a single pass, so it does not touch the bias current.
  s.passes = 1;
  return s;
}

// Derives the board's counts from a set-up. A high frequency gets fewer conversions per cycle so
// that the rate keeps to the channel's limit, and the caller must use the plan's samplesPerCycle,
// not the set-up's. Counts too large for CInt raise an error, which refusal() turns into a
// message.
ScanPlan PlanScan(const Setup& setup) {
  if (setup.frequencyHz == 0) rt::Raise(rt::ErrDivisionByZero);
  ScanPlan p;
  p.samplesPerCycle = setup.samplesPerCycle;
  const double cap = kMaxRatePerChannel / setup.frequencyHz;
  if (cap < p.samplesPerCycle) p.samplesPerCycle = rt::CInt(cap);
  p.scanRate = rt::CInt(double(setup.frequencyHz) * p.samplesPerCycle);
  // The extra conversion closes the last cycle: 16 cycles of 32 give 513, the last one at the same
  // phase as the first.
  p.sampleCount = rt::CInt(double(setup.cycles) * p.samplesPerCycle + 1);
  // Called only for its range check, the result being dropped: 16383 conversions double to 32766
  // and pass, while 16384 double to 32768 and raise an overflow.
  rt::CInt(2.0 * p.sampleCount);  // the recording holds both channels
  return p;
}

// Chooses the set-up to use next and whether to measure again at once. A sigma of 5E-6 on set-up 1
// repeats on 2, which then keeps it. One of 5E-8 repeats on 3, which corrects the bias current and
// passes on to 4 without a repeat, so 4 serves from the next measurement on. Calibration step 7
// instead goes from 3 to 5 with a repeat. Set-up 5 hands back the earlier choice, and 0 stays 0.
AutoRangeStep AutoRange(int measured, float sigma, int16_t calibrationStep, int lastChosen) {
  constexpr float kHigh = 1e-5f, kLow = 1e-7f;
  switch (measured) {
    case 1:
      if (sigma < kLow) return {3, true};
      if (sigma < kHigh) return {2, true};
      return {1, false};
    case 2:
      if (sigma > kHigh) return {1, true};
      if (sigma < kLow) return {3, true};
      return {2, false};
    case 3:
      if (sigma > kHigh) return {1, true};
      if (sigma > kLow) return {2, true};
      if (calibrationStep == 7) return {5, true};
      return {4, false};
    case 4:
      if (sigma > kHigh) return {1, true};
      if (sigma > kLow) return {2, true};
      return {4, false};
    case 5: return {lastChosen, false};
    default: return {measured, false};
  }
}

// The limits themselves belong to the finer spacing: 20 points are all labelled, while 21 get
// every second label.
int TrendLabelSpacing(int points) {
  if (points > 100) return 10;
  if (points > 50) return 5;
  if (points > 20) return 2;
  return 1;
}

// caption_ is changed outside the guarded call, so the series' state holds even if showing it
// fails.
void NonAqMeasurement::setCaption(const QString& caption) {
  caption_ = caption;
  statement([&] { sink_.captionChanged(caption_); });
}

// Runs one step so that its runtime error shows a box and the caller goes on with the next step. A
// BoardFailure passes through, because after it the series cannot go on.
void NonAqMeasurement::statement(const std::function<void()>& body) {
  try {
    body();
  } catch (const rt::RuntimeError& e) {
    prompts::MsgBox(HandlerText(e), prompts::OKOnly);
  }
}

// Can be entered again while runSeries is still working, since waitWhileRunning handles events
// during a scan. Such a press only changes the caption, and the running series reads it after the
// current measurement. Settings are taken at the start alone; changes made during a series wait
// for the next one.
void NonAqMeasurement::cmdMeasure_Click(const Settings& settings) {
  gSubtask = QStringLiteral("Starting procedure");
  if (caption_ == kCaptionStop) {
    setCaption(kCaptionStopping);
    return;
  }
  // The series that was asked to stop is still ending inside an outer press.
  if (caption_ == kCaptionStopping) return;
  settings_ = settings;
  runSeries();
}

// Gives the reason a series cannot start, or nothing if it can. All frequencies of a sweep, 1 to
// 128 Hz in doublings, are checked beforehand, so a sweep does not begin and then stop at a set-up
// that does not fit.
std::optional<QString> NonAqMeasurement::refusal() const {
  if (!settings_.sineExitation) return "Only a sine wave drive can be measured: tick Sinewave." + kNothingMeasured;
  if (settings_.iso) return "The ISO method is not available: untick ISO." + kNothingMeasured;
  if (IC(icx::NonAqLogAmpScale) == 0)
    return "The log amplifier scale, instrument constant 170, is 0: the probe's current cannot be computed. "
           "Correct it in the instrument constants." +
           kNothingMeasured;
  if (settings_.autoRange) return std::nullopt;  // the built-in set-ups
  const int sweeps = settings_.freqSweep ? 8 : 1;
  for (int k = 0; k < sweeps; ++k) {
    const QString frequency = settings_.freqSweep ? QString::number(1 << k) : settings_.frequency;
    Setup s;
    ScanPlan plan;
    try {
      s = SetupFromTexts(settings_.exitationLevel, settings_.cycles, frequency, settings_.period);
      if (s.frequencyHz < 1)
        return QStringLiteral("The drive frequency \"%1\" reads as %2 Hz: it must be a whole number of hertz, "
                              "1 or more.")
                   .arg(frequency.trimmed())
                   .arg(s.frequencyHz) +
               kNothingMeasured;
      plan = PlanScan(s);
    } catch (const rt::RuntimeError&) {
      return "The set-up does not fit the board's counts: cycles times conversions per cycle must stay below "
             "16383, and each value below 32768." +
             kNothingMeasured;
    }
    // Written as a negation so that a value that is not a number is refused too.
    if (!(s.driveLevelV > 0 && s.driveLevelV <= 5))
      return "The drive level must be above 0 V and at most 5 V, the range on which the drive is recorded." +
             kNothingMeasured;
    // Tests the plan's conversions, not the operator's: at a high frequency the rate limit can
    // bring them below 4 although the text asks for more.
    if (s.cycles < 2 || plan.samplesPerCycle < 4)
      return QStringLiteral("A measurement needs at least 2 cycles of at least 4 conversions each (at %1 Hz it "
                            "would have %2 cycles of %3).")
                 .arg(s.frequencyHz)
                 .arg(s.cycles)
                 .arg(plan.samplesPerCycle) +
             kNothingMeasured;
  }
  return std::nullopt;
}

// Carries a series from start to end: refuse or prepare, measure, then release. Nothing is changed
// on the window or the board before refusal() has agreed.
void NonAqMeasurement::runSeries() {
  lastDelivered_ = false;
  if (const auto why = refusal()) {
    prompts::MsgBox(*why, prompts::OKOnly | prompts::Exclamation);
    return;
  }
  // BiasCurrent and Susceptance are not reset with these. Calibration step 9 needs the
  // Susceptance[0] that step 7 left in an earlier series, and the corrected bias current carries
  // over to later measurements.
  press_ = PressValues{};
  lastChosen_ = 0;
  statement([&] { sink_.seriesStarted(); });
  setCaption(kCaptionStop);
  // The periodic acquisition uses the same board, so it is suspended before the first scan and
  // resumed only as the very last step.
  statement([&] { sink_.suspendAcquisition(true); });

  strayCapacitancePf_ = IC(icx::NonAqStrayCapacitance);
  // Read afresh for each series, so a cell constant found in toluene lasts beyond its own series
  // only if it has been stored in IC.
  CellConstant = IC(icx::NonAqCellConstant);
  leakage_ = IC(icx::NonAqLeakage);
  LogAmpC0 = 0;
  LogAmpScale = IC(icx::NonAqLogAmpScale);
  logAmpI0_ = IC(icx::NonAqLogAmpOffset);
  statement([&] {
    sink_.constantsShown({QStringLiteral("0"), rt::Format(IC(icx::NonAqStrayCapacitance), "#0.000"),
                          rt::Format(IC(icx::NonAqCellConstant), "#0.000"),
                          rt::Format(IC(icx::NonAqLogAmpScale), "0.000"), Sci(IC(icx::NonAqLogAmpOffset)),
                          Sci(IC(icx::NonAqLeakage))});
  });
  statement([&] { sink_.resultsCleared(); });
  start_ = clk::Now();
  if (settings_.saveFile) statement([&] { sink_.recordingOpened(); });

  // Auto range starts on set-up 3 for calibration step 7, on 5 for step 9 and otherwise on 1.
  // Without it, 0 makes measure() read the operator's texts.
  if (settings_.autoRange)
    setup_ = settings_.calibrationStep == 7 ? 3 : settings_.calibrationStep == 9 ? 5 : 1;
  else
    setup_ = 0;
  const int sweeps = !settings_.autoRange && settings_.freqSweep ? 8 : 1;
  bool ended = false;
  for (int k = 0; k < sweeps && !ended; ++k) {
    if (settings_.freqSweep) {
      settings_.frequency = QString::number(1 << k);
      statement([&] { sink_.frequencySwept(settings_.frequency); });
    }
    // The count is compared after the measurement: with times at 3 the loop ends after the third,
    // and with 0 one measurement is still made.
    for (int number = 1;; ++number) {
      statement([&] { sink_.measurementNumber(number); });
      const Outcome outcome = measure(number);
      lastDelivered_ = outcome == Outcome::Delivered;
      // A board failure or a requested stop leaves both loops, the sweep included. An undelivered
      // measurement does not: the next one follows.
      if (outcome == Outcome::BoardFailed || caption_ == kCaptionStopping) {
        ended = true;
        break;
      }
      if (!(rt::Val(settings_.times) > number)) break;
    }
  }

  freeBuffers();
  setCaption(kCaptionStart);
  statement([&] { sink_.seriesEnded(settings_.calibrationStep <= -2); });
  statement([&] { sink_.suspendAcquisition(false); });
}

// A recording's buffers live until the next one is allocated or the series ends: the board
// may still write into them until its scan is stopped.
void NonAqMeasurement::freeBuffers() {
  for (int32_t* handle : {&dacBuffer_, &adcBuffer_}) {
    // Handles are set to 0 once freed, so calling this again, or before anything was allocated,
    // does nothing.
    if (*handle) daq::Ul().cbWinBufFree(*handle);
    *handle = 0;
  }
}

// Polls the input scan until it is no longer running, and throws BoardFailure when that takes
// longer than limitUs.
void NonAqMeasurement::waitWhileRunning(bool showProgress, qint64 limitUs, const char* what) {
  const qint64 deadline = clk::ElapsedUs() + limitUs;
  for (;;) {
    int16_t status = daq::ul::Idle;
    int32_t count = 0, index = 0;
    Check(daq::Ul().cbGetIOStatus(kBoard, status, count, index, daq::ul::AiFunction), "cbGetIOStatus");
    if (showProgress) statement([&] { sink_.scanProgress(count, index); });
    // Keeps the window alive during the scan and is what lets a Stop press in.
    clk::DoEvents();
    if (status != daq::ul::Running) return;
    // Tested after the status, so a scan that ended late but did end is still accepted.
    if (clk::ElapsedUs() > deadline)
      throw BoardFailure{QStringLiteral("The conductivity measurement was stopped: %1 had not ended after %2 s.")
                             .arg(QLatin1String(what))
                             .arg(double(limitUs) / 1e6, 0, 'f', 1)};
  }
}

// Makes one recording: computes the drive wave, plays it while both channels are read, and leaves
// volts in driveWave_ and logAmpWave_. driveWave_ has two uses here: first the wave to be sent,
// then the drive as it was read back, which is what the admittance is computed from.
void NonAqMeasurement::recordPass(const ScanPlan& plan, int pass, float driveLevel) {
  daq::UniversalLibrary& ul = daq::Ul();
  const int n = plan.sampleCount;
  const int p = plan.samplesPerCycle;
  gSubtask = QStringLiteral("Generating digital waveform");
  if (settings_.sineExitation) {
    for (int i = 1; i <= n; ++i) {
      // Starts at phase 0 and divides the amplitude by the pass: 5 V on the first pass, 2.5 V on
      // the second. The two levels let the bias current be worked out from the difference.
      driveWave_(i) = driveLevel * std::sin(2 * kPi * (i - 1) / p) / pass;
      Check(ul.cbFromEngUnits(kBoard, daq::ul::Bip10Volts, float(driveWave_(i)), dacCodes_(i - 1)), "cbFromEngUnits");
    }
    Check(ul.cbWinArrayToBuf(&dacCodes_(0), dacBuffer_, 0, n), "cbWinArrayToBuf");
  }
  // Allows twice the recording's own length plus the margin: 513 conversions at 320 a second take
  // 1.6 s and get about 5.2 s.
  const qint64 limitUs = qint64(2e6 * n / plan.scanRate) + kScanMarginUs;
  waitWhileRunning(false, limitUs, "the board's previous scan");
  // A copy, because the library takes the rate by reference and can return the one it really set.
  // The input scan is then asked for the same rate as the output.
  int32_t scanRate = plan.scanRate;
  // The output is started first and in the background, so that the drive is already running when
  // the input scan begins.
  Check(ul.cbAOutScan(kBoard, kDriveChannel, kDriveChannel, n, scanRate, daq::ul::Bip10Volts, dacBuffer_,
                      daq::ul::Background),
        "cbAOutScan");
  // The count covers both channels together: 2 n conversions make n per channel.
  Check(ul.cbAInScan(kBoard, kLowChannel, kHighChannel, 2 * n, scanRate, daq::ul::Bip5Volts, adcBuffer_,
                     daq::ul::Background | daq::ul::BurstMode),
        "cbAInScan");
  waitWhileRunning(true, limitUs, "the recording");
  Check(ul.cbWinBufToArray(adcBuffer_, &adcCodes_(0), 0, 2 * n), "cbWinBufToArray");
  for (int i = 1; i <= n; ++i) {
    float drive = 0, logAmp = 0;
    // The codes alternate from index 0: point 1 takes code 0 for the drive and code 1 for the log
    // amplifier, point 2 takes codes 2 and 3.
    Check(ul.cbToEngUnits(kBoard, daq::ul::Bip5Volts, adcCodes_(2 * i - 2), drive), "cbToEngUnits");
    Check(ul.cbToEngUnits(kBoard, daq::ul::Bip5Volts, adcCodes_(2 * i - 1), logAmp), "cbToEngUnits");
    driveWave_(i) = drive;
    logAmpWave_(i) = logAmp;
  }
  // Both scans are stopped here so that the board no longer uses the buffers when measure() frees
  // them for the next set-up.
  Check(ul.cbStopIOBackground(kBoard, daq::ul::AiFunction), "cbStopIOBackground");
  Check(ul.cbStopIOBackground(kBoard, daq::ul::AoFunction), "cbStopIOBackground");
}

// Makes one measurement and delivers it. Each turn of the loop records all passes of a set-up,
// computes admittance, conductivity and permittivity, and asks AutoRange whether to repeat. Only
// the last turn's values are delivered.
NonAqMeasurement::Outcome NonAqMeasurement::measure(int number) {
  const bool showMsg = settings_.showMsg;
  const int16_t calibrationStep = settings_.calibrationStep;
  try {
    float sigma = 0, permittivity = 0;
    double peak = 0;
    for (int repeats = 0;; ++repeats) {
      // Restarted with each set-up, so the delivered peak covers the passes of the final one and
      // not those of a range that was given up.
      peak = 0;
      const Setup s = setup_ == 0 ? SetupFromTexts(settings_.exitationLevel, settings_.cycles, settings_.frequency,
                                                   settings_.period)
                                  : BuiltInSetup(setup_);
      const ScanPlan plan = PlanScan(s);
      const int n = plan.sampleCount;
      freeBuffers();
      dacBuffer_ = daq::Ul().cbWinBufAlloc(n);
      // The allocation returns a handle and no status, with 0 for failure; an error code is
      // supplied so that it ends like any other failed board call.
      if (!dacBuffer_) Check(daq::ul::BadBoard, "cbWinBufAlloc");
      adcBuffer_ = daq::Ul().cbWinBufAlloc(2 * n);
      if (!adcBuffer_) Check(daq::ul::BadBoard, "cbWinBufAlloc");
      driveWave_.redim(1, n);
      logAmpWave_.redim(1, n);
      currentWave_.redim(1, n);
      dacCodes_.redim(0, n);
      adcCodes_.redim(0, 2 * n);

      // The values really used go back into the settings and on display, the reduced conversions
      // per cycle included. On set-up 0 the next measurement reads these texts again.
      settings_.exitationLevel = rt::CStrSng(s.driveLevelV);
      settings_.frequency = QString::number(s.frequencyHz);
      settings_.period = QString::number(plan.samplesPerCycle);
      settings_.cycles = QString::number(s.cycles);
      statement([&] {
        sink_.setupShown({settings_.exitationLevel, settings_.frequency, settings_.period, settings_.cycles, setup_});
      });

      for (int pass = 1; pass <= s.passes; ++pass) {
        recordPass(plan, pass, s.driveLevelV);
        gSubtask = QStringLiteral("Converting log to linear waveform");
        // Uses the bias current as it stands before this set-up's own correction; a corrected one
        // takes effect from the next recording on.
        Linearise(logAmpWave_, {LogAmpC0, LogAmpScale, logAmpI0_}, BiasCurrent, plan.samplesPerCycle, currentWave_);
        // The running peak goes in and comes out, so that it spans both passes.
        peak = PeakOf(currentWave_, peak);
        if (showMsg) {
          QString table = "i\tCode 6\tDrive, V\tCode 7\tLog amp, V\tCurrent, A\n";
          for (int i = 1; i <= n; ++i)
            table += QString::number(i) + "\t" + QString::number(uint16_t(adcCodes_(2 * i - 2))) + "\t" +
                     rt::Format(driveWave_(i), "0.0000") + "\t" + QString::number(uint16_t(adcCodes_(2 * i - 1))) +
                     "\t" + rt::Format(logAmpWave_(i), "0.0000") + "\t" + Sci(currentWave_(i)) + "\n";
          prompts::MsgBox(table, prompts::OKOnly | prompts::Information, QStringLiteral("Measured Current"));
        }
        gSubtask = QStringLiteral("Computing Fourier transform");
        if (!settings_.iso) {
          press_.voltage[size_t(pass - 1)] = DriveComponent(driveWave_, plan.samplesPerCycle);
          press_.current[size_t(pass - 1)] = CurrentComponent(currentWave_, plan.samplesPerCycle);
        }
        statement([&] { sink_.waveforms(driveWave_, logAmpWave_, currentWave_, pass); });
        const PassAdmittance y = PassAdmittanceOf(press_, pass - 1);
        // The susceptance is the imaginary part of the admittance, y sin(theta). Each pass
        // overwrites it, so after step 7 the value of the last pass on the last set-up remains.
        if (calibrationStep == 7) {
          Susceptance[0] = rt::CSng(y.y * std::sin(y.theta));
        } else if (calibrationStep == 9) {
          Susceptance[1] = rt::CSng(y.y * std::sin(y.theta));
          const ProbeCalibration c = CalibrateInToluene(Susceptance[0], Susceptance[1]);
          // Takes effect at once: the conductivity and permittivity of this same measurement are
          // computed with the new cell constant.
          CellConstant = c.cellConstant;
          statement([&] {
            sink_.calibrationLabels(rt::Format(c.strayCapacitanceF * 1e12, "0.00"), rt::Format(CellConstant, "0.000"));
          });
        }
      }

      gSubtask = QStringLiteral("Calculating bias current");
      if (s.passes == 2 && setup_ == 3) {
        const float before = BiasCurrent;
        BiasCurrent = UpdatedBiasCurrent(press_, BiasCurrent, press_.incrAdmittance);
        statement([&] { sink_.biasCurrentShown(rt::Format(BiasCurrent, "0.00E+00")); });
        if (showMsg)
          prompts::MsgBox(Line("Initial bias current", Sci(before)) + Line("IncrAdmittance", Sci(press_.incrAdmittance)) +
                              Line("New Bias Current", Sci(BiasCurrent)),
                          prompts::OKOnly | prompts::Information, QStringLiteral("Setup 3, Bias current"));
      }
      // Besides its yes or no, the call fills the admittance values in press_ that the lines below
      // read, so it has to come before them. The leakage goes into IC only when it answers yes.
      if (!settings_.iso && MeasurementAdmittance(press_, setup_ == 3 && settings_.autoZero, leakage_, s.frequencyHz)) {
        IC(icx::NonAqLeakage) = leakage_;
        statement([&] { sink_.handOverConstants(); });
      }

      gSubtask = QStringLiteral("Calculating complex admittance");
      sigma = Conductivity(press_.admittanceReal, CellConstant);
      permittivity = Permittivity(press_.admittanceImag, CellConstant, s.frequencyHz, strayCapacitancePf_);
      const PressValues& v = press_;
      statement([&] {
        sink_.testValuesShown({rt::Format(v.deltaVoltagePhase * kDegreesPerRadian, "##0.000"),
                               rt::Format(v.deltaCurrentPhase * kDegreesPerRadian, "##0.000"), Sci(v.admittanceReal),
                               Sci(v.admittanceImag), rt::Format(v.admittancePhase * kDegreesPerRadian, "##0.000"),
                               Sci(v.resistance), rt::Format(v.capacitancePf, "##0.00")});
      });
      if (showMsg) {
        QString table;
        for (int k = 0; k < 2; ++k) {
          const QString i = QString::number(k);
          table += Line("VoltageMag(" + i + ")", Sci(v.voltage[size_t(k)].mag)) +
                   Line("VoltagePhase(" + i + ")", rt::Format(v.voltage[size_t(k)].phase * kDegreesPerRadian, "##0.000")) +
                   Line("VoltageReal(" + i + ")", Sci(v.voltage[size_t(k)].real)) +
                   Line("VoltageImag(" + i + ")", Sci(v.voltage[size_t(k)].imag)) +
                   Line("CurrentMag(" + i + ")", Sci(v.current[size_t(k)].mag)) +
                   Line("CurrentPhase(" + i + ")", rt::Format(v.current[size_t(k)].phase * kDegreesPerRadian, "##0.000")) +
                   Line("CurrentReal(" + i + ")", Sci(v.current[size_t(k)].real)) +
                   Line("CurrentImag(" + i + ")", Sci(v.current[size_t(k)].imag));
        }
        table += Line("DeltaVoltageMag", Sci(v.deltaVoltageMag)) + Line("DeltaCurrentMag", Sci(v.deltaCurrentMag)) +
                 Line("Admittance", Sci(v.admittance)) +
                 Line("AdmittancePhase", rt::Format(v.admittancePhase * kDegreesPerRadian, "##0.000")) +
                 Line("AdmittanceReal", Sci(v.admittanceReal)) + Line("AdmittanceImag", Sci(v.admittanceImag)) +
                 Line("Conductivity", Sci(sigma));
        prompts::MsgBox(table, prompts::OKOnly | prompts::Information,
                        "Setup " + QString::number(setup_) + ", Admittance calc");
      }

      const AutoRangeStep next = AutoRange(setup_, sigma, calibrationStep, lastChosen_);
      // Remembers what was decided on set-ups 1 to 4, as set-up 5 decides nothing itself and
      // returns this value.
      if (setup_ >= 1 && setup_ <= 4) lastChosen_ = next.next;
      // Kept even without a repeat, so the next measurement of the series starts on the range
      // found here.
      setup_ = next.next;
      // At most kMaxRangeRepeats repeats follow the first recording. A reading that wavers between
      // two ranges is then delivered as it is instead of looping on.
      if (!(settings_.autoRange && next.repeat && repeats < kMaxRangeRepeats)) break;
    }

    // Applied only after the range was chosen, so AutoRange judges the computed value, while the
    // display, the recording and the trend all receive the raised one.
    if (sigma < kConductivityFloor) sigma = kConductivityFloor;
    Delivery d;
    d.sigma = sigma;
    d.conductivity = Sci(sigma);
    d.conductivityCaption = "   " + d.conductivity + "  S/M ";
    d.permittivityValue = permittivity;
    d.permittivity = rt::Format(permittivity, "#0.00");
    d.dielectricConstant = d.permittivity;
    d.peakCurrentA = peak;
    d.peakCurrent = Sci(peak);
    statement([&] { sink_.delivered(d); });
    gSubtask = QStringLiteral("Writing conductivity to file");
    // Minutes since the series began, not since this measurement: 90 s gives 1.5.
    const float elapsedMinutes = float(double(rt::DateDiff(QStringLiteral("s"), start_, clk::Now())) / 60);
    if (settings_.saveFile) statement([&] { sink_.recordingLine(elapsedMinutes, number, sigma); });
    gSubtask = QStringLiteral("Making time plot");
    statement([&] { sink_.trendPoint(number, sigma); });
    return Outcome::Delivered;
  } catch (const BoardFailure& failure) {
    // Leave the board idle for the periodic acquisition; the statuses no longer matter.
    daq::Ul().cbStopIOBackground(kBoard, daq::ul::AiFunction);
    daq::Ul().cbStopIOBackground(kBoard, daq::ul::AoFunction);
    prompts::MsgBox(failure.text, prompts::OKOnly | prompts::Exclamation);
    // The buffers are still allocated at this point; runSeries frees them, by which time the scans
    // have been stopped above.
    return Outcome::BoardFailed;
  } catch (const rt::RuntimeError& e) {
    prompts::MsgBox(HandlerText(e) + "\nThis measurement was not delivered.", prompts::OKOnly);
    // No result reaches the window, the recording or the trend, but the series goes on with the
    // next measurement.
    return Outcome::Undelivered;
  }
}

}  // namespace nonaq
