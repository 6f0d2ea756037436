/*
 * Measures one grid and hands it to the reduction. GridLoop refuses overlapping starts, then a
 * GridRun prepares the arrays and goes through gaps 0 to gnum and, within each, the frequencies,
 * pressing the point window's Start and copying the answer from pc into SensorLevel. After the
 * last gap the window reduces the data, and the gap-0 row becomes the grid's column in
 * m.GridResults. Progress and data live in globals such as ThisGrid, Freq, Gap and SensorLevel, so
 * prepare must come before the first point and two grids must not overlap.
 */
#include "run/GridLoop.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "state/acquisition/PointComputation.h"
#include "devices/LiveReadings.h"
#include "acquisition/frmPoint.h"
#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/NumericHelpers.h"
#include "core/Services.h"
#include "devices/motion/frmMotor.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/SpProtocol.h"
#include "protocol/MeasurementProtocol.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/frmSet.h"
#include "state/reduction/ReductionParams.h"
#include "reduction/LogPolynomial.h"
#include "state/reduction/ReductionState.h"
#include "run/NonAqProbe.h"
#include "state/run/RunState.h"
#include "state/run/GridArrays.h"
#include "sp/frmSignalProcessor.h"

namespace run {

// Gap 0 is the reference measurement for each grid type. For CVI, a zero electroacoustic gap
// constant sends gaps 1 and 2 to the short-gap code, whatever useCvp says. Types not named end up
// as impedance.
int16_t GridMuxCode(int32_t param, int gapIndex, float electroacousticGapM, bool useCvp) {
  if (gapIndex == 0) return MuxCode::Reference;
  switch (param) {
    case GridParam::Reference: return MuxCode::Reference;
    case GridParam::Attenuation: return MuxCode::Acoustic;
    case GridParam::Conductivity: return MuxCode::Conduct;
    case GridParam::CVI:
      if (electroacousticGapM == 0 && (gapIndex == 1 || gapIndex == 2)) return MuxCode::CviShortGap;
      return useCvp ? MuxCode::CVP : MuxCode::CVI;
    default: return MuxCode::Impedance;
  }
}

// Returns the smallest k for which 100 * 2^k reaches the count: 100 gives 0, 101 gives 1 and 800
// gives 3. A count of 0 or less never enters the loop and is raised from -1 to 0; counts above
// 3276800 stay at 15.
int PulseCountCode(int32_t count) {
  int k = -1;
  double x = 0;
  while (x < double(count) && k < 15) {
    ++k;
    x = 100.0 * std::pow(2.0, k);
  }
  return std::clamp(k, 0, 15);
}

// The strict comparison keeps the lower index on a tie: of 9 and 11 MHz, in that order, 9 is
// chosen.
int TimeOfFlightFrequencyIndex(const rt::Array<float>& freqMhz) {
  int best = freqMhz.lbound();
  for (int f = freqMhz.lbound(); f <= freqMhz.ubound(); ++f)
    if (std::abs(freqMhz(f) - 10.0f) < std::abs(freqMhz(best) - 10.0f)) best = f;
  return best;
}

// The gap is the outer loop, so the lowest gap with at least one frequency to measure wins. When
// no point reaches the run level the last gap is returned, which still gives the motor a gap of
// the grid.
int FirstMeasuredGap(const Array2D<GridPoint>& sensorLevel, int fnum, int gnum, int runLevel) {
  for (int k = 1; k <= gnum; ++k)
    for (int f = 1; f <= fnum; ++f)
      if ((sensorLevel(f, k).flags & GridFlags::MaskBits) >= runLevel) return k;
  return gnum;
}

// The callers pass level 1 after a point, 2 after a gap and 3 after the grid, so a higher runMode
// lets more of the grid pass before a break.
bool BreakCheckActs(int level, int16_t runMode, bool continueEnabled) { return continueEnabled && runMode <= level; }

// The wait ends when runMode is set to 1 or more, when Continue is disabled or on Stop.
bool BreakWaitGoesOn(int16_t runMode, bool continueEnabled, bool stopRequested) {
  return continueEnabled && runMode < 1 && !stopRequested;
}

QString GridTypeStatusText(int32_t param, bool streamingCurrent) {
  switch (param) {
    case GridParam::Attenuation: return QStringLiteral(" Measuring Acoustic Attenuation Spectra");
    case GridParam::Conductivity: return QStringLiteral(" Measuring Conductivity");
    case GridParam::CVI: return streamingCurrent ? QStringLiteral(" Measuring Streaming Current")
                                              : QStringLiteral(" Measuring Colloid Vibration Current");
    case GridParam::Impedance: return QStringLiteral(" Measuring Acoustic Impedance");
    default: return {};
  }
}

// A fresh GridPoint replaces each entry, so no older value stays beside the new status. The loop
// covers all rows of the table, not only the grid's fnum.
void MarkGridResults(int grid, int16_t status) {
  for (int f = 1; f <= m.GridResults.ubound(1); ++f) {
    GridPoint marked;
    marked.status = status;
    m.GridResults(f, grid) = marked;
  }
}

void SettleAfterGapMove(float equilibrateTimeS) {
  if (equilibrateTimeS <= 1.0f) return;
  // Panel 1 is the status bar's, not a control of the main window's table.
  QWidget* main = MainFrame();
  auto* panel = main ? main->findChild<QLabel*>(QStringLiteral("StatusBar.Panel1")) : nullptr;
  const QString kept = panel ? panel->text() : QString();
  SetMainStatusText(kept + " - Waiting " + rt::Format(equilibrateTimeS, "####0") + " seconds");
  // The wait goes on while fewer than equilibrateTimeS whole seconds have passed, so it ends
  // at the first whole second that reaches it.
  clk::WaitMs(qint64(std::ceil(double(equilibrateTimeS))) * 1000);
  SetMainStatusText(kept);
}

namespace {

const QString kWindow = QStringLiteral("frmGrid");
const QString kProcedure = QStringLiteral("Start");

bool StopSeen() { return StopRequested(); }


float Seconds() { return float(clk::SecondsSinceMidnight()); }

// One grid in progress.
class GridRun {
 public:
  explicit GridRun(GridLoopWindow& w) : w_(w), a_(w.Arrays()) {}

