// "Collect pulses": one collection with exactly the panel's settings, its repeat loop, the
// test log and the attenuator stepping of the continuous tests.
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <map>
#include <utility>

#include "acquisition/Averaging.h"
#include "acquisition/PointMeasurement.h"
#include "acquisition/PointMeasurementWindow.h"
#include "acquisition/ProcessRF.h"
#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "platform/Paths.h"
#include "platform/SeqFile.h"
#include "sp/ApplyPoint.h"
#include "sp/Attenuators.h"
#include "sp/SpPointChart.h"
#include "sp/SpState.h"
#include "sp/frmSignalProcessor.h"

namespace {

const QString kProcedure = QStringLiteral(".CmdCollectNoPulses_Click");

// Runs one statement as a step reported under this procedure's name. The result of Step is
// dropped, so the statements after it run whether or not it failed.
void Do(const std::function<void()>& statement) { Step(kSpObjectName, kProcedure, statement); }

// Keyed by window address. A std::map keeps its elements in place when others are added or erased,
// so a reference handed out for one window stays valid while other windows come and go.
std::map<const frmSignalProcessor*, CollectionWindowState>& States() {
  static std::map<const frmSignalProcessor*, CollectionWindowState> states;
  return states;
}

}  // namespace

// Creates the window's entry on first use and returns a reference to it, valid until the window is
// destroyed. Take a copy of anything needed after that.
CollectionWindowState& WindowState(frmSignalProcessor& w) {
  auto& states = States();
  auto it = states.find(&w);
  if (it == states.end()) {
    it = states.emplace(&w, CollectionWindowState{}).first;
    // The values live as long as the window.
    QObject::connect(&w, &QObject::destroyed, [key = &w] { States().erase(key); });
  }
  return it->second;
}

// idleCaption is read only when busy is false, so a caller turning the button busy can pass an
// empty one.
void SetBusy(QAbstractButton* button, bool busy, const QString& idleCaption) {
  button->setText(busy ? QStringLiteral("Wait!") : idleCaption);
  QFont f = button->font();
  f.setItalic(busy);
  button->setFont(f);
  button->setEnabled(!busy);
}

// Takes the panel texts once, before processing, so every step of processRF works from the same
// settings even though RF is changed along the way.
void ProcessOnPanel(frmSignalProcessor& w, RFRecord& RF) {
  RFPanel panel;
  panel.Lo1 = w.panelText(PanelField::Lo1);
  panel.Mux = w.panelText(PanelField::Mux);
  panel.AttNo = w.panelText(PanelField::AttNo);
  panel.Period = w.panelText(PanelField::Period);
  panel.TGWidth = w.panelText(PanelField::TGWidth);
  panel.disablePhaseDemodulation = w.ticked("mnuTDDisablePhaseDemod");
  panel.dBTotal = [](int n) {
    // The check comes before the table is indexed. The raise fails only the processRF step that
    // asked, for example the gain step, which then leaves GainDb as it was.
    if (n < 0 || n >= kAttenEntries) rt::Raise(rt::ErrSubscript);
    return AttenControl[size_t(n)].dBTotal;
  };
  RFPanelOutputs out;
  processRF(RF, panel, &out);
  // A field whose step failed keeps what the collection before showed.
  if (!out.sine.isEmpty()) w.lblOutputData(0)->setText(out.sine);
  if (!out.cosine.isEmpty()) w.lblOutputData(1)->setText(out.cosine);
  if (!out.estSN.isEmpty()) w.ctl<QLabel>("lblEstSN")->setText(out.estSN);
}

