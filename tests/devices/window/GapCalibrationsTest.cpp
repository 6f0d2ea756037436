// The two gap calibrations of the motor window's Test menu on the simulated controller:
// what they ask, what they store in "IC.dat", and how they end when a move never completes.
#include <QComboBox>
#include <QFile>

#include "calibration/frmCalibration.h"
#include "core/CoreState.h"
#include "devices/motion/MotorTestSupport.h"

namespace {

QStringList Texts(const std::vector<prompts::Prompt>& asked) {
  QStringList out;
  for (const auto& p : asked) out << p.text;
  return out;
}

}  // namespace

// Each test queues the operator's answers in op, triggers a Test menu item, then checks three
// places: the prompts asked, the constant in memory through IC(), and the file. Memory and file
// are checked apart because a run can change one without the other.
class GapCalibrationsTest : public MotorTest {
 protected:
  void SetUp() override {
    // The rights are set after the base set-up so that they hold for the test. With neither 16 nor
    // 32 in them a menu item only shows a refusal and no calibration starts.
    MotorTest::SetUp();
    gUserPriviledges = 16;
  }
  bool stored() const { return QFile::exists(ICFilePath()); }
  // Constants are numbered from 1 and the vector from 0. Constant 29 is therefore element 28, and
  // at() throws if the file holds too few values.
  float storedIC(int k) const { return ReadConstantsFile(ICFilePath()).values.at(size_t(k - 1)); }
};

// The gaps start at 0.700 mm and shrink by 0.010 mm, so gap 3 is 0.670 mm. The result is the gap
// at the first "No" less 0.300 mm, the value IC(1) starts with: 0.670 - 0.300 = 0.370 mm, held in
// metres as 0.00037.
TEST_F(GapCalibrationsTest, ComplianceIsTheGapAtWhichTheBarIsHeld) {
  // The instruction, "Yes" at gaps 0 to 2, "No" at gap 3 (0.670 mm), the result.
  op->answer(prompts::OK).answer(prompts::Yes).answer(prompts::Yes).answer(prompts::Yes).answer(prompts::No);
  frmMotor& m = w();
  m.menu("mnuTCalibrateCompliance")->trigger();
  const QStringList texts = Texts(op->asked());
  // One instruction, four questions and one result make six. This must be an ASSERT, because the
  // lines below index into the list.
  ASSERT_EQ(texts.size(), 6) << texts.join('|').toStdString();
  EXPECT_EQ(texts[0], "Empty chamber, insert test bar between transmit and receive transducer, click OK when ready");
  EXPECT_EQ(texts[1], "Gap  0 is 0.700000\n\nIs gauge still free?");
  EXPECT_EQ(op->asked()[1].title, "Title");
  EXPECT_EQ(op->asked()[1].style, prompts::YesNoCancel);
  EXPECT_EQ(texts[4], "Gap  3 is 0.670000\n\nIs gauge still free?");
  EXPECT_EQ(texts[5], "Measured Compliance is  0.3700 mm\nInstrument Constant is being updated");
  EXPECT_EQ(op->asked()[5].title, "Calibration of Gap Compliance");
  EXPECT_NEAR(IC(29), 0.00037, 1e-9);
  ASSERT_TRUE(stored());
  EXPECT_NEAR(storedIC(29), 0.00037, 1e-9);
  // The lists hold the calibration's steps; the run ends back at Max with the new compliance.
  EXPECT_EQ(m.cmbGapDesired()->count(), 40);
  EXPECT_EQ(m.cmbGapDesired()->itemText(39), "00.310");
  EXPECT_TRUE(complete());
  EXPECT_TRUE(m.optGap(GapRequestMode::Max)->isChecked());
  // The new zero offset applies at once: count 0 is still the board's 0.05 mm, now taken as -0.07 mm.
  EXPECT_NEAR(board->gapMm(), 15.0 + 0.05 + 0.07, 0.001);
}

TEST_F(GapCalibrationsTest, YesAtEveryGapEndsAtTheLastWithACompliance0Point01) {
  op->answer(prompts::OK);
  // Forty answers cover gaps 0 to 39. The last gap is 0.700 - 39 * 0.010 = 0.310 mm, which leaves
  // 0.010 mm of compliance although the bar was never held.
  for (int k = 0; k < 40; ++k) op->answer(prompts::Yes);
  w().menu("mnuTCalibrateCompliance")->trigger();
  EXPECT_EQ(Texts(op->asked()).back(), "Measured Compliance is  0.0100 mm\nInstrument Constant is being updated");
  EXPECT_NEAR(IC(29), 0.00001, 1e-9);
}

TEST_F(GapCalibrationsTest, ACancelledComplianceRunRestoresTheConstantAndStoresNothing) {
  op->answer(prompts::OK).answer(prompts::Yes).answer(prompts::Cancel);
  w().menu("mnuTCalibrateCompliance")->trigger();
  EXPECT_EQ(Texts(op->asked()).back(),
            "No value was entered, original calibration has been restored. Repeat test or ignore.");
  EXPECT_FLOAT_EQ(IC(29), 0.00025f);
  EXPECT_FALSE(stored());
}