  // endOfGrid runs for each outcome, so the Start button and the panel are reset after a stop or
  // an unmeasured grid as well.
  GridOutcome run() {
    const GridOutcome outcome = measureAndReduce();
    endOfGrid();
    return outcome;
  }

 private:
  bool step(const std::function<void()>& statement) { return Step(kWindow, kProcedure, statement); }

  // Both refusals come before prepare, so an unmeasured grid leaves Freq, Gap and SensorLevel as
  // they were.
  GridOutcome measureAndReduce() {
    gSubtask = "Starting measurement on this grid";
    step([&] {
      const QString text = GridTypeStatusText(ThisGrid.param, design::CviCaptionedElectroacoustics());
      if (!text.isEmpty()) SetMainStatusText(text);
    });
    w_.SetStartBusy(true);
    step([&] { w_.GridStarting(); });
    if (ThisGrid.param == GridParam::Conductivity && gComponentStatus[ComponentIndex::NonAqConductivity] > 0 &&
        gNonAqConductivityRevision.left(3) == QLatin1String("ZQI"))
      step([] {
        if (NonAqProbeWindow* probe = NonAqProbe()) {
          probe->selectFirstTimes();
          probe->pressMeasure();
          readings::SetText(readings::Reading::Conductivity, probe->conductivityText());
        }
      });
    // This is asked after the non-aqueous probe has had its turn, so that reading is displayed
    // even when the grid itself is given up.
    if (ThisGrid.param == GridParam::Conductivity && gComponentStatus[ComponentIndex::AqConductivity] < 1)
      return notMeasured();
    // A grid with gap 0 alone needs no movement and is measured without the motor window.
    if (ThisGrid.param == GridParam::Attenuation && ThisGrid.gnum > 0 && !ui::Forms::loaded<frmMotor>()) {
      w_.PrintStatus(QStringLiteral("No gap motor: the attenuation grid is not measured"));
      return notMeasured();
    }
    prepare();
    for (int g = 0; g <= ThisGrid.gnum; ++g) {
      if (!measureGap(g)) {
        SetMainStatusText(QStringLiteral(" User requested stop"));
        return GridOutcome::Stopped;
      }
      breakCheck(2);
      // Stop may arrive during the break above, after measureGap has already returned true.
      if (StopSeen()) {
        SetMainStatusText(QStringLiteral(" User requested stop"));
        return GridOutcome::Stopped;
      }
    }
    return reduce();
  }

