#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "platform/Events.h"
#include "platform/RuntimeError.h"
#include "run/RunConsole.h"
#include "run/control/RunSteps.h"
#include "state/run/RunConsoleView.h"
#include "support/Fixture.h"
#include "support/MainStandIn.h"

namespace {

// The run console's buttons and boxes, with a Run button that counts its presses.
class ConsoleMain : public MainStandIn {
 public:
  ConsoleMain() {
    build({{ui::Kind::CommandButton, "cmdRun", "Run", 0, 0, 1215, 330},
           {ui::Kind::TextBox, "txtTemperature", "25.0", 0, 400, 1215, 285},
           {ui::Kind::Label, "lblTemperature", "Temp", 0, 700, 1215, 285},
           {ui::Kind::CheckBox, "chkRunTA", "RTA", 0, 1000, 1215, 285}});
    ui::onClick(ctl<QPushButton>("cmdRun"), [this] { ++presses; });
  }
  QPushButton* run() { return ctl<QPushButton>("cmdRun"); }
  int presses = 0;
};

class RunConsoleTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    main = &ui::Forms::get<ConsoleMain>();
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }
  ConsoleMain* main = nullptr;
};

// Run is offered only while it reads "Run" and the operator may press it; Stop is pressed
// through a window's hold, which then holds it again, and only while it reads "Stop".
TEST_F(RunConsoleTest, RunAndStopArePressedOnlyWhenTheButtonOffersThem) {
  const struct {
    const char* caption;
    bool enabled;
    bool runOffered;
    bool stopPressed;
  } cases[] = {{"Run", true, true, false},  {"Run", false, false, false},  {"Starting", false, false, false},
               {"Stop", true, false, true}, {"Stop", false, false, true},  {"Stopping", false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + (c.enabled ? " enabled" : " held"));
    main->run()->setText(c.caption);
    main->run()->setEnabled(c.enabled);
    main->presses = 0;
    EXPECT_EQ(run::RunOffered(), c.runOffered);
    EXPECT_EQ(run::PressStopThroughHold(), c.stopPressed);
    EXPECT_EQ(main->presses, c.stopPressed ? 1 : 0);
    EXPECT_EQ(main->run()->isEnabled(), c.enabled) << "the hold is given back";
  }
}

// A temperature typed by hand is marked manual and red until the probe takes over again; the
// console reads what the box shows.
TEST_F(RunConsoleTest, ATemperatureByHandIsMarkedUntilTheProbeTakesOver) {
  auto* box = main->ctl<QLineEdit>("txtTemperature");
  run::EnterTemperatureByHand("21.5");
  EXPECT_EQ(run::TemperatureText(), "21.5");
  EXPECT_EQ(box->property("Tag").toString(), "1");
  EXPECT_EQ(box->palette().color(QPalette::Text), QColor(Qt::red));
  EXPECT_EQ(main->ctl<QWidget>("lblTemperature")->palette().color(QPalette::WindowText), QColor(Qt::red));
  run::TemperatureFromProbe();
  EXPECT_EQ(box->property("Tag").toString(), "0");
  EXPECT_EQ(box->palette().color(QPalette::Text), QColor(Qt::black));
  EXPECT_EQ(run::TemperatureText(), "21.5") << "the probe's next reading replaces it, not the switch";
}

// Without the main window the console answers empty and presses nothing; what a wizard cannot
// do without raises as a missing control does.
TEST_F(RunConsoleTest, WithoutTheMainWindowNothingIsReadOrPressed) {
  run::SetRunTimeAnalysis(true);
  EXPECT_TRUE(run::RunTimeAnalysisTicked());
  ui::Forms::unloadAll();
  EXPECT_EQ(run::TemperatureText(), QString());
  EXPECT_FALSE(run::RunTimeAnalysisTicked());
  EXPECT_FALSE(run::RunOffered());
  EXPECT_FALSE(run::PressStopThroughHold());
  run::PressRun();  // nothing to press
  try {
    run::SetRunTimeAnalysis(false);
    ADD_FAILURE() << "no error without the main window";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.number(), rt::ErrObjectVariable);
  }
  try {
    run::PressRunButton();
    ADD_FAILURE() << "no error without the main window";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.number(), rt::ErrObjectVariable);
  }
}

