#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <map>
#include <memory>

#include "core/ComponentStatus.h"
#include "core/OptionBits.h"
#include "core/SettingsKeys.h"
#include "platform/Events.h"
#include "platform/Prompts.h"
#include "sp/ApplyPoint.h"
#include "sp/BringUpTestSupport.h"
#include "sp/RefChannelTest.h"
#include "sp/SpBringUp.h"
#include "sp/SpPointMeasurement.h"
#include "sp/frmSignalProcessor.h"

using namespace bringup;

namespace {

// Each text begins with its own "; " so that several can be joined without further separators. The
// order in a joined message is coax, then level, then S/N, and the comparisons are exact.
const char* const kCoax =
    "; Reference Signal at 100 MHz more than 20 db greater than at low frequency. Look for bad coax connections";
const char* const kMuchTooHigh = "; Reference Signal Level much too high. Request service";
const char* const kSomewhatHigh = "; Reference Signal Level somewhat high, check SP RF Gain calibration constant";
const char* const kMuchTooLow = "; Reference Signal Level much too low. Request service";
const char* const kSomewhatLow = "; Reference Signal Level somewhat low, check SP RF Gain calibration constant";
const char* const kSnLow = "; S/N too low";

// Returns a reference into the global status table, so the tests both read the entry and assign to
// it through this call.
int16_t& SpEntry() { return gComponentStatus[size_t(ComponentIndex::SignalProcessor)]; }

}  // namespace

TEST(RefChannelJudgement, TheLimitsOfAWorkingChannel) {
  struct Case {
    float l1, l2, sn1, sn2;
    QString failures;
  };
  // The expected texts agree with judging the level on the mean of the two readings: -30 and -5
  // differ by 25 but average -17.5, inside -20 to 0, so only the coax text appears, while -50 and
  // -20 average -35 and add the low-level text. S/N is not averaged, since 39 beside 50 already
  // fails. The limits themselves pass: 0, -20 and an S/N of 40 give no text, and 0.1 beyond either
  // level limit does.
  const Case cases[] = {
      {-12, -8, 45, 45, ""},
      {-30, -5, 45, 45, kCoax},
      {-25, -20, 45, 45, kSomewhatLow},
      {-10, -10, 39, 50, kSnLow},
      {0, 0, 45, 45, ""},
      {-20, -20, 40, 40, ""},
      {0.1f, 0.1f, 45, 45, kSomewhatHigh},
      {-20.1f, -20.1f, 45, 45, kSomewhatLow},
      {25, 25, 45, 45, kMuchTooHigh},
      {-45, -45, 45, 45, kMuchTooLow},
      {-5, -30, 45, 45, QString(kCoax)},               // the lower level at 100 MHz too
      {-50, -20, 30, 45, QString(kCoax) + kSomewhatLow + kSnLow},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RefChannelFailures({c.l1, c.sn1}, {c.l2, c.sn2}), c.failures) << c.l1 << " " << c.l2;
}

// "Collect point" comes with the point measurement; here it is played by a stand-in that
// shows a level and S/N for the LO1 the panel holds.
class RefQTestTest : public BringUpTest {
 protected:
  void SetUp() override {
    BringUpTest::SetUp();
    gUserPriviledges |= UserRight::Service;  // the Test menu's commands need it
    gComponentStatus[size_t(ComponentIndex::AqConductivity)] = ComponentStatusCode::NotInstalled;
    gComponentStatus[size_t(ComponentIndex::NonAqConductivity)] = ComponentStatusCode::NotInstalled;
    ui::Forms::get<StandInMain>();
    useBoard(Bus::Pci);
    SelectSpBus(false);
    // The option has to be set before the window is first fetched, because that fetch creates it.
    // It is cleared again straight afterwards, as the start-up stage does nothing in demo mode.
    gOptionsStartup |= OptionBits::Startup::DemoMode;  // the window without a bring-up
    SpEntry() = ComponentStatusCode::Functioning;
    w = &ui::Forms::get<frmSignalProcessor>();
    gOptionsStartup &= ~OptionBits::Startup::DemoMode;
    // Drops whatever was reported while the window was being created, so that the tests can
    // compare the whole list.
    statusTexts.clear();
    // The stand-in alone answers the press, whatever the window wires to it.
    QObject::disconnect(w->button("cmdCollectPoint"), &QAbstractButton::clicked, nullptr, nullptr);
    ui::onClick(w->button("cmdCollectPoint"), [this] {
      ++collections;
      lo1Seen.push_back(w->panelText(0));
      // The reading is looked up by the exact LO1 text on the panel. at() throws for a frequency
      // the test has not scripted, so an unexpected setting cannot pass unnoticed.
      const auto [level, snr] = answers.at(w->panelText(0));
      w->lblOutputData(6)->setText(level);
      w->lblOutputData(7)->setText(snr);
    });
  }

