#pragma once
// The grid loop on the simulated instrument (support/SimulatedInstrument.h) and a stand-in
// main window with what the loops touch of it (the Run button's Tag, panel 1, the design
// boxes, "Write db" and "&Grid Raw Data").
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "calibration/ConstantsTable.h"
#include "calibration/InstrumentConstants.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/MainWindow.h"
#include "core/OptionBits.h"
#include "devices/motion/MotionState.h"
#include "devices/motion/frmMotor.h"
#include "gridview/frmGrid.h"
#include "main/frmInstrumentStatus.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Forms.h"
#include "platform/MotionLibrary.h"
#include "platform/SpBus.h"
#include "protocol/MeasurementProtocol.h"
#include "protocol/frmSet.h"
#include "run/state/RunState.h"
#include "run/state/RecordOutcome.h"
#include "sim/SimMotion.h"
#include "sim/SimSignalProcessor.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"
#include "sp/frmSignalProcessor.h"
#include "support/Fixture.h"
#include "support/SimulatedInstrument.h"

class RunStandInMain : public ui::Form {
 public:
  RunStandInMain() : Form("frmExpProt") {
    build({{ui::Kind::CommandButton, "cmdRun", "Run", 0, 0, 1215, 620},
           {ui::Kind::CommandButton, "cmdWritedb", "Write db", 0, 700, 1215, 315},
           {ui::Kind::CheckBox, "chkUseCvp", "meas cvp", 0, 1100, 1215, 255},
           {ui::Kind::CheckBox, "ChkCVp", "CVI - for zeta potential", 0, 1400, 1215, 255},
           {ui::Kind::CheckBox, "chkCollectingData", "Collecting data", 0, 1700, 1215, 255},
           {ui::Kind::CheckBox, "chkDataReady", "Data ready", 0, 2000, 1215, 255}});
    buildMenus({{"mnuView", "&View"},
                {"mnuVMotorControl", "&Motor Control", "mnuView"},
                {"mnuVGrid", "&Grid Raw Data", "mnuView"},
                {"mnuCalibration", "&Calibration"},
                {"mnuCNullIonVibration", "Save last CVI as Ion Vibration ", "mnuCalibration"},
                {"mnuCAcousticAlign", "&Acoustic alignment", "mnuCalibration"}});
    for (const char* item : {"mnuVMotorControl", "mnuVGrid", "mnuCNullIonVibration", "mnuCAcousticAlign"})
      menu(item)->setCheckable(true);
    panel = new QLabel(client());
    panel->setObjectName("StatusBar.Panel1");
    ui::onClick(ctl<QPushButton>("cmdWritedb"), [this] {
      ++writes;
      run::SetRecordStored(storeRecords);
    });
    setTwipsGeometry(0, 0, 6000, 4800);
  }
  QLabel* panel = nullptr;
  int writes = 0;
  bool storeRecords = true;
};

class RunTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetMainStatusObserver([this](const QString& t) { panelTexts.push_back(t); });
    main();
    instrument.install();
    sp = instrument.sp;
    motion = instrument.motion;
  }
  void TearDown() override {
    SetMainStatusObserver(nullptr);
    ui::Forms::unloadAll();
    instrument.remove();
    AppTest::TearDown();
  }

  static RunStandInMain& main() { return ui::Forms::get<RunStandInMain>(); }
  static frmGrid& grid() { return ui::Forms::get<frmGrid>(); }
  static frmSet& set() { return ui::Forms::get<frmSet>(); }
  // The motor window, loaded with its card found as the start-up leaves it.
  static frmMotor& motor() { return ui::Forms::get<frmMotor>(); }

  SimulatedInstrument instrument;
  std::shared_ptr<sim::SimSignalProcessor> sp;
  std::shared_ptr<sim::SimMotion> motion;
  std::vector<QString> panelTexts;
};
