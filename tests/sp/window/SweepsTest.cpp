// The sweeps of the signal chain on the simulated instrument: the oscilloscope and its
// settings window, the pulse responses, the AGC response and relay test, the SAW filter,
// the frequency response with its file, the time response, and the mixer fixture of the
// signal-processor quick test. The operator's ticks come from a poll hook.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include "core/CoreState.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "sim/SimSweeps.h"
#include "sp/BringUpTestSupport.h"
#include "sp/RefQuickCheck.h"
#include "sp/SpPointChart.h"
#include "sp/diagnostics/SweepCommands.h"
#include "sp/diagnostics/frmScope.h"
#include "sp/frmSignalProcessor.h"
#include "acquisition/PointRecord.h"
#include "state/protocol/GridRecord.h"
#include "state/reduction/GridData.h"
#include "support/LayoutCheck.h"
#include "support/SimulatedInstrument.h"

namespace {

// The main window as a point measurement reads it: the status panel and the Calibration
// item it looks at after each point.
class StandInMain : public bringup::StandInMain {
 public:
  // The alignment item sits below the Calibration menu by its third field. It must be checkable,
  // because a plain QAction keeps no tick and would read as unticked whatever was set on it.
  StandInMain() {
    buildMenus({{"mnuCalibration", "&Calibration"}, {"mnuCAcousticAlign", "&Acoustic alignment", "mnuCalibration"}});
    menu("mnuCAcousticAlign")->setCheckable(true);
  }
};

std::string S(const QString& s) { return s.toStdString(); }

// Sweeps run to their end inside the call that starts them, so whatever an operator would do
// meanwhile is registered first as a poll hook and fires from the event loop. The number of
// collections the simulated board has taken serves as the measure of progress: tests compare it
// before and after a command, and hooks wait for it to reach a threshold.
class SweepsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gUserPriviledges |= UserRight::Service;
    clk::SetNow(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 0)));
    ui::Forms::get<StandInMain>();
    instrument.install();
    VoltsPerCount = float(kPciVoltsPerCount);  // as the card's bring-up sets it
    w().configureForm();
    w().setPanelText(3, "13");  // the reference channel within the converter
    w().setPanelText(4, "400");
  }
  // The hooks go first. Many of them hold references to locals of the test body, which no longer
  // exist here, so a turn of the event loop during the unloading must not reach them. The forms
  // are unloaded while the instrument is still installed.
  void TearDown() override {
    for (int id : hooks) clk::RemovePollHook(id);
    ui::Forms::unloadAll();
    instrument.remove();
    AppTest::TearDown();
  }
  static frmSignalProcessor& w() { return ui::Forms::get<frmSignalProcessor>(); }
  // Valid between install() in SetUp and remove() in TearDown.
  sim::SimSignalProcessor& board() { return *instrument.sp; }
  // One entry stands for one collection, so the difference of two readings tells how many a
  // command took.
  size_t averages() { return board().averagesTaken().size(); }
  static ui::Chart& scope() { return *w().ctl<ui::Chart>("GraScope"); }
  // trigger() runs the connected handler before it returns, so the next line of a test sees the
  // finished sweep. On a checkable item it also flips the tick: choosing such an item twice brings
  // it back to where it was.
  static void choose(const char* item) { w().menu(item)->trigger(); }
  // A command of the menu bar itself runs as its menu opens.
  static void chooseOnMenuBar(const char* item) { emit w().menu(item)->menu()->aboutToShow(); }
  // At every turn of the event loop while the window is there.
  void everyTurn(std::function<void(frmSignalProcessor&)> look) {
    // The id is kept so that TearDown can remove the hook. loaded() gives null when the window is
    // not there, in which case the look is skipped. A look that captures by reference needs its
    // variables alive for as long as the loop may turn in the test.
    hooks.push_back(clk::AddPollHook([look = std::move(look)] {
      if (frmSignalProcessor* f = ui::Forms::loaded<frmSignalProcessor>()) look(*f);
    }));
  }
  // The operator chooses `item` once, as soon as `when` holds.
  void chooseWhen(const char* item, std::function<bool()> when) {
    // The flag is shared because the lambda captures by value and cannot change its own copy. Each
    // call gets its own flag, so several hooks for the same item can stand side by side in one
    // test.
    auto done = std::make_shared<bool>(false);
    everyTurn([=](frmSignalProcessor& f) {
      // The flag is set before the trigger, since the item's handler may turn the event loop and
      // come back into this hook. Once it is set, `when` is not asked again.
      if (!*done && when()) {
        *done = true;
        f.menu(item)->trigger();
      }
    });
  }
  // The boxes shown so far with the given title start.
  std::vector<prompts::Prompt> boxes(const QString& titleStart) const {
    // Prompts that ask for input are left out by their kind. An empty title start matches all
    // messages. The result holds copies, so it stays usable after op->clear().
    std::vector<prompts::Prompt> out;
    for (const auto& p : op->asked())
      if (p.kind == prompts::Prompt::Message && p.title.startsWith(titleStart)) out.push_back(p);
    return out;
  }
  static QStringList entries(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  // The entry decides what mnuDAGCResponse does: the tests use 3 for the relay test and 0 for the
  // AGC response.
  void schedule(int index) { w().selectEntry(w().ctl<QComboBox>("cmbAttSchedule"), index); }
  // The reference channel as the relay test's fixture has it: the 20 dB pad in line.
  void relayFixture() {
    board().cell().referenceFaults.levelOffsetDb = -20;
    schedule(3);
  }
  // Latin-1 turns each byte into one character, so the line ends stay as written and tests can
  // count "\r\n".
  QString programText(const QString& name) const { return QString::fromLatin1(readProgramFile(name)); }
  // The file is opened without text mode, so its line ends take part in the comparison. A file
  // that does not open is noted by EXPECT, as ASSERT needs a void function, and the comparison
  // then runs against an empty text.
  static QString golden(const char* name) {
    QFile f(QStringLiteral(OSTREL_TEST_SOURCE_FOLDER "/tests/sp/window/golden/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromLatin1(f.readAll());
  }

  static void pointSetUp() { refcheck::PointSetUp(); }

  SimulatedInstrument instrument;
  std::vector<int> hooks;
};

// ---- oscilloscope ----

TEST_F(SweepsTest, TheDefaultSweepTakesThirtyThreePointsAndRestoresTheGate) {
  EXPECT_TRUE(w().menu("mnuTOTrigger")->isEnabled());
  EXPECT_TRUE(w().ticked("mnuTOTriggerMode"));
  EXPECT_FALSE(w().menu("mnuTOStop")->isVisible());
  // 88 is not a delay of the sweep, which steps 50, 53, ... 146. Finding it again afterwards
  // therefore shows that the panel was put back and not left on a swept value.
  w().setPanelText(9, "88");
  bool stopShown = false, triggerOff = false;
  everyTurn([&](frmSignalProcessor& f) {
    stopShown |= f.menu("mnuTOStop")->isVisible();
    triggerOff |= !f.menu("mnuTOTrigger")->isEnabled();
  });
  const size_t before = averages();
  choose("mnuTOTrigger");
  // The display time of 100 in steps of 3 gives 33 whole steps. The last point lies at 50 + 3 * 32
  // = 146, the delay the board is left with.
  EXPECT_EQ(averages(), before + 33);
  EXPECT_TRUE(stopShown && triggerOff) << "capturing: Stop shown, Trigger off";
  EXPECT_EQ(w().panelText(9), "88");
  EXPECT_EQ(board().cgDelay100ns(), 146) << "the board keeps the last delay until the panel is applied";
  ASSERT_EQ(scope().NumPoints(), 33);
  EXPECT_EQ(scope().NumSets(), 1);
  EXPECT_EQ(scope().OverlayType(), 2);
  for (int i = 1; i <= 33; ++i) EXPECT_EQ(scope().pointX(1, i), 50 + 3 * (i - 1)) << i;
  // The pulse: largest where the gate meets the reference's arrival (62.5 for its burst).
  double peak = 0;
  int peakAt = 0;
  // Sets and points of the chart count from 1. The comparison is strict, so of two equal values
  // the earlier one stays the peak.
  for (int i = 1; i <= 33; ++i)
    if (scope().pointValue(1, i) > peak) peak = scope().pointValue(1, i), peakAt = int(scope().pointX(1, i));
  // The gate samples at 59, 62 and 65 around the arrival, so the tolerance is one step of the
  // sweep.
  EXPECT_NEAR(peakAt, 62, 3);
  EXPECT_LT(scope().pointValue(1, 33), peak / 10) << "the gate past the pulse";
  ASSERT_EQ(scope().drawnOverlay().size(), 1);
  EXPECT_EQ(scope().drawnOverlay()[0].size(), 33);
  // The overlay is a list counted from 0, unlike the chart's points: a peak at 62 is (62 - 50) / 3
  // = 4 here and point 5 there.
  EXPECT_NEAR(scope().drawnOverlay()[0][int(peakAt - 50) / 3].y(), 45, 0.5) << "the phase as the overlay";
  EXPECT_TRUE(w().menu("mnuTOTrigger")->isEnabled());
  EXPECT_FALSE(w().menu("mnuTOStop")->isVisible());
  EXPECT_FALSE(w().ticked("mnuTOStop"));
  w().show();
  EXPECT_TRUE(layoutcheck::faults(w()).isEmpty()) << S(layoutcheck::faults(w()).join("\n"));
  layoutcheck::shoot(w(), "frmSignalProcessor-scope");
}

TEST_F(SweepsTest, StopInTheMiddleDrawsThePointsTaken) {
  const size_t before = averages();
  // Registered before the sweep is started, because choose() comes back when the sweep is over.
  // The stop need not take hold at exactly ten collections, so the test bounds the number taken
  // and then compares the chart with the number actually taken.
  chooseWhen("mnuTOStop", [&] { return averages() >= before + 10; });
  choose("mnuTOTrigger");
  const int taken = int(averages() - before);
  EXPECT_GE(taken, 10);
  EXPECT_LT(taken, 33);
  EXPECT_EQ(scope().NumPoints(), taken);
  EXPECT_FALSE(w().ticked("mnuTOStop"));
  EXPECT_FALSE(w().menu("mnuTOStop")->isVisible());
  EXPECT_TRUE(w().menu("mnuTOTrigger")->isEnabled());
  EXPECT_TRUE(w().ticked("mnuTOTriggerMode")) << "Single Sweep keeps its state";
}

TEST_F(SweepsTest, WithoutSingleSweepTheSweepsRepeatUntilItIsTicked) {
  choose("mnuTOTriggerMode");
  ASSERT_FALSE(w().ticked("mnuTOTriggerMode"));
  const size_t before = averages();
  // Ticked during the third sweep: that sweep is finished, no fourth begins.
  chooseWhen("mnuTOTriggerMode", [&] { return averages() >= before + 70; });
  choose("mnuTOTrigger");
  // The third sweep covers collections 67 to 99. The threshold of 70 falls inside it, and the
  // count ends at three whole sweeps, 3 * 33.
  EXPECT_EQ(averages(), before + 99);
  EXPECT_EQ(scope().NumPoints(), 33);
  EXPECT_TRUE(w().ticked("mnuTOTriggerMode"));
}

TEST_F(SweepsTest, TheSettingsWindowTakesAllThreeOrRefusesThem) {
  // Resolution, delay and display time, in the order of the window's lists 0, 1 and 2. They are
  // set before the window is fetched, so that its lists show them.
  ScopeSettings = {3, 50, 100};
  frmScope& f = ui::Forms::get<frmScope>();
  auto box = [&](int k) { return f.ctl<QComboBox>("CmbScope", k); };
  EXPECT_EQ(f.caption(), "Oscilloscope");
  EXPECT_EQ(box(0)->currentText(), "3");
  EXPECT_EQ(box(1)->currentText(), "50");
  EXPECT_EQ(box(2)->currentText(), "100");
  EXPECT_EQ(box(0)->count(), 6);
  EXPECT_EQ(box(2)->itemText(7), "200");
  EXPECT_EQ(f.ctl<QLabel>("lblScope", 0)->text(), "Resolution, 100 ns");
  EXPECT_EQ(f.ctl<QLabel>("lblScope", 0)->toolTip(), "Res");
  f.show();
  // Qt delivers focus changes to widgets of the active window, and the steps below depend on a
  // list losing the focus.
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  EXPECT_TRUE(layoutcheck::faults(f).isEmpty()) << S(layoutcheck::faults(f).join("\n"));
  layoutcheck::shoot(f, "frmScope");

  // Typed texts are taken, all three, when any list loses the focus.
  box(0)->setFocus();
  box(0)->setEditText("4.5");
  box(2)->setEditText("120");
  EXPECT_EQ(ScopeSettings.Resolution, 3) << "nothing before the focus moves";
  box(1)->setFocus();
  // 4.5 arrives as 4, so a half is not rounded up here. The display time typed in list 2 is taken
  // at the same moment, although it was list 0 that lost the focus.
  EXPECT_EQ(ScopeSettings.Resolution, 4);
  EXPECT_EQ(ScopeSettings.DisplayTime, 120);
  EXPECT_TRUE(op->asked().empty());

  struct Case {
    int list;
    const char* text;
    const char* message;
  };
  // The third case rests on the step above: a display time of 3 is refused because the resolution
  // is now 4. With the resolution still at 3 it would not be below it. 70000 lies outside the
  // 16-bit range named in its message.
  const Case refused[] = {
      {0, "0", "Resolution, 100 ns must be 1 or more"},
      {0, "-5", "Resolution, 100 ns must be 1 or more"},
      {2, "3", "Display time, 100 ns must be at least the resolution"},
      {1, "70000", "Delay, 100 ns must be a number from -32768 to 32767"},
  };
  for (const Case& c : refused) {
    // Cleared at the start of each case, so that the single box counted below belongs to this
    // case's text.
    op->clear();
    box(c.list)->setFocus();
    const QString old = box(c.list)->currentText();
    box(c.list)->setEditText(c.text);
    // The focus must go to a different list, or nothing would be lost and no check would run: list
    // 1 when list 0 is tested, list 0 otherwise.
    box(c.list == 0 ? 1 : 0)->setFocus();
    ASSERT_EQ(op->asked().size(), 1u) << c.text;
    EXPECT_EQ(op->asked()[0].text, c.message);
    EXPECT_EQ(op->asked()[0].title, "Oscilloscope");
    EXPECT_EQ(ScopeSettings.Resolution, 4) << c.text;
    EXPECT_EQ(ScopeSettings.Delay, 50) << c.text;
    EXPECT_EQ(ScopeSettings.DisplayTime, 120) << c.text;
    // The good text goes back because the next case begins with a focus move, which reads all
    // three lists again. A refused text left standing would add a box of its own to the one
    // expected there.
    box(c.list)->setEditText(old);
  }
  f.unload();
  // A sweep of no point draws nothing and ends.
  ScopeSettings = {0, 50, 100};
  // The window refuses a resolution of 0, so this state is reached by setting the structure
  // directly.
  const size_t before = averages();
  choose("mnuTOTrigger");
  EXPECT_EQ(averages(), before);
  EXPECT_EQ(scope().draws(), 0);
  EXPECT_TRUE(w().menu("mnuTOTrigger")->isEnabled());
}

TEST_F(SweepsTest, TheSignalTimeFileTakesEveryOtherResult) {
  choose("mnuTPolarDisplay");
  for (int i = 0; i < 5; ++i) {
    w().setPanelText(3, QString::number(13 - i));
    ui::press(w().button("CmdCollectNoPulses"));
    clk::WaitMs(1500);
  }
  // numPoints() reads one more than the points added: five collections give 6 here, and an
  // untouched relay chart gives 1 further down.
  ASSERT_EQ(w().pointChart("Graph3")->numPoints(), 6);
  // The item stands on the menu bar for every user.
  gUserPriviledges &= ~UserRight::Service;
  chooseOnMenuBar("mnuWriteSignalTimeFile");
  QFile file(dataFolder() + "signal_time.csv");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray got = file.readAll();
  EXPECT_EQ(QString::fromLatin1(got), golden("signal_time.csv"));
  // Closed before the removal below, as Windows does not delete a file that is still open.
  file.close();

  // One that cannot be created is reported, and whatever stood there stays.
  ASSERT_TRUE(QFile::remove(dataFolder() + "signal_time.csv"));
  // A folder of the same name makes the creation of the file fail. The file had to be removed
  // first, since mkdir fails where a file of that name stands.
  ASSERT_TRUE(QDir(dataFolder()).mkdir("signal_time.csv"));
  expectReports(1);
  chooseOnMenuBar("mnuWriteSignalTimeFile");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, ".mnuWriteSignalTimeFile_Click");
  EXPECT_TRUE(QFileInfo(dataFolder() + "signal_time.csv").isDir());
}

// ---- pulse responses ----

TEST_F(SweepsTest, TheSignalProcessorPulseResponseSetsItsSwitchesAndPutsThemBack) {
  w().check("ChkRandom")->setChecked(true);
  ASSERT_TRUE(board().randomCoding());
  // 70 is no delay of the sweep either, so reading it at the end shows a restored panel.
  w().setPanelText(9, "70");
  // These start true and are only ever cleared, so a single turn with a wrong switch fails the
  // test. Turns outside a collection are passed over by the button's text, since the switches
  // rightly stand otherwise before and after the sweep.
  bool demodDuring = true, randomBitDuring = true, randomBoxDuring = true;
  everyTurn([&](frmSignalProcessor& f) {
    if (f.button("CmdCollectNoPulses")->text() != "Wait!") return;  // within a collection
    demodDuring &= f.ticked("mnuTDDisablePhaseDemod");
    randomBitDuring &= !board().randomCoding();
    randomBoxDuring &= !f.check("ChkRandom")->isChecked();
  });
  const size_t before = averages();
  choose("mnuTSPTimePlot");
  EXPECT_EQ(averages(), before + 33);
  EXPECT_TRUE(demodDuring) << "phase demodulation disabled for the sweep";
  EXPECT_TRUE(randomBitDuring && randomBoxDuring) << "Random unticked, its bit cleared";
  EXPECT_FALSE(w().ticked("mnuTDDisablePhaseDemod"));
  EXPECT_TRUE(w().check("ChkRandom")->isChecked());
  EXPECT_TRUE(board().randomCoding()) << "the box's click set the bit again";
  // isEnabledTo looks at the frame and its parents below the window and leaves the window's own
  // state aside.
  EXPECT_TRUE(w().ctl<QWidget>("Frame2")->isEnabledTo(&w()));
  EXPECT_EQ(w().panelText(9), "70");
  // Without random coding the half sums carry the signal: the pulse shows.
  EXPECT_GT(scope().pointValue(1, 5), 0);
}

TEST_F(SweepsTest, TheReferencePulseResponseLeavesThePanelEnabled) {
  w().setTicked("mnuTDDisablePhaseDemod", false);
  w().check("ChkRandom")->setChecked(true);
  choose("mnuTRefChanTimePlot");
  EXPECT_EQ(scope().NumPoints(), 33);
  EXPECT_TRUE(w().ctl<QWidget>("Frame2")->isEnabledTo(&w()));
  EXPECT_FALSE(w().ticked("mnuTDDisablePhaseDemod"));
  EXPECT_TRUE(w().check("ChkRandom")->isChecked());
}

// ---- AGC response and relay test ----

TEST_F(SweepsTest, AHealthyChainPassesTheRelayTest) {
  relayFixture();
  choose("mnuDAGCResponse");
  const auto shown = boxes("Test for Defective Attenuators    ");
  ASSERT_EQ(shown.size(), 1u);
  // The last five characters are taken from the title itself, as the seconds may have moved on
  // while the test ran. The text is fixed up to the minute.
  EXPECT_EQ(shown[0].title, "Test for Defective Attenuators    03/14/2026   9:26:" + shown[0].title.right(5));
  EXPECT_EQ(shown[0].style, prompts::Information);
  EXPECT_TRUE(shown[0].text.endsWith("\n\nAll attenuators test OK!")) << S(shown[0].text);
  EXPECT_EQ(shown[0].text.count('\n'), 10 + 7 + 2) << "header, nine rows, seven summary lines, the verdict";
  EXPECT_EQ(w().panelText(3), "13");
  SpPointChart& relay = *w().pointChart("GraRelay");
  // Nine points and the one that numPoints() counts beyond them. Point k lies at x = k, the
  // attenuator number, and is found at index k - 1.
  EXPECT_EQ(relay.numPoints(), 10);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(relay.points()[size_t(k - 1)].x(), k);
    EXPECT_NEAR(relay.points()[size_t(k - 1)].y(), 0, 0.01) << "flat across Att#";
  }
  // A second run adds nine more.
  choose("mnuDAGCResponse");
  // The chart is not emptied between runs: 1 + 9 + 9.
  EXPECT_EQ(relay.numPoints(), 19);
}

