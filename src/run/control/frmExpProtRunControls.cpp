/*
 * Keeps the state that a run's parts share and maps it onto the main window's controls. Slot
 * numbers are turned into controllers at each request, so the heartbeat works with whichever
 * window exists at that moment. SetRunButton changes the run phase together with the button's
 * caption, while the pause state lives in the Pause button's caption alone. The titration file
 * headings are composed here as well. PrepareRunControls must run for a main window before its
 * buttons reach the handlers, and ResetRunControlState returns the shared state to its starting
 * values.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <utility>

#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "devices/LiveReadings.h"
#include "devices/temperature/FrmTempContr.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/SeqFile.h"
#include "protocol/ExperimentDesign.h"
#include "records/MeasurementRecord.h"
#include "records/SetupFiles.h"
#include "run/frmSetAfterMeasurement.h"
#include "state/run/RunState.h"
#include "run/control/RunControl.h"
#include "run/control/RunSteps.h"
#include "sample/SampleFrameLayout.h"
#include "titration/controller/FrmTitContr.h"

namespace run {

// The heartbeat counts down to this time and moves it each time it goes on to the next point.
QDateTime FinishTime;
bool FinishEstimated = false;
// Invalid until a point start is recorded; the heartbeat then takes the time per point as 0.
QDateTime PointStartTime;
float StirSpeed = 0;
// Each series starts with a single 0 rather than empty, and ResetRunControlState restores that
// same form.
std::vector<double> TitrationMeqSeries{0}, TitrationPHSeries{0}, TitrationZetaSeries{0};

namespace {

MainWindowSlots*& InstalledSlots() {
  static MainWindowSlots* window = nullptr;
  return window;
}

// An empty function means that the program's own FrmTempContr window is used.
std::function<ExperimentController*()>& TemperatureSource() {
  static std::function<ExperimentController*()> source;
  return source;
}

ExperimentController* DefaultTemperatureController() { return &ui::Forms::get<FrmTempContr>(); }

// The titration controller outlives its unloads: one object, loaded afresh at every run.
QPointer<FrmTitContr>& TitrationWindow() {
  // A QPointer turns null by itself when the window is deleted elsewhere, so
  // EnsureTitrationController then makes a new one instead of returning a dangling pointer.
  static QPointer<FrmTitContr> window;
  return window;
}

using ui::Kind;

}  // namespace

ControllerSlots gControl;

// Asks the installed main window at each call; without one the null object answers, so callers
// always get a number.
int LastControllerSlot() {
  static NullMainWindowSlots none;
  return (InstalledSlots() ? *InstalledSlots() : none).lastControllerSlot();
}

// Null until EnsureTitrationController has made the window. This call never creates it, so callers
// must test the result.
FrmTitContr* TitrationController() { return TitrationWindow().data(); }

FrmTitContr& EnsureTitrationController() {
  if (!TitrationWindow()) TitrationWindow() = new FrmTitContr();
  return *TitrationWindow();
}

void SetTemperatureControllerSource(std::function<ExperimentController*()> source) {
  TemperatureSource() = std::move(source);
}

ExperimentController* TemperatureController() {
  return TemperatureSource() ? TemperatureSource()() : DefaultTemperatureController();
}

// A FrmTempContr is read through its own field, other controllers through a "ProtocolType"
// property of their window. A null controller or an absent property gives an empty string, which
// matches no type.
QString ProtocolTypeOf(ExperimentController* c) {
  if (auto* t = dynamic_cast<FrmTempContr*>(c)) return t->ProtocolType;
  return c ? c->controllerWindow().property("ProtocolType").toString() : QString();
}

ExperimentController* Control(int slot) {
  // The range check also keeps the unfilled value -1 from matching: without it, Control(-1) would
  // return a controller that was never given a slot.
  if (slot < 0 || slot > 6) return nullptr;
  // The temperature controller is looked up afresh: its window may have been unloaded and
  // loaded again since the set-up.
  if (gControl.temperatureSlot == slot) return TemperatureController();
  if (gControl.titrationSlot == slot) return TitrationController();
  return nullptr;
}

// ---- The Run button ----

void SetRunButton(RunButtonState state) {
  // The button may be absent. The helpers below then do nothing, but the phase still changes, so
  // the run's logic does not depend on the window.
  auto* b = MainWidget<QPushButton>(MainCtl::cmdRun);
  const auto look = [&](const char* caption, bool enabled) {
    if (!b) return;
    b->setText(QString::fromLatin1(caption));
    b->setEnabled(enabled);
  };
  const auto height = [&](int twips) {
    if (b) ui::setTwipsHeight(b, twips);
  };
  const auto tip = [&](const char* text) {
    if (b) b->setToolTip(QString::fromLatin1(text));
  };
  // Nothing runs once the button reads Run again: there is nothing to pause.
  if (state == RunButtonState::Idle || state == RunButtonState::Refused || state == RunButtonState::Ended)
    if (auto* pause = MainWidget<QPushButton>(MainCtl::cmdPauseRestart)) {
      // The caption is reset as well as the button disabled, because Paused() reads the caption: a
      // left-over "Resume" would hold the next run paused.
      pause->setText("Pause");
      pause->setEnabled(false);
    }
  switch (state) {
    case RunButtonState::Idle:
      SetPhase(RunPhase::Idle);
      look("Run", true);
      height(620);
      tip("Click Run to start measurement, click Stop to stop measuremet.");
      break;
    case RunButtonState::Checking:
      SetPhase(RunPhase::Checking);
      // Disabled while the set-up checks, so a second click cannot start another run.
      look("Starting", false);
      break;
    case RunButtonState::Refused:
      // The Tag was "Stopped" before the start and, after a refused set-up, must be again, or
      // the heartbeat would run the refused start.
      SetPhase(RunPhase::Idle);
      look("Run", true);
      break;
    case RunButtonState::Certified:
      SetPhase(RunPhase::Certified);
      look("Starting", false);
      break;
    case RunButtonState::Running:
      // The phase moves before the caption turns to "Stop", the text that MainRunButton::pressStop
      // looks for. The height of 310 twips is half the idle 620.
      SetPhase(RunPhase::Running);
      look("Stop", true);
      height(310);
      tip("Press Stop to abort experiment as quickly as possible. If measurement in progress, this data will be lost.");
      break;
    case RunButtonState::Stopping:
      SetPhase(RunPhase::Stopping);
      // Stays disabled until the heartbeat's end sequence calls for Ended, so Stop cannot be
      // pressed twice.
      look("Stopping", false);
      height(620);
      tip("Press Run to begin Experiment defined by Protocol.");
      break;
    case RunButtonState::Ended:
      SetPhase(RunPhase::Idle);
      look("Run", true);
      height(620);
      break;
  }
}

void MirrorPhaseInRunButton(RunPhase phase) {
  const QString tag = TagOf(phase);
  // A phase without a tag leaves the button's Tag as it was.
  if (tag.isEmpty()) return;
  if (auto* button = MainWidget<QPushButton>(MainCtl::cmdRun)) button->setProperty("Tag", tag);
}

// Any caption other than "Pause" means paused; a missing button means not paused. Changing or
// translating the captions would break this test and the toggle below.
bool Paused() {
  auto* b = MainWidget<QPushButton>(MainCtl::cmdPauseRestart);
  return b && b->text() != QLatin1String("Pause");
}

void cmdPauseRestart_Click() {
  auto* b = MainWidget<QPushButton>(MainCtl::cmdPauseRestart);
  if (!b) return;
  if (b->text() == QLatin1String("Pause")) {
    b->setText("Resume");
    b->setToolTip("Press Resume to pick up Experiment where you left off.");
  } else {
    b->setText("Pause");
    b->setToolTip("Press Pause to halt measurement till you are ready to resume.");
  }
}

// ---- Titration files ----

namespace {

// Ten name and value lines and an empty one, so the column names follow as the twelfth line of
// both file kinds.
std::vector<QString> HeadLines(const TitrationFileHead& h) {
  return {rt::WriteLine({"Title", "Corvath Experiment"}),
          rt::WriteLine({"Exp Date", h.started}),
          rt::WriteLine({"Sample ID", h.sampleId}),
          rt::WriteLine({"Mfr", h.manufacturer}),
          rt::WriteLine({"Particles", h.particles}),
          rt::WriteLine({"Media", h.media}),
          rt::WriteLine({"Wt %", h.weightPercent}),
          rt::WriteLine({"Protocol", h.protocol}),
          rt::WriteLine({"Reagent A", h.reagentA}),
          rt::WriteLine({"Reagent B", h.reagentB}),
          QString()};
}

// The names are gathered first so that one WriteLine call puts them all on a single line.
QString NamesLine(const QStringList& names) {
  std::vector<rt::Item> items;
  for (const QString& n : names) items.emplace_back(n);
  return rt::WriteLine(items);
}

}  // namespace

std::vector<QString> TitDataLines(const TitrationFileHead& head) {
  std::vector<QString> lines = HeadLines(head);
  QStringList names = {"Time", "Minutes", "Vol Added", "pH", "zeta", "cond", "Mean size", "Temp",
                       "meq", "Volume", "zpPhase", "CVI", "median size", "stdev", "velocity"};
  // Adds A1 to A18 to the 15 names above, 33 columns in all. Data rows must keep this order to
  // stay under their headings.
  for (int k = 1; k <= 18; ++k) names << QStringLiteral("A%1").arg(k);
  lines.push_back(NamesLine(names));
  return lines;
}

std::vector<QString> TitCurveLines(const TitrationFileHead& head, bool service) {
  std::vector<QString> lines = HeadLines(head);
  QStringList names = {"Time", "Minutes", "Vol Added", "pH", "meq", "Temp", "deriv", "dose#", "SetPt", "doseul",
                       "Volume"};
  // The 9 service columns go at the end, making 20, so the first 11 keep their places in either
  // form.
  if (service)
    names << QStringList{"SPMeq", "PolyMeqDose", "MeqDose", "SlopeM", "SlopeLV", "ErrF", "SlopeU", "SlopeD", "valid"};
  lines.push_back(NamesLine(names));
  return lines;
}

void WriteFileWhole(const QString& path, const std::vector<QString>& lines) {
  records::WriteBeside(path, [&](rt::SeqWriter& f) {
    for (const QString& line : lines) f.print(line);
  });
}

// ---- Wiring ----

namespace {

// The record's titration fields reach the titration controller through slot 4 of the run's
// controllers.
class RunTitrationBoxes final : public records::TitrationBoxesOwner {
 public:
  std::optional<records::TitrationBoxes> boxes() override {
    // Outside a run, or with slot 4 given to another controller, the titration window the
    // last run left still holds its boxes: the record takes them rather than nothing.
    ExperimentController* c = Control(4);
    if (!c || gControl.temperatureSlot == 4) c = TitrationController();
    // The cast gives null both for a missing controller and for one of another kind. Past the next
    // line c is therefore known not to be null and can be used directly.
    auto* t = dynamic_cast<AnalysedPointWindow*>(c);
    if (!t) return std::nullopt;
    return records::TitrationBoxes{t->AnalysedPointBoxes().reagentVolume, c->TxtContrPar()->text(),
                                   t->TestSampleVolumeText()};
  }
};

// The Run button of the main window whose run controls were built last.
class MainRunButton final : public RunButtonView {
 public:
  void mirrorPhase(RunPhase phase) override { MirrorPhaseInRunButton(phase); }
  void pressStop() override {
    // Does nothing while the caption reads "Run", "Starting" or "Stopping", so a press meant to
    // stop can never start a run.
    if (button_ && button_->text() == QLatin1String("Stop")) ui::press(button_);
  }
  void setButton(QPushButton* button) { button_ = button; }

 private:
  // Becomes null when the button is destroyed with its window, which the test in pressStop relies
  // on.
  QPointer<QPushButton> button_;
};

MainRunButton& TheRunButton() {
  static MainRunButton button;
  return button;
}

}  // namespace

// Both installed objects are statics, so the pointers handed out stay valid after this function
// returns.
void WireRunControl() {
  InstallRunButtonView(&TheRunButton());
  static RunTitrationBoxes titration;
  records::InstallTitrationBoxesOwner(&titration);
}

// Hands back the previous window so that it can be reinstalled; ownership stays with the caller.
MainWindowSlots* InstallMainWindowSlots(MainWindowSlots* window) { return std::exchange(InstalledSlots(), window); }

void PrepareRunControls(ui::Form& w) {
  // The run's status boxes, the Pause button and the stirrer's picture; their own clicks do
  // nothing (the heartbeat reads and writes their values). The status boxes lie below the
  // live readings, which stand below the sample frame.
  const int below = 4260 + sample::layout::kCaptionRow;
  const std::vector<ui::ControlSpec> controls = {
      {Kind::CheckBox, NameOf(MainCtl::chkGridPointSet), "Grid point set", 60, below, 1500, 225},
      {Kind::CheckBox, NameOf(MainCtl::chkLastGridPoint), "Last Point", 60, below + 240, 1500, 225},
      {Kind::CheckBox, NameOf(MainCtl::chkCollectingData), "Collecting data", 60, below + 480, 1500, 225},
      {Kind::CheckBox, NameOf(MainCtl::chkDataReady), "Data ready", 60, below + 720, 1500, 225},
      {Kind::CommandButton, NameOf(MainCtl::cmdPauseRestart), "Pause", 1740, 2205, 1260, 240, -1,
       design::FrameName()},
      {Kind::PictureBox, NameOf(MainCtl::Spin1), "", 1620, below, 480, 480},
  };
  // Only controls the form lacks are built, so a form that already has some of them gets no
  // duplicates. The lookups below rely on all of them being present.
  std::vector<ui::ControlSpec> missing;
  for (const ui::ControlSpec& c : controls)
    if (!w.has(c.name, c.index)) missing.push_back(c);
  w.build(missing);
  auto* pause = w.ctl<QPushButton>(NameOf(MainCtl::cmdPauseRestart));
  pause->setEnabled(false);
  pause->setToolTip("Press Pause to halt measurement till you are ready to resume.");
  auto* runButton = w.ctl<QPushButton>(NameOf(MainCtl::cmdRun));
  // Gives the Tag its starting value, since MirrorPhaseInRunButton writes it only when a phase is
  // mirrored.
  runButton->setProperty("Tag", TagOf(RunPhase::Idle));
  runButton->setToolTip("Click Run to start measurement, click Stop to stop measuremet.");
  w.ctl<QWidget>(NameOf(MainCtl::lblTimeExperimentStarted))->hide();
  readings::PrepareLiveReadings(w, {[] { cmdNewInfo_Click(); }, [] { lblConductivityx_DblClick(); },
                                    [] { lblDC_DblClick(); }, [] { txtConductivity_Click(); }});

  ui::onClick(runButton, [] { cmdRun_Click(); });
  // A later window replaces the earlier one here, so pressStop acts on the window prepared last.
  TheRunButton().setButton(runButton);
  ui::onClick(pause, [] { cmdPauseRestart_Click(); });
  ui::onClick(w.ctl<QPushButton>(NameOf(MainCtl::cmdStir)), [] { cmdStir_Click(); });
  ui::onClick(w.ctl<QListWidget>(NameOf(MainCtl::lstStirSpeed)), [] { lstStirSpeed_Click(); });
}

void ResetRunControlState() {
  FinishTime = {};
  FinishEstimated = false;
  PointStartTime = {};
  StirSpeed = 0;
  TitrationMeqSeries = TitrationPHSeries = TitrationZetaSeries = {0};
  // Puts both slots back to -1, so Control() returns null until a set-up fills them again.
  gControl = {};
  ReleaseHeldPoint();
  TemperatureSource() = nullptr;
  if (FrmTitContr* t = TitrationWindow().data()) {
    // The pointer is cleared before the delete, so code that runs during the window's destruction
    // gets null from TitrationController() and not a half-destroyed object.
    TitrationWindow() = nullptr;
    delete t;
  }
}

}  // namespace run