QString TestLogRow(const TestLogValues& v) {
  // The order here is the column order of the log. An Lo1 of 145 is logged as its offset from 140,
  // 05.0, and elapsed time is cut to whole seconds, so 2999 ms counts as 2. Required pulses that
  // are not strictly numeric fall back to their leading number.
  const QStringList fields = {
      rt::FormatDate(v.now, "yy-mm-dd"),
      rt::FormatDate(v.now, "hh:mm:ss"),
      // Whole seconds since the press that started the passes.
      rt::StrInt(v.start.msecsTo(v.now) / 1000),
      rt::Format(rt::Val(v.lo1) - 140.0, "#00.0"),
      v.mux,
      v.attNo,
      v.cgDelay,
      v.level,
      v.magnitude,
      v.phase,
      v.snr,
      v.agc,
      v.attenErr,
      rt::Format(rt::IsNumeric(v.pulsesRequired) ? rt::CDblText(v.pulsesRequired) : rt::Val(v.pulsesRequired),
                 "####000"),
      rt::Format(v.videoDelay, "0.000E+00"),
  };
  return fields.join(u',');
}

// The results are read back from the output labels, not from the record, so the row holds the
// displayed values and the labels must be up to date before the call.
QString PanelTestLogRow(frmSignalProcessor& w, const QDateTime& start) {
  TestLogValues v;
  v.now = clk::Now();
  v.start = start;
  v.lo1 = w.panelText(PanelField::Lo1);
  v.mux = w.panelText(PanelField::Mux);
  v.attNo = w.panelText(PanelField::AttNo);
  v.cgDelay = w.panelText(PanelField::CGDelay);
  v.level = w.lblOutputData(6)->text();
  v.magnitude = w.lblOutputData(2)->text();
  v.phase = w.lblOutputData(5)->text();
  v.snr = w.lblOutputData(7)->text();
  v.agc = w.lblOutputData(10)->text();
  v.attenErr = w.lblOutputData(4)->text();
  v.pulsesRequired = w.lblOutputData(9)->text();
  v.videoDelay = IC(icx::SpVideoDelay);
  return TestLogRow(v);
}

// The file is opened and closed for each row, so a long repeat run holds no open log between
// passes.
void AppendTestLogRow(const QString& row) {
  paths::EnsureFolder(paths::ProgramFolder());
  rt::SeqWriter log(paths::ProgramFile(QStringLiteral("sptest.csv")), rt::FileMode::Append);
  log.print(row);
  log.close();
}

namespace {
constexpr int kMaxExtraDisplayPoints = 5999;
}  // namespace

// One point on each chart of the extra display, read back from the output labels.
void ExtraDisplay(frmSignalProcessor& w) {
  const QDateTime now = clk::Now();
  const double seconds =
      w.TimePlotOrigin.isValid() ? double(rt::DateDiff("s", w.TimePlotOrigin, now)) : 0.0;
  auto value = [&](int label) { return rt::Val(w.lblOutputData(label)->text()); };
  const std::pair<const char*, QPointF> points[] = {
      {"Graph1", QPointF(value(0), value(1))},
      {"Graph3", QPointF(seconds, value(2))},
      {"Graph4", QPointF(seconds, value(5))},
  };
  for (const auto& [name, p] : points) {
    Do([&] {
      SpPointChart* chart = w.pointChart(name);
      // Points count from 0, so the current count is the index of the next free one. Once it
      // reaches 5999 it stops growing, and each new point overwrites index 5999.
      const int n = chart->numPoints();
      chart->setPoint(n, p.x(), p.y());
      if (n < kMaxExtraDisplayPoints) chart->setNumPoints(n + 1);
    });
  }
}