  GridOutcome notMeasured() {
    step([] { MarkGridResults(m.CurrentGrid, GridStatus::NotMeasured); });
    return GridOutcome::NotMeasured;
  }

  void prepare() {
    // This comes first because the lists, the speed model and the loops over frequency below take
    // their values or sizes from Freq and Gap.
    step([] { FillGridArrays(ThisGrid, Freq, Gap); });
    step([&] {
      QStringList entries;
      for (int f = 1; f <= Freq.ubound(); ++f) entries << rt::Format(Freq(f), "##0.###");
      w_.FillFrequencyList(entries);
      w_.SelectFrequency(0);
    });
    step([&] {
      if (UseMeasuredModel) {
        w_.PrintStatus(QStringLiteral("Using Measured Sound Speed and attenuation data"));
      } else {
        a_.s.redim(0, 3);
        a_.a.redim(0, 3);
        // The given speed is the constant term of the model. With UseMeasuredModel the
        // coefficients in a_.s are used as they stand.
        a_.s(0) = w_.GivenSoundSpeed();
        w_.PrintStatus(QStringLiteral("Using Given Sound Speed and atenuation data"));
      }
    });
    WaitTicks(9);
    step([&] {
      a_.ModelColloidSoundSpeed.redim(1, Freq.ubound());
      EvalLogPolynomial(a_.ModelColloidSoundSpeed, Freq, a_.s, 750, 3000);
    });
    step([&] {
      QStringList entries;
      for (int g = 0; g <= Gap.ubound(); ++g) entries << rt::Format(Gap(g), "##0.###");
      w_.FillGapBox(entries);
      // A grid with gap 0 alone has no entry 1 to select.
      w_.SelectGap(std::min(1, Gap.ubound()));
    });
    step([] {
      frmMotor* motor = ui::Forms::loaded<frmMotor>();
      if (!motor || gComponentStatus[ComponentIndex::MotorControl] <= -2) return;
      motor->cmbGapNoDesired()->clear();
      // The star takes index 0, so gap number i sits at list index i.
      motor->cmbGapNoDesired()->addItem(QStringLiteral("*"));
      for (int i = 1; i <= ThisGrid.gnum; ++i) motor->cmbGapNoDesired()->addItem(rt::Format(i, "#0"));
      motor->cmbGapDesired()->clear();
      for (int g = 0; g <= Gap.ubound(); ++g) motor->cmbGapDesired()->addItem(rt::Format(Gap(g), "00.000"));
    });
    step([&] {
      SensorLevel.redim(1, ThisGrid.fnum, 0, ThisGrid.gnum);
      // Masks are taken over only when their size matches this grid; a mask from a grid of another
      // shape would mark the wrong points or be read outside its bounds.
      const bool masks = ThisGrid.param == GridParam::Attenuation && NextMaskValid && a_.RunMask.dimensioned() &&
                         a_.RunMask.ubound(1) == ThisGrid.fnum && a_.RunMask.ubound(2) == ThisGrid.gnum;
      if (!masks) return;
      for (int f = 1; f <= ThisGrid.fnum; ++f)
        for (int g = 1; g <= ThisGrid.gnum; ++g)
          SensorLevel(f, g).flags = int16_t((SensorLevel(f, g).flags & ~GridFlags::MaskBits) |
                                            (a_.RunMask(f, g).flags & GridFlags::MaskBits));
    });
    if (ThisGrid.param == GridParam::Attenuation) step([&] { timeOfFlightFrequency(); });
    pc.SoundVelocityError = 0;
    pc.OntheFlySSCorrection = 0;
  }

