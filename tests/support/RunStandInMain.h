#pragma once
// A stand-in main window with what the run loops touch of it: the Run button's Tag, panel 1,
// the design boxes, "Write db" (counted; it stores as told) and the View and Calibration items.
// It is the face the subsystems see while it lives; a test may build more controls on it.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "state/run/RecordOutcome.h"
#include "support/MainStandIn.h"

class RunStandInMain : public MainStandIn {
 public:
  RunStandInMain() {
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
      Form::menu(item)->setCheckable(true);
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
