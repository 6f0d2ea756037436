/*
 * Drives the simulation parameters window through its combo boxes and preset buttons and checks
 * what it shows and stores. Settings pass from SimulationParams into the boxes when the window
 * opens and back when it closes, so a test sets values before open() and reads them after close().
 */
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "state/reduction/ReductionState.h"
#include "reduction/frmSimulationParameters.h"
#include "support/Fixture.h"

namespace {

class SimulationParametersWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetDefaultSimulationParams();
  }
  void TearDown() override {
    // Windows are unloaded before the base fixture is taken down, and the next test starts with
    // none open.
    ui::Forms::unloadAll();
    AppTest::TearDown();
  }
  frmSimulationParameters& open() { return ui::Forms::get<frmSimulationParameters>(); }
  static int selectedCase(frmSimulationParameters& w) {
    for (int i = 0; i < 3; ++i)
      if (w.optTestCase(i)->isChecked()) return i;
    // No button is checked, the state an edit of a preset's setting leaves.
    return -1;
  }
};

TEST_F(SimulationParametersWindowTest, ShowsEachSettingInItsFormat) {
  struct Case {
    int index;
    float value;
    const char* shown;
  };
  const Case cases[] = {
      {1, 1500, "1500"},
      {2, 0.0004f, "0."},  // no decimals of a speed error this small
      {4, 1, "1.0"},
      {9, 0, ""},          // an impedance of 0 shows nothing
      {9, 1.58f, "2"},
      {10, 5, "5 - 76 wt% 0.3 u TiO2 "},
      {10, 7, "7"},        // a code the list does not hold shows as its number
  };
  for (const Case& c : cases) {
    SetDefaultSimulationParams();
    SimulationParams(c.index) = c.value;
    frmSimulationParameters& w = open();
    EXPECT_EQ(w.cmbSP(c.index)->currentText(), c.shown) << c.index << " " << c.value;
    w.unload();
    // Without this the next round could get the window already filled from the previous value.
    ui::Forms::unloadAll();
  }
}

TEST_F(SimulationParametersWindowTest, TypicalCaseSelectsItsEntries) {
  frmSimulationParameters& w = open();
  EXPECT_EQ(w.caption(), "Simulation Parameters");
  EXPECT_EQ(w.ctl<QLabel>("lblSP", 6)->text(), "SensorLevel magnitude variation, db");
  w.optTestCase(2)->click();
  const QStringList expected = {"0.2", ".1", "0.1", "3", "0.3", "0.1", "3"};
  // A preset fills boxes 2 to 8, and the texts are compared as shown, so ".1" and "0.1" are
  // different results.
  for (int i = 2; i <= 8; ++i) EXPECT_EQ(w.cmbSP(i)->currentText(), expected[i - 2]) << i;
  EXPECT_EQ(selectedCase(w), 2);
  w.optTestCase(1)->click();
  EXPECT_EQ(w.cmbSP(2)->currentText(), "10");
  EXPECT_EQ(selectedCase(w), 1);
}

TEST_F(SimulationParametersWindowTest, EditingASettingOfThePresetsClearsTheSelection) {
  frmSimulationParameters& w = open();
  w.optTestCase(1)->click();
  w.cmbSP(1)->setEditText("1450");
  w.cmbSP(10)->setCurrentIndex(3);
  EXPECT_EQ(selectedCase(w), 1);  // neither is part of a preset
  // Box 9 does count as part of a preset, although the typical case's list of expected texts stops
  // at box 8.
  w.cmbSP(9)->setEditText("2.5");
  EXPECT_EQ(selectedCase(w), -1);
  w.optTestCase(0)->click();
  // Picking a list entry clears the selection just as typing does.
  w.cmbSP(3)->setCurrentIndex(2);
  EXPECT_EQ(selectedCase(w), -1);
}

TEST_F(SimulationParametersWindowTest, ClosingStoresTheLeadingNumberOfEveryBox) {
  frmSimulationParameters& w = open();
  w.cmbSP(9)->setCurrentIndex(2);  // "1.50 - Water"
  // The space inside the number is skipped, so 1505 is stored and not 1.
  w.cmbSP(1)->setEditText("1 505");
  w.cmbSP(10)->setCurrentIndex(5);
  // Text with no leading number is stored as 0; the previous value is not kept.
  w.cmbSP(8)->setEditText("abc");
  w.close();
  EXPECT_FALSE(ui::Forms::isLoaded<frmSimulationParameters>());
  EXPECT_EQ(SimulationParams(9), 1.5f);
  EXPECT_EQ(SimulationParams(1), 1505);
  EXPECT_EQ(SimulationParams(10), 5);
  EXPECT_EQ(SimulationParams(8), 0);
  EXPECT_EQ(SimulationParams(3), 0.3f);  // untouched boxes store what they show
}

TEST_F(SimulationParametersWindowTest, AnUnlistedDescriptionSurvivesOpeningAndClosing) {
  SimulationParams(10) = 7;
  // Code 7 has no list entry and shows as the bare text "7", which closing reads back as the same
  // number.
  open().close();
  EXPECT_EQ(SimulationParams(10), 7);
}

}  // namespace