TEST_F(SweepsTest, EachRelayFaultGivesItsLine) {
  struct Case {
    const char* what;
    std::function<void(sim::SimSignalProcessor&)> fault;
    const char* line;
  };
  // Relays are counted from K1, while masks and pads count from 0: 0x04 is bit 2 and so K3, and
  // padDb[4] is K5. The normal pads alternate between 8 and 16 dB, so 11 in place of 8 is 3 dB
  // strong and 13 in place of 16 is 3 dB weak.
  const Case cases[] = {
      {"K3 stuck in", [](sim::SimSignalProcessor& b) { b.relayStuckInMask = 0x04; },
       "Attenuator K3 releases bad! Set Att# to 3 and Check for short to gnd on pin 5."},
      {"K5's pad 3 dB strong", [](sim::SimSignalProcessor& b) { b.padDb[4] = 11; },
       "Attenuator K5 operates bad! Set Att# to 5 and Check for +5 volts on pin 3 and +0.5 V on pin 5."},
      {"K2's pad 3 dB weak", [](sim::SimSignalProcessor& b) { b.padDb[1] = 13; },
       "Attenuator K2 releases bad! Set Att# to 2 and Check for short to gnd on pin 5."},
      {"no 20 dB pad", [](sim::SimSignalProcessor& b) { b.cell().referenceFaults.levelOffsetDb = 0; },
       "Level at max attenuation too high. Check RF gain & 20 db pad"},
  };
  relayFixture();
  for (const Case& c : cases) {
    // All three settings a case may change are put back first, so that faults do not add up from
    // case to case. The fault is applied after this reset, otherwise it would be wiped out.
    board().relayStuckInMask = 0;
    board().padDb = {8, 16, 8, 16, 8, 16, 8, 16};
    board().cell().referenceFaults.levelOffsetDb = -20;
    c.fault(board());
    op->clear();
    choose("mnuDAGCResponse");
    const auto shown = boxes("Test for Defective Attenuators");
    ASSERT_EQ(shown.size(), 1u) << c.what;
    const QStringList lines = shown[0].text.split('\n');
    EXPECT_TRUE(lines.contains(c.line)) << c.what << "\n" << S(shown[0].text);
    // The verdict is ruled out only where a relay is at fault. The line about the level names no
    // attenuator, so that case leaves the verdict open.
    EXPECT_FALSE(shown[0].text.contains("All attenuators test OK!") && QString(c.line).startsWith("Attenuator"))
        << c.what;
    // Only the faulty relay is named.
    EXPECT_EQ(shown[0].text.count("Attenuator K"), QString(c.line).startsWith("Attenuator") ? 1 : 0) << c.what;
  }
}