  frmSignalProcessor* w = nullptr;
  // Maps an LO1 text to the level and S/N texts to show. Each test must fill it before pressing
  // anything that collects.
  std::map<QString, std::pair<QString, QString>> answers;
  int collections = 0;
  QStringList lo1Seen;
};

TEST_F(RefQTestTest, APassingChannelIsCalibrated) {
  answers = {{"143", {"-12.000", "45.000"}}, {"239.5", {"-8.000", "50.000"}}};
  // A start value that differs from both test frequencies and from the final 150.5, which shows
  // that the test leaves a fixed LO1 and does not put back the one it found.
  w->setPanelText(0, "160.5");
  ui::press(w->button("cmdTest"));
  EXPECT_EQ(collections, 3);
  // The first frequency is collected twice. Both collections get the same scripted answer, so this
  // list and the count are what reveal the repeat.
  EXPECT_EQ(lo1Seen, QStringList({"143", "143", "239.5"}));
  EXPECT_EQ(SpEntry(), ComponentStatusCode::Calibrated);
  EXPECT_EQ(statusTexts, QStringList({" Testing Reference Channel", "Reference Channel test OK"}));
  EXPECT_EQ(SpStatusLine, "Reference Channel passed all tests");
  EXPECT_EQ(GetConfig("Signal Processor", "?"), " 3");  // Update pressed
  EXPECT_TRUE(op->asked().empty());
  EXPECT_FALSE(QFile::exists(programFolder() + "zqError.log"));
  // What the test leaves on the panel.
  EXPECT_EQ(w->panelText(0), "150.5");
  EXPECT_EQ(w->panelText(1), "140");
  EXPECT_EQ(w->panelText(3), "12");
  EXPECT_EQ(w->panelText(4), "400");
  EXPECT_EQ(w->panelText(9), "70");
  EXPECT_EQ(w->cmbData(2)->currentIndex(), 0);
  EXPECT_TRUE(w->button("cmdTest")->isEnabled());
  EXPECT_FALSE(w->check("ChkResetBasis")->isChecked());
  EXPECT_FALSE(w->ticked("mnuTDDisablePhaseDemod"));
}

TEST_F(RefQTestTest, AFailureIsShownLoggedAndLeavesTheStatus) {
  // The levels differ by 25 and average -17.5, so the coax text appears without a level text. The
  // second S/N of 39 is below 40 and adds the S/N text, even though the first is 45.
  answers = {{"143", {"-30.000", "45.000"}}, {"239.5", {"-5.000", "39.000"}}};
  gOptionsTest |= OptionBits::Test::ResistorPlug;
  ui::press(w->button("cmdTest"));
  const QString message = QString("Ref Channel test failed  ") + kCoax + kSnLow;
  EXPECT_EQ(SpEntry(), ComponentStatusCode::Functioning);
  EXPECT_EQ(lastStatus(), message);
  EXPECT_EQ(SpStatusLine, message);
  // Stops the test here if there is no prompt, since the next lines index the list.
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, message);
  EXPECT_EQ(op->asked()[0].style, prompts::Critical);
  EXPECT_EQ(errorLog(), QStringList({message}));
  EXPECT_TRUE(w->ticked("mnuTDDisablePhaseDemod"));  // the resistor plug's, never unticked
  EXPECT_EQ(w->panelText(0), "150.5");
}

TEST_F(RefQTestTest, ExitOnStartupShowsNoBox) {
  // The mean of -22.5 lies below -20, so the channel fails. With the exit option set the failure
  // must still reach the error log, although no box is shown.
  answers = {{"143", {"-25.000", "45.000"}}, {"239.5", {"-20.000", "45.000"}}};
  gOptionsTest |= OptionBits::Test::ExitOnStartup;
  ui::press(w->button("cmdTest"));
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(errorLog(), QStringList({QString("Ref Channel test failed  ") + kSomewhatLow}));
}

