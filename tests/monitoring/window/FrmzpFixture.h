#pragma once
// The monitoring window over the main window after a demo start-up, on the morning's database
// of two experiments (monitoring/MonitoringFixture.h), wired as the program wires it.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "core/CoreState.h"
#include "core/MainFace.h"
#include "main/MonitoringWiring.h"
#include "monitoring/MonitoringFixture.h"
#include "monitoring/frmzp.h"
#include "platform/Chart.h"
#include "platform/NumberForms.h"
#include "run/frmSetAfterMeasurement.h"
#include "support/MainWindowFixture.h"
#include "support/AfterMeasurementSlots.h"

class FrmzpTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main_ = &startMain();
    clk::SetNow(monfixture::Morning().addSecs(3600));
    gDatabasePath = dataFolder() + "monitoring.mdb";
    monfixture::Create(gDatabasePath);
    gAccessFormat = "Access 2000";
    gModelCode = "Y0";
    afterMeasurement.monitor = &MonitoringSlot();
    afterMeasurement.install();
    op->clear();
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    afterMeasurement.remove();
    gExcelPath.clear();
    MainWindowTest::TearDown();
  }
  static frmzp& open() { return ui::Forms::get<frmzp>(); }
  frmExpProt& main() { return *main_; }
  // The main window's design box ticked without its handler (which rebuilds the protocol).
  void tickMain(MainCtl box, bool on) {
    auto* b = MainWidget<QCheckBox>(box);
    const QSignalBlocker quiet(b);
    b->setChecked(on);
  }
  static QString text(frmzp& w, const char* box) { return w.box(box)->text(); }
  static std::vector<int> tickedCharts(frmzp& w) {
    std::vector<int> out;
    for (int c = 0; c < monitoring::kCharts; ++c)
      if (w.viewTicked(c)) out.push_back(c);
    return out;
  }
  frmExpProt* main_ = nullptr;
  TestAfterMeasurementWindows afterMeasurement;
};
