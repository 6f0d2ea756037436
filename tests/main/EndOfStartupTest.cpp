// The end of the load: menus and frames given back, the demo notice, the burettes' question
// and the ready text.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "platform/Settings.h"
#include "state/run/RunState.h"
#include "main/SharedState.h"
#include "support/MainWindowFixture.h"
#include "titration/burettes/FrmBurettes.h"

namespace {

namespace S = OptionBits::Startup;

// prompt() compares whole titles, so this must match the window's title exactly.
const char* const kBuretteTitle = "Start-up Tests, Burette";

}  // namespace

// Writes a configuration to the settings, starts the whole main window with startMain() and checks
// what the end of the load left in menus, frames, status text and prompts. Settings and the
// operator's answers must be in place before the start, since the load reads and uses them. Tests
// with several cases take the previous start down by hand before the next one.
class EndOfStartupTest : public MainWindowTest {
 protected:
  static void setConfig(const QString& key, int32_t value) {
    settings::SaveSetting("Ostrel_meas", "Configuration", key, QString::number(value));
  }
  // Gives the first prompt with this title, or null if there was none. The pointer leads into the
  // operator's own list, so use it before op->clear() or another start.
  const prompts::Prompt* prompt(const QString& title) const {
    for (const auto& p : op->asked())
      if (p.title == title) return &p;
    return nullptr;
  }
};

TEST_F(EndOfStartupTest, DemoNoticeAndTheItemsItSwitches) {
  setConfig("Options Startup", S::DemoMode | S::LogInAutomatically);
  demoStartOperator->showDemoNotice = true;
  frmExpProt& w = startMain();
  // Counted by hand because prompt() stops at the first match and would not show a notice that
  // came twice.
  int notices = 0;
  for (const auto& p : op->asked()) notices += p.title == "Demo mode operation";
  EXPECT_EQ(notices, 1);
  const prompts::Prompt* box = prompt("Demo mode operation");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->style, prompts::OKOnly | prompts::Information);
  const QStringList lines = box->text.split("\r\n");
  // This stops the test before the fixed indexes below could run past the end; index 7 needs all
  // eight lines.
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], "The software is now working in Demo mode. You will be able to explore ");
  EXPECT_EQ(lines[4], "and re-calculate results from old measurements.");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "However, some menu items and controls that require hardware have been disabled.  ");
  EXPECT_EQ(lines[7], "For example, you can not push the 'Run' button to actually make a new measurement.");
  for (const char* item : {"mnuCNullIonVibration", "mnuCAcousticGeom", "mnuVSignalProcessor", "mnuVTemperatureControl",
                           "mnuVMotorControl"})
    EXPECT_FALSE(w.menu(item)->isEnabled()) << item;
  // An entry that needs no hardware stays enabled, so the demo mode does not simply disable the
  // whole menu.
  EXPECT_TRUE(w.menu("mnuVGrid")->isEnabled());
  // The wizard is off, the extra sample definition unmarked, the start-up done.
  EXPECT_FALSE(w.menu("mnuTContent")->isChecked());
  // The tolerance of 15 twips is one pixel at 96 dpi, which allows for rounding between pixels and
  // twips.
  EXPECT_NEAR(ui::twipsGeometry(w.ctl<QWidget>("fraContent")).width(), 735, 15);
  EXPECT_FALSE(w.menu("mnuVExtraSampleDef")->isChecked());
  EXPECT_EQ(gStartupDone, -1);
  EXPECT_EQ(StartTemperature, -1.0f);
  EXPECT_TRUE(w.ctl<QWidget>("fraExperiment")->isEnabled());
}

