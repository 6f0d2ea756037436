// The temperature probe calibration: the whole wizard on a simulated probe whose response
// and offset differ from the constants, the check with its strict limits, and the ways out
// that must leave the constants as they were.
#include <QFile>
#include <QPlainTextEdit>

#include "calibration/wizards/TempCalibration.h"
#include "calibration/wizards/frmCalTemp.h"
#include "calibration/wizards/ProbeWizardFixture.h"
#include "platform/Prompts.h"

namespace {

// The fixture drives the wizard through CalTempStep: 1 and 4 ask for water, 2 and 5 wait for a
// constant reading, 3 and 6 take the thermometer value, and Next at 6 runs the check, which ends
// at 7.
class TemperatureCalibration : public ProbeWizardTest {
 protected:
  // Dereferences the loaded window without a test, so call this and the helpers built on it only
  // while the wizard is open; Save and Cancel unload it.
  frmCalTemp& wizard() const { return *ui::Forms::loaded<frmCalTemp>(); }
  QString instructions() const { return wizard().txtInstructions()->toPlainText(); }
  bool red() const { return wizard().txtInstructions()->palette().color(QPalette::Text) == QColor(Qt::red); }
  // Program time passes until the wizard has reached `step`; false when it never does.
  bool reaches(int step, qint64 limitMs = 3600000) const {
    // The loaded test must come first: the wizard can close during the wait, and wizard() would
    // then dereference null. The default limit is one hour of program time.
    return clk::WaitUntil([&] { return ui::Forms::loaded<frmCalTemp>() && wizard().CalTempStep >= step; }, limitMs);
  }
  // The laboratory thermometer: 0.1 C precision.
  QString thermometer() const { return rt::Format(board->cell().temperatureC, "0.0"); }

