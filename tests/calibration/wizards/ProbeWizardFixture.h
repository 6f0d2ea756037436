#pragma once
// The two probe calibrations over the main window's control table and the data-acquisition
// window on the simulated board: constants from the default file, the probes installed, the
// Calibration menu's two items installed before the main window loads.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <memory>

#include "state/calibration/InstrumentConstants.h"
#include "calibration/wizards/frmCalTemp.h"
#include "calibration/wizards/frmpHCalib.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "devices/DaqTestSupport.h"
#include "devices/daq/frmDAQ.h"
#include "main/CalibrationMenu.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "sim/SimDaq.h"
#include "support/Fixture.h"
#include "support/MainWindowFixture.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class ProbeWizardTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallCalibrationWindow("mnu_main_cal_temperature", [] { ui::Forms::get<frmCalTemp>().show(); });
    InstallCalibrationWindow("mnu_Main_Cal_pH", [] { ui::Forms::get<frmpHCalib>().show(); });
    CopyDefaultConstantsFile(ICFilePath());
    RereadICFile();
    board = std::make_shared<sim::SimDaq>();
    InstallSimDaq(board);
    DaqRevision = "MCC 6014";
    gNonAqConductivityRevision = "ZQI";
    gOptionsStartup = 0;
    for (int c : {ComponentIndex::DAQ, ComponentIndex::TemperatureProbe, ComponentIndex::pHProbe})
      gComponentStatus[size_t(c)] = 2;
    board->cell().temperatureC = 25;
    board->cell().pH = 7;
    main = &ui::Forms::get<BareMainWindow>();
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    InstallSimDaq(nullptr);
    AppTest::TearDown();
  }

  // The acquisition timer reading the probes into the live boxes, as after start-up.
  void startReadings() {
    frmDAQ& daq = ui::Forms::get<frmDAQ>();
    ui::press(daq.cmdStart());
  }
  static void ticks(int n) { clk::WaitMs(2000 * qint64(n)); }

  // Opens a procedure through its Calibration menu item.
  void choose(const char* item) { main->menu(item)->trigger(); }
  bool marked(const char* item) const { return main->menu(item)->isChecked(); }
  bool calibrationMenuEnabled() const { return main->menu("mnuCalibration")->isEnabled(); }

  QLineEdit* box(const char* name) const { return main->ctl<QLineEdit>(name); }
  double live(const char* name) const { return rt::Val(box(name)->text()); }
  static QColor letters(const QLineEdit* b) { return b->palette().color(QPalette::Text); }

  // The file's constant k, as stored.
  float stored(int k) const { return ReadConstantsFile(ICFilePath()).values.at(size_t(k - 1)); }
  // A folder where the new file would be written keeps "IC.dat" from being replaced (file
  // permissions do not hold back every user).
  void blockICFile(bool blocked) const {
    if (blocked) QDir().mkpath(ICFilePath() + ".new");
    else QDir().rmdir(ICFilePath() + ".new");
  }

  std::shared_ptr<sim::SimDaq> board;
  BareMainWindow* main = nullptr;
};
