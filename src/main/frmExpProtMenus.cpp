// The View, Tools, Setup Parameters and Log In/Out items of the main window. A toggle
// item's mark is the only record of whether its window is meant to be on screen, so the
// decision follows the mark, not the window's real visibility. The toolkit flips a
// checkable item's mark before its handler runs; the wiring puts it back, so that every
// handler sees the mark as it was before the click, whether the operator or code calls it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QScreen>

#include "analysis/deconvolution.h"
#include "core/ErrorReport.h"
#include "database/materials/frmNewMaterial.h"
#include "devices/daq/frmDAQ.h"
#include "devices/motion/frmMotor.h"
#include "devices/temperature/FrmTempContr.h"
#include "gridview/frmGrid.h"
#include "main/DataViewWiring.h"
#include "main/frmExpProt.h"
#include "main/frmLogin.h"
#include "main/frmOptions.h"
#include "monitoring/frmOnLineCom.h"
#include "monitoring/frmzp.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Hourglass.h"
#include "plots/FrmRunPlot.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/FrmMeasProt.h"
#include "sample/SampleFrameLayout.h"
#include "run/control/RunControl.h"
#include "sp/frmSignalProcessor.h"
#include "titration/controller/FrmTitContr.h"
#include "titration/burettes/FrmBurettes.h"

namespace {

// The toggle pattern. `window` gives the window, loading it when needed; `loaded` gives it
// only when it is loaded (a hide never loads a window); `extra` runs after the show.
void Toggle(frmExpProt& main, const char* item, const char* handler, const std::function<ui::Form*()>& window,
            const std::function<ui::Form*()>& loaded, const std::function<void(ui::Form&)>& extra = {}) {
  const QString procedure = QStringLiteral("frmExpProt.") + QLatin1String(handler);
  auto step = [&](const std::function<void()>& statement) { return Step(main.objectName(), procedure, statement); };
  QAction* a = main.menu(item);
  if (a->isChecked()) {
    a->setChecked(false);
    step([&] {
      if (ui::Form* w = loaded()) w->hide();
    });
    return;
  }
  QPointer<ui::Form> shown;
  const bool ok = step([&] {
    ui::Form* w = window();
    if (!w) rt::Raise(rt::ErrObjectVariable, QStringLiteral("The window of %1 is not loaded").arg(item));
    w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    w->show();
    shown = w;
  });
  // A window that did not come up leaves nothing marked.
  if (!ok || !shown) return;
  a->setChecked(true);
  if (extra) step([&] { extra(*shown); });
}

template <class W>
void ToggleForm(frmExpProt& main, const char* item, const char* handler, const std::function<void(W&)>& extra = {}) {
  Toggle(
      main, item, handler, [] { return static_cast<ui::Form*>(&ui::Forms::get<W>()); },
      [] { return static_cast<ui::Form*>(ui::Forms::loaded<W>()); },
      extra ? std::function<void(ui::Form&)>([extra](ui::Form& f) { extra(static_cast<W&>(f)); })
            : std::function<void(ui::Form&)>());
}

// The main window's whole height, title bar and borders included, as a window placed below
// it needs.
int MainHeight(const frmExpProt& main) {
  const int frame = ui::frameGeometryOf(&main).height() - main.height();
  return ui::twipsGeometry(&main).height() + ui::toTwips(frame);
}

// The run-plot window, modeless; a loaded one comes up as the operator left it.
void ShowRunPlot(frmExpProt& main) {
  ui::Hourglass pointer;
  Step(main.objectName(), QStringLiteral("frmExpProt.mnuVGraph_Click"), [] {
    FrmRunPlot& w = ui::Forms::get<FrmRunPlot>();
    w.show();
    w.raise();
    w.activateWindow();
  });
}

}  // namespace