  // One water bath: filled, its reading left to settle, the thermometer read and typed.
  QString bath(double waterC, int waitStep, int k) {
    // The water goes in before Next, so that the wait starts on the new bath. The wizard must
    // stand at step 1 or 4 here, and waitStep is 2 or 5 accordingly.
    board->thermal.fill(waterC);
    ui::press(wizard().cmdNext());
    EXPECT_EQ(wizard().CalTempStep, waitStep);
    EXPECT_TRUE(reaches(waitStep + 1)) << "the reading never became constant";
    // The operator reads the thermometer once it has settled too, and the probe's smoothed
    // reading with it.
    clk::WaitMs(20 * 60000);
    const QString t = thermometer();
    // Index 0 is the hot bath and 1 the room bath, the same pairing as in TxtT.
    wizard().TxtStd(k)->setText(t);
    return t;
  }
};

TEST_F(TemperatureCalibration, HotAndRoomWaterAgainstTheThermometerMakeTheLiveBoxAgreeWithIt) {
  board->temperatureResponse = 1.05;
  board->temperatureOffsetC = 0.8;
  board->thermal.enabled = true;
  board->thermal.ambientC = 25;
  board->thermal.timeConstantS = 60;
  board->noiseVolts = 2e-5;  // about 0.005 C
  // Starting from a response of 1 and an offset of 0 lets the new constants be compared directly
  // with the board's 1.05 and 0.8.
  ASSERT_EQ(IC(41), 1.0f);
  ASSERT_EQ(IC(42), 0.0f);
  startReadings();
  choose("mnu_main_cal_temperature");
  ASSERT_NE(ui::Forms::loaded<frmCalTemp>(), nullptr);
  EXPECT_TRUE(marked("mnu_main_cal_temperature"));
  EXPECT_FALSE(calibrationMenuEnabled());
  EXPECT_EQ(wizard().CalTempStep, 1);
  EXPECT_TRUE(instructions().startsWith("Empty chamber. Fill chamber with hot water"));
  EXPECT_TRUE(wizard().cmdSave()->isHidden());
  EXPECT_TRUE(wizard().TxtStd(0)->isHidden());
  EXPECT_EQ(wizard().lblOldResponse()->text(), "1.000");
  EXPECT_EQ(wizard().lblOldOffset()->text(), "0.000");

  const QString hot = bath(45, 2, 0);
  EXPECT_FALSE(wizard().TxtStd(0)->isHidden());
  EXPECT_EQ(wizard().TxtT(0)->text(), box("txtTemperature")->text()) << "the measured box follows until Next";
  ui::press(wizard().cmdNext());
  EXPECT_EQ(wizard().CalTempStep, 4);
  EXPECT_TRUE(instructions().startsWith("Empty chamber. Fill chamber with room temperature water"));
  // Next fixes the hot pair: its thermometer box can no longer be edited while the room bath is
  // measured.
  EXPECT_FALSE(wizard().TxtStd(0)->isEnabled());
  const QString room = bath(22, 5, 1);
  ui::press(wizard().cmdNext());  // the check
  EXPECT_EQ(instructions(), tempcal::kSatisfactoryText);
  EXPECT_FALSE(wizard().cmdSave()->isHidden());
  // The tolerances leave room for the thermometer's rounding. Two values each up to 0.05 C off, in
  // baths about 23 C apart, move the response by roughly 0.1 / 23 = 0.004.
  EXPECT_NEAR(wizard().NewResponse, 1.05, 0.01);
  EXPECT_NEAR(wizard().NewOffset, 0.8, 0.1);

  ui::press(wizard().cmdSave());
  EXPECT_EQ(ui::Forms::loaded<frmCalTemp>(), nullptr);
  EXPECT_FALSE(marked("mnu_main_cal_temperature"));
  EXPECT_TRUE(calibrationMenuEnabled());
  EXPECT_EQ(main->menu("mnuCalibration")->property("Tag").toString(), "-1");
  // Memory and file must agree after Save, as a later reread of the file would otherwise change
  // the calibration.
  EXPECT_NEAR(stored(41), IC(41), 1e-6);
  EXPECT_NEAR(stored(42), IC(42), 1e-6);
  EXPECT_TRUE(op->asked().empty()) << "every constant within its limits: the hand-over saves without a word";

  // Both baths again: the live box now reads what the thermometer read.
  for (const auto& [water, thermometerText] : {std::pair{45.0, hot}, std::pair{22.0, room}}) {
    // The wizard is closed by now, so this shows the saved constants at work in the ordinary
    // acquisition readings.
    board->thermal.fill(water);
    clk::WaitMs(20 * 60000);
    EXPECT_NEAR(live("txtTemperature"), rt::Val(thermometerText), 0.1) << water;
  }
}

// The check, on boxes filled as the steps would leave them and a live box that nothing else writes.
struct CheckCase {
  // hot and room are the probe's readings for TxtT, actualHot and actualRoom the thermometer's for
  // TxtStd, and liveRoom is what the main window's temperature box shows when the check reads it.
  const char* name;
  const char* hot;
  const char* room;
  const char* actualHot;
  const char* actualRoom;
  const char* liveRoom;
  QString text;
  bool red;
  bool saveShown;
  const char* newResponse;  // the label, empty when not computed
  const char* newOffset;
  float response;  // IC(41) and IC(42) after the check
  float offset;
};

// With old constants 1 and 0, the response is (hot - room) / (actualHot - actualRoom): (27 - 20) /
// (30 - 20) = 0.7 is refused and 27.1 gives 0.71, accepted. The offset is liveRoom - actualRoom:
// 30 - 20 = 10 is refused, 29.99 gives 9.99. Equal or empty thermometer boxes would make the
// divisor zero, so no response is shown.
TEST_F(TemperatureCalibration, TheCheckAcceptsOnlyStrictlyInsideItsLimits) {
  const CheckCase cases[] = {
      {"equal thermometer values", "45", "22", "30", "30", "22", tempcal::kInputIncorrectText, true, false, "", "", 1, 0},
      {"empty thermometer boxes", "45", "22", "", "", "22", tempcal::kInputIncorrectText, true, false, "", "", 1, 0},
      {"response at the lower limit", "27", "20", "30", "20", "20", tempcal::kResponseOutText, true, false, "0.700", "", 1, 0},
      {"response at the upper limit", "33", "20", "30", "20", "20", tempcal::kResponseOutText, true, false, "1.300", "", 1, 0},
      {"response just inside", "27.1", "20", "30", "20", "20", tempcal::kSatisfactoryText, false, true, "0.710", "0.000", 0.71f, 0},
      {"offset at the upper limit", "40", "20", "40", "20", "30", tempcal::kOffsetOutText, true, false, "1.000", "10.000", 1, 0},
      {"offset at the lower limit", "40", "20", "40", "20", "10", tempcal::kOffsetOutText, true, false, "1.000", "-10.000", 1, 0},
      {"offset just inside", "40", "20", "40", "20", "29.99", tempcal::kSatisfactoryText, false, true, "1.000", "9.990", 1, 9.99f},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the window loads, because Cancel gives back the constants the window found.
    IC(41) = 1;
    IC(42) = 0;
    frmCalTemp& w = ui::Forms::get<frmCalTemp>();
    // Jumps to the last step before the check, so that Next runs it without any bath.
    w.CalTempStep = 6;
    w.TxtT(0)->setText(c.hot);
    w.TxtT(1)->setText(c.room);
    w.TxtStd(0)->setText(c.actualHot);
    w.TxtStd(1)->setText(c.actualRoom);
    // No startReadings in this test, so the acquisition timer does not overwrite this value.
    box("txtTemperature")->setText(c.liveRoom);
    ui::press(w.cmdNext());
    EXPECT_EQ(w.CalTempStep, 7);
    EXPECT_EQ(instructions(), c.text);
    EXPECT_EQ(red(), c.red);
    EXPECT_EQ(!w.cmdSave()->isHidden(), c.saveShown);
    EXPECT_TRUE(w.cmdNext()->isHidden());
    EXPECT_FALSE(w.cmdCancel()->isHidden());
    EXPECT_EQ(w.lblNewResponse()->text(), c.newResponse);
    EXPECT_EQ(w.lblNewOffset()->text(), c.newOffset);
    EXPECT_EQ(IC(41), c.response);
    EXPECT_EQ(IC(42), c.offset);
    // Whatever the check kept in IC, Cancel gives back what the window found.
    ui::press(w.cmdCancel());
    EXPECT_EQ(IC(41), 1.0f);
    EXPECT_EQ(IC(42), 0.0f);
  }
}

TEST(TemperatureCalibrationSteps, TheWaitsHideNextAndTheInstructionStepsShowItWithoutSave) {
  for (int step : {1, 3, 4, 6}) {
    const tempcal::StepLayout* s = tempcal::StepLayoutOf(step);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->next, true) << step;
    // save is an optional: comparing with false holds only when a value is present, so these steps
    // must hide Save explicitly, while the waits below carry no value for it.
    EXPECT_EQ(s->save, false) << step;
    EXPECT_EQ(s->cancel, true) << step;
  }
  for (int step : {2, 5}) {
    const tempcal::StepLayout* s = tempcal::StepLayoutOf(step);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->next, false) << step;
    EXPECT_FALSE(s->save.has_value()) << step;
    EXPECT_TRUE(s->others.empty()) << step;
  }
  EXPECT_TRUE(tempcal::StepLayoutOf(1)->blackLetters);
  EXPECT_EQ(tempcal::StepLayoutOf(5)->text, "Please wait till measured tempeature is constant");
  // Step 7, where the check ends, has no layout of its own, so callers must expect null outside 1
  // to 6.
  for (int step : {0, 7, 8}) EXPECT_EQ(tempcal::StepLayoutOf(step), nullptr) << step;
}

