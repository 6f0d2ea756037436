// The aqueous conductivity calibration on the simulated instrument: a probe whose true
// response, linearity and phase offset differ from IC, water and the two KCl standards
// measured by three ordinary runs with the operator refilling the cell between them, then
// Save: a further run on 0.01 M KCl reads its reference. Cancel in each wait, a refused Run
// and demo mode.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "calibration/InstrumentConstants.h"
#include "conductivity/frmCalCond.h"
#include "core/ComponentStatus.h"
#include "devices/DaqTestSupport.h"
#include "devices/daq/DaqState.h"
#include "devices/daq/frmDAQ.h"
#include "main/CalibrationMenu.h"
#include "main/CalibrationRunWiring.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "protocol/MeasurementProtocol.h"
#include "run/control/RunTestSupport.h"
#include "run/state/RunState.h"
#include "sim/SimDaq.h"
#include "sim/SimLiquids.h"
#include "support/SimulatedInstrument.h"

namespace {

// The probe as it really is; IC holds the default 100000, 0.5 and 0.
constexpr double kTrueResponse = 125000, kTrueLinearity = 0.3, kTrueOffsetDeg = 14;

GridRecord ConductivityGridAt3Mhz() {
  GridRecord g = SmallAttenuationGrid();
  g.param = 2;
  g.flo = 3;
  g.fhi = 3;
  g.fnum = 1;
  return g;
}

class AqueousConductivityCalibrationTest : public RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    instrument.install();
    QFile::remove(ICFilePath());
    CopyDefaultConstantsFile(ICFilePath());
    cell().conductivityProbe = {kTrueResponse, kTrueLinearity, kTrueOffsetDeg};
    cell().temperatureC = 22;
    m.Snum = 1;
    GridDef(1) = ConductivityGridAt3Mhz();
    // The acquisition board reads the same cell.
    daqBoard = std::make_shared<sim::SimDaq>(instrument.sp->cellPtr());
    InstallSimDaq(daqBoard);
    DaqRevision = "MCC 6014";
    gComponentStatus[size_t(ComponentIndex::DAQ)] = 2;
    gComponentStatus[size_t(ComponentIndex::TemperatureProbe)] = 2;
    WireCalibrationRuns();
    w().menu("mnu_Main_Cal_Cond")->setEnabled(true);
    gOptionsUser |= OptionBits::User::HideMessages;
    // The acquisition window that the demo start-up loaded has no board: it loads again.
    ui::Forms::unload<frmDAQ>();
    ui::press(ui::Forms::get<frmDAQ>().cmdStart());
  }
  void TearDown() override {
    gOptionsUser &= ~OptionBits::User::HideMessages;
    UnwireCalibrationRuns();
    RunControlTest::TearDown();
    InstallSimDaq(nullptr);
    instrument.remove();
  }
  sim::SimCell& cell() { return instrument.sp->cell(); }
  frmCalCond* open() {
    w().menu("mnu_Main_Cal_Cond")->trigger();
    return ui::Forms::loaded<frmCalCond>();
  }
  static QString text(frmCalCond* c) { return c->txtInstructions()->toPlainText(); }
  bool runUntilEnded(int seconds) {
    for (int k = 0; k < seconds / 2 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
    return run::Phase() == run::RunPhase::Idle;
  }
  SimulatedInstrument instrument;
  std::shared_ptr<sim::SimDaq> daqBoard;
};

TEST_F(AqueousConductivityCalibrationTest, ThreeRunsAndSaveCalibrateTheProbe) {
  frmCalCond* c = open();
  ASSERT_NE(c, nullptr);
  QPointer<frmCalCond> window(c);
  EXPECT_EQ(CalibrationStep, 0);
  EXPECT_TRUE(text(c).startsWith(" Step 1:Turn stirrer on at 7 rps. "));

  sim::Refill(cell(), sim::DistilledWater());
  ui::press(c->cmdNext());
  ASSERT_TRUE(window);
  ASSERT_EQ(CalibrationStep, 2) << text(c).toStdString() << " | " << askedTexts().join(" | ").toStdString();
  // Within 0.2 degrees: the water reference is used rounded to four decimals (0.0004 for the
  // 0.000374 S/m of water at 22 deg C).
  EXPECT_NEAR(IC(10), kTrueOffsetDeg, 0.2) << "the water step sets the phase offset at once";
  EXPECT_EQ(c->redRow(), "Label1");

  sim::Refill(cell(), sim::Kcl001Standard());
  ui::press(c->cmdNext());
  ASSERT_EQ(CalibrationStep, 4) << askedTexts().join(" | ").toStdString();
  EXPECT_EQ(c->redRow(), "Label2");
  sim::Refill(cell(), sim::Kcl01Standard());
  ui::press(c->cmdNext());
  ASSERT_EQ(CalibrationStep, 6) << askedTexts().join(" | ").toStdString();
  EXPECT_TRUE(text(c).startsWith("  Step 3)   Click Save"));
  EXPECT_FALSE(c->cmdSave()->isHidden());
  EXPECT_NEAR(c->NewResponse / kTrueResponse, 1, 0.02);
  EXPECT_NEAR(c->NewLinearity, kTrueLinearity, 0.03);
  EXPECT_NEAR(c->box("TxtStd", 0)->text().toDouble(), 0.1408 * (1 - 3 * 0.022), 1e-4);

  ui::press(c->cmdSave());
  EXPECT_FALSE(window && !window->isUnloaded());
  EXPECT_FALSE(w().menu("mnu_Main_Cal_Cond")->isChecked());
  const auto stored = ReadConstantsFile(ICFilePath()).values;
  EXPECT_NEAR(stored.at(29), IC(30), 1);
  EXPECT_NEAR(stored.at(33), IC(34), 1e-4);
  EXPECT_NEAR(stored.at(9), IC(10), 1e-3);

  // A further run on the 0.01 M standard reads its reference within 1 %.
  sim::Refill(cell(), sim::Kcl001Standard());
  ASSERT_TRUE(runUntilEnded(60)) << "the last calibration run ends at the next heartbeat";
  quietStart();
  ASSERT_NE(run::Phase(), run::RunPhase::Idle);
  // Read as the run leaves it: the acquisition timer's next tick writes its own reading.
  ASSERT_TRUE(clk::WaitUntil([&] { return box("chkDataReady"); }, 600000));
  const double reference = 0.1408 * (1 + (cell().temperatureC - 25) * 0.022);
  EXPECT_NEAR(rt::Val(w().ctl<QLineEdit>("txtConductivity")->text()) / reference, 1, 0.01);
}

}  // namespace
