#include "run/frmSetAfterMeasurement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <utility>

#include "analysis/AnalysisWindow.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "platform/SeqFile.h"
#include "state/run/TitDataRow.h"
#include "sample/SampleControls.h"
#include "protocol/AprioriSize.h"
#include "protocol/ExperimentDesign.h"
#include "records/PorousBody.h"
#include "records/RecordLabels.h"
#include "run/TitrationResults.h"
#include "run/control/RunControl.h"
#include "state/protocol/MeasurementProtocol.h"
#include "titration/controller/AnalysedPointWindow.h"
#include "core/ExperimentController.h"

int16_t OnlineSmoothing = 0;

namespace run {

namespace {

// Not owned: installing another set hands the old pointer back, and the reset only forgets it. The
// installer must keep the object alive while it is in use.
AfterMeasurementWindows* gWindows = nullptr;

AfterMeasurementWindows& Windows() {
  // Callers always get a usable object, so they test only what its methods return, not the set
  // itself.
  static NullAfterMeasurementWindows none;
  return gWindows ? *gWindows : none;
}
int gGridHeight = 0;  // twips; 0: none known yet

const QString kLoopWindow = QStringLiteral("frmSet");
const QString kLoopProcedure = QStringLiteral("Start");

// Returns false when the statement did not complete, which lets a caller hold back work that
// depends on it.
bool step(const std::function<void()>& statement) {
  return StepRetryingLocked(kLoopWindow, kLoopProcedure, kTitDataLocked, prompts::OKOnly | prompts::Exclamation, statement);
}

// Raises 91 when the main window is not loaded or lacks the control.
QString RequiredMainText(MainCtl c) { return sample::Text(c); }

// Call this only inside a step, which reports the raised error. The window is looked up anew each
// time, so no pointer is kept from one step to the next.
AnalysedPointWindow& Slot4() {
  AnalysedPointWindow* c = Windows().titration();
  if (!c) rt::Raise(rt::ErrObjectVariable, "There is no titration controller in slot 4");
  return *c;
}

double MinutesSinceStart() {
  const QDateTime started = rt::ParseDate(RequiredMainText(MainCtl::lblTimeExperimentStarted));
  if (!started.isValid()) rt::Raise(rt::ErrTypeMismatch, "The experiment's start time is not a date");
  return double(rt::DateDiff("n", started, clk::Now()));
}

// The titration window: the graph's point, its labels and one line of its list.
void ShowInTitrationWindow(const AnalysisResults& r) {
  // The point is started first, then positioned, drawn and listed. These are separate steps, so a
  // failed position, for instance, does not keep the line out of the list.
  step([&] { Slot4().StartAnalysedPoint(); });
  step([&] {
    AnalysedPointWindow& t = Slot4();
    const AnalysedPointWindow::PointBoxes boxes = t.AnalysedPointBoxes();
    XPosInputs in;
    in.pH = r.pH;
    in.reagentVolume = rt::Val(boxes.reagentVolume);
    in.pointNumber = rt::Val(boxes.pointNumber);
    const QString m = boxes.mode.trimmed().toLower();
    // Only these two modes need the elapsed time. Others never parse the start label, so an
    // unreadable start time cannot stop their point. The comparison ignores case and outer spaces,
    // while XPosData receives the mode text unchanged.
    if (m == "none" || m == "ph stat") in.minutes = MinutesSinceStart();
    t.SetAnalysedPointPosition(XPosData(boxes.mode, in));
  });
  step([&] { Slot4().DrawAnalysedPoint(r); });
  step([&] {
    AnalysedPointWindow& t = Slot4();
    t.AddAnalysedLine(LstDataLine(r.pH, r.zeta, r.cond, t.AnalysedPointBoxes().reagentVolume));
  });
}

void AppendTitDataRow() {
  const QString path = QDir(gDataFolder).filePath("TitData.csv");
  gSubtask = path;
  StepRetryingLocked(kLoopWindow, kLoopProcedure, kTitDataLocked, prompts::OKOnly | prompts::Exclamation, [&] {
    // The writer is created inside the repeated statement, so a retry after the file was locked
    // opens it again.
    rt::SeqWriter out(path, rt::FileMode::Append);
    out.print(TitDataLine(TitDataRow));
    out.close();
  });
}

void SendResultMessage(AnalysisWindow& a, const AnalysisResults& r) {
  ResultMessageInputs in;
  QString message;
  const bool built = step([&] {
    in.now = clk::Now();
    const std::optional<RepetitionConditions> c = Windows().conditions();
    if (!c) rt::Raise(rt::ErrObjectVariable, "The repetition's conditions are not available");
    in.temp = c->temp;
    in.pH = c->pH;
    const design::MeasuredProperties measured = design::Measured();
    in.cviMeasured = measured.cvi;
    in.conductivityMeasured = measured.conductivity;
    in.attenuationMeasured = measured.attenuation;
    in.weightFractionFromZeta = (gOptionsUser & OptionBits::User::CalculateWfrFromZp) != 0;
    in.results = r;
    // The size results the message reports are read from the window once more as it is sent.
    if (in.attenuationMeasured || (in.cviMeasured && in.weightFractionFromZeta)) {
      const AnalysisResults shown = a.ShownResults();
      in.results.weightFraction = shown.weightFraction;
      in.results.cumDecades = shown.cumDecades;
      in.results.mean = shown.mean;
      in.results.attenuation = shown.attenuation;
    }
    message = ResultMessage(in);
  });
  // A message whose inputs could not all be gathered is not sent.
  if (!built) return;
  gSubtask = "Refreshing DataView";
  step([&] { Windows().sendRemoteMessage(message); });
}

void RollOverOnlineData() {
  step([] { prompts::MsgBox("refresh online data", prompts::OKOnly); });
  step([] {
    if (OnlineSmoothing < 1) OnlineSmoothing = 1;
  });
  step([] {
    if (Monitoring* w = Windows().monitoring()) w->RollOverAttenuation();
  });
}

}  // namespace

void AfterMeasurement(bool recordWritten) {
  // Both flags start false, so if a setting cannot be read the repetition falls through to the
  // next choice, in the end the data view. Porous choice 2 is handled like a dispersion.
  bool porous = false, analysis = false;
  step([&] {
    porous = gSampleMode == SampleMode::Porous && records::PorousChoice() != 2;
  });
  if (porous) {
    step([&] { Windows().porousEvaluation(recordWritten); });
    return;
  }
  step([&] { analysis = MainTicked(MainCtl::chkRunTA); });
  if (analysis)
    AnalysisBranch(recordWritten);
  else
    DataViewBranch();
}

void AnalysisBranch(bool recordWritten) {
  // The analysis works on today's newest record: without this repetition's record it would
  // report an earlier measurement as this one.
  if (!recordWritten) {
    SetMainStatusText(kNoNewRecord);
    return;
  }
  AnalysisWindow* window = nullptr;
  step([&] { window = ShowAnalysisWindow(); });
  if (!window) {
    SetMainStatusText(kNoAnalysisWindow);
    return;
  }
  SetMainStatusText(" Doing Analysis of measured raw data");
  AnalysisWindow& a = *window;
  step([&] { a.PlaceForRun((gOptionsUser & OptionBits::User::AlwaysShowAnalysis) != 0); });
  // From here the order matters: record source, start sizes, bounds, record selection and protocol
  // must all be in place before Recalculate, and the results are read only after it.
  step([&] { a.setRecordSource("~Today"); });
  step([&] {
    // Passing the text through a number gives the analysis plain numeric text, whatever else the
    // box holds.
    const QString meanSize = rt::CStr(rt::Val(AprioriMeanSizeText()));
    const QString stDev = rt::CStr(rt::Val(AprioriStDevText()));
    a.SetStartSizes(meanSize, stDev);
  });
  step([&] { a.SetSizeBounds(SizeMinText(), SizeMaxText()); });
  step([&] { a.select_record_list_boxes(); });
  step([&] { a.AnalysisProtocolLoad(); });
  step([&] { a.Recalculate(); });

  AnalysisResults r;
  step([&] { r = a.ShownResults(); });

  ShowInTitrationWindow(r);
  // Must precede the append, which writes the shared TitDataRow as it stands.
  step([&] { FillAnalysisItems(TitDataRow, r); });
  AppendTitDataRow();
  step([&] { a.TakeFocus(); });
  if (gComponentStatus[size_t(ComponentIndex::RS232Comm)] >= 0) SendResultMessage(a, r);
  if (gOptionsStartup & OptionBits::Startup::OnlineMeasurements) RollOverOnlineData();
}

void DataViewBranch() {
  gSubtask = "Refreshing DataView";
  SleepMs(3000);  // the thread is blocked meanwhile, as the refresh has always done
  DataView* view = nullptr;
  if (gOptionsUser & OptionBits::User::AlwaysShowDataView) {
    step([&] {
      view = Windows().dataView();
      if (!view) return;
      view->ShowRestored();
    });
  }
  // Asking for the view loads it when necessary, so this test keeps a closed data view from being
  // loaded just to be refreshed.
  if (!gDataViewOpen) return;
  step([&] {
    if (!view) view = Windows().dataView();
  });
  if (!view) return;
  step([&] { view->FillQueryBoxes(); });
  step([&] {
    // The query frame is opened for the query, with the grid top at 1800, and closed again after
    // it with the top at 840. The height calculation below relies on that final position.
    if (view->QueryHidden()) view->ShowQuery(true, 1800);
  });
  step([&] { view->cmdClear_Click(); });
  step([&] { view->ChoosePeriod(1); });
  step([&] { view->cmdGo_Click(); });
  step([&] { view->ShowQuery(false, 840); });
  step([&] {
    // The height kept from the last repetition is applied first, so a minimised window, which
    // cannot be measured below, still gets it.
    if (gGridHeight > 0) view->SetGridHeight(gGridHeight);
  });
  step([&] {
    if (view->Minimized()) return;
    // A window of 9000 twips with the grid top at 840 gives 9000 - 840 - 1200 = 6960. One of 2000
    // gives -40, which is kept but not applied, and the test for a height above 0 skips it next
    // time.
    const int h = view->WindowHeight() - view->GridTop() - 1200;
    gGridHeight = h;
    if (h >= 1) view->SetGridHeight(h);
  });
}

void RequeryMonitoring() {
  step([] {
    if (Monitoring* w = Windows().monitoring()) w->Requery();
  });
}

AfterMeasurementWindows* InstallAfterMeasurementWindows(AfterMeasurementWindows* windows) {
  return std::exchange(gWindows, windows);
}
AfterMeasurementWindows& InstalledAfterMeasurementWindows() { return Windows(); }

void RunAfterMeasurementWindows::porousEvaluation(bool recordWritten) { records::PorousEvaluation(recordWritten); }
// Gives nullptr both for an empty slot and for a controller that is not an AnalysedPointWindow;
// Slot4 turns either into an error.
AnalysedPointWindow* RunAfterMeasurementWindows::titration() { return dynamic_cast<AnalysedPointWindow*>(Control(4)); }
std::optional<RepetitionConditions> RunAfterMeasurementWindows::conditions() {
  return RepetitionConditions{m.MeasConditions.Temp, m.MeasConditions.pH};
}

void ForgetDataViewHeight() { gGridHeight = 0; }

void ResetAfterMeasurementState() {
  gWindows = nullptr;
  gGridHeight = 0;
  OnlineSmoothing = 0;
}

}  // namespace run