TEST_F(SweepsTest, ContinuousRelayPassesShowNoBoxUntilUnticked) {
  relayFixture();
  choose("mnuTContinuous");
  const size_t before = averages();
  SpPointChart& relay = *w().pointChart("GraRelay");
  // Unticked during the third pass: that pass ends the run.
  chooseWhen("mnuTContinuous", [&] { return averages() >= before + 30; });
  choose("mnuDAGCResponse");
  // A pass takes 13 collections, though it charts nine points. The threshold of 30 falls in the
  // third pass, collections 27 to 39, which is carried to its end.
  EXPECT_EQ(averages(), before + 39);
  // The mark unticked, the last pass shows its result as a single pass would.
  ASSERT_EQ(boxes("Test for Defective Attenuators").size(), 1u);
  EXPECT_TRUE(boxes("Test for Defective Attenuators")[0].text.endsWith("All attenuators test OK!"));
  // Three passes of nine points each, on top of the count of 1 that an empty chart shows.
  EXPECT_EQ(relay.numPoints(), 1 + 27);

  // A defect shows its box at every pass, unless the extra display is on.
  board().relayStuckInMask = 0x01;
  op->clear();
  // The earlier hook left the item unticked, so choosing it ticks it again.
  choose("mnuTContinuous");
  const size_t second = averages();
  // The threshold of 20 falls in the second pass, collections 14 to 26, which gives two passes and
  // two boxes. The condition of the first hook still holds at this point, and its own flag is what
  // keeps it from unticking the item at once.
  chooseWhen("mnuTContinuous", [&] { return averages() >= second + 20; });
  choose("mnuDAGCResponse");
  ASSERT_EQ(boxes("Test for Defective Attenuators").size(), 2u);
  EXPECT_TRUE(boxes("Test for Defective Attenuators")[0].text.contains("Attenuator K1 releases bad!"));

  // With the extra display on, a defect shows no box while the passes go on.
  choose("mnuTPolarDisplay");
  op->clear();
  choose("mnuTContinuous");
  // K1 is still stuck in from the step above, so both passes of this run find the defect. The
  // difference in the number of boxes comes from the extra display alone.
  const size_t third = averages();
  chooseWhen("mnuTContinuous", [&] { return averages() >= third + 20; });
  choose("mnuDAGCResponse");
  EXPECT_EQ(boxes("Test for Defective Attenuators").size(), 1u) << "the last pass's only";
}