TEST_F(TemperatureCalibration, TheWaitsGoOnOnlyWhenTheReadingHoldsForThreeTicks) {
  tempcal::History h{};
  EXPECT_TRUE(tempcal::TemperatureSteady(h, 0.05)) << "the empty history holds zeros";
  h = {};
  // Three readings of 45 still fail, because a zero from the cleared history remains among the
  // three earlier values. The fourth, 45.09, finds 45 three times and lies close enough; 45.2 is
  // too far off.
  const double readings[] = {45, 45, 45, 45.09, 45.2};
  const bool steady[] = {false, false, false, true, false};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(tempcal::TemperatureSteady(h, readings[i]), steady[i]) << i;
  // The newest reading is at index 0 and older ones move up, also when the result was false: 45.2,
  // 45.09, 45.
  EXPECT_EQ(h[0], 45.2);
  EXPECT_EQ(h[2], 45);
}

TEST_F(TemperatureCalibration, CancelAfterAnAcceptedResponseLeavesTheConstantsAndTheFileAsTheyWere) {
  const QByteArray before = readProgramFile("IC.dat");
  frmCalTemp& w = ui::Forms::get<frmCalTemp>();
  w.CalTempStep = 6;
  w.TxtT(0)->setText("46");
  w.TxtT(1)->setText("21");
  w.TxtStd(0)->setText("45");
  w.TxtStd(1)->setText("22");
  // The response is (46 - 21) / (45 - 22) = 25 / 23, about 1.087, within limits; the offset is 40
  // - 22 = 18, far outside.
  box("txtTemperature")->setText("40");  // an offset out of its limits: only the response was accepted
  ui::press(w.cmdNext());
  ASSERT_EQ(instructions(), tempcal::kOffsetOutText);
  // Without this the test could pass for nothing: Cancel must have a changed constant to undo.
  ASSERT_NE(IC(41), 1.0f);
  ui::press(w.cmdCancel());
  EXPECT_EQ(ui::Forms::loaded<frmCalTemp>(), nullptr);
  EXPECT_EQ(IC(41), 1.0f);
  EXPECT_EQ(IC(42), 0.0f);
  EXPECT_EQ(readProgramFile("IC.dat"), before);
  // The next writer of the file, whoever it is, stores the constants as they were.
  WriteICFile();
  EXPECT_EQ(stored(41), 1.0f);
}

