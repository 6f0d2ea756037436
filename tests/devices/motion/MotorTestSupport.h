#pragma once
// The motor window over the simulated motion controller, beside a stand-in main window
// that carries only what the motor window touches of it: the status bar's first panel and
// the View menu's "&Motor Control".
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <memory>

#include "state/calibration/ConstantsTable.h"
#include "state/calibration/InstrumentConstants.h"
#include "devices/motion/frmMotor.h"
#include "platform/Clock.h"
#include "core/MainFace.h"
#include "main/frmInstrumentStatus.h"
#include "platform/NumberForms.h"
#include "platform/MotionLibrary.h"
#include "sim/SimMotion.h"
#include "support/Fixture.h"
#include "support/MainStandIn.h"

class StandInMainWindow : public MainStandIn {
 public:
  StandInMainWindow() {
    buildMenus({{"mnuView", "&View"}, {"mnuVMotorControl", "&Motor Control", "mnuView"}});
    menu("mnuVMotorControl")->setCheckable(true);
    menu("mnuVMotorControl")->setEnabled(false);
    panel = new QLabel(this);
    panel->setObjectName("StatusBar.Panel1");
    setTwipsGeometry(0, 0, 6000, 4800);
  }
  QLabel* panel = nullptr;
};

class MotorTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    IC = DefaultConstants();
    board = std::make_shared<sim::SimMotion>();
    motion::Install(board);
    // The status window's own rules (and their questions) are not under test here.
    InstallInstrumentStatusWindow(nullptr);
  }
  void TearDown() override {
    InstallInstrumentStatusWindow(&TheInstrumentStatusWindow());
    ui::Forms::unloadAll();
    motion::Install(nullptr);
    AppTest::TearDown();
  }
  static frmMotor& w() { return ui::Forms::get<frmMotor>(); }
  static StandInMainWindow& main() { return ui::Forms::get<StandInMainWindow>(); }
  static bool complete() { return w().chkGapMoveComplete()->isChecked(); }
  // Waits on the program clock for the end of the move, as the grid loop does.
  static bool waitComplete(qint64 limitMs = 60000) { return clk::WaitUntil([] { return complete(); }, limitMs); }
  // The window loaded and its gap homed and referenced at Max.
  void referencedAtMax() {
    w().optGap(GapRequestMode::Max)->setChecked(true);
    ASSERT_TRUE(waitComplete());
    ASSERT_EQ(w().GapHomeState, -1);
    ASSERT_EQ(w().GapStopState, -1);
  }
  std::vector<QByteArray> sent() const { return board->commands(); }
  QByteArray lastSent() const { return sent().empty() ? QByteArray() : sent().back(); }

  std::shared_ptr<sim::SimMotion> board;
};