void frmExpProt::wireMainMenus() {
  const auto classic = [this](const char* name, std::function<void()> handler) {
    QAction* a = menu(name);
    wire(name, [a, handler] {
      if (a->isCheckable()) a->setChecked(!a->isChecked());
      handler();
    });
  };
  classic("mnuVGrid", [this] { mnuVGrid_Click(); });
  classic("mnuVTemperatureControl", [this] { mnuVTemperatureControl_Click(); });
  classic("mnuVChem1Control", [this] { mnuVChem1Control_Click(); });
  classic("mnuVBuretteControl", [this] { mnuVBuretteControl_Click(); });
  classic("mnuVMotorControl", [this] { mnuVMotorControl_Click(); });
  classic("mnuVSignalProcessor", [this] { mnuVSignalProcessor_Click(); });
  classic("mnuVDAQ", [this] { mnuVDAQ_Click(); });
  classic("mnuVAprioriSize", [this] { mnuVAprioriSize_Click(); });
  classic("mnuVRunTimeAnal", [this] { mnuVRunTimeAnal_Click(); });
  classic("mnuTContent", [this] { mnuTContent_Click(); });
  wire("mnuVData", [] { ShowDataView(); });
  classic("mnuTRS232", [this] { mnuTRS232_Click(); });
  classic("mnuVOnline", [this] { mnuVOnline_Click(); });
  wire("mnuVAnalysis", [this] { mnuVAnalysis_Click(); });
  wire("mnuVGraph", [this] { ShowRunPlot(*this); });
  wire("mnuSetupParameters", [this] { mnuSetupParameters_Click(); });
  wire("mnuTOptions", [] { frmOptions::showFromMenu(); });
  wire("mnuLogin", [] { frmLogin::ShowLogin(); });
  wireDatabaseUtilities();
  wire("mnuTDefineMaterial", [this] {
    Step(objectName(), "frmExpProt.mnuTDefineMaterial_Click", [] { ui::Forms::get<frmNewMaterial>().show(); });
  });
}

void frmExpProt::mnuVGrid_Click() {
  ToggleForm<frmGrid>(*this, "mnuVGrid", "mnuVGrid_Click", [](frmGrid& w) { w.configureForm(); });
}

void frmExpProt::mnuVTemperatureControl_Click() {
  gSubtask.clear();
  ToggleForm<FrmTempContr>(*this, "mnuVTemperatureControl", "mnuVTemperatureControl_Click", [this](FrmTempContr& w) {
    ui::setTwipsTop(&w, MainHeight(*this) + 400);
    ui::setTwipsLeft(&w, 0);
  });
}

// The controller the current or last run created; the run enables the item once there is one.
void frmExpProt::mnuVChem1Control_Click() {
  gSubtask.clear();
  const auto controller = [] { return static_cast<ui::Form*>(run::TitrationController()); };
  Toggle(*this, "mnuVChem1Control", "mnuVChem1Control_Click", controller, controller, [this](ui::Form& w) {
    ui::setTwipsTop(&w, MainHeight(*this));
    ui::setTwipsLeft(&w, 400);
  });
}

void frmExpProt::mnuVBuretteControl_Click() {
  ToggleForm<FrmBurettes>(*this, "mnuVBuretteControl", "mnuVBuretteControl_Click",
                          [](FrmBurettes& w) { w.configureForm(); });
}

void frmExpProt::mnuVMotorControl_Click() {
  ToggleForm<frmMotor>(*this, "mnuVMotorControl", "mnuVMotorControl_Click", [](frmMotor& w) { w.configureForm(); });
}

void frmExpProt::mnuVSignalProcessor_Click() {
  ToggleForm<frmSignalProcessor>(*this, "mnuVSignalProcessor", "mnuVSignalProcessor_Click",
                                 [](frmSignalProcessor& w) { w.configureForm(); });
}

// Nothing in the monitor clears this mark: a monitor gone another way costs one click that
// only clears it.
void frmExpProt::mnuVDAQ_Click() { ToggleForm<frmDAQ>(*this, "mnuVDAQ", "mnuVDAQ_Click"); }

// A hidden remote-control window stays loaded: its port stays open and commands still run.
void frmExpProt::mnuTRS232_Click() { ToggleForm<frmOnLineCom>(*this, "mnuTRS232", "mnuTRS232_Click"); }