  // Marks in the gap-0 row which frequency takes time of flight; measurePoint reads the mark for
  // the larger gaps. At most one frequency is chosen, and none when the sound-speed mode is below
  // 2 or the signal processor window is not loaded.
  void timeOfFlightFrequency() {
    const int tof = TimeOfFlightFrequencyIndex(Freq);
    w_.SetTimeOfFlightCaption(rt::Str(tof));
    int soundSpeedMode = 0;
    if (auto* sp = ui::Forms::loaded<frmSignalProcessor>())
      soundSpeedMode = sp->ctl<QComboBox>(QStringLiteral("cmbSoundSpeed"))->currentIndex();
    for (int f = 1; f <= ThisGrid.fnum; ++f) {
      int16_t& flags = SensorLevel(f, 0).flags;
      flags &= ~(GridFlags::NoTimeOfFlight | GridFlags::TimeOfFlightNotTaken);
      if (!(soundSpeedMode >= 2 && f == tof)) flags |= GridFlags::TimeOfFlightNotTaken;
    }
  }

  // False on Stop.
  bool measureGap(int g) {
    step([g] {
      auto* sp = ui::Forms::loaded<frmSignalProcessor>();
      if (!sp || !sp->ticked(QStringLiteral("mnuTSignalProcessorStandaloneTest"))) return;
      // During the stand-alone test, gaps 0 to 2 run with the box ticked and phase demodulation
      // disabled, and the larger gaps the other way round.
      sp->check(QStringLiteral("chkRGEnable"))->setChecked(g <= 2);
      sp->setTicked(QStringLiteral("mnuTDDisablePhaseDemod"), g <= 2);
    });
    ThisGrid.gn = int16_t(g);
    step([&] { w_.SelectGap(g); });
    if (ThisGrid.param == GridParam::Attenuation && ThisGrid.gnum > 0) step([&] { moveGap(g); });
    for (int f = 1; f <= ThisGrid.fnum; ++f) {
      ThisGrid.fn = int16_t(f);
      step([&] { w_.SelectFrequency(f - 1); });
      clk::DoEvents();
      const int mask = SensorLevel(f, g).flags & GridFlags::MaskBits;
      // A mask equal to the run level is enough: at run level 1, mask 1 is measured and mask 0 is
      // skipped. Gap 0 is measured whatever its mask, as it is the reference.
      if (mask >= ThisGrid.RunLevel || g == 0) {
        measurePoint(f, g, mask);
        breakCheck(1);
      } else {
        skipPoint(f, g, mask);
      }
      if (StopSeen()) return false;
    }
    return true;
  }

  // The move to the first gap to be measured starts at gap 0, so the motor can travel while the
  // reference is taken. With firstGap_ 3, gap 0 sends the motor to gap 3, gaps 1 and 2 do nothing,
  // gap 3 only waits for that move and settles, and gap 4 moves, waits and settles.
  void moveGap(int g) {
    frmMotor* motor = ui::Forms::loaded<frmMotor>();
    if (!motor) return;
    auto go = [&](const QString& text) {
      SetMainStatusText(text);
      motor->cmbGapDesired()->setEditText(rt::CStrSng(Gap(g)));
      ui::press(motor->ctl<QPushButton>(QStringLiteral("cmdGo")));
    };
    if (g == 0) {
      firstGap_ = FirstMeasuredGap(SensorLevel, ThisGrid.fnum, ThisGrid.gnum, ThisGrid.RunLevel);
      SetMainStatusText("Measuring Attenuation - Preset gap to " + rt::Format(Gap(firstGap_), "#0.000") + " mm");
      motor->cmbGapDesired()->setEditText(rt::CStrSng(Gap(firstGap_)));
      ui::press(motor->ctl<QPushButton>(QStringLiteral("cmdGo")));
      return;
    }
    // Gaps below the first measured one have no point at the run level, so there is no need to
    // drive to them.
    if (g < firstGap_) return;
    if (g > firstGap_) go("Measuring Attenuation - Gap set to " + rt::Format(Gap(g), "#0.000") + " mm");
    waitForMove(*motor, g);
    settle();
  }

