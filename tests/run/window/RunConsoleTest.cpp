#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/Events.h"
#include "platform/RuntimeError.h"
#include "run/RunConsole.h"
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

}  // namespace