// The start-up's stage: only outside demo mode with a working processor; the bypass option
// only says so.
TEST_F(RefQTestTest, TheStartupRunsTheTestUnlessBypassedOrNotWorking) {
  answers = {{"143", {"-12.000", "45.000"}}, {"239.5", {"-8.000", "50.000"}}};
  struct Case {
    int32_t options;
    int16_t status;
    int collections;
    QStringList texts;
  };
  // The numbers after the options are the status entry and the expected collections. Only the last
  // row runs the test, and its 3 collections are the same 143, 143, 239.5 sequence as a button
  // press gives.
  const Case cases[] = {
      {OptionBits::Startup::DemoMode, 2, 0, {}},
      {0, 1, 0, {}},
      {OptionBits::Startup::BypassReferenceChannelTest, 2, 0, {"Bypassing Reference Channel test"}},
      {0, 2, 3, {"Starting Reference Channel test", " Testing Reference Channel", "Reference Channel test OK"}},
  };
  for (const Case& c : cases) {
    // Assigns the whole option word, so nothing carries over from the row before. The status, the
    // count and the texts are also reset for each row, because a passing run changes all three.
    gOptionsStartup = c.options;
    SpEntry() = c.status;
    collections = 0;
    statusTexts.clear();
    const qint64 start = clk::ElapsedMs();
    StartupReferenceChannelTest();
    EXPECT_EQ(collections, c.collections) << c.options;
    EXPECT_EQ(statusTexts, c.texts) << c.options;
    // The bypass notice has to hold the start-up for at least 5000 ms on the program's clock.
    if (c.options & OptionBits::Startup::BypassReferenceChannelTest) EXPECT_GE(clk::ElapsedMs() - start, 5000);
  }
}

TEST(SpQuickTestJudgement, TheMixerFixturesWindow) {
  struct Case {
    float level, snr;
    QString failures;
  };
  const QString high = "; Signal Level too high, check calibration constants";
  const QString low = "; Signal Level too low, check 24 V auxilliary supply";
  // Levels of -60 and -70 still pass, while -58 and -75 fail, so the rows bracket the level limits
  // without pinning them. For S/N the edge is close: 40 passes and 39.9 does not. The row with -75
  // and 30 shows both texts joined, level first.
  const Case cases[] = {
      {-65, 45, ""}, {-60, 40, ""}, {-70, 45, ""}, {-58, 45, high}, {-75, 30, low + kSnLow}, {-65, 39.9f, kSnLow},
  };
  for (const Case& c : cases) EXPECT_EQ(SpQuickTestFailures({c.level, c.snr}), c.failures) << c.level << " " << c.snr;
}

// "Collect point" and "Collect pulses" come with the point measurement; stand-ins record
// the presses and show a level and S/N; the gate alignment is left out.
// The installed point measurement, with the gate alignments the quick test asks for noted
// and not run.
class AlignmentsNoted final : public SpPointMeasurement {
 public:
  // Keeps only a reference, so the wrapped measurement must outlive this object. Every call is
  // passed on to it except the gate alignment.
  explicit AlignmentsNoted(SpPointMeasurement& installed) : installed_(installed) {}
  void collectPoint(frmSignalProcessor& w) override { installed_.collectPoint(w); }
  void collectNoPulses(frmSignalProcessor& w) override { installed_.collectNoPulses(w); }
  void calGate(frmSignalProcessor& w) override { installed_.calGate(w); }
  void nullAD(frmSignalProcessor& w) override { installed_.nullAD(w); }
  void nullCVI(frmSignalProcessor& w) override { installed_.nullCVI(w); }
  // Records the requested gate and returns 0 without calling the wrapped measurement.
  float autoGateAlign(frmSignalProcessor&, int16_t gate) override {
    gates.push_back(gate);
    return 0.0f;
  }
  int16_t average(int16_t hundreds, RFRecord& rf) override { return installed_.average(hundreds, rf); }
  int32_t selfTestAverage(int16_t hundreds, RFRecord& rf) override { return installed_.selfTestAverage(hundreds, rf); }
  PointSpec pointSpec() override { return installed_.pointSpec(); }
  std::vector<int16_t> gates;

 private:
  SpPointMeasurement& installed_;
};