  void waitForMove(frmMotor& motor, int g) {
    QCheckBox* complete = motor.chkGapMoveComplete();
    clk::DoEvents();
    WaitTicks(36);
    // "More than 60 whole seconds" since t0: the box is ticked at 61 s.
    if (!clk::WaitUntil([complete] { return complete->isChecked(); }, (kGapMoveLimitS + 1) * 1000)) {
      // After the time limit the move is declared complete and the grid goes on instead of
      // hanging.
      complete->setChecked(true);
      SetMainStatusText("Measuring Attenuation Recalibrating gap at " + rt::Format(Gap(g), "#0.000") + " mm");
    }
  }

  void settle() { SettleAfterGapMove(ThisGrid.EquilibrateTime); }

  void measurePoint(int f, int g, int mask) {
    PointTimes(0) = Seconds();
    if (g > 0)
      w_.PrintStatus("Run Level " + rt::Str(ThisGrid.RunLevel) + " < Mask Value " + rt::Str(mask) +
                     ",  therefore taking data for this grid point");
    step([&] {
      // pc carries the request to the point window and brings the answer back, so these fields
      // must be set before the press below.
      pc.Mux = GridMuxCode(ThisGrid.param, g, IC(icx::ElectroAcousticGap), design::CvpMeasured());
      pc.Freq = Freq(f);
      pc.Gap = Gap(g);
      pc.soundvelocity = a_.ModelColloidSoundSpeed(f);
    });
    PointTimes(1) = Seconds();
    step([] { ui::press(ui::Forms::get<frmPoint>().ctl<QPushButton>(QStringLiteral("cmdStart"))); });
    PointTimes(6) = Seconds();
    // The results are taken from pc at once, which relies on the press returning only when the
    // point has been measured.
    GridPoint& p = SensorLevel(f, g);
    p.magnitude = pc.Level;
    p.phase = pc.Phase;
    p.SN = pc.SNR;
    // The gap-0 row keeps the frequency's own time-of-flight marks, which the test below reads;
    // writing them here would change the choice for the gaps that follow.
    if (g > 0) {
      if (!(SensorLevel(f, 0).flags & GridFlags::TimeOfFlightNotTaken) && ThisGrid.param == GridParam::Attenuation) {
        // A delay of 0 or less counts as tried without result: NoTimeOfFlight is set, while
        // TimeOfFlightNotTaken is kept for points where it was not attempted.
        if (pc.CGDelayOptimum > 0) {
          p.CGDelayOptimum = pc.CGDelayOptimum;
          p.flags &= ~(GridFlags::NoTimeOfFlight | GridFlags::TimeOfFlightNotTaken);
        } else {
          p.flags = int16_t((p.flags | GridFlags::NoTimeOfFlight) & ~GridFlags::TimeOfFlightNotTaken);
        }
      } else {
        p.flags = int16_t((p.flags | GridFlags::TimeOfFlightNotTaken) & ~GridFlags::NoTimeOfFlight);
      }
    }
    p.status = 0;
    // The old code is cleared before the new one goes in from bit 8 up; 800 pulses have code 3,
    // which adds 768.
    p.flags = int16_t((p.flags & ~GridFlags::PulseCodeBits) | (PulseCountCode(pc.Count) << 8));
    step([&] { w_.PointMeasured(f, g); });
  }

  void skipPoint(int f, int g, int mask) {
    if (g > 0)
      w_.PrintStatus("Run Level " + rt::Str(ThisGrid.RunLevel) + " > Mask Value " + rt::Str(mask) +
                     ",  therefore skipping this grid point!");
    GridPoint& p = SensorLevel(f, g);
    // The measured values are zeroed but the flags are kept, so the mask is still there to be
    // read.
    p.magnitude = p.phase = p.SN = p.CGDelayOptimum = 0;
    p.status = GridStatus::NotMeasured;
  }