TEST_F(SweepsTest, TheAgcResponseListsTheWorkingRelaysAtEveryPass) {
  // A reference 48 dB weaker: its attenuation error turns positive at number 8 (56 dB).
  board().cell().referenceFaults.levelOffsetDb = -48;
  schedule(0);
  choose("mnuTContinuous");
  const size_t before = averages();
  // Thirteen collections make a pass, so 20 falls in the second one, and the run ends with two
  // boxes.
  chooseWhen("mnuTContinuous", [&] { return averages() >= before + 20; });
  choose("mnuDAGCResponse");
  const auto shown = boxes("Test AGC Response");
  ASSERT_EQ(shown.size(), 2u) << "a box at every pass";
  for (const auto& b : shown) {
    // The list checked next agrees with the bits that differ among the driven values. From 61 to
    // 63 the two lowest bits change (K1, K2), and 127, 191 and 255 change the two highest (K7,
    // K8). Bits 2 to 5 are set in all six values, so K3 to K6 do not appear.
    EXPECT_TRUE(b.text.contains("\nRef AttNo\t\t\t8\n")) << S(b.text);
    // Numbers 8..13 drive 61, 62, 63, 127, 191, 255.
    EXPECT_TRUE(b.text.endsWith("\nWorking attenuators:\t1278")) << S(b.text.right(40));
    EXPECT_EQ(b.text.split('\n').size(), 14 + 7 + 1 + 1) << "header, thirteen rows, the summary, the list";
  }
  EXPECT_EQ(w().pointChart("GraRelay")->numPoints(), 1) << "the relay chart is the relay test's";
}