TEST_F(GapCalibrationsTest, AComplianceWaitGivesUpAfter60SecondsWithoutStoring) {
  board->faults.neverDone = true;
  // The window is loaded before the clock is read, so that bring-up does not count towards the 61
  // second limit below.
  w();
  const qint64 start = clk::ElapsedMs();
  w().menu("mnuTCalibrateCompliance")->trigger();
  const QStringList texts = Texts(op->asked());
  // The message is the only prompt, so the first wait comes before the instruction and no answer
  // needs to be queued.
  ASSERT_EQ(texts.size(), 1);
  EXPECT_EQ(texts[0],
            "The gap motor did not report the end of its move within 60 seconds, so the calibration was stopped. "
            "No instrument constant was changed.");
  EXPECT_GE(clk::ElapsedMs() - start, 60000);
  EXPECT_LT(clk::ElapsedMs() - start, 61000);
  EXPECT_FLOAT_EQ(IC(29), 0.00025f);
  EXPECT_FALSE(stored());
}

TEST_F(GapCalibrationsTest, MinimumGapIsTheStopGapCorrectedByTheErrorAt10mm) {
  op->answer(prompts::OK).answerText(" 10.05");
  frmMotor& m = w();
  m.menu("mnuCMinimumGap")->trigger();
  const QStringList texts = Texts(op->asked());
  ASSERT_EQ(texts.size(), 3);
  EXPECT_EQ(op->asked()[0].title, "Calibrate Minimum Gap");
  EXPECT_EQ(op->asked()[0].style, prompts::OKCancel);
  EXPECT_TRUE(texts[1].startsWith("Select 10 mm gauge, loosen knurled knob"));
  EXPECT_EQ(op->asked()[1].kind, prompts::Prompt::Input);
  EXPECT_EQ(texts[2], "Measured Minimum Gap is  0.3500 mm");
  EXPECT_NEAR(IC(1), 0.00035, 1e-9);
  ASSERT_TRUE(stored());
  EXPECT_NEAR(storedIC(1), 0.00035, 1e-9);
  EXPECT_EQ(m.cmbGapDesired()->currentText(), "10.000");
  EXPECT_NEAR(board->gapMm(), 10.0, IC(38));
}

TEST_F(GapCalibrationsTest, AMinimumGapOutsideItsRangeFailsAndTheConstantsAreStoredUnchanged) {
  for (const char* answer : {"", "10.6", "9"}) {
    op->clear();
    // A failed run writes the file too, so the previous pass's copy has to go. Otherwise stored()
    // would be true without this pass having written anything.
    if (QFile::exists(ICFilePath())) QFile::remove(ICFilePath());
    op->answer(prompts::OK).answerText(answer);
    w().menu("mnuCMinimumGap")->trigger();
    EXPECT_EQ(Texts(op->asked()).back(), "Calibration Failed") << answer;
    EXPECT_FLOAT_EQ(IC(1), 0.0003f) << answer;
    ASSERT_TRUE(stored()) << answer;
    EXPECT_FLOAT_EQ(storedIC(1), 0.0003f) << answer;
  }
}

TEST_F(GapCalibrationsTest, AMinimumGapWaitGivesUpWithoutStoringAndCancelEndsAtOnce) {
  op->answer(prompts::Cancel);
  w().menu("mnuCMinimumGap")->trigger();
  EXPECT_EQ(op->asked().size(), 1u);
  // Cancel at the first question leaves the command list empty, so no move is sent before the
  // operator agrees. The wait that fails below therefore comes after the first prompt, unlike in
  // the compliance run.
  EXPECT_TRUE(sent().empty());

  board->faults.neverDone = true;
  op->clear();
  op->answer(prompts::OK);
  w().menu("mnuCMinimumGap")->trigger();
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_TRUE(op->asked()[1].text.startsWith("The gap motor did not report the end of its move within 60 seconds"));
  EXPECT_FALSE(stored());
}

TEST_F(GapCalibrationsTest, ConstantsOutsideTheirLimitsOpenTheEditorInsteadOfTheFile) {
  IC(41) = 5;  // "Temperature probe Response", 0.7 to 1.3
  op->answer(prompts::OK).answerText("10.1");
  w().menu("mnuCMinimumGap")->trigger();
  // The new value is applied in memory, 0.30 + 0.10 = 0.40 mm, even though constant 41 keeps the
  // set from being stored. The editor then has to show this same value.
  EXPECT_NEAR(IC(1), 0.0004, 1e-9);
  int checks = 0;
  for (const auto& p : op->asked()) checks += p.title == "Some Instrument Constants are incorrect";
  EXPECT_EQ(checks, 2) << "the hidden load's check, then the shown editor's";
  EXPECT_FALSE(stored());
  frmCalibration* editor = ui::Forms::loaded<frmCalibration>();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->isHidden());
  EXPECT_NEAR(editor->workValue(1), 0.0004, 1e-9);
  // The run leaves the editor loaded and shown, so the test unloads it here.
  ui::Forms::unload<frmCalibration>();
}
