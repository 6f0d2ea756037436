#pragma once
// A test over the main window after a whole (demo) start-up, as the windows beside it
// expect it: enough free space, no real exit, and everything unloaded afterwards.
#include "core/OptionBits.h"
#include "main/SingleInstance.h"
#include "main/Startup.h"
#include "main/frmExpProt.h"
#include "platform/Form.h"
#include "platform/Settings.h"
#include "support/Fixture.h"

// The main window without its start-up, loaded where the subsystems' handlers look for it.
class BareMainWindow : public frmExpProt {
 protected:
  void Form_Load() override {}
};

// The scripted operator, except that the demo start's notice is answered without being
// written down, so that a test counts only the boxes of what it does; a test of the notice
// sets showDemoNotice.
class DemoStartOperator : public prompts::ScriptedOperator {
 public:
  int messageBox(const prompts::Prompt& p) override {
    if (!showDemoNotice && p.title == QLatin1String("Demo mode operation")) return prompts::OK;
    return ScriptedOperator::messageBox(p);
  }
  bool showDemoNotice = false;
};

class MainWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    demoStartOperator = std::make_shared<DemoStartOperator>();
    op = demoStartOperator;
    prompts::Install(op);
    SetFreeSpaceProbe([] { return 100000.0; });
    SetEndProgramHook([] {});
    // An instrument whose data-acquisition board reads the probes: the start-up asks nothing
    // about manual temperature and pH.
    settings::SaveSetting("Ostrel_meas", "Configuration", "DAQ", "1");
    // The experiment-design frame rather than the procedure list of the default options.
    settings::SaveSetting("Ostrel_meas", "Configuration", "Options User",
                          QString::number(3648 & ~OptionBits::User::SopMode));
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
    SetFreeSpaceProbe(nullptr);
    SetEndProgramHook(nullptr);
    AppTest::TearDown();
  }
  static frmExpProt& startMain() { return ui::Forms::get<frmExpProt>(); }
  std::shared_ptr<DemoStartOperator> demoStartOperator;
};
