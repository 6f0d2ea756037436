#include "main/frmExpProtStartupModes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/OptionBits.h"
#include "devices/temperature/FrmTempContr.h"
#include "main/Startup.h"
#include "main/frmExpProt.h"
#include "main/frmLogin.h"
#include "monitoring/frmQuality.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "protocol/ExperimentDesign.h"
#include "protocol/FrmMeasProt.h"
#include "protocol/TitrationEditor.h"
#include "records/RecordsState.h"
#include "state/run/ProtocolStrings.h"
#include "sample/SampleDefinition.h"

const char* const kAutoStartTimeProtocol =
    "Time , 0, 0, 500, 1, Lin, Incr, , , 0.25, 0.002, Reagent, Reagent, -300, 300, , , , , , 0.002, 0, 60, 5, 1";

namespace {

namespace S = OptionBits::Startup;

void step(const std::function<void()>& f) { LoadStep(f); }

// A failing test of an option goes on with the stage it guards.
bool Option(int32_t mask, int32_t bit) {
  bool set = true;
  LoadStep([&] { set = (mask & bit) != 0; });
  return set;
}

// The experiment prepared for on-line measurement; no run is started.
void StageOnline(frmExpProt& w) {
  step([&] {
    QCheckBox* attenuation = w.ctl<QCheckBox>("ChkAttenuation");
    // Its handler runs exactly once either way.
    if (!attenuation->isChecked())
      attenuation->setChecked(true);
    else
      design::chkAttenuation_Click();
  });
  step([] { design::OptProtocol_DblClick(4); });
  // A program wired without the protocol editor has none to fill.
  if (TitrationEditorWindow* editor = TitProtExp()) {
    step([&] { editor->chooseType(5); });
    step([&] { editor->choosePoints(9); });
    step([&] { editor->pressOK(); });
  }
  if (!Option(gOptionsStartup, S::ContinuousTemperatureControl)) return;
  step([] { ui::press(ui::Forms::get<FrmTempContr>().CmdLoadProtocol()); });
  step([] { ui::press(ui::Forms::get<FrmTempContr>().CmdNextPt()); });
  step([] { ui::Forms::get<FrmTempContr>().selectMode(ControllerMode::Normal); });
}

void StageAutoStart(frmExpProt& w) {
  step([&] { w.setStatusText("Begin AutoStart program"); });
  step([] { clk::SleepMs(500); });
  // A failure ends the automatic start at that step, so no run starts.
  step([&] { w.AutoStart(); });
}

void StageQualityControl(frmExpProt& w) {
  step([&] { w.setStatusText("Begin Quality Control Program"); });
  step([] { clk::SleepMs(500); });
  step([&] { w.showMinimized(); });
  step([] { ui::Forms::get<frmQuality>().show(); });
  for (const char* button : {"cmdRunMeasurement", "cmdRunCalculation"})
    step([&] {
      QPushButton* b = ui::Forms::get<frmQuality>().ctl<QPushButton>(button);
      b->setEnabled(false);
      QFont f = b->font();
      f.setItalic(false);
      b->setFont(f);
    });
}

void StageLogIn(frmExpProt& w) {
  if (Option(gOptionsStartup, S::LogInAutomatically)) {
    step([] {
      gUserPriviledges = UserRight::Reader | UserRight::Guest | UserRight::User;
      gUserInitials = "usr";
    });
    step([&] { w.configureForm(); });
    step([&] { w.setCaption(" Home - Corvath " + gModelTitle); });
    step([&] {
      if (gModelCode == QLatin1String("W0")) w.setCaption(" Home - " + gModelTitle);
    });
  } else {
    // The load does not wait: the log-in window applies the rights and the caption itself.
    step([] { frmLogin::ShowLogin(); });
  }
}

void FinalFills(frmExpProt& w) {
  step([] { sample::Chemical_Name_DropDown(); });
  step([] { sample::Manufacturer_DropDown(); });
  step([] { sample::Trade_Name_DropDown(); });
  step([] { PorousReportName = rt::FormatDate(clk::Now(), "yymmddHhmm"); });
  step([&] { w.ctl<QLineEdit>("txtVoid")->setText(rt::Format(double(IC(icx::PorousVoidsInSediment)), "0.0")); });
}

}  // namespace

bool RunStartupModes(frmExpProt& w) {
  if (Option(gOptionsTest, OptionBits::Test::ExitOnStartup)) {
    step([] { gSubtask = "exiting program in ExitOnStartup"; });
    step([&] { w.mnu_File_Exit_Click(); });
    return false;
  }
  if (Option(gOptionsStartup, S::OnlineMeasurements)) StageOnline(w);
  if (Option(gOptionsStartup, S::AutoStart)) StageAutoStart(w);
  if (Option(gOptionsStartup, S::QualityControl)) StageQualityControl(w);
  StageLogIn(w);
  FinalFills(w);
  return true;
}

// No handler of its own: the first failing step ends it and goes to the caller.
void frmExpProt::AutoStart() {
  QCheckBox* attenuation = ctl<QCheckBox>("ChkAttenuation");
  attenuation->setChecked(true);
  ShowSetupEditorModal();
  ui::Forms::get<FrmMeasProt>().OptSetupMode(6)->setChecked(true);
  ProtocolStrings(4) = QString::fromLatin1(kAutoStartTimeProtocol);
  ui::press(ctl<QPushButton>("cmdRun"));
}