TEST_F(SweepsTest, TheRelayTestsGraphAfterAPass) {
  relayFixture();
  // Index 5 is K6, whose normal pad is 16 dB, so this one is 3.5 dB over.
  board().padDb[5] = 19.5;  // K6 a little strong: a step stands out
  choose("mnuTPolarDisplay");
  choose("mnuDAGCResponse");
  EXPECT_EQ(w().pointChart("GraRelay")->numPoints(), 10);
  w().show();
  layoutcheck::shoot(w(), "frmSignalProcessor-relay");
}

// ---- SAW filter ----

TEST_F(SweepsTest, TheSawFilterIsMeasuredAroundItsPassBand) {
  struct Case {
    bool flat;
    double lowMax, highMax, rippleMax;
  };
  // The limits are upper bounds. With the filter, both edges must lie at least 20 dB down and the
  // ripple within 1 dB. With a flat path, nothing may stand out by more than 0.05.
  for (const Case& c : {Case{false, -20, -20, 1}, Case{true, 0.05, 0.05, 0.05}}) {
    board().sawFlat = c.flat;
    w().selectEntry(w().cmbData(1), 3);
    // Noted after the entry is chosen and before the sweep moves Lo2, for the comparison at the
    // end of the loop.
    const QString lo2 = w().panelText(1);
    op->clear();
    const size_t before = averages();
    choose("MnuTDSawResponse");
    // From -2.0 to 2.0 in steps of 0.2 makes 21 collections, one for each row of the table.
    EXPECT_EQ(averages(), before + 21);
    ASSERT_EQ(boxes("Saw Filter Response").size(), 1u);
    const QString text = boxes("Saw Filter Response")[0].text;
    EXPECT_EQ(boxes("Saw Filter Response")[0].style, prompts::Information);
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 1 + 21 + 1 + 2 + 3);
    EXPECT_EQ(lines[1].section('\t', 2, 2), "-02.0");
    EXPECT_EQ(lines[21].section('\t', 2, 2), "02.0");
    // The last three lines: rejection low, ripple, rejection high.
    auto figure = [&](int fromEnd) { return rt::Val(lines[lines.size() - fromEnd].section("\t\t", 1)); };
    // Counted from the end: 3 is the rejection on the low side, 2 the ripple, 1 the rejection on
    // the high side. The number stands behind a double tab in its line.
    EXPECT_LE(figure(3), c.lowMax) << c.flat << "\n" << S(text);
    EXPECT_LE(figure(2), c.rippleMax) << c.flat;
    EXPECT_GE(figure(2), 0) << c.flat;
    EXPECT_LE(figure(1), c.highMax) << c.flat;
    // The sweep ends on the panel's Lo2 as it found it, on the panel and the board.
    EXPECT_EQ(w().panelText(1), lo2);
    EXPECT_NEAR(board().lo2Mhz(), rt::Val(lo2), 0.01);
  }
}