  void breakCheck(int level) {
    frmSet* set = ui::Forms::loaded<frmSet>();
    if (!set) return;
    QAction* cont = set->menu(QStringLiteral("mnuRContinue"));
    if (!BreakCheckActs(level, RunMode, cont->isEnabled())) return;
    // After a gap or a grid RunMode drops to 0, which makes the wait below hold until it is raised
    // again. After a single point it is left alone, so RunMode 1 passes straight through there and
    // pauses after the gap, while RunMode 0 pauses after the point.
    if (level >= 2) RunMode = 0;
    clk::DoEvents();
    clk::RunUntil([cont] { return !BreakWaitGoesOn(RunMode, cont->isEnabled(), StopSeen()); });
  }

  GridOutcome reduce() {
    gSubtask = "Processing measured data on this grid";
    w_.SetStartBusy(false);
    resetPanel();
    step([] {
      SetReductionParams(ThisGrid, 1.0f, 50.0f, 5.0f, 14);
      // The start-up grid leaves the degree at 0, which fits no slope and would report the
      // diffraction correction alone as the attenuation; the grid table offers 1 to 3.
      if (ThisGrid.param == GridParam::Attenuation && DataReductionParams(12) < 1) DataReductionParams(12) = 1;
    });
    // Every type gets the reduction's common work; only types 1 to 4 give results.
    w_.Reduce();
    GridOutcome outcome = GridOutcome::Reduced;
    if (ThisGrid.param < GridParam::Attenuation || ThisGrid.param > GridParam::Impedance) {
      // Nothing to store as a result: the column must not keep older ones as new.
      step([] { MarkGridResults(m.CurrentGrid, GridStatus::NotComputed); });
      outcome = GridOutcome::NotReduced;
    } else {
      for (int f = 1; f <= ThisGrid.fnum; ++f)
        step([&] {
          // Conductivity results come from SensorLoss, those of the other three types from
          // ColloidLoss; in both, the gap-0 row holds the value for the frequency.
          const auto& source = ThisGrid.param == GridParam::Conductivity ? a_.SensorLoss : a_.ColloidLoss;
          m.GridResults(f, m.CurrentGrid) = source(f, 0);
        });
      if (ThisGrid.param == GridParam::Attenuation) m.RawDataText = a_.rawAttenData;
    }
    // The break comes after the results are stored, so a pause or a Stop here does not lose them.
    breakCheck(3);
    return outcome;
  }

  void resetPanel() {
    step([] {
      auto* sp = ui::Forms::loaded<frmSignalProcessor>();
      if (!sp) return;
      // Entry 13 exists only when the list holds at least 14 entries.
      if (sp->cmbData(0)->count() > 13) sp->selectEntry(sp->cmbData(0), 13);
      if (sp->cmbData(2)->count() > 0) sp->selectEntry(sp->cmbData(2), 0);
    });
  }

  void endOfGrid() {
    w_.SetStartBusy(false);
    resetPanel();
  }

  GridLoopWindow& w_;
  GridWindowArrays& a_;
  // Set by moveGap at gap 0 and used for the rest of the grid, so gap 0 must be handled first.
  int firstGap_ = 1;
};

}  // namespace

GridOutcome GridLoop(GridLoopWindow& window) {
  // A second Start from a window served during the loop's waits would overwrite
  // SensorLevel and ThisGrid mid-grid; while the experiment loop runs, only its own press
  // may measure, or the grids would be measured over its record. Nor may a grid be measured
  // into the arrays a reduction is reading.
  if (LoopRunning(Loop::Grid) || (LoopRunning(Loop::Experiment) && !GridStartPressPending()) || window.Reducing()) {
    // Passes the refusal back to the press, which the experiment loop checks so that it does not
    // record older results for this grid.
    RefuseGridStartPress();
    return GridOutcome::Refused;
  }
  TakeGridStartPress();
  // The mark is held until the function returns, so it covers the reduction and the breaks as well
  // as the measuring.
  LoopMark running(Loop::Grid);
  return GridRun(window).run();
}

}  // namespace run