// The ready text follows the enabled measurement boxes, not the demo option; "Setup
// Parameters" comes back only with a measurement ticked.
TEST_F(EndOfStartupTest, ReadyTextAndSetupParametersFollowTheMeasurementBoxes) {
  const struct {
    const char* name;
    int signalProcessor;
    bool attenuationOnly;
    const char* ready;
    bool setupEnabled;
  } cases[] = {
      {"demo with a processor", 1, false, "Ready for measurements!", false},
      // The acoustic-only instrument gets its measurement ticked, though the box is disabled;
      // the sample mode's configuration gives the electroacoustic and conductivity boxes back.
      {"demo without a processor, attenuation only", -2, true, "Ready for measurements!", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is a new start in the same process. The old windows, the instance lock and the
    // shared state must go first, or the next start would meet what the last one left.
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
    ResetSharedState();
    setConfig("Options Startup", S::DemoMode | S::LogInAutomatically);
    setConfig("Signal Processor", c.signalProcessor);
    setConfig("Acoustic Sensor", 1);
    // The attenuation-only case writes -2 for both other sensors while the acoustic sensor stays
    // at 1.
    setConfig("CVI Sensor", c.attenuationOnly ? -2 : 1);
    setConfig("Aq Conductivity", c.attenuationOnly ? -2 : 1);
    frmExpProt& w = startMain();
    EXPECT_EQ(w.statusPanel(1)->text(), c.ready);
    EXPECT_EQ(w.ctl<QCheckBox>("ChkAttenuation")->isChecked(), c.attenuationOnly);
    // In the first case no attenuation box is ticked and the entry stays disabled, yet the status
    // text is the same as in the second.
    EXPECT_EQ(w.menu("mnuSetupParameters")->isEnabled(), c.setupEnabled);
  }
}

TEST_F(EndOfStartupTest, BurettesTheirQuestionAndTheirInitialisation) {
  const struct {
    const char* name;
    // In these cases a negative value means absent and zero or more means present. With -1 and 0
    // only the second burette counts: frame 1 is shown and, after a yes, only button "1" is
    // pressed.
    int burette1, burette2;
    bool hideMessages;
    int answer;
    bool itemEnabled, loaded, asked;
    bool frame0, frame1;
    QStringList initialised;
  } cases[] = {
      // The item keeps the state it had.
      {"both absent", -1, -2, false, prompts::Yes, true, false, false, false, false, {}},
      {"one present, messages hidden", 2, -2, true, prompts::Yes, true, false, false, false, false, {}},
      {"only burette 2, yes", -1, 0, false, prompts::Yes, true, true, true, false, true, {"1"}},
      {"both, no", 2, 1, false, prompts::No, true, true, true, true, true, {}},
      {"both, yes", 3, 2, false, prompts::Yes, true, true, true, true, true, {"0", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
    ResetSharedState();
    // Without this, prompt() could find the question of an earlier case.
    op->clear();
    setConfig("Options Startup", S::DemoMode | S::LogInAutomatically);
    // The SopMode bit is taken out of the base value, and the HideMessages bit is added only where
    // the case asks for it. The value is written for each case, so none inherits the setting of
    // the one before.
    setConfig("Options User", (3648 & ~OptionBits::User::SopMode) | (c.hideMessages ? OptionBits::User::HideMessages : 0));
    setConfig("Burette 1", c.burette1);
    setConfig("Burette 2", c.burette2);
    QStringList initialised;
    // Only for cases that expect the window, because get() loads it and would spoil the check that
    // it stays unloaded in the others.
    if (c.loaded) {
      // The window the stage touches, made beforehand to see its Initialize presses.
      FrmBurettes& b = ui::Forms::get<FrmBurettes>();
      for (int i = 0; i < 2; ++i) {
        QPushButton* init = b.ctl<QPushButton>("cmdTerminate", i);
        // Qt ignores click() on a disabled button, so the button is enabled by hand for a press to
        // be noted.
        init->setEnabled(true);
        QObject::connect(init, &QPushButton::clicked, [&initialised, i] { initialised << QString::number(i); });
      }
    }
    // The question comes up during the start, so its answer must be waiting beforehand.
    op->answer(c.answer);
    frmExpProt& w = startMain();
    EXPECT_EQ(w.menu("mnuVBuretteControl")->isEnabled(), c.itemEnabled);
    EXPECT_EQ(ui::Forms::loaded<FrmBurettes>() != nullptr, c.loaded);
    const prompts::Prompt* question = prompt(kBuretteTitle);
    EXPECT_EQ(question != nullptr, c.asked);
    if (question) {
      EXPECT_EQ(question->style, prompts::YesNo | prompts::Information);
      EXPECT_EQ(question->text,
                "Would you like to initialize all installed burettes now?\n\nIf you plan any titration experiments it "
                "would be better to do this now, but you can do it later if you wish.\n\nTo initialize now, fill test "
                "chamber with water and then click on Yes");
    }
    // Unlike get(), loaded() gives null instead of making the window, so cases without burettes
    // skip these checks.
    if (FrmBurettes* b = ui::Forms::loaded<FrmBurettes>()) {
      EXPECT_FALSE(b->isVisible()) << "loaded, not shown";
      for (int i = 0; i < 2; ++i) {
        QWidget* frame = b->ctl<QWidget>("Frame", i);
        const bool present = i == 0 ? c.frame0 : c.frame1;
        // The window is not shown, so isVisible() would be false for both frames. isHidden() tells
        // whether the frame itself was hidden, and isEnabledTo() likewise leaves out the state of
        // the windows above its parent.
        EXPECT_EQ(!frame->isHidden(), present) << i;
        EXPECT_EQ(frame->isEnabledTo(frame->parentWidget()), present) << i;
      }
    }
    // The order counts too: a yes with both present gives "0", then "1". After a no the list is
    // empty although both frames are shown.
    EXPECT_EQ(initialised, c.initialised);
  }
}