// ---- the board put back ----

// Each sweep, pulse response and diagnostic of the Test menu leaves the panel's set-up as it
// found it, on the panel and the board, so the reference channel's quick check after it
// passes as it did before it.
TEST_F(SweepsTest, TheRefQuickCheckAfterEachDiagnosticPassesAsBeforeIt) {
  pointSetUp();
  // Runs the whole quick check and returns what failed as text, so an empty string means a pass.
  const auto refFailures = [&] { return refcheck::Failures(w(), *op); };
  ASSERT_EQ(refFailures(), "") << "a fresh panel";
  const QStringList panelBefore = entries(w().cmbData(0)) + entries(w().cmbData(1));
  // The answer is null for the items that are given no input. The two runs of the frequency
  // response differ in the range they choose.
  const struct {
    const char* item;
    const char* answer;
  } sweeps[] = {{"MnuTDFreqResponse", "8"},        {"MnuTDFreqResponse", "1"},
                {"MnuTDSawResponse", nullptr},      {"MnuTDTimeResponse", nullptr},
                {"mnuDAGCResponse", nullptr},       {"mnuTRefChanTimePlot", nullptr},
                {"mnuTSPTimePlot", nullptr},        {"mnuTSPQuick", nullptr},
                {"mnuDReadRAM", nullptr},
                {"mnuTDRunRFTest", nullptr},        {"mnuTDShowAttenControl", nullptr}};
  // Nothing is reset between the items, so each one starts from what those before it left behind.
  // The trace names the item at which a difference first shows.
  for (const auto& sweep : sweeps) {
    SCOPED_TRACE(std::string(sweep.item) + " " + (sweep.answer ? sweep.answer : ""));
    op->clear();
    // Queued before the item is chosen, since the question comes up inside that call, and after
    // the clear, as elsewhere in these tests.
    if (sweep.answer) op->answerText(sweep.answer);
    choose(sweep.item);
    EXPECT_EQ(entries(w().cmbData(0)) + entries(w().cmbData(1)), panelBefore);
    EXPECT_EQ(refFailures(), "");
  }
}

