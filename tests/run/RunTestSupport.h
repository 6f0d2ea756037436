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

#include "state/calibration/ConstantsTable.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "devices/motion/MotionState.h"
#include "devices/motion/frmMotor.h"
#include "gridview/frmGrid.h"
#include "main/frmInstrumentStatus.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/MotionLibrary.h"
#include "platform/SpBus.h"
#include "state/protocol/MeasurementProtocol.h"
#include "protocol/frmSet.h"
#include "state/run/RunState.h"
#include "state/run/RecordOutcome.h"
#include "sim/SimMotion.h"
#include "sim/SimSignalProcessor.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"
#include "sp/frmSignalProcessor.h"
#include "support/Fixture.h"
#include "support/RunStandInMain.h"
#include "support/SimulatedInstrument.h"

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
