#include "run/frmSetAfterMeasurement.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "analysis/AnalysisWindow.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/RuntimeError.h"
#include "platform/SeqFile.h"
#include "state/run/TitDataRow.h"
#include "sample/SampleControls.h"
#include "run/TitrationResults.h"
#include "core/ExperimentController.h"

int16_t OnlineSmoothing = 0;

namespace run {

namespace {

std::function<void(bool)> gPorousEvaluation;
std::function<ExperimentController*()> gTitrationController;
std::function<void(QString&)> gRemoteMessage;
std::function<void()> gOnlineRollOver;
std::function<DataView*()> gDataView;
std::function<RepetitionConditions()> gConditions;
int gGridHeight = 0;  // twips; 0: none known yet

const QString kLoopWindow = QStringLiteral("frmSet");
const QString kLoopProcedure = QStringLiteral("Start");

bool step(const std::function<void()>& statement) {
  return StepRetryingLocked(kLoopWindow, kLoopProcedure, kTitDataLocked, prompts::OKOnly | prompts::Exclamation, statement);
}

// The text of a box, label, button or list of any window.
QString TextOf(ui::Form& f, const QString& name, int index = -1) {
  QWidget* w = f.ctl<QWidget>(name, index);
  if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* list = qobject_cast<QComboBox*>(w)) return list->currentText();
  rt::Raise(rt::ErrInvalidProperty, name + " has no text");
}
void SetTextOf(ui::Form& f, const QString& name, const QString& text, int index = -1) {
  QWidget* w = f.ctl<QWidget>(name, index);
  if (auto* box = qobject_cast<QLineEdit*>(w)) return box->setText(text);
  if (auto* label = qobject_cast<QLabel*>(w)) return label->setText(text);
  if (auto* list = qobject_cast<QComboBox*>(w)) return list->setCurrentText(text);
  rt::Raise(rt::ErrInvalidProperty, name + " has no text");
}
float Single(ui::Form& f, const QString& name, int index = -1) { return float(rt::Val(TextOf(f, name, index))); }

// Raises 91 when the main window is not loaded or lacks the control.
QString RequiredMainText(MainCtl c) { return sample::Text(c); }

ExperimentController& Slot4() {
  ExperimentController* c = gTitrationController ? gTitrationController() : nullptr;
  if (!c) rt::Raise(rt::ErrObjectVariable, "There is no titration controller in slot 4");
  return *c;
}

double MinutesSinceStart() {
  const QDateTime started = rt::ParseDate(RequiredMainText(MainCtl::lblTimeExperimentStarted));
  if (!started.isValid()) rt::Raise(rt::ErrTypeMismatch, "The experiment's start time is not a date");
  return double(rt::DateDiff("n", started, clk::Now()));
}

void PlaceAnalysisWindow(QWidget& window) {
  if (gOptionsUser & OptionBits::User::AlwaysShowAnalysis)
    window.setWindowState(window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  if (window.windowState() & Qt::WindowMinimized) return;
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  const int screenTwips = screen ? ui::toTwips(screen->geometry().width()) : 0;
  constexpr int kWidth = 11000;
  ui::setTwipsGeometry(&window, screenTwips - kWidth - 2100, 0, kWidth, ui::twipsGeometry(&window).height());
}

// The titration window: the graph's point, its labels and one line of its list.
void ShowInTitrationWindow(const AnalysisResults& r) {
  QString mode, reagentVolume;
  step([&] {
    QWidget* graph = Slot4().controllerWindow().ctl<QWidget>("grpZetaPH");
    const int drawn = graph->property("Tag").toInt();
    graph->setProperty("ThisSet", 1);
    graph->setProperty("NumPoints", drawn);
    graph->setProperty("ThisPoint", drawn);
  });
  step([&] {
    ui::Form& t = Slot4().controllerWindow();
    mode = TextOf(t, "txtTitMode");
    reagentVolume = TextOf(t, "txtReagentVolume");
    XPosInputs in;
    in.pH = r.pH;
    in.reagentVolume = rt::Val(reagentVolume);
    in.pointNumber = rt::Val(TextOf(t, "txtPointNum"));
    const QString m = mode.trimmed().toLower();
    if (m == "none" || m == "ph stat") in.minutes = MinutesSinceStart();
    t.ctl<QWidget>("grpZetaPH")->setProperty("XPosData", XPosData(mode, in));
  });
  step([&] {
    ui::Form& t = Slot4().controllerWindow();
    QWidget* graph = t.ctl<QWidget>("grpZetaPH");
    graph->setProperty("GraphData", double(r.zeta));
    SetTextOf(t, "lblData", rt::CStrSng(r.zeta), 0);
    graph->setProperty("OverlayGraphData", double(r.cond));
    SetTextOf(t, "lblData", rt::CStrSng(r.cond), 1);
    graph->setProperty("DrawMode", 3);
    graph->setProperty("Tag", graph->property("Tag").toInt() + 1);
    SetTextOf(t, "lblData", rt::CStrSng(r.median), 2);
    SetTextOf(t, "lblData", rt::CStrSng(r.stdev), 3);
  });
  step([&] {
    ui::Form& t = Slot4().controllerWindow();
    t.ctl<QListWidget>("lstData")->addItem(LstDataLine(r.pH, r.zeta, r.cond, TextOf(t, "txtReagentVolume")));
  });
}

void AppendTitDataRow() {
  const QString path = QDir(gDataFolder).filePath("TitData.csv");
  gSubtask = path;
  StepRetryingLocked(kLoopWindow, kLoopProcedure, kTitDataLocked, prompts::OKOnly | prompts::Exclamation, [&] {
    rt::SeqWriter out(path, rt::FileMode::Append);
    out.print(TitDataLine(TitDataRow));
    out.close();
  });
}

void SendResultMessage(ui::Form& a, const AnalysisResults& r) {
  ResultMessageInputs in;
  QString message;
  const bool built = step([&] {
    in.now = clk::Now();
    if (!gConditions) rt::Raise(rt::ErrObjectVariable, "The repetition's conditions are not available");
    const RepetitionConditions c = gConditions();
    in.temp = c.temp;
    in.pH = c.pH;
    in.cviMeasured = MainTicked(MainCtl::ChkCVp);
    in.conductivityMeasured = MainTicked(MainCtl::ChkConductivity);
    in.attenuationMeasured = MainTicked(MainCtl::ChkAttenuation);
    in.weightFractionFromZeta = (gOptionsUser & OptionBits::User::CalculateWfrFromZp) != 0;
    in.results = r;
    const bool wanted = in.attenuationMeasured || (in.cviMeasured && in.weightFractionFromZeta);
    if (wanted) in.weightFraction = Single(a, "lblWeightFraction");
    if (in.attenuationMeasured) {
      for (int i = 0; i < 5; ++i) in.cumDecades[size_t(i)] = Single(a, "txtCumDecades", i);
      in.mean = Single(a, "lblMean");
      for (int i = 0; i < 18; ++i) in.attenuation[size_t(i)] = Single(a, "attenuation", i);
    }
    message = ResultMessage(in);
  });
  if (!built) return;
  gSubtask = "Refreshing DataView";
  if (gRemoteMessage) step([&] { gRemoteMessage(message); });
}

void RollOverOnlineData() {
  step([] { prompts::MsgBox("refresh online data", prompts::OKOnly); });
  step([] {
    if (OnlineSmoothing < 1) OnlineSmoothing = 1;
  });
  if (gOnlineRollOver) step([] { gOnlineRollOver(); });
}

}  // namespace

void AfterMeasurement(bool recordWritten) {
  bool porous = false, analysis = false;
  step([&] {
    auto* zeta = MainWidget<QRadioButton>(MainCtl::optPorosityZetaSize, 2);
    porous = gSampleMode == SampleMode::Porous && !(zeta && zeta->isChecked());
  });
  if (porous) {
    if (gPorousEvaluation) step([&] { gPorousEvaluation(recordWritten); });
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
  ui::Form& a = window->analysisForm();
  step([&] { PlaceAnalysisWindow(a); });
  step([&] { window->setRecordSource("~Today"); });
  step([&] {
    const QString meanSize = rt::CStr(rt::Val(RequiredMainText(MainCtl::txtAprioriMeanSize)));
    const QString stDev = rt::CStr(rt::Val(RequiredMainText(MainCtl::txtAprioriStDev)));
    SetTextOf(a, "txtLogSize", meanSize);
    SetTextOf(a, "txtSizeZeta", meanSize);
    SetTextOf(a, "txtLogDev", stDev);
    SetTextOf(a, "txtStDevZeta", stDev);
  });
  step([&] {
    SetTextOf(a, "txtDmin", RequiredMainText(MainCtl::txtDmin));
    SetTextOf(a, "txtDmax", RequiredMainText(MainCtl::txtDmax));
  });
  step([&] { window->select_record_list_boxes(); });
  step([&] { window->AnalysisProtocolLoad(); });
  step([&] { a.ctl<QPushButton>("CommandPSD")->click(); });

  AnalysisResults r;
  const struct {
    float* value;
    const char* control;
  } reads[] = {{&r.CVI, "lblCVI"},        {&r.median, "txtLogSize"}, {&r.stdev, "txtLogDev"},
               {&r.phase, "lblPhaseCorr"}, {&r.zeta, "lblZeta"},      {&r.cond, "txtConductivity"},
               {&r.pH, "lblPH"},           {&r.speed, "lblSSpeedExp"}};
  for (const auto& read : reads) step([&] { *read.value = Single(a, read.control); });

  ShowInTitrationWindow(r);
  step([&] { FillAnalysisItems(TitDataRow, r); });
  AppendTitDataRow();
  step([&] { a.setFocus(); });
  if (gComponentStatus[size_t(ComponentIndex::RS232Comm)] >= 0) SendResultMessage(a, r);
  if (gOptionsStartup & OptionBits::Startup::OnlineMeasurements) RollOverOnlineData();
}

void DataViewBranch() {
  gSubtask = "Refreshing DataView";
  SleepMs(3000);  // the thread is blocked meanwhile, as the refresh has always done
  DataView* view = nullptr;
  if (gOptionsUser & OptionBits::User::AlwaysShowDataView) {
    step([&] {
      view = gDataView ? gDataView() : nullptr;
      if (!view) return;
      QWidget& f = view->dataViewForm();
      f.show();
      f.setWindowState(f.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    });
  }
  if (!gDataViewOpen) return;
  step([&] {
    if (!view) view = gDataView ? gDataView() : nullptr;
  });
  if (!view) return;
  ui::Form& f = view->dataViewForm();
  auto grid = [&f] { return f.ctl<QWidget>("MSHFlexGrid2"); };
  auto query = [&f](bool shown, int gridTop) {
    f.ctl<QWidget>("fraQuery")->setVisible(shown);
    ui::setTwipsTop(f.ctl<QWidget>("MSHFlexGrid2"), gridTop);
    f.menu("mnuVQueryDef")->setChecked(shown);
  };
  step([&] { view->FillQueryBoxes(); });
  step([&] {
    if (f.ctl<QWidget>("fraQuery")->isHidden()) query(true, 1800);
  });
  step([&] { view->cmdClear_Click(); });
  step([&] { f.ctl<QComboBox>("cmbQuery", 1)->setCurrentIndex(1); });
  step([&] { view->cmdGo_Click(); });
  step([&] { query(false, 840); });
  step([&] {
    if (gGridHeight > 0) ui::setTwipsHeight(grid(), gGridHeight);
  });
  step([&] {
    if (f.windowState() & Qt::WindowMinimized) return;
    const int h = ui::twipsGeometry(&f).height() - ui::twipsGeometry(grid()).top() - 1200;
    gGridHeight = h;
    if (h >= 1) ui::setTwipsHeight(grid(), h);
  });
}

void SetPorousEvaluation(std::function<void(bool)> evaluation) { gPorousEvaluation = std::move(evaluation); }
void SetTitrationControllerSource(std::function<ExperimentController*()> source) {
  gTitrationController = std::move(source);
}
void SetRemoteMessageSink(std::function<void(QString&)> send) { gRemoteMessage = std::move(send); }
void SetOnlineChartRollOver(std::function<void()> rollOver) { gOnlineRollOver = std::move(rollOver); }
void SetRepetitionConditionsSource(std::function<RepetitionConditions()> source) {
  gConditions = std::move(source);
}
void SetDataViewSource(std::function<DataView*()> source) { gDataView = std::move(source); }
void ForgetDataViewHeight() { gGridHeight = 0; }

void ResetAfterMeasurementState() {
  // The porous evaluation belongs to the main window's records and is installed with it.
  gTitrationController = nullptr;
  gRemoteMessage = nullptr;
  gOnlineRollOver = nullptr;
  gDataView = nullptr;
  gGridHeight = 0;
  OnlineSmoothing = 0;
}

}  // namespace run