// After either collection every value stands whole beside its caption, the gate chart
// reads, and the pulse button reads its one text.
TEST_F(SweepsTest, AfterACollectionEveryValueStandsWholeAndThePulseButtonReadsOneText) {
  pointSetUp();
  w().show();
  for (const char* button : {"cmdCollectPoint", "CmdCollectNoPulses"}) {
    SCOPED_TRACE(button);
    ui::press(w().button(button));
    // The caption reads "Wait!" during a collection, so this also shows that it was put back.
    EXPECT_EQ(w().button("CmdCollectNoPulses")->text(), "Coll # pulses");
    EXPECT_FALSE(w().ctl<QLabel>("lblEstSN")->text().trimmed().isEmpty());
    const QStringList faults = layoutcheck::faults(w());
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    layoutcheck::shoot(w(), QString("frmSignalProcessor-after-") + button);
  }
}

// ---- frequency response ----

TEST_F(SweepsTest, AShortLinearRangeWritesTestData) {
  op->answerText("9");
  const QStringList lo1Before = entries(w().cmbData(0));
  const int lo1Chosen = w().cmbData(0)->currentIndex();
  QStringList lo1During;
  everyTurn([&](frmSignalProcessor& f) {
    // The range's own list is recognised by its 17 entries. It is read anew at each turn, so what
    // remains is the last state: the 17 entries followed by the chosen text, 18 in all.
    if (f.cmbData(0)->count() == 17) lo1During = entries(f.cmbData(0)), lo1During << f.cmbData(0)->currentText();
  });
  const size_t before = averages();
  choose("MnuTDFreqResponse");
  EXPECT_EQ(averages(), before + 17);
  ASSERT_GE(op->asked().size(), 3u);
  EXPECT_EQ(op->asked()[0].kind, prompts::Prompt::Input);
  EXPECT_EQ(op->asked()[0].title, "Select frequency range");
  EXPECT_EQ(op->asked()[0].defaultText, "1");
  EXPECT_EQ(op->asked()[1].title, "Test Frequency Response");
  EXPECT_EQ(op->asked()[1].text.count('\n'), 18);
  EXPECT_TRUE(op->asked()[1].text.contains("\n02.9\t"));
  EXPECT_EQ(op->asked()[2].title, "Frequency Response Summary");
  // The sweep ran over the range's own Lo1 list, and put the panel's back when it ended.
  ASSERT_EQ(lo1During.size(), 18);
  // From 142.92 to 143.08 in steps of 0.01 makes the 17 entries. Index 17 is the chosen text,
  // which stands on the last entry as the sweep ends.
  EXPECT_EQ(lo1During[0], "142.92");
  EXPECT_EQ(lo1During[16], "143.08");
  EXPECT_EQ(lo1During[17], "143.08");
  EXPECT_EQ(entries(w().cmbData(0)), lo1Before);
  EXPECT_EQ(w().cmbData(0)->currentIndex(), lo1Chosen);
  EXPECT_FALSE(w().check("ChkResetBasis")->isChecked());
  EXPECT_EQ(programText("TestData.csv"), golden("TestData.csv"));

  // The efficiency in place of the level.
  w().setTicked("mnuTDCalculateTransEff", true);
  op->clear();
  op->answerText("9");
  choose("MnuTDFreqResponse");
  // Row 1 is the first one below the header, and column 2 holds the level or, with the item
  // ticked, the efficiency.
  const QStringList first = programText("TestData.csv").split("\r\n")[1].split(',');
  const QStringList before9 = golden("TestData.csv").split("\r\n")[1].split(',');
  // mid(1) drops the opening quote, which would keep Val from reading the number. The level comes
  // from the stored file, so this relies on the simulated board giving the same level in both
  // sweeps.
  const double level = rt::Val(before9[2].mid(1));
  // With a level of -10, for example, the expected text would be 8.6 + 5 = 13.6000.
  EXPECT_EQ(first[2], '"' + rt::Format(8.6 - level / 2, "####.0000") + '"');
  // A header and 17 rows. Rows appended to the first sweep's file would give more.
  EXPECT_EQ(programText("TestData.csv").count("\r\n"), 18) << "the second sweep replaces the file whole";
}

