#pragma once
// The main window on a fresh database, ready to start runs: no measurement chosen, the
// titration protocol "None", and stand-ins for the temperature controller and the loop.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/OptionBits.h"
#include "platform/Events.h"
#include "protocol/frmSet.h"
#include "records/RecordsTestSupport.h"
#include "state/run/ProtocolStrings.h"
#include "state/run/RunState.h"
#include "run/control/RunControl.h"
#include "titration/controller/FrmTitContr.h"

// A controller that counts the members the run presses and reports what the test sets.
class FakeController : public ui::Form, public ExperimentController {
 public:
  FakeController() : Form("FakeController") {
    std::vector<ui::ControlSpec> c;
    for (const char* b : kExperimentControllerButtons) c.push_back({ui::Kind::CommandButton, b, b, 0, 0, 300, 300});
    for (const char* b : kExperimentControllerChecks) c.push_back({ui::Kind::CheckBox, b, b, 0, 0, 300, 300});
    for (const char* t : kExperimentControllerTexts) c.push_back({ui::Kind::TextBox, t, "", 0, 0, 300, 300});
    for (int k = 0; k < kControllerModeCount; ++k)
      c.push_back({ui::Kind::OptionButton, "OptMode", "m", 0, 0, 300, 300, k});
    build(c);
    for (const char* b : kExperimentControllerButtons)
      ui::onClick(ctl<QPushButton>(b), [this, b] { ++presses[QString::fromLatin1(b)]; });
  }
  ui::Form& controllerWindow() override { return *this; }
  std::map<QString, int> presses;
};

class RunControlTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    for (const char* box : {"ChkAttenuation", "ChkCVp", "ChkConductivity", "chkImpedance"}) tick(box, false);
    ProtocolStrings(4) = "None";
    ProtocolStrings(5) = "None,,,1,,,,,,";
    gOptionsStartup &= ~OptionBits::Startup::DemoMode;
    setCaption("lblDielectricC", "80");
    run::SetTemperatureControllerSource([this] { return &temperature; });
    {
      ui::InitGuard quiet(w());  // the medium's own material look-up is not under test
      for (const char* medium : {"water", " none", "None"})
        if (list("Medium")->findText(medium) < 0) list("Medium")->addItem(medium);
      list("Medium")->setCurrentIndex(list("Medium")->findText("water"));
    }
    // The demo start-up disables Run; an instrument's leaves it enabled.
    button("cmdRun")->setEnabled(true);
    // Run takes no sample without a name.
    w().ctl<QComboBox>("Chemical_Name")->setCurrentText("Test sample");
  }
  // The dispersed phase's list holds only the materials of the database; the test's own.
  void setPhase(const QString& name) {
    if (!name.isEmpty() && list("phase_2")->findText(name) < 0) list("phase_2")->addItem(name);
    list("phase_2")->setCurrentIndex(list("phase_2")->findText(name));
  }
  void TearDown() override {
    InstallExperimentLoop(nullptr);
    RecordsTest::TearDown();
  }
  void setCaption(const char* label, const QString& text) { w().ctl<QLabel>(label)->setText(text); }
  QPushButton* button(const char* name) { return w().ctl<QPushButton>(name); }
  QString caption() { return button("cmdRun")->text(); }
  QString tag() { return button("cmdRun")->property("Tag").toString(); }
  bool box(const char* name) { return w().ctl<QCheckBox>(name)->isChecked(); }
  void pressRun() { ui::press(button("cmdRun")); }
  // The start without questions.
  void quietStart() {
    gOptionsUser |= OptionBits::User::HideMessages;
    pressRun();
    gOptionsUser &= ~OptionBits::User::HideMessages;
  }
  // One data-acquisition tick.
  void tickHeartbeat() { ui::press(button("cmdNewInfo")); }
  // Lets the set-up window's deferred start run its loop.
  void letLoopRun() { clk::WaitMs(300); }
  // A started run through its first point, stopped and ended.
  void runToEnd() {
    tickHeartbeat();
    letLoopRun();
    pressRun();
    tickHeartbeat();
  }
  QStringList askedTexts() const {
    QStringList out;
    for (const auto& p : op->asked()) out << p.text;
    return out;
  }
  FakeController temperature;
};
