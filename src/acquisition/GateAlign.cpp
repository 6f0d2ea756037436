// The gate alignment ("Calibrate") and the gate-alignment follow-up of a point: the video
// delay recalibrated at the reference channel's first frequency, and the time of flight and
// sound-velocity error at the grid's time-of-flight frequency.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "acquisition/PointMeasurement.h"
#include "acquisition/PointMeasurementWindow.h"
#include "acquisition/frmPoint.h"
#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "core/LsqFit.h"
#include "platform/Chart.h"
#include "platform/Events.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"
#include "state/gridview/GridViewState.h"
#include "state/protocol/GridRecord.h"
#include "sp/ApplyPoint.h"
#include "sp/SpState.h"
#include "sp/frmSignalProcessor.h"

namespace {

constexpr int kFineSteps = 500;
constexpr float kNoMaximum = -999;
// The follow-up's constants.
constexpr float kVideoDelayShare = 0.3f;
constexpr double kSecondsPerGateUnit = 1e-7;
constexpr float kVideoDelayLimit = 1e-6f;
constexpr float kKeepVideoDelayBelow = 1;
constexpr float kRepeatVideoDelayAbove = 10;
constexpr float kRepeatVelocityAbove = 20;
constexpr double kUsPerGateUnit = 0.1;
constexpr double kResidualShare = 0.2;
constexpr float kVelocityLimit = 500;
constexpr float kTimeOfFlightSnr = 30;

std::function<PointFollowUpInputs()>& FollowUpSource() {
  static std::function<PointFollowUpInputs()> source;
  return source;
}

}  // namespace

GateStepPlan GateAlignPlan(int32_t param) {
  GateStepPlan plan = param == GridParam::Attenuation ? GateStepPlan{5, 10, 0} : GateStepPlan{9, 7, 0};
  plan.firstOffset = -((plan.settings - 1) * plan.step) / 2;
  return plan;
}

float FittedMaximumOffset(const rt::Array<double>& coef, const GateStepPlan& plan) {
  float best = kNoMaximum, bestOffset = 0;
  const int points = kFineSteps * (plan.settings - 1);
  for (int j = 1; j <= points; ++j) {
    const float x = float(double(plan.firstOffset) + double(plan.step) * double(j - 1) / kFineSteps);
    float y = 0;
    for (int k = 0; k <= 4; ++k) y = float(double(y) + coef(k + 1) * std::pow(double(x), k));
    if (y > best) {
      best = y;
      bestOffset = x;
    }
  }
  return bestOffset;
}

VideoDelayCorrection CorrectVideoDelay(float ic12, float gateErr) {
  VideoDelayCorrection c{ic12, std::fabs(gateErr) > kRepeatVideoDelayAbove};
  if (std::fabs(gateErr) > kKeepVideoDelayBelow) {
    c.ic12 = rt::CSng(double(ic12) + double(kVideoDelayShare) * double(gateErr) * kSecondsPerGateUnit);
    c.ic12 = std::clamp(c.ic12, -kVideoDelayLimit, kVideoDelayLimit);
  }
  return c;
}

double VelocityResidual(const PointComputation& p, float gateErr) {
  if (p.SampleDelay == 0) rt::Raise(rt::ErrDivisionByZero);
  return -double(p.soundvelocity) * (kUsPerGateUnit * double(gateErr)) / double(p.SampleDelay);
}

SoundVelocityCorrection CorrectSoundVelocity(const PointComputation& p, float gateErr, float givenSoundSpeed,
                                             double residual) {
  SoundVelocityCorrection c;
  c.soundVelocityError = rt::CSng((double(givenSoundSpeed) - double(p.soundvelocity)) + kResidualShare * residual);
  c.soundVelocityError = std::clamp(c.soundVelocityError, -kVelocityLimit, kVelocityLimit);
  c.cgDelayOptimum = rt::CSng(double(p.CGDelay) + double(gateErr));
  c.repeat = std::fabs(gateErr) > kRepeatVelocityAbove;
  return c;
}

void SetPointFollowUpSource(std::function<PointFollowUpInputs()> source) { FollowUpSource() = std::move(source); }

PointFollowUpInputs CurrentPointFollowUpInputs() {
  if (FollowUpSource()) return FollowUpSource()();
  PointFollowUpInputs in;
  if (const QString tof = GridTOFFrequencyCaption(); !tof.isEmpty()) in.timeOfFlightIndex = rt::Val(tof);
  in.gapMm = pc.Gap;
  return in;
}