namespace {

bool ContinuousTest(frmSignalProcessor& w) {
  return w.ticked("mnuTRefChanContinuous") || w.ticked("mnuTSPContinuous");
}

// The continuous tests step the attenuator through 1 to 13, one step every 101 passes.
void StepContinuousAttenuator(frmSignalProcessor& w, CollectionWindowState& state) {
  // A step leaves the count at 1. The next 100 passes raise it to 101, and the pass after them
  // steps again.
  if (state.PassCount > 100) {
    // Forgets the last level, so the first level at the new attenuator is recorded even if it
    // equals the one before, unless it lies within 0.005 of zero.
    state.LastPlottedLevel = 0;
    const double att = TextValue(w.panelText(PanelField::AttNo));
    // 12 goes to 13, and 13 or more wraps to 1.
    w.setPanelText(PanelField::AttNo, att >= 13 ? QStringLiteral("1") : rt::Str(rt::Int(att) + 1));
    state.PassCount = 1;
  } else {
    ++state.PassCount;
  }
}

void LogAndPlot(frmSignalProcessor& w, const QDateTime& start) {
  CollectionWindowState& state = WindowState(w);
  QString row;
  Do([&] { row = PanelTestLogRow(w, start); });
  Do([&] { AppendTestLogRow(row); });
  Do([&] {
    const float level = float(rt::Val(w.lblOutputData(6)->text()));
    // Compares with the last level recorded, not the last pass. After 10.000, a level of 10.004 is
    // skipped and 10.006 is recorded, so a slow drift still shows up.
    if (std::fabs(double(level) - double(state.LastPlottedLevel)) <= 0.005) return;
    state.LastPlottedLevel = level;
    // The continuous-test window's record: signal level against the attenuator number.
    RecordContinuousPoint(float(TextValue(w.panelText(PanelField::AttNo))), level, clk::Now(), state);
  });
  // Stepping comes last because the row and the plotted point read the attenuator number from the
  // panel and must carry the one this pass used.
  if (ContinuousTest(w)) Do([&] { StepContinuousAttenuator(w, state); });
}

}  // namespace

void CollectPulses(frmSignalProcessor& w) {
  RFRecord RF;
  const QDateTime start = clk::Now();
  Do([&] { RF(rfslot::NoPulsesMeasd) = rt::CSng(rt::CDblText(w.panelText(PanelField::Pulses))); });
  Do([&] { RF(rfslot::AttNoUsed) = rt::CSng(TextValue(w.panelText(PanelField::AttNo))); });
  RF(rfslot::TargetSNR) = 40;
  QLabel* stepLabel = w.ctl<QLabel>("lblCollectStep");
  stepLabel->setText("0");
  Do([&] { w.lblOutputData(12)->setText(rt::Format(pc.soundvelocity, "#000.0")); });
  Do([&] { w.lblOutputData(13)->setText(rt::Format(10.0 * double(pc.OntheFlySSCorrection), "#0.00")); });

  QPushButton* button = w.button("CmdCollectNoPulses");
  QWidget* inputs = w.ctl<QWidget>("Frame2");
  // Button and input frame stay disabled for the whole loop, since DoEvents handles user input
  // between passes and a second click would otherwise start a collection inside this one.
  SetBusy(button, true, {});
  inputs->setEnabled(false);
  do {
    // Repeated in every pass, ahead of the collection, because the previous pass may have put a
    // new attenuator number on the panel.
    w.cmdSetHardware_Click();
    stepLabel->setText("2");
    CollectNoPulses(RF, w.panelText(PanelField::Pulses));
    stepLabel->setText("3");
    // Must precede DisplayRF, which is handed the record with the values that processing stored in
    // it.
    Do([&] { ProcessOnPanel(w, RF); });
    w.DisplayRF(RF);
    // Lets the window repaint and menu clicks arrive, so unticking the repeat item ends the loop
    // after the current pass.
    clk::DoEvents();
    Do([&] { w.ctl<QLabel>("lblLastMeasurementTime")->setText(rt::FormatDate(clk::Now(), "General Date")); });
    if (w.ticked("mnuTPolarDisplay")) ExtraDisplay(w);
    if (ContinuousTest(w) || w.ticked("mnuTDRepeatCollectNoPulses")) LogAndPlot(w, start);
  } while (w.ticked("mnuTDRepeatCollectNoPulses"));
  stepLabel->setText("9");
  SetBusy(button, false, QStringLiteral("Coll # pulses"));
  inputs->setEnabled(true);
}
