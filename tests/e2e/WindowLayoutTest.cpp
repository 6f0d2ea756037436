// Every window as an operator sees it: no visible control on another, none cut off by the
// edge of its frame or window, in every sample mode and state the main window takes.
#include <QAction>
#include <QComboBox>
#include <QPushButton>

#include "acquisition/frmPoint.h"
#include "analysis/deconvolution.h"
#include "calibration/frmCalibration.h"
#include "calibration/wizards/frmCalTemp.h"
#include "calibration/wizards/frmQuad.h"
#include "calibration/wizards/frmAcousticAlignment.h"
#include "calibration/wizards/frmAcousticGeom.h"
#include "calibration/wizards/frmZPCal.h"
#include "calibration/wizards/frmpHCalib.h"
#include "conductivity/frmCalCond.h"
#include "conductivity/frmCalCondNAProbe.h"
#include "conductivity/frmConductivityProbe.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/OptionBits.h"
#include "devices/daq/frmDAQ.h"
#include "devices/motion/frmMotor.h"
#include "devices/temperature/FrmTempContr.h"
#include "devices/temperature/FrmTempProt.h"
#include "gridview/frmGrid.h"
#include "gridview/frmTstData.h"
#include "main/frmAbout.h"
#include "main/frmInstrumentStatus.h"
#include "main/frmLogin.h"
#include "main/frmOptions.h"
#include "monitoring/frmQuality.h"
#include "protocol/FrmMeasProt.h"
#include "protocol/frmSet.h"
#include "protocol/frmZpSizeOptions.h"
#include "reduction/frmSimulationParameters.h"
#include "sample/SampleDefinition.h"
#include "sample/SampleFrameLayout.h"
#include "support/LayoutCheck.h"
#include "sp/frmSignalProcessor.h"
#include "support/MainWindowFixture.h"
#include "titration/controller/FrmTitContr.h"
#include "titration/burettes/FrmBurettes.h"
#include "titration/protocol/FrmTitProt.h"

namespace {

const char* const kModes[] = {"Suspension", "Emulsion", "Liquid", "Porous material", "Rheology"};

class WindowLayoutTest : public MainWindowTest {
 protected:
  // Shows the window, lets its layout settle and lists what lies wrong on it.
  QStringList faultsOf(ui::Form& w, const QString& shot) {
    w.show();
    layoutcheck::shoot(w, shot);
    return layoutcheck::faults(w);
  }
  // Every sample mode the tool bar offers, each one checked as the operator would see it.
  void expectEveryModeClean(frmExpProt& w, const QString& state) {
    for (int button = 1; button <= 5; ++button) {
      SCOPED_TRACE(QString("%1, %2").arg(state, kModes[button - 1]).toStdString());
      w.ExpProtToolbar_ButtonClick(button);
      const QStringList f = faultsOf(w, QString("main-%1-%2").arg(state).arg(button));
      EXPECT_TRUE(f.isEmpty()) << f.join("\n").toStdString();
    }
  }
};

}  // namespace

TEST_F(WindowLayoutTest, MainWindowInEverySampleModeAndState) {
  frmExpProt& w = startMain();
  // Every component present, so that each control the configuration can show is shown.
  for (int c : {ComponentIndex::CVISensor, ComponentIndex::AqConductivity, ComponentIndex::PorousBody,
                ComponentIndex::RheologyOption})
    gComponentStatus[size_t(c)] = ComponentStatusCode::Installed;
  expectEveryModeClean(w, "demo");

  // The experiment-design frame instead of the procedure list.
  gOptionsUser &= ~OptionBits::User::SopMode;
  gUserPriviledges = 4;
  expectEveryModeClean(w, "user");

  // A dispersed phase brings up its content boxes.
  w.ExpProtToolbar_ButtonClick(1);
  w.ctl<QComboBox>("phase_2")->setCurrentIndex(1);
  gOptionsUser |= OptionBits::User::ShowExtraSampleFields;
  gComponentStatus[size_t(ComponentIndex::Burette1)] = ComponentStatusCode::Installed;
  gComponentStatus[size_t(ComponentIndex::DigitalStirrer)] = ComponentStatusCode::Functioning;
  expectEveryModeClean(w, "everything");

  // During a run: Stop and Pause side by side.
  w.ctl<QPushButton>("cmdRun")->setText("Stop");
  w.ctl<QPushButton>("cmdPauseRestart")->setEnabled(true);
  expectEveryModeClean(w, "running");

  // The extra dispersed phase's rows, then the tall layout that shows the lower part.
  w.ExpProtToolbar_ButtonClick(1);
  w.ctl<QComboBox>("phase_3")->setCurrentIndex(1);
  sample::ShowExtraDispersePhase();
  expectEveryModeClean(w, "extra-phase");
  w.ctl<QComboBox>("phase_3")->setCurrentIndex(0);
  sample::HideExtraDispersePhase();
  const QRect g = ui::twipsGeometry(&w);
  w.setTwipsGeometry(g.left(), g.top(), g.width(), sample::layout::kTallWindowHeight);
  expectEveryModeClean(w, "tall");
}

// Each of the other windows as it opens.
TEST_F(WindowLayoutTest, EveryOtherWindowAsItOpens) {
  startMain();
  const auto check = [this](ui::Form& f) {
    SCOPED_TRACE(f.objectName().toStdString());
    const QStringList faults = faultsOf(f, f.objectName());
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
  };
  check(ui::Forms::get<frmLogin>());
  check(ui::Forms::get<frmOptions>());
  check(ui::Forms::get<frmInstrumentStatus>());
  check(ui::Forms::get<frmAbout>());
  check(ui::Forms::get<frmSet>());
  check(ui::Forms::get<FrmMeasProt>());
  check(ui::Forms::get<frmZpSizeOptions>());
  check(ui::Forms::get<frmGrid>());
  check(ui::Forms::get<frmPoint>());
  check(ui::Forms::get<frmSignalProcessor>());
  check(ui::Forms::get<frmMotor>());
  check(ui::Forms::get<frmDAQ>());
  check(ui::Forms::get<FrmTempContr>());
  check(ui::Forms::get<FrmTempProt>());
  check(ui::Forms::get<FrmTitContr>());
  check(ui::Forms::get<FrmBurettes>());
  check(ui::Forms::get<frmSimulationParameters>());
  check(ui::Forms::get<frmTstData>());
  check(ui::Forms::get<deconvolution>());
  check(ui::Forms::get<frmCalibration>());
  check(ui::Forms::get<frmCalTemp>());
  check(ui::Forms::get<frmpHCalib>());
  check(ui::Forms::get<frmQuad>());
  check(ui::Forms::get<frmAcousticGeom>());
  check(ui::Forms::get<frmAcousticAlignment>());
  check(ui::Forms::get<frmQuality>());
  check(ui::Forms::get<frmConductivityProbe>());
  check(ui::Forms::get<frmCalCondNAProbe>());
  check(ui::Forms::get<frmCalCond>());
  check(ui::Forms::get<frmZPCal>());
  TitProtEditor titProt;
  check(titProt.window());
}