// What the folders below the run ask of its console: the view reads the same controls, the
// lenient readings answer empty once the window is gone, the strict ones raise.
TEST_F(RunConsoleTest, TheFoldersBelowTheRunAskTheConsolesView) {
  main->build({{ui::Kind::Label, "lblTimeExperimentStarted", "03/14/2012 09:05:00", 0, 1300, 1800, 285},
               {ui::Kind::CommandButton, "cmdPauseRestart", "Resume", 0, 1600, 1215, 330},
               {ui::Kind::CheckBox, "chkCollectingData", "Collecting data", 0, 1900, 1215, 255}});
  main->ctl<QCheckBox>("chkCollectingData")->setChecked(true);
  main->ctl<QCheckBox>("chkRunTA")->setCheckState(Qt::PartiallyChecked);
  EXPECT_EQ(console::StartedText(true), "03/14/2012 09:05:00");
  EXPECT_EQ(console::PauseCaption(), "Resume");
  EXPECT_EQ(console::RunTimeAnalysisState(), 2);
  EXPECT_TRUE(console::RunTimeAnalysisMarked()) << "a grey box counts";
  console::SetRunTimeAnalysisState(0);
  EXPECT_FALSE(main->ctl<QCheckBox>("chkRunTA")->isChecked());
  EXPECT_TRUE(console::CollectingData());
  console::ClearCollectingData();
  EXPECT_FALSE(console::CollectingData());
  console::SetRunEnabled(false);
  EXPECT_FALSE(main->run()->isEnabled());
  console::SetRunEnabled(true, false);
  console::PressRun();
  EXPECT_EQ(main->presses, 1);

  ui::Forms::unloadAll();
  EXPECT_EQ(console::StartedText(), QString());
  EXPECT_EQ(console::PauseCaption(), QString());
  EXPECT_FALSE(console::RunTimeAnalysisMarked());
  EXPECT_FALSE(console::CollectingData());
  console::ClearCollectingData();
  console::SetRunEnabled(true, false);
  for (const auto& strict : std::vector<std::function<void()>>{
           [] { console::StartedText(true); }, [] { console::RunTimeAnalysisState(); },
           [] { console::SetRunTimeAnalysisState(1); }, [] { console::PressRun(); },
           [] { console::SetRunEnabled(true); }}) {
    try {
      strict();
      ADD_FAILURE() << "no error without the main window";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.number(), rt::ErrObjectVariable);
    }
  }
}

// A run holds the design frame's controls and the sample frame, but not its own controls in
// the design frame; at the end each gets back what it had, the sample frame enabled when a
// window that disabled it asked so. A second hold or release changes nothing.
TEST_F(RunConsoleTest, TheRunsHoldSparesItsOwnControlsAndGivesEachBackItsState) {
  main->build({{ui::Kind::Frame, "fraExperiment", "Experiment", 2000, 0, 3000, 2400},
               {ui::Kind::CommandButton, "cmdPauseRestart", "Pause", 60, 240, 1215, 330, -1, "fraExperiment"},
               {ui::Kind::CheckBox, "ChkAttenuation", "Attenuation", 60, 700, 1215, 255, -1, "fraExperiment"},
               {ui::Kind::CommandButton, "CmdEdit", "Edit ", 60, 1000, 1215, 330, -1, "fraExperiment"},
               {ui::Kind::Frame, "fraSampleComposition", "Sample", 0, 2500, 3000, 1000}});
  auto* pause = main->ctl<QWidget>("cmdPauseRestart");
  auto* attenuation = main->ctl<QWidget>("ChkAttenuation");
  auto* edit = main->ctl<QWidget>("CmdEdit");
  auto* sample = main->ctl<QWidget>("fraSampleComposition");
  pause->setEnabled(false);
  edit->setEnabled(false);
  const struct {
    bool sampleBefore, released, sampleAfter;
  } cases[] = {{true, false, true}, {false, false, false}, {false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sample frame enabled before " << c.sampleBefore << ", released "
                                    << c.released);
    sample->setEnabled(c.sampleBefore);
    run::LockDefinitions(true);
    run::LockDefinitions(true);
    EXPECT_FALSE(attenuation->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(sample->isEnabled());
    EXPECT_FALSE(pause->isEnabled()) << "the run's own button is left as the run set it";
    pause->setEnabled(true);
    EXPECT_TRUE(pause->isEnabledTo(main));
    EXPECT_TRUE(main->ctl<QWidget>("fraExperiment")->isEnabled());
    if (c.released) run::ReleaseSampleFrameAfterTheRun();
    run::LockDefinitions(false);
    run::LockDefinitions(false);
    EXPECT_TRUE(attenuation->isEnabled());
    EXPECT_FALSE(edit->isEnabled()) << "disabled before the run, disabled after it";
    EXPECT_EQ(sample->isEnabled(), c.sampleAfter);
    EXPECT_TRUE(pause->isEnabled());
    pause->setEnabled(false);
  }
}

}  // namespace
