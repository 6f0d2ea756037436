#pragma once
// The non-aqueous window's tests: the simulated board installed, the default constants, and
// the window and the wizard unloaded afterwards.
#include <QCoreApplication>
#include <QEvent>
#include <functional>
#include <memory>

#include "state/calibration/ConstantsTable.h"
#include "state/calibration/InstrumentConstants.h"
#include "conductivity/frmConductivityProbe.h"
#include "platform/Clock.h"
#include "platform/DaqLibrary.h"
#include "platform/NumberForms.h"
#include "sim/SimDaq.h"
#include "support/Fixture.h"

class NonAqWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    IC = DefaultConstants();  // stray 3 pF, cell constant 3, 0.375 V a decade, 1E-6 A, no leakage
    board = std::make_shared<sim::SimDaq>();
    daq::InstallUniversalLibrary(board);
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    daq::InstallUniversalLibrary(nullptr);
    AppTest::TearDown();
  }
  sim::SimNonAqProbe& probe() { return *board->nonAqProbe; }
  static frmConductivityProbe& window() { return ui::Forms::get<frmConductivityProbe>(); }

  // Runs `action` once, `afterMs` of program time from now, inside whatever waits then.
  void at(int afterMs, std::function<void()> action) {
    timer = std::make_unique<clk::Timer>();
    timer->setInterval(afterMs);
    QObject::connect(timer.get(), &clk::Timer::timeout, timer.get(), [this, action] {
      timer->setEnabled(false);
      action();
    });
    timer->setEnabled(true);
  }

  std::shared_ptr<sim::SimDaq> board;
  std::unique_ptr<clk::Timer> timer;
};