TEST_F(TemperatureCalibration, CancelDuringTheCheckWaitEndsTheCheck) {
  frmCalTemp& w = ui::Forms::get<frmCalTemp>();
  w.CalTempStep = 6;
  w.TxtT(0)->setText("44");
  // The response comes to (44 - 21) / (45 - 22) = 1, equal to the old constant, so only the
  // offset, 22.5 - 22 = 0.5, can betray a check that went on.
  w.TxtT(1)->setText("21");
  w.TxtStd(0)->setText("45");
  w.TxtStd(1)->setText("22");
  box("txtTemperature")->setText("22.5");
  clk::Timer cancel;
  cancel.setInterval(1000);
  QObject::connect(&cancel, &clk::Timer::timeout, [&] {
    // Switched off first so that it fires once. The window is looked up afresh because it may
    // already be gone.
    cancel.setEnabled(false);
    if (auto* open = ui::Forms::loaded<frmCalTemp>()) ui::press(open->cmdCancel());
  });
  cancel.setEnabled(true);
  // The timer fires inside this call, while the check waits. Afterwards w may refer to a closed
  // window and is not used again.
  ui::press(w.cmdNext());
  EXPECT_EQ(IC(41), 1.0f);
  EXPECT_EQ(IC(42), 0.0f) << "the check set no offset after Cancel";
}

TEST_F(TemperatureCalibration, ASaveThatCannotWriteTheFileIsReportedAndLeavesTheWindowForAnother) {
  frmCalTemp& w = ui::Forms::get<frmCalTemp>();
  w.CalTempStep = 6;
  w.TxtT(0)->setText("46");
  w.TxtT(1)->setText("21");
  w.TxtStd(0)->setText("45");
  w.TxtStd(1)->setText("22");
  box("txtTemperature")->setText("22.5");
  ui::press(w.cmdNext());
  ASSERT_FALSE(w.cmdSave()->isHidden());
  // Blocked only after the check has passed, so the failure falls in Save itself.
  blockICFile(true);
  expectReports(1);
  ui::press(w.cmdSave());
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, "cmdSave_Click");
  ASSERT_EQ(ui::Forms::loaded<frmCalTemp>(), &w);
  // A failed save must also take the new values back out of memory, or IC and the file would
  // differ.
  EXPECT_EQ(IC(41), 1.0f);
  EXPECT_EQ(IC(42), 0.0f);
  EXPECT_EQ(stored(41), 1.0f);
  blockICFile(false);
  // The window kept its accepted results, so a second Save needs no new check: 25 / 23 for the
  // response and 22.5 - 22 = 0.5 for the offset.
  ui::press(w.cmdSave());
  EXPECT_EQ(ui::Forms::loaded<frmCalTemp>(), nullptr);
  EXPECT_NEAR(stored(41), 25.0 / 23, 1e-6);
  EXPECT_NEAR(stored(42), 0.5f, 1e-6);
}

}  // namespace
