#pragma once
// The grid loop on the simulated instrument: the signal processor and the motion controller
// over one cell, the signal-processor panel, the motor window homed, and a stand-in main
// window with what the loops touch of it (the Run button's Tag, panel 1, the design boxes,
// "Write db" and "&Grid Raw Data").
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
    IC = DefaultConstants();
    IC(19) = 105;  // a receiver without offsets or imperfections
    IC(23) = 1;
    IC(24) = 0;
    const float pads[8] = {8, 16, 8, 16, 8, 16, 8, 16};
    for (int k = 0; k < 8; ++k) IC(144 + k) = pads[k];
    sp = std::make_shared<sim::SimSignalProcessor>();
    sp->powerOn();
    spbus::Install(sp);
    motion = std::make_shared<sim::SimMotion>(sp->cellPtr());
    motion::Install(motion);
    SetInstrumentStatusUpdate([] {});
    SelectSpBus(false);
    gComponentStatus[size_t(kSpComponentIndex)] = 2;
    gComponentStatus[ComponentIndex::AqConductivity] = 2;
    SetUpSynth();
    SetMainStatusObserver([this](const QString& t) { panelTexts.push_back(t); });
    main();
    gOptionsStartup |= OptionBits::Startup::DemoMode;
    frmSignalProcessor& f = ui::Forms::get<frmSignalProcessor>();
    gOptionsStartup &= ~OptionBits::Startup::DemoMode;
    f.selectEntry(f.ctl<QComboBox>("cmbAttSchedule"), 0);
    f.selectEntry(f.ctl<QComboBox>("cmbSoundSpeed"), 0);
    for (const char* gate : {"ChkTransmit", "ChkRandom", "chkRGEnable"}) f.check(gate)->setChecked(true);
  }
  void TearDown() override {
    SetMainStatusObserver(nullptr);
    SetInstrumentStatusUpdate([] { frmInstrumentStatus::PressUpdate(); });
    ui::Forms::unloadAll();
    spbus::Install(nullptr);
    motion::Install(nullptr);
    AppTest::TearDown();
  }

  static RunStandInMain& main() { return ui::Forms::get<RunStandInMain>(); }
  static frmGrid& grid() { return ui::Forms::get<frmGrid>(); }
  static frmSet& set() { return ui::Forms::get<frmSet>(); }
  // The motor window loaded and its gap homed, as the start-up leaves it.
  static frmMotor& motor() {
    frmMotor& w = ui::Forms::get<frmMotor>();
    return w;
  }

  // A small attenuation grid: 3 frequencies from 3 to 30 MHz, 2 gaps from 2 to 4 mm.
  static GridRecord SmallAttenuationGrid() {
    GridRecord g;
    g.param = 1;
    g.flo = 3;
    g.fhi = 30;
    g.fnum = 3;
    g.fscale = 1;
    g.fdir = 1;
    g.glo = 2;
    g.ghi = 4;
    g.gnum = 2;
    g.gdir = 1;
    g.SNTarget = 30;
    g.SNAbort = 3;
    g.ITMax = 10;
    g.MinGaps = 2;
    g.MaxPolyDegree = 1;
    return g;
  }

  std::shared_ptr<sim::SimSignalProcessor> sp;
  std::shared_ptr<sim::SimMotion> motion;
  std::vector<QString> panelTexts;
};