namespace {

const QString kAlign = QStringLiteral("AutoGateAlign");

int GateCombo(int16_t gate) {
  switch (gate) {
    case 1: return PanelField::RGWidth;
    case 2: return PanelField::CGDelay;
    default: return PanelField::RGDelay;
  }
}

void PlotAlignment(frmSignalProcessor& w, int16_t gate, int n) {
  auto* chart = w.ctl<ui::Chart>(QStringLiteral("GraScope"));
  // The magnitudes of the gate stepped, against its offset; the other two gates' sets stay
  // empty, and the oscilloscope's phase overlay is off.
  const char* labels[] = {"RGDelay", "RGWidth", "CGDelay"};
  chart->setOverlayType(0);
  chart->DataReset();
  chart->setNumSets(3);
  chart->setNumPoints(n);
  chart->setAutoInc(0);
  for (int set = 0; set < 3; ++set) {
    chart->setThisSet(set + 1);
    chart->setLegendText(labels[set]);
    for (int i = 1; i <= n; ++i) {
      chart->setThisPoint(i);
      chart->setXPosData(FitX(i));
      if (set == gate)
        chart->setGraphData(FitY(i));
      else
        chart->setPointFlag(1);
    }
  }
  chart->setDrawMode(3);
}

}  // namespace

float AutoGateAlign(frmSignalProcessor& w, const int16_t& gate) {
  auto step = [&](const std::function<void()>& f) { Step(kSpObjectName, kAlign, f); };
  GateStepPlan plan{};
  step([&] { plan = GateAlignPlan(ThisGrid.param); });
  const int combo = GateCombo(gate);
  double c = 0;
  step([&] { c = rt::Val(w.panelText(combo)); });
  step([&] {
    FitX.redim(0, plan.settings);
    FitY.redim(0, plan.settings);
  });
  for (int i = 1; i <= plan.settings; ++i) {
    const int offset = plan.firstOffset + plan.step * (i - 1);
    step([&] { w.setPanelText(combo, rt::Str(c + offset)); });
    // The collection runs also while "Collect pulses" is disabled by the point in progress.
    step([&] { w.CmdCollectNoPulses_Click(); });
    step([&] {
      FitY(i) = rt::Val(w.lblOutputData(2)->text());
      FitX(i) = offset;
    });
  }
  step([&] { w.setPanelText(combo, rt::Str(c)); });
  rt::Array<double> coef(1, 5);
  step([&] {
    int16_t degree = 4;
    double sigma = 0;
    LsqPolyFit(int16_t(plan.settings), FitX, FitY, degree, sigma, coef);
  });
  float best = 0;
  step([&] { best = FittedMaximumOffset(coef, plan); });
  step([&] { PlotAlignment(w, gate, plan.settings); });
  step([&] { w.ctl<QLabel>("lblGateAlignError")->setText(rt::Format(best, "#0.00")); });
  return best;
}

void CalibrateGate(frmSignalProcessor& w) {
  int16_t gate = 0;
  Step(kSpObjectName, QStringLiteral(".cmdCalGate_Click"), [&] {
    if (w.ctl<QRadioButton>("optAutoGateAlign", 1)->isChecked()) gate = 1;
    if (w.ctl<QRadioButton>("optAutoGateAlign", 2)->isChecked()) gate = 2;
  });
  AutoGateAlign(w, gate);
}

void RunPointFollowUp(frmSignalProcessor& w, bool& RepeatPoint) {
  const QString proc = QStringLiteral(".cmdCollectPoint_Click");
  auto step = [&](const std::function<void()>& f) { Step(kSpObjectName, proc, f); };
  const int soundSpeedMode = w.ctl<QComboBox>("cmbSoundSpeed")->currentIndex();
  auto pressCompute = [&] { step([] { ui::press(ui::Forms::get<frmPoint>().ctl<QPushButton>("cmdCompute")); }); };

  // A: the video delay, at the reference channel's first frequency.
  if (soundSpeedMode > 0 && ThisGrid.gn == 0 && ThisGrid.fn == 1) {
    const float GateErr = AutoGateAlign(w, 2);
    const VideoDelayCorrection c = CorrectVideoDelay(IC(icx::SpVideoDelay), GateErr);
    IC(icx::SpVideoDelay) = c.ic12;
    pressCompute();
    if (c.repeat) step([&] { w.cmdGetPointSpec_Click(); });
    RepeatPoint = c.repeat;
    // The whole file is replaced or left as it was (WriteICFile); a failure is reported.
    step([] { WriteICFile(); });
  }

  // B: the time of flight and the sound-velocity error, at the time-of-flight frequency.
  const PointFollowUpInputs in = CurrentPointFollowUpInputs();
  if (soundSpeedMode >= 2 && in.timeOfFlightIndex == ThisGrid.fn && pc.SNR > kTimeOfFlightSnr &&
      ThisGrid.param == GridParam::Attenuation && in.gapMm > 0) {
    const float GateErr = AutoGateAlign(w, 2);
    // A zero sample delay is reported and the residual stays 0.
    double residual = 0;
    step([&] { residual = VelocityResidual(pc, GateErr); });
    SoundVelocityCorrection c{};
    step([&] { c = CorrectSoundVelocity(pc, GateErr, in.givenSoundSpeed, residual); });
    pc.SoundVelocityError = c.soundVelocityError;
    pc.CGDelayOptimum = c.cgDelayOptimum;
    pressCompute();
    RepeatPoint = c.repeat;
  } else {
    pc.CGDelayOptimum = kNoCGDelayOptimum;
  }
}

void ResetPointMeasurementState() {
  FollowUpSource() = nullptr;
  InstallAcousticAlignmentWindow(nullptr);
}
