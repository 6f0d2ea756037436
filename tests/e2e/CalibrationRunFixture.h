#pragma once
// The calibrations that measure through ordinary runs, on the simulated instrument: the main
// window ready for runs, the signal processor and the acquisition board over one cell, the
// acquisition timer reading it, both Calibration items wired; and an operator who acts at a
// moment the test chooses, inside the wizard's waits.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "state/calibration/InstrumentConstants.h"
#include "calibration/frmCalibration.h"
#include "calibration/wizards/CalibrationRun.h"
#include "calibration/wizards/frmZPCal.h"
#include "conductivity/frmCalCond.h"
#include "core/ComponentStatus.h"
#include "devices/DaqTestSupport.h"
#include "devices/daq/DaqState.h"
#include "devices/daq/frmDAQ.h"
#include "main/CalibrationMenu.h"
#include "main/CalibrationRunWiring.h"
#include "platform/Clock.h"
#include "platform/NumberForms.h"
#include "state/protocol/MeasurementProtocol.h"
#include "run/control/RunTestSupport.h"
#include "state/run/RunState.h"
#include "sim/SimDaq.h"
#include "sim/SimLiquids.h"
#include "support/SimulatedInstrument.h"


// The probe as it really is; IC holds the default 100000, 0.5 and 0.
constexpr double kTrueResponse = 125000, kTrueLinearity = 0.3, kTrueOffsetDeg = 14;

inline GridRecord ConductivityGridAt3Mhz() {
  GridRecord g = SmallAttenuationGrid();
  g.param = 2;
  g.flo = 3;
  g.fhi = 3;
  g.fnum = 1;
  return g;
}

class CalibrationRunTest : public RunControlTest {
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
    w().menu("mnu_main_cal_zetapotential")->setEnabled(true);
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
  bool runUntilEnded(int seconds) {
    for (int k = 0; k < seconds / 2 && run::Phase() != run::RunPhase::Idle; ++k) clk::WaitMs(2000);
    return run::Phase() == run::RunPhase::Idle;
  }
  SimulatedInstrument instrument;
  std::shared_ptr<sim::SimDaq> daqBoard;
};

// The operator's Cancel at a moment the test chooses, inside the wizard's waits.
class OperatorAt {
 public:
  OperatorAt(std::function<bool()> when, std::function<void()> act) {
    timer_.setInterval(500);
    QObject::connect(&timer_, &clk::Timer::timeout, [this, when, act] {
      if (done_ || !when()) return;
      done_ = true;
      act();
    });
    timer_.setEnabled(true);
  }
  bool done() const { return done_; }

 private:
  clk::Timer timer_;
  bool done_ = false;
};