TEST_F(SweepsTest, AWrongRangeMeasuresNothing) {
  // A file with known content, so that a refused range can be seen to leave it alone.
  writeProgramFile("TestData.csv", "earlier\r\n");
  const QStringList entries = [] {
    QStringList l;
    for (int i = 0; i < w().cmbData(0)->count(); ++i) l << w().cmbData(0)->itemText(i);
    return l;
  }();
  struct Case {
    const char* answer;
    bool message;
  };
  // "13" lies past the last range. "01" is refused although its value is 1, so the form of the
  // text counts and not just its number. An empty answer ends the command without a message.
  for (const Case& c : {Case{"13", true}, Case{"01", true}, Case{"", false}}) {
    op->clear();
    op->answerText(c.answer);
    const size_t before = averages();
    choose("MnuTDFreqResponse");
    EXPECT_EQ(averages(), before) << c.answer;
    ASSERT_EQ(op->asked().size(), c.message ? 2u : 1u) << c.answer;
    if (c.message) EXPECT_EQ(op->asked()[1].text, "Choose a range from 1 to 12");
    EXPECT_EQ(w().cmbData(0)->count(), entries.size()) << c.answer;
    EXPECT_EQ(w().cmbData(0)->itemText(0), entries[0]);
    EXPECT_EQ(programText("TestData.csv"), "earlier\r\n");
  }
}

TEST_F(SweepsTest, AFileThatCannotBeWrittenIsOneReport) {
  // A folder in the file's place makes the writing fail, while the sweep itself has a valid range.
  ASSERT_TRUE(QDir(programFolder()).mkpath("TestData.csv"));
  op->answerText("9");
  expectReports(1);
  choose("MnuTDFreqResponse");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, ".MnuTDFreqResponse_Click");
}

TEST_F(SweepsTest, WithAgcControlEachFrequencyIsAPoint) {
  pointSetUp();
  w().setTicked("mnuTDWithAGCControl", true);
  // Unticked at the start, so that a tick seen by the hook can only have been set during the
  // sweep.
  w().check("ChkResetBasis")->setChecked(false);
  bool resetDuring = false;
  everyTurn([&](frmSignalProcessor& f) { resetDuring |= f.check("ChkResetBasis")->isChecked(); });
  op->answerText("9");
  const size_t before = averages();
  choose("MnuTDFreqResponse");
  // Only a lower bound, as the number of collections depends on how each point's measurement goes.
  // One collection for each of the 17 frequencies would not be enough.
  EXPECT_GT(averages(), before + 17) << "a point takes several collections";
  EXPECT_TRUE(resetDuring) << "ticked before each point";
  EXPECT_FALSE(w().check("ChkResetBasis")->isChecked());
  EXPECT_EQ(programText("TestData.csv").count("\r\n"), 18);
  EXPECT_EQ(w().button("cmdCollectPoint")->text(), "Collect point");
}

// ---- time response ----

TEST_F(SweepsTest, TheTimeResponseTabulatesTwentyFiveCollections) {
  w().setPanelText(0, "150.5");
  ui::press(w().button("CmdCollectNoPulses"));  // the oscillators settled from their first setting
  // Switched on after the settling collection, so that the noise affects the tabulated ones.
  board().randomNoise = true;  // from the board's seed, the same at every run
  const size_t before = averages();
  choose("MnuTDTimeResponse");
  EXPECT_EQ(averages(), before + 25);
  ASSERT_EQ(op->asked().size(), 1u);
  const prompts::Prompt& box = op->asked()[0];
  EXPECT_EQ(box.title, prompts::ApplicationTitle()) << "no title of its own";
  EXPECT_EQ(box.style, prompts::OKOnly);
  const QStringList lines = box.text.split('\n');
  ASSERT_EQ(lines.size(), 27);
  // A set keeps equal texts once, so more than one member means that the level changed between
  // rows.
  QSet<QString> levels;
  for (int i = 1; i <= 25; ++i) {
    const QStringList f = lines[i].split('\t');
    ASSERT_EQ(f.size(), 11) << i;
    EXPECT_EQ(f[0], QString::number(i));
    EXPECT_EQ(f[2], "10.5");
    levels << f[5];
  }
  EXPECT_GT(levels.size(), 1) << "the seeded noise moves the level";
  EXPECT_EQ(lines[1].split('\t')[1], "0");
}

// ---- the mixer fixture ----

TEST_F(SweepsTest, TheQuickTestPassesOnTheMixerFixture) {
  pointSetUp();
  // Fitted after the point set-up and before the button is pressed, because the quick test runs
  // within the press.
  sim::UseMixerFixture(board().cell());
  ui::press(w().button("cmdSPQuickCheck"));
  EXPECT_EQ(SpStatusLine, "SP Quick Test passed all tests");
  EXPECT_TRUE(boxes("").size() == 1) << "the fixture's instructions only";
  EXPECT_NEAR(rt::Val(w().lblOutputData(6)->text()), -65, 1);
  EXPECT_GE(rt::Val(w().lblOutputData(7)->text()), 40);
  // The gate alignment drew on the oscilloscope's chart: the CG delay's set alone, no phase.
  EXPECT_EQ(scope().NumSets(), 3);
  EXPECT_EQ(scope().OverlayType(), 0);
  EXPECT_EQ(scope().LegendText(3), "CGDelay");
  EXPECT_TRUE(scope().drawnPieces(1).isEmpty() || scope().drawnPieces(1)[0].isEmpty());
  ASSERT_FALSE(scope().drawnPieces(3).isEmpty());
  EXPECT_EQ(scope().drawnPieces(3)[0].size(), scope().NumPoints());
}

}  // namespace