class SpQuickTestTest : public RefQTestTest {
 protected:
  void SetUp() override {
    RefQTestTest::SetUp();
    QObject::disconnect(w->button("CmdCollectNoPulses"), &QAbstractButton::clicked, nullptr, nullptr);
    ui::onClick(w->button("CmdCollectNoPulses"), [this] {
      ++pulseCollections;
      // Read at the moment of the press, because the quick test unticks the item before it ends
      // and a later look would miss it.
      phaseDemodOffDuring = w->ticked("mnuTDDisablePhaseDemod");
      w->lblOutputData(6)->setText(level);
      w->lblOutputData(7)->setText("45.000");
    });
    // The measurement in use is fetched before the wrapper is installed, so the wrapper forwards
    // to it and not to itself.
    noted = std::make_unique<AlignmentsNoted>(PointMeasurementAbove());
    installed = InstallSpPointMeasurement(noted.get());
  }
  void TearDown() override {
    // Must come before the fixture is destroyed, since the wrapper dies with it and the program
    // would otherwise keep a pointer to a dead object.
    InstallSpPointMeasurement(installed);
    RefQTestTest::TearDown();
  }
  std::unique_ptr<AlignmentsNoted> noted;
  SpPointMeasurement* installed = nullptr;
  QString level = "-65.000";
  int pulseCollections = 0;
  bool phaseDemodOffDuring = false;
};

TEST_F(SpQuickTestTest, APassReportsOnlyAndRestoresTheSwitches) {
  // These values would fail on both level and S/N, so a pass proves that the later pulse
  // collection's -65 and 45 are the ones judged.
  answers = {{"150.5", {"-99.000", "0.000"}}};  // the point collection's outputs are not judged
  // This box, the menu item and the button below start opposite to the state expected at the end,
  // so the final checks show that the quick test sets them itself.
  w->check("ChkRandom")->setChecked(false);
  w->setTicked("mnuTDDisablePhaseDemod", true);
  w->button("cmdTest")->setEnabled(false);  // as a measurement set-up item leaves it
  ui::press(w->button("cmdSPQuickCheck"));
  EXPECT_EQ(collections, 1);
  EXPECT_EQ(pulseCollections, 1);
  EXPECT_TRUE(phaseDemodOffDuring);
  EXPECT_EQ(noted->gates, std::vector<int16_t>({2}));  // the CG delay
  EXPECT_EQ(lastStatus(), "SP Quick Test passed all tests");
  EXPECT_EQ(SpStatusLine, "SP Quick Test passed all tests");
  ASSERT_EQ(op->asked().size(), 1u);  // the fixture's instructions only
  EXPECT_TRUE(op->asked()[0].text.startsWith("This test is used to test the Signal Processor (SP) card"));
  // Unlike the reference channel test, a pass here does not raise the status to Calibrated.
  EXPECT_EQ(SpEntry(), ComponentStatusCode::Functioning);
  EXPECT_FALSE(QFile::exists(programFolder() + "zqError.log"));
  EXPECT_FALSE(w->ticked("mnuTDDisablePhaseDemod"));
  EXPECT_TRUE(w->check("ChkRandom")->isChecked());
  EXPECT_TRUE(w->check("ChkTransmit")->isChecked());
  EXPECT_TRUE(w->check("chkRGEnable")->isChecked());
  EXPECT_FALSE(w->check("ChkResetBasis")->isChecked());
  EXPECT_TRUE(w->button("cmdTest")->isEnabled());
  EXPECT_EQ(w->panelText(0), "150.5");
  EXPECT_EQ(w->panelText(8), "25");
}

TEST_F(SpQuickTestTest, AFailureIsAlwaysBoxedAndNeverLogged) {
  answers = {{"150.5", {"-99.000", "0.000"}}};
  level = "-58.000";
  // This option suppresses the reference channel test's box but must not suppress this one. Two
  // prompts are therefore expected: the fixture's instructions, then the failure.
  gOptionsTest |= OptionBits::Test::ExitOnStartup;
  w->menu("mnuTSPQuick")->trigger();
  const QString message = "SP Quick test failed  ; Signal Level too high, check calibration constants";
  EXPECT_EQ(lastStatus(), message);
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[1].text, message);
  EXPECT_EQ(op->asked()[1].style, prompts::Critical);
  EXPECT_FALSE(QFile::exists(programFolder() + "zqError.log"));
}

TEST_F(RefQTestTest, TheTestMenuItemPressesRefQTest) {
  answers = {{"143", {"-12.000", "45.000"}}, {"239.5", {"-8.000", "50.000"}}};
  // Checked first because Qt ignores trigger() on a disabled action. The item depends on the
  // Service right granted in SetUp.
  ASSERT_TRUE(w->menu("mnuTRefChanQuick")->isEnabled());
  w->menu("mnuTRefChanQuick")->trigger();
  EXPECT_EQ(collections, 3);
  EXPECT_EQ(SpEntry(), ComponentStatusCode::Calibrated);
}