// A hide refers to the window, which loads it (hidden) when the title bar's close unloaded it;
// the ticks come from the experiment design's boxes, whatever selection the window shows.
void frmExpProt::mnuVOnline_Click() {
  const QString procedure = QStringLiteral("frmExpProt.mnuVOnline_Click");
  auto step = [&](const std::function<void()>& statement) { return Step(objectName(), procedure, statement); };
  QAction* item = menu("mnuVOnline");
  if (item->isChecked()) {
    item->setChecked(false);
    step([] { ui::Forms::get<frmzp>().hide(); });
    return;
  }
  item->setChecked(true);
  frmzp* w = nullptr;
  step([&] { w = &ui::Forms::get<frmzp>(); });
  if (!w) return;
  step([&] { w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); });
  step([&] { w->show(); });
  for (int c : {monitoring::kPsd, monitoring::kAtten, monitoring::kSoundSpeed, monitoring::kConductivity,
                monitoring::kVelocity, monitoring::kWtPercent, monitoring::kFitError})
    step([&] { w->setViewTicked(c, false); });
  design::MeasuredProperties measured;
  step([&] { measured = design::Measured(); });
  step([&] {
    if (measured.cvi) w->setViewTicked(monitoring::kZeta, true);
  });
  step([&] {
    if (measured.attenuation) w->setViewTicked(monitoring::kAtten, true);
  });
  step([&] {
    if (measured.conductivity) w->setViewTicked(monitoring::kConductivity, true);
  });
  step([&] { w->tickDefaultCharts(); });
  step([&] { w->ReformatGraphs(); });
}

// Follows the frame, so the mark always ends equal to what is on screen.
void frmExpProt::mnuVAprioriSize_Click() {
  QWidget* frame = ctl<QWidget>("FraApriori");
  const bool show = frame->isHidden();
  frame->setVisible(show);
  menu("mnuVAprioriSize")->setChecked(show);
}

void frmExpProt::mnuVRunTimeAnal_Click() {
  QAction* item = menu("mnuVRunTimeAnal");
  item->setChecked(!item->isChecked());
  ctl<QWidget>("chkRunTA")->setVisible(item->isChecked());
}

// The content fields open beside the sample frame, which widens and takes the window with it.
void frmExpProt::mnuTContent_Click() {
  QAction* item = menu("mnuTContent");
  const bool wide = !item->isChecked();
  item->setChecked(wide);
  ui::setTwipsWidth(ctl<QWidget>("fraContent"), wide ? 2715 : 735);
  QWidget* sampleFrame = ctl<QWidget>("fraSampleComposition");
  ui::setTwipsWidth(sampleFrame, wide ? sample::layout::kWideFrameWidth : sample::layout::kFrameWidth);
  const int width =
      ui::twipsGeometry(sampleFrame).width() + ui::twipsGeometry(ctl<QWidget>("fraExperiment")).width() + (wide ? 225 : 200);
  const QRect g = ui::twipsGeometry(this);
  setTwipsGeometry(g.left(), g.top(), width, g.height());
  ui::setTwipsLeft(ctl<QWidget>("Weight_P_M"), wide ? 75 : 1000);
  ctl<QWidget>("Label24")->setVisible(wide);
}

// The item stays disabled while the editor is open, so it cannot open twice.
void frmExpProt::mnuSetupParameters_Click() {
  const QString p = QStringLiteral("frmExpProt.mnuSetupParameters_Click");
  Step(objectName(), p, [this] { menu("mnuSetupParameters")->setEnabled(false); });
  Step(objectName(), p, [] { ShowSetupEditorModal(); });
  Step(objectName(), p, [this] { menu("mnuSetupParameters")->setEnabled(true); });
}

void frmExpProt::mnuVAnalysis_Click() {
  const QString procedure = QStringLiteral("frmExpProt.mnuVAnalysis_Click");
  auto step = [&](const std::function<void()>& statement) { Step(objectName(), procedure, statement); };
  step([] { gSubtask = "Starting Analysis"; });
  ui::Hourglass pointer;
  step([] {
    deconvolution& w = ui::Forms::get<deconvolution>();
    w.show();
    w.setWindowState(w.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    const int screenTwips = screen ? ui::toTwips(screen->geometry().width()) : 0;
    const QRect g = ui::twipsGeometry(&w);
    ui::setTwipsGeometry(&w, screenTwips - g.width() - 2100, 0, g.width(), g.height());
  });
}
