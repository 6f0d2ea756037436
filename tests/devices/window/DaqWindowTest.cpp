// The data-acquisition window on the simulated board, beside the main window's control
// table (its start-up left out): bring-up of both families and its failures, the reading
// tick with its heartbeat, the probe alert and the window's tools. Time is the virtual
// clock's, so minutes of ticks take milliseconds.
#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <functional>
#include <utility>

#include "state/calibration/InstrumentConstants.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "devices/daq/DaqReadings.h"
#include "devices/daq/DaqState.h"
#include "devices/daq/frmDAQ.h"
#include "main/frmExpProt.h"
#include "main/frmInstrumentStatus.h"
#include "platform/Clock.h"
#include "platform/DaqLibrary.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Settings.h"
#include "sim/SimDaq.h"
#include "devices/DaqTestSupport.h"
#include "support/Fixture.h"
#include "support/MainWindowFixture.h"

// Texts as text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// An operator that does one thing of its own while a given box is up, then answers it.
class ActingOperator : public prompts::ScriptedOperator {
 public:
  QString whileShowing;
  std::function<void()> act;
  int messageBox(const prompts::Prompt& p) override {
    // The action is taken out of act before it runs, so a second box with the same title, raised
    // from within it, does not start it again. The scripted answer is given afterwards.
    if (act && p.title == whileShowing) std::exchange(act, nullptr)();
    return ScriptedOperator::messageBox(p);
  }
};

// The status window's Update, remembering the DAQ's status at each press.
class StatusUpdates final : public InstrumentStatusWindow {
 public:
  // Replaces the real Update, so nothing is stored; the list shows which statuses were current at
  // the presses and in what order, such as 1 then 2.
  void pressUpdate() override { daqStatuses.push_back(gComponentStatus[size_t(ComponentIndex::DAQ)]); }
  std::vector<int> daqStatuses;
};

// In the live boxes blue marks a settled reading, black one still moving, red a value entered by
// hand; the record label alternates between white and red.
const QColor kBlack(0, 0, 0), kBlue(0, 0, 255), kRed(255, 0, 0), kWhite(255, 255, 255);

QColor TextColour(const QLineEdit* box) { return box->palette().color(QPalette::Text); }
// A label draws its text with the WindowText role, a line edit with Text, hence the two overloads.
QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }
int Decimals(const QString& text) {
  // "25.01" has its point at index 2 and size 5, so 5 - 2 - 1 = 2; without a point the answer is
  // 0.
  const int point = int(text.indexOf('.'));
  return point < 0 ? 0 : int(text.size()) - point - 1;
}

// A list of calls or texts as one text, one a line, for readable failures.
std::string Lines(const std::vector<QString>& v) {
  QString all;
  for (const QString& s : v) all += s + '\n';
  return all.toStdString();
}

QStringList Items(const QComboBox* box) {
  QStringList l;
  for (int i = 0; i < box->count(); ++i) l << box->itemText(i);
  return l;
}

}  // namespace

class DaqWindowTest : public AppTest {
 protected:
  // The board must be installed before the DAQ window exists, because loading that window already
  // runs the bring-up against it. The window itself is left to each test, which can first change
  // the board, the statuses or the revision.
  void SetUp() override {
    AppTest::SetUp();
    board = std::make_shared<sim::SimDaq>();
    InstallSimDaq(board);
    IC(41) = 1;
    IC(43) = 1;
    IC(39) = 1;
    IC(40) = 1;
    // The revision text selects the board family: this one takes the Measurement Computing path,
    // and the derived fixture below replaces it.
    DaqRevision = "MCC 6014";
    gNonAqConductivityRevision = "ZQI";
    gOptionsStartup = 0;
    setStatus(ComponentIndex::DAQ, 2);
    setStatus(ComponentIndex::TemperatureProbe, 2);
    setStatus(ComponentIndex::pHProbe, 2);
    // Different from the 22.0 and 7.0 the main window starts with, so a box that was written can
    // be told from one left alone.
    board->cell().temperatureC = 25;
    board->cell().pH = 8;
    main = &ui::Forms::get<BareMainWindow>();
    // The tick signals new readings by pressing this button, so counting clicks counts heartbeats.
    QObject::connect(main->ctl<QPushButton>("cmdNewInfo"), &QPushButton::clicked, [this] { ++beats; });
    InstallInstrumentStatusWindow(&updates);
  }
  // Windows go first, while the board and the recording status window they may call are still
  // installed. The real status window is then put back because updates dies with the fixture.
  void TearDown() override {
    ui::Forms::unloadAll();
    InstallInstrumentStatusWindow(&TheInstrumentStatusWindow());
    InstallSimDaq(nullptr);
    AppTest::TearDown();
  }

  static void setStatus(int component, int code) { gComponentStatus[size_t(component)] = int16_t(code); }
  static int status(int component) { return gComponentStatus[size_t(component)]; }

  // As the start-up does: loading the window brings the board up, then Start.
  frmDAQ& bringUp() {
    // The first get loads the window, which calls the board; Start then begins the first scan.
    frmDAQ& w = ui::Forms::get<frmDAQ>();
    ui::press(w.cmdStart());
    return w;
  }
  // Valid after bringUp() or another load, and until the window is unloaded; no loading is done
  // here.
  static frmDAQ& w() { return *ui::Forms::loaded<frmDAQ>(); }
  // One tick is Timer1's interval of 2000 ms, so ticks(15) advances the program clock by 30 s.
  static void ticks(int n) { clk::WaitMs(2000 * qint64(n)); }

  QLineEdit* box(const char* name) const { return main->ctl<QLineEdit>(name); }
  QLabel* label(const char* name) const { return main->ctl<QLabel>(name); }
  QString text(const char* name) const { return box(name)->text(); }
  // from is the length of the call record taken earlier, so the result holds what was called
  // since. Matching is by the start of the text, so a name may carry its first arguments.
  std::vector<QString> namedSince(size_t from, const QString& name) const {
    std::vector<QString> out;
    for (size_t i = from; i < board->calls.size(); ++i)
      if (board->calls[i].startsWith(name)) out.push_back(board->calls[i]);
    return out;
  }
  std::vector<prompts::Prompt> titled(const QString& title) const {
    std::vector<prompts::Prompt> out;
    for (const auto& p : op->asked())
      if (p.title == title) out.push_back(p);
    return out;
  }

  std::shared_ptr<sim::SimDaq> board;
  frmExpProt* main = nullptr;
  int beats = 0;
  StatusUpdates updates;
};

TEST_F(DaqWindowTest, MainWindowHoldsTheLiveBoxesAndTheHiddenNewInfoButton) {
  EXPECT_EQ(text("txtTemperature").toStdString(), "22.0");
  EXPECT_EQ(text("txtChem2").toStdString(), "7.0");
  // Tag "0" means the box follows the instrument; it becomes "1" when the operator is to enter the
  // value by hand.
  for (const char* name : {"txtTemperature", "txtChem2", "txtConductivity"})
    EXPECT_EQ(box(name)->property("Tag").toString(), "0") << name;
  EXPECT_EQ(label("lblTemperature")->text().toStdString(), "Temp");
  EXPECT_EQ(label("lblChem2")->text().toStdString(), "pH");
  auto* newInfo = main->ctl<QPushButton>("cmdNewInfo");
  EXPECT_TRUE(newInfo->isHidden());
  // A hidden button still delivers its click, which is how the heartbeat travels.
  ui::press(newInfo);
  EXPECT_EQ(beats, 1);
}

TEST_F(DaqWindowTest, MeasurementComputingBringUpCallsTheLibraryInOrder) {
  frmDAQ& f = bringUp();
  const std::vector<QString> expected = {
      "cbDeclareRevision 5.809999943", "cbErrHandling 0 0",   "cbDConfigBit 0 1 0 1", "cbDConfigBit 0 1 1 1",
      "cbDConfigBit 0 1 2 1",         "cbDConfigBit 0 1 3 1", "cbDConfigBit 0 1 4 1", "cbDConfigBit 0 1 5 1",
      "cbDConfigBit 0 1 6 2",         "cbDConfigBit 0 1 7 1", "cbWinBufAlloc 800",    "cbC8254Config 0 1 3",
      "cbCLoad 0 1 1000",             "cbC8254Config 0 2 1",  "cbDBitOut 0 1 1 0",    "cbDBitOut 0 1 1 1",
      "cbAInScan 0 0 1 200 150 0 1 1"};
  EXPECT_EQ(Lines(board->calls), Lines(expected));
  EXPECT_EQ(status(ComponentIndex::DAQ), 2);  // this family keeps its stored status
  EXPECT_TRUE(updates.daqStatuses.empty());
  EXPECT_EQ(f.caption(), "Data Acquistion Control ");
  EXPECT_EQ(ui::twipsGeometry(&f).size(), QSize(2865, 1740));
  auto* timer = f.ctl<clk::Timer>("Timer1");
  EXPECT_TRUE(timer->enabled());
  EXPECT_EQ(timer->interval(), 2000);
  // Two channels at 100 samples each make the 200 of a scan.
  EXPECT_EQ(f.ChannelCount, 2);
  EXPECT_EQ(f.ScanSampleCount, 200);
  EXPECT_EQ(f.TickSampleCount, 40);
  EXPECT_NE(f.SampleBufferHandle, 0);
  EXPECT_TRUE(f.cmdStart()->font().italic());
  EXPECT_EQ(f.menu("mnuTAD")->text().toStdString(), "Stop A/D");
  // Both analogue outputs show 0 and "Flow" stays chosen.
  EXPECT_EQ(f.lblAOValue(0)->text().toStdString(), "0");
  EXPECT_EQ(f.lblAOValue(1)->text().toStdString(), "0");
  EXPECT_TRUE(f.ctl<QRadioButton>("optAOLabel", 1)->isChecked());
  EXPECT_TRUE(f.isHidden());
}

TEST_F(DaqWindowTest, TriggerPulseWritesLowWaitsAMillisecondThenHigh) {
  frmDAQ& f = bringUp();
  const size_t from = board->calls.size();
  // Taken from the program clock, which the wait between the two writes must advance by at least
  // 1000 microseconds.
  const qint64 before = clk::ElapsedUs();
  f.startTempContPulse();
  EXPECT_GE(clk::ElapsedUs() - before, 1000);
  EXPECT_EQ(Lines(namedSince(from, "cbDBitOut")), Lines({"cbDBitOut 0 1 1 0", "cbDBitOut 0 1 1 1"}));
  // With the demo option, or without a working board, no line is touched.
  for (const auto& [demo, daqStatus] : {std::pair{true, 2}, std::pair{false, 0}}) {
    // Each pass breaks a single condition: demo mode with a working board, then no demo mode with
    // status 0.
    gOptionsStartup = demo ? OptionBits::Startup::DemoMode : 0;
    setStatus(ComponentIndex::DAQ, daqStatus);
    const size_t at = board->calls.size();
    f.startTempContPulse();
    EXPECT_EQ(board->calls.size(), at);
  }
}

TEST_F(DaqWindowTest, ReadingsFillTheLiveBoxesAndSettleToThreeDecimals) {
  frmDAQ& f = bringUp();
  ticks(1);
  EXPECT_EQ(beats, 1);
  EXPECT_NEAR(rt::Val(text("txtTemperature")), 25, 0.03);
  // Two decimals mark a moving temperature, three a settled one.
  EXPECT_EQ(Decimals(text("txtTemperature")), 2);
  EXPECT_EQ(TextColour(box("txtTemperature")), kBlack);
  EXPECT_NEAR(rt::Val(text("txtChem2")), 8, 0.001);
  EXPECT_EQ(Decimals(text("txtChem2")), 4);
  EXPECT_EQ(TextColour(f.lblTempRecord()), kWhite);  // red at first
  EXPECT_EQ(f.lblAIValue(0)->text(), ChannelText(double(f.ChannelValue[0])));
  EXPECT_EQ(namedSince(0, "cbAInScan").size(), 2u);  // Start's, and the tick's next scan

  ticks(1);
  // The second reading agrees with the first, so the value counts as settled: a third decimal,
  // blue text, and the label has toggled back to red.
  EXPECT_EQ(Decimals(text("txtTemperature")), 3);
  EXPECT_EQ(TextColour(box("txtTemperature")), kBlue);
  EXPECT_EQ(TextColour(f.lblTempRecord()), kRed);

  // A step in temperature moves the reading at the fast rate, shown black, until it settles.
  // The scan started at a tick is read at the next, so the step shows a tick later.
  board->cell().temperatureC = 40;
  // The first of these ticks reads the scan begun before the step; the second moves about a third
  // of the way, 25 + 0.33 * 15 = 29.95.
  ticks(2);
  EXPECT_EQ(TextColour(box("txtTemperature")), kBlack);
  EXPECT_NEAR(rt::Val(text("txtTemperature")), 25 + 0.33 * 15, 0.05);
  ticks(150);
  EXPECT_NEAR(rt::Val(text("txtTemperature")), 40, 0.05);
  EXPECT_EQ(TextColour(box("txtTemperature")), kBlue);
  // 1 + 1 + 2 + 150 ticks, one beat each.
  EXPECT_EQ(beats, 154);
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(DaqWindowTest, HeartbeatEveryTickForTenMinutes) {
  bringUp();
  // 300 ticks of 2 s are the ten minutes.
  ticks(300);
  EXPECT_EQ(beats, 300);
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(DaqWindowTest, DemoModeWritesNearDefaultsTogglesAndBeatsWithoutTouchingTheBoard) {
  gOptionsStartup = OptionBits::Startup::DemoMode;
  frmDAQ& f = ui::Forms::get<frmDAQ>();  // in demo mode the start-up only loads the window
  EXPECT_TRUE(f.ctl<clk::Timer>("Timer1")->enabled());
  EXPECT_EQ(f.ChannelCount, 2);
  box("txtTemperature")->setProperty("Tag", "1");  // demo readings ignore manual entry
  // Demo values lie from 0 to 0.03 above 25 and 7. The label starts red, so odd ticks leave it
  // white and even ticks red.
  for (int i = 1; i <= 20; ++i) {
    ticks(1);
    const double t = rt::Val(text("txtTemperature")), ph = rt::Val(text("txtChem2"));
    EXPECT_TRUE(t >= 25 && t <= 25.03) << t;
    EXPECT_TRUE(ph >= 7 && ph <= 7.03) << ph;
    EXPECT_EQ(Decimals(text("txtTemperature")), 2);
    EXPECT_EQ(TextColour(f.lblTempRecord()), i % 2 ? kWhite : kRed);
  }
  EXPECT_EQ(beats, 20);
  // Covers both the load and the twenty ticks.
  EXPECT_TRUE(board->calls.empty());
}

TEST_F(DaqWindowTest, SuspendedOrWithoutABoardOnlyTheHeartbeat) {
  frmDAQ& f = bringUp();
  ticks(1);
  const QString shown = text("txtTemperature");
  f.chkSuspendDAQ()->setChecked(true);
  size_t from = board->calls.size();
  ticks(3);
  EXPECT_EQ(beats, 4);
  EXPECT_EQ(board->calls.size(), from);  // no reading, no scan start
  // The first tick turned it white; three more toggles would have left it red, so the suspended
  // ticks do not toggle it.
  EXPECT_EQ(TextColour(f.lblTempRecord()), kWhite);
  EXPECT_EQ(text("txtTemperature").toStdString(), shown.toStdString());
  EXPECT_TRUE(f.SkipAcquisition);

  // The suspension is lifted before the status is cleared, so the missing board alone must now
  // keep the ticks off the library.
  f.chkSuspendDAQ()->setChecked(false);
  setStatus(ComponentIndex::DAQ, 0);
  from = board->calls.size();
  ticks(3);
  EXPECT_EQ(beats, 7);
  EXPECT_EQ(board->calls.size(), from);
}

TEST_F(DaqWindowTest, BringUpWithoutAWorkingBoardTouchesNothingAndStillBeats) {
  // Set before the window loads, since the bring-up depends on it there.
  setStatus(ComponentIndex::DAQ, 0);
  bringUp();
  EXPECT_TRUE(board->calls.empty());  // no buffer, so Start starts no scan either
  ticks(5);
  EXPECT_EQ(beats, 5);
  EXPECT_EQ(text("txtTemperature").toStdString(), "22.0");
}

TEST_F(DaqWindowTest, ScanNotFinishedLeavesTheReadingsAndStartsNoScanIntoIt) {
  frmDAQ& f = bringUp();
  ticks(2);
  const QString t = text("txtTemperature"), ph = text("txtChem2");
  const float value = f.ChannelValue[0];
  board->mcc.scanNeverEnds = true;
  ticks(1);  // the scan started at the last tick never ends from here
  const size_t from = board->calls.size();
  // Each tick asks for the scan's state once and, finding it still running, leaves the readings
  // alone and starts no other scan into the same buffer.
  ticks(20);
  EXPECT_EQ(text("txtTemperature").toStdString(), t.toStdString());
  EXPECT_EQ(text("txtChem2").toStdString(), ph.toStdString());
  EXPECT_EQ(TextColour(box("txtTemperature")), kBlue);
  EXPECT_EQ(f.ChannelValue[0], value);
  EXPECT_TRUE(f.TemperatureValid);
  EXPECT_TRUE(op->asked().empty());  // no alert from an empty sample array
  EXPECT_TRUE(namedSince(from, "cbAInScan").empty());
  EXPECT_EQ(namedSince(from, "cbGetIOStatus").size(), 20u);
  EXPECT_EQ(beats, 23);
  // Once the scan ends the next tick reads it.
  board->mcc.scanNeverEnds = false;
  board->cell().temperatureC = 30;
  // The first tick reads the stuck scan, begun at 25 degrees, and starts a fresh one; the second
  // moves toward 30 by 0.33 * 5, about 1.65, which clears the margin of 1.
  ticks(2);
  EXPECT_GT(rt::Val(text("txtTemperature")), rt::Val(t) + 1);
}

struct LibraryFault {
  const char* name;
  // Points at the error code to set, so one test body can make the status, copy or stop call fail
  // in turn.
  int32_t sim::SimDaq::Mcc::*field;
};
void PrintTo(const LibraryFault& f, std::ostream* os) { *os << f.name; }

class DaqLibraryFaultTest : public DaqWindowTest, public ::testing::WithParamInterface<LibraryFault> {};

TEST_P(DaqLibraryFaultTest, AFailedCallAtTheTickLeavesTheReadings) {
  frmDAQ& f = bringUp();
  ticks(2);
  const QString t = text("txtTemperature");
  // A nonzero code makes the chosen call fail until it is set back to 0 below.
  board->mcc.*GetParam().field = 6;
  // A large step, so that a reading which slipped through would show at once; after recovery one
  // step at the fast rate is already about 0.33 * 35 = 11.6 degrees, well past the margin of 5.
  board->cell().temperatureC = 60;
  ticks(3);
  EXPECT_EQ(text("txtTemperature").toStdString(), t.toStdString());
  EXPECT_TRUE(f.TemperatureValid);
  EXPECT_EQ(beats, 5);
  board->mcc.*GetParam().field = 0;
  ticks(3);
  EXPECT_GT(rt::Val(text("txtTemperature")), rt::Val(t) + 5);
  EXPECT_TRUE(op->asked().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, DaqLibraryFaultTest,
                         ::testing::Values(LibraryFault{"status", &sim::SimDaq::Mcc::statusError},
                                           LibraryFault{"copy", &sim::SimDaq::Mcc::copyError},
                                           LibraryFault{"stop", &sim::SimDaq::Mcc::stopError}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DaqWindowTest, NoSampleBufferNoScanNoReadingButTheHeartbeat) {
  // The buffer is requested while the window loads, so the failure must be arranged first. Without
  // a buffer no scan is started, and the ticks have no scan whose state they could ask for.
  board->mcc.allocFails = true;
  bringUp();
  ticks(4);
  EXPECT_TRUE(board->callsNamed("cbAInScan").empty());
  EXPECT_TRUE(board->callsNamed("cbGetIOStatus").empty());
  EXPECT_EQ(text("txtTemperature").toStdString(), "22.0");
  EXPECT_EQ(beats, 4);
}

TEST_F(DaqWindowTest, ProbeAlertAtOnceThenAtTheSixteenthFollowingTickAfterOK) {
  board->noProbe = true;
  bringUp();
  // Two boxes are expected, so two answers are queued; a third box would raise the unscripted
  // count checked at the end.
  op->answer(prompts::OK).answer(prompts::OK);
  ticks(1);
  ASSERT_EQ(titled("Alert Message").size(), 1u);
  const prompts::Prompt& p = titled("Alert Message")[0];
  EXPECT_EQ(p.text,
            "A functioning pH probe, or shorting plug, must be connected to obtain correct temperature readings.\n\n"
            "Install pH probe and press OK, \n\nor press Cancel to enter pH and Temperature manually.");
  EXPECT_EQ(p.style, prompts::OKCancel);
  // Pressing OK restarts the count: fifteen ticks stay quiet and the sixteenth asks again, which
  // makes 1 + 15 + 1 = 17 beats.
  ticks(15);
  EXPECT_EQ(titled("Alert Message").size(), 1u);
  ticks(1);
  EXPECT_EQ(titled("Alert Message").size(), 2u);
  EXPECT_EQ(beats, 17);
  EXPECT_EQ(op->unscripted(), 0);
}

TEST_F(DaqWindowTest, ProbeAlertAfterGoodReadingsAtTheSixteenthConsecutiveTick) {
  bringUp();
  ticks(3);
  board->noProbe = true;
  op->answer(prompts::OK);
  ticks(16);  // the first of them still reads the scan taken before
  EXPECT_TRUE(op->asked().empty());
  // The seventeenth tick brings the sixteenth reading without a probe, since the first of the
  // others still had a good scan.
  ticks(1);
  EXPECT_EQ(titled("Alert Message").size(), 1u);
}

TEST_F(DaqWindowTest, ProbeAlertCancelSwitchesBothBoxesToManualEntry) {
  board->noProbe = true;
  frmDAQ& f = bringUp();
  op->answer(prompts::Cancel);
  ticks(1);
  // Cancel writes the plain defaults "22" and "7", without the decimal of the starting texts, and
  // marks both boxes as manual.
  for (const auto& [name, value] : {std::pair{"txtTemperature", "22"}, std::pair{"txtChem2", "7"}}) {
    EXPECT_EQ(text(name).toStdString(), value);
    EXPECT_EQ(box(name)->property("Tag").toString(), "1");
    EXPECT_EQ(TextColour(box(name)), kRed);
  }
  EXPECT_EQ(TextColour(label("lblTemperature")), kRed);
  EXPECT_EQ(TextColour(label("lblChem2")), kRed);
  // -1 switches the alert off: the twenty ticks below still have no probe, yet no second box
  // appears.
  EXPECT_EQ(f.ProbeAlertCount, -1);
  board->cell().temperatureC = 30;
  ticks(20);
  EXPECT_EQ(text("txtTemperature").toStdString(), "22");
  EXPECT_EQ(text("txtChem2").toStdString(), "7");
  EXPECT_EQ(op->asked().size(), 1u);
  // The window's own labels still show the converted channels.
  EXPECT_GT(rt::Val(f.lblAIValue(0)->text()), 29);
  EXPECT_EQ(f.lblAIValue(1)->text().toStdString(), "0.000");  // 5 V at the typed 22 degrees
}

TEST_F(DaqWindowTest, NoTickRunsWhileABoxOfTheTickIsOpen) {
  auto acting = std::make_shared<ActingOperator>();
  // Takes the place of the fixture's scripted operator, so the boxes are looked up on acting, not
  // on op.
  prompts::Install(acting);
  board->noProbe = true;
  bringUp();
  // Starts at -1 so that an action that did not run cannot pass for zero beats.
  int beatsWhileOpen = -1;
  acting->whileShowing = "Alert Message";
  acting->act = [&] {
    // Calls the handler directly and then lets five timer periods pass; neither may give a beat
    // while the box of the outer tick is open.
    w().Timer1_Timer();
    clk::WaitMs(10000);
    beatsWhileOpen = beats;
  };
  ticks(1);
  EXPECT_EQ(beatsWhileOpen, 0);
  EXPECT_EQ(acting->asked().size(), 1u);
  // The outer tick gives its own beat after the box is answered.
  EXPECT_EQ(beats, 1);
}

TEST_F(DaqWindowTest, ConductivityMeterOnChannelOne) {
  // Channel 1 is converted as conductivity once the pH probe is marked absent and the conductivity
  // meter present, so the pH box keeps its 7.0.
  setStatus(ComponentIndex::pHProbe, 0);
  setStatus(ComponentIndex::NonAqConductivity, 2);
  gNonAqConductivityRevision = "Rivevodovid";
  board->channel1 = sim::SimDaq::Channel1::ConductivityMeter;
  board->cell().conductivitySm = 0.2;
  bringUp();
  ticks(1);
  EXPECT_EQ(text("txtConductivity").toStdString(), "2.000E-01");
  EXPECT_EQ(text("txtChem2").toStdString(), "7.0");
  // The instrument's own probe is read elsewhere.
  gNonAqConductivityRevision = "ZQI 2";
  // Emptied so that a write to the box would show.
  box("txtConductivity")->setText("");
  ticks(1);
  EXPECT_EQ(text("txtConductivity").toStdString(), "");
}

class DaqNationalInstrumentsTest : public DaqWindowTest {
 protected:
  void SetUp() override {
    DaqWindowTest::SetUp();
    // Must follow the base SetUp, which sets the other family; the revision takes effect when a
    // test loads the window.
    DaqRevision = "NI 6024E";
  }
};

TEST_F(DaqNationalInstrumentsTest, BringUpFindsDevice1PassesTheLoopBackAndSetsTheCounters) {
  const qint64 before = clk::ElapsedMs();
  frmDAQ& f = ui::Forms::get<frmDAQ>();
  EXPECT_GE(clk::ElapsedMs() - before, 1000);  // the 18-tick wait after the search
  EXPECT_EQ(status(ComponentIndex::DAQ), 2);
  // Update is pressed twice: with 1 after the device is found and with 2 after the loop-back
  // passes.
  EXPECT_EQ(updates.daqStatuses, (std::vector<int>{1, 2}));
  EXPECT_EQ(f.DAQDeviceNumber, 1);
  const std::vector<QString> expected = {
      "Get_DAQ_Device_Info 1 15300", "Init_DA_Brds 1",        "Get_DAQ_Device_Info 1 15280", "AI_VRead 1 0 1",
      "DIG_Prt_Config 1 0 0 1",      "DIG_Prt_Config 1 1 0 0", "DIG_Prt_Config 1 2 0 0",     "DIG_Out_Line 1 0 7 0",
      "DIG_In_Line 1 1 0",           "DIG_Out_Line 1 0 7 1",   "DIG_In_Line 1 1 0",          "CWDAQTools 21 1 0 3 20000",
      "CWDAQTools 21 1 2 1 1",       "DIG_Out_Line 1 0 1 0",   "DIG_Out_Line 1 0 1 1"};
  EXPECT_EQ(Lines(board->calls), Lines(expected));
  EXPECT_TRUE(op->asked().empty());
  const size_t from = board->calls.size();
  ui::press(f.cmdStart());
  // Start clears the device before beginning its own scan, over 2 channels and 200 samples.
  EXPECT_EQ(Lines(std::vector<QString>(board->calls.begin() + long(from), board->calls.end())),
            Lines({"DAQ_Clear 1", "DAQ_Clear 1", "Lab_ISCAN_Start 1 2 1 200 3 60 0"}));
  EXPECT_EQ(Items(f.cmbNumChans()), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
}

TEST_F(DaqNationalInstrumentsTest, ReadingsAndDigitalInputs) {
  // 0x80 sets bit 7 alone, seen as chkDin(7); 0x81 on port 2 sets bits 0 and 7, seen as chkDin(8)
  // and chkDin(15).
  board->port1Inputs = 0x80;
  board->port2Inputs = 0x81;
  frmDAQ& f = bringUp();
  ticks(1);
  // One count is 10 / 4096 = 0.00244 V; at 264.55 degrees a volt that is 0.65 degree, hence the
  // wide tolerance.
  EXPECT_NEAR(rt::Val(text("txtTemperature")), 25, 0.7);  // 10/4096 V a count
  EXPECT_NEAR(rt::Val(text("txtChem2")), 8, 0.01);
  EXPECT_TRUE(f.chkDin(0)->isChecked());  // the loop-back line, left high
  EXPECT_TRUE(f.chkDin(7)->isChecked());
  EXPECT_FALSE(f.chkDin(1)->isChecked());
  EXPECT_TRUE(f.chkDin(8)->isChecked());
  EXPECT_TRUE(f.chkDin(15)->isChecked());
  EXPECT_FALSE(f.chkDin(9)->isChecked());
  EXPECT_EQ(beats, 1);
}

TEST_F(DaqNationalInstrumentsTest, OneChannelConvertsOnlyTheTemperature) {
  frmDAQ& f = bringUp();
  // Index 0 is the entry "1", which also halves the scan to 100 samples.
  f.cmbNumChans()->setCurrentIndex(0);
  EXPECT_EQ(f.ChannelCount, 1);
  EXPECT_EQ(f.ScanSampleCount, 100);
  ticks(150);  // the first tick reads the two-channel scan Start began
  EXPECT_EQ(board->callsNamed("Lab_ISCAN_Start").back(), "Lab_ISCAN_Start 1 1 1 100 3 60 0");
  EXPECT_NEAR(rt::Val(text("txtTemperature")), 25, 0.7);
  EXPECT_EQ(text("txtChem2").toStdString(), "7.0");
}

TEST_F(DaqNationalInstrumentsTest, BrokenCableShowsTheReportAndKeepsStatusOne) {
  board->brokenCable = true;
  frmDAQ& f = ui::Forms::get<frmDAQ>();
  EXPECT_EQ(status(ComponentIndex::DAQ), 1);
  // The second press repeats 1: the device was found, but the failed loop-back did not raise it to
  // 2.
  EXPECT_EQ(updates.daqStatuses, (std::vector<int>{1, 1}));
  ASSERT_EQ(titled("DAQ Test").size(), 1u);
  const prompts::Prompt p = titled("DAQ Test")[0];
  EXPECT_EQ(p.style, prompts::OKOnly | prompts::Information);
  EXPECT_TRUE(p.text.startsWith(f.bringUpReport()));
  // The high level written to the line comes back as 0, which is what marks the cable as broken.
  EXPECT_TRUE(f.bringUpReport().endsWith("Output\tInput\n0\t0\n1\t0\n\n"));
  EXPECT_TRUE(p.text.endsWith(
      "DAQ not installed, not working, or cable to Sensor Unit is not plugged in\n\n parts of DAQ system not working"));
  // The board is still used: counters, pulse, readings.
  EXPECT_EQ(board->callsNamed("CWDAQTools").size(), 2u);
  ui::press(f.cmdStart());
  ticks(1);
  EXPECT_NEAR(rt::Val(text("txtTemperature")), 25, 0.7);
}

TEST_F(DaqNationalInstrumentsTest, NoDeviceMeansNotFunctioningNoLoopBackNoCounters) {
  board->niDevices[1].present = false;
  frmDAQ& f = ui::Forms::get<frmDAQ>();
  // The status becomes -1 when no device answers; the loop-back is skipped, so Update is pressed a
  // single time.
  EXPECT_EQ(status(ComponentIndex::DAQ), -1);
  EXPECT_EQ(updates.daqStatuses, std::vector<int>{-1});
  EXPECT_EQ(f.DAQDeviceNumber, 0);
  EXPECT_TRUE(board->callsNamed("DIG_Prt_Config").empty());
  EXPECT_TRUE(board->callsNamed("CWDAQTools").empty());
  EXPECT_TRUE(board->callsNamed("DIG_Out_Line").empty());
  EXPECT_TRUE(f.ctl<clk::Timer>("Timer1")->enabled());
  // Start still starts a scan, on no device: the library's failure box.
  ui::press(f.cmdStart());
  ASSERT_EQ(titled("NI-DAQ Function Error").size(), 1u);
  EXPECT_EQ(titled("NI-DAQ Function Error")[0].text,
            "DAQ Status error  -10401  occurred during Lab_ISCAN_Start command!");
  EXPECT_EQ(titled("NI-DAQ Function Error")[0].style, prompts::OKOnly | prompts::Exclamation);
  ticks(10);
  EXPECT_EQ(beats, 10);
  EXPECT_EQ(op->asked().size(), 1u);  // the tick skips the board: no scan start, no box
}

TEST_F(DaqNationalInstrumentsTest, ThePressedUpdateStoresTheStatus) {
  // Puts the real status window over the recording one, so that its Update writes the setting read
  // back below.
  InstallInstrumentStatusWindow(&TheInstrumentStatusWindow());
  ui::Forms::get<frmDAQ>();
  EXPECT_EQ(rt::Val(settings::GetSetting("Ostrel_meas", "Configuration", "DAQ", "")), 2);
}

TEST_F(DaqNationalInstrumentsTest, AnyOtherFirstLetterTakesOnlyTheNationalInstrumentsCounters) {
  // The family is told by a capital first letter, so even "mcc 6014" and "nidaq" match neither. No
  // device search runs, the number stays 0, and the status keeps the 2 from SetUp.
  for (const char* revision : {"mcc 6014", "nidaq", "X"}) {
    SCOPED_TRACE(revision);
    DaqRevision = revision;
    board->calls.clear();
    frmDAQ& f = ui::Forms::get<frmDAQ>();
    EXPECT_EQ(status(ComponentIndex::DAQ), 2);
    EXPECT_EQ(Lines(board->calls), Lines({"CWDAQTools 21 1 0 3 20000", "CWDAQTools 21 1 2 1 1", "DIG_Out_Line 0 0 1 0",
                                          "DIG_Out_Line 0 0 1 1"}));
    EXPECT_EQ(f.DAQDeviceNumber, 0);
    f.StartADConversions();
    EXPECT_EQ(board->callsNamed("Lab_ISCAN_Start").back(), "Lab_ISCAN_Start 0 2 1 200 3 60 0");
    ui::Forms::unload<frmDAQ>();
    // Unloading leaves the old window to a deferred delete; delivering that here destroys it
    // before the next pass loads a fresh one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // One failed scan start on device 0 for each of the three revisions.
  EXPECT_EQ(titled("NI-DAQ Function Error").size(), 3u);
}

TEST_F(DaqNationalInstrumentsTest, CloseWaitsTwoSecondsClearsTheScanAndUnloads) {
  frmDAQ& f = bringUp();
  const qint64 before = clk::ElapsedMs();
  ui::press(f.ctl<QPushButton>("cmdClose"));
  EXPECT_GE(clk::ElapsedMs() - before, 2000);
  EXPECT_EQ(board->calls.back(), "DAQ_Clear 1");
  EXPECT_FALSE(ui::Forms::isLoaded<frmDAQ>());
  // The count is taken after the close, whose two-second wait may itself hold a tick.
  const int after = beats;
  ticks(5);
  EXPECT_EQ(beats, after);
}

TEST_F(DaqNationalInstrumentsTest, ToolsInformationPassiveCheckAndDigitalOutputs) {
  frmDAQ& f = bringUp();
  f.menu("mnuTInformation")->trigger();
  ASSERT_EQ(titled("DAQ Information from DLL").size(), 1u);
  EXPECT_TRUE(titled("DAQ Information from DLL")[0].text.startsWith("Manufacturer: \tNational Instruments, Inc.\n"));
  f.menu("mnuTPassiveChk")->trigger();
  EXPECT_EQ(titled("DAQ Test").back().text, "Output\tInput\n0\t0\n1\t1\n\nDAQ working OK");
  board->brokenCable = true;
  f.menu("mnuTPassiveChk")->trigger();
  EXPECT_TRUE(titled("DAQ Test").back().text.endsWith("cable to Sensor Unit is not plugged in"));
  EXPECT_EQ(status(ComponentIndex::DAQ), 2);  // the check changes no status
  // The box index is the output line number, and clearing the box drives the line low again.
  f.chkDout(3)->setChecked(true);
  EXPECT_EQ(board->niOutputLine(3), 1);
  f.chkDout(3)->setChecked(false);
  EXPECT_EQ(board->niOutputLine(3), 0);
}

TEST_F(DaqWindowTest, ToolsAddressOnlyANationalInstrumentsBoard) {
  frmDAQ& f = bringUp();
  f.menu("mnuTInformation")->trigger();
  f.menu("mnuTPassiveChk")->trigger();
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_TRUE(op->asked()[0].text.startsWith("No National Instruments board is in use"));
  const size_t from = board->calls.size();
  // No library call is made, because these outputs address the other board family.
  f.chkDout(3)->setChecked(true);
  EXPECT_EQ(board->calls.size(), from);
}

TEST_F(DaqWindowTest, ChannelCountOffersOnlyWhatTheBoardAveragesAndRefusesATypedCount) {
  frmDAQ& f = bringUp();
  EXPECT_EQ(Items(f.cmbNumChans()), QStringList{"2"});
  // Setting the text raises the change event as typing would. The first box announces the event,
  // the second refuses the count, and putting "2" back raises no third.
  f.cmbNumChans()->setEditText("0");
  ASSERT_EQ(op->asked().size(), 2u);
  EXPECT_EQ(op->asked()[0].text, "NumChan_change event");
  EXPECT_EQ(op->asked()[1].text,
            "The board can average 2 channels. \"0\" is not one of them; the channel count stays 2.");
  EXPECT_EQ(f.ChannelCount, 2);
  EXPECT_EQ(f.ScanSampleCount, 200);
  EXPECT_EQ(f.cmbNumChans()->currentText().toStdString(), "2");
  ticks(1);
  EXPECT_NEAR(rt::Val(text("txtTemperature")), 25, 0.03);
}

TEST_F(DaqNationalInstrumentsTest, TypedChannelCountAppliesAtTheNextScanStart) {
  frmDAQ& f = bringUp();
  f.cmbNumChans()->setEditText("4");
  // The event's own box is the single one, as 4 is on this board's list; 4 channels of 100 samples
  // make the 400.
  EXPECT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(f.ChannelCount, 4);
  EXPECT_EQ(f.ScanSampleCount, 400);
  ticks(1);
  EXPECT_EQ(board->callsNamed("Lab_ISCAN_Start").back(), "Lab_ISCAN_Start 1 4 1 400 3 60 0");
}

TEST_F(DaqWindowTest, AnalogueOutputDisplayStopADAndRawView) {
  frmDAQ& f = bringUp();
  // Double-clicking "Peltier": its value 0 and the bar in the middle of -100..100.
  f.VScroll1()->setValue(40);
  EXPECT_EQ(f.lblAOValue(1)->text().toStdString(), "40");
  f.ctl<QRadioButton>("optAOLabel", 0)->setChecked(true);  // the double click's first click
  // Each output remembers its own value: selecting the first shows its 0, while the second keeps
  // 40.
  EXPECT_EQ(f.VScroll1()->value(), 0);
  f.VScroll1()->setValue(-70);
  // The value set just before must be discarded here and the bar centred.
  f.optAOLabel_DblClick(0);
  EXPECT_EQ(f.lblAOValue(0)->text().toStdString(), "0");
  EXPECT_EQ(f.VScroll1()->minimum(), -100);
  EXPECT_EQ(f.VScroll1()->maximum(), 100);
  EXPECT_EQ(f.VScroll1()->value(), 0);
  EXPECT_EQ(f.VScroll1()->property("Tag").toString(), "0");
  f.VScroll1()->setValue(-30);
  EXPECT_EQ(f.lblAOValue(0)->text().toStdString(), "-30");
  EXPECT_EQ(f.lblAOValue(1)->text().toStdString(), "40");
  // "Flow" takes its own value back and a 0..100 range.
  f.ctl<QRadioButton>("optAOLabel", 1)->setChecked(true);
  EXPECT_EQ(f.VScroll1()->minimum(), 0);
  EXPECT_EQ(f.VScroll1()->value(), 40);

  auto* frame = f.ctl<QWidget>("fraAnalogInputs");
  // The menu text names the next action, so it changes together with the input frame's enabled
  // state.
  f.menu("mnuTAD")->trigger();
  EXPECT_EQ(f.menu("mnuTAD")->text().toStdString(), "Start A/D");
  EXPECT_FALSE(frame->isEnabled());
  f.menu("mnuTAD")->trigger();
  EXPECT_EQ(f.menu("mnuTAD")->text().toStdString(), "Stop A/D");
  EXPECT_TRUE(frame->isEnabled());

  f.menu("mnuVRawAnalogInputValues")->trigger();
  EXPECT_TRUE(f.menu("mnuVRawAnalogInputValues")->isChecked());
  EXPECT_FALSE(f.ctl<QWidget>("List1")->isHidden());
  // 15 twips are one pixel at 96 dots an inch, the rounding allowed for window sizes.
  EXPECT_NEAR(ui::twipsGeometry(&f).width(), 5985, 15);
  EXPECT_NEAR(ui::twipsGeometry(&f).height(), 10620, 15);
  f.menu("mnuVRawAnalogInputValues")->trigger();
  EXPECT_TRUE(f.ctl<QWidget>("List1")->isHidden());
  EXPECT_NEAR(ui::twipsGeometry(&f).width(), 2865, 15);
}

TEST_F(DaqWindowTest, AnalogInputVoltageViewShowsVolts) {
  frmDAQ& f = bringUp();
  // A voltage on an unscanned input, which must leave that input's label at 0.000.
  board->otherVolts[4] = 1.5;
  ticks(1);
  EXPECT_EQ(f.lblAIValue(4)->text().toStdString(), "0.000");  // only two channels are scanned
  EXPECT_NEAR(rt::Val(f.lblAIValue(0)->text()), 25, 0.03);
  f.menu("mnuVAnalogInputVoltage")->trigger();
  ticks(1);
  // At 25 degrees the input carries -25 / 264.55, about -0.0945 V; pH 8, one unit above 7, gives
  // -1 / 1.54, about -0.649 V.
  EXPECT_NEAR(rt::Val(f.lblAIValue(0)->text()), -25 / 264.55, 0.001);
  EXPECT_NEAR(rt::Val(f.lblAIValue(1)->text()), -1 / 1.54, 0.001);
}

TEST_F(DaqWindowTest, TheStartUpsSecondLoadKeepsTheBufferTheScanFills) {
  frmDAQ& f = bringUp();
  // A new buffer on the second load would leave the running scan writing into the old one and the
  // next tick reading an empty one.
  const int32_t buffer = f.SampleBufferHandle;
  f.Form_Load();  // as the start-up calls it after Start
  EXPECT_EQ(f.SampleBufferHandle, buffer);
  EXPECT_EQ(board->callsNamed("cbWinBufAlloc").size(), 1u);
  ticks(1);
  EXPECT_NEAR(rt::Val(text("txtTemperature")), 25, 0.03);
  EXPECT_TRUE(op->asked().empty());  // no alert from an empty buffer
}

TEST_F(DaqWindowTest, FailuresAreReportedWithTheStepAndTheProcedureGoesOn) {
  DaqRevision = "NI";
  board->toolsFail = true;
  // Two from the counters' set-up at load and two from converting two channels at the tick.
  expectReports(4);
  frmDAQ& f = ui::Forms::get<frmDAQ>();
  ASSERT_EQ(reports().size(), 2u);  // each counter's set-up
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(reports()[i].objectName, "frmDAQ");
    EXPECT_EQ(reports()[i].procedureText, "Form_Load");
  }
  EXPECT_EQ(board->callsNamed("DIG_Out_Line 1 0 1").size(), 2u);  // the pulse still follows
  ui::press(f.cmdStart());
  IC.erase();  // the constants cannot be read: the conversion of each channel fails
  ticks(1);
  ASSERT_EQ(reports().size(), 4u);
  for (size_t i = 2; i < 4; ++i) {
    EXPECT_EQ(reports()[i].procedureText, "timer1");
    EXPECT_EQ(reports()[i].subtask, "10");
  }
  EXPECT_EQ(beats, 1);
  // Start's scan and the one the failing tick still begins.
  EXPECT_EQ(board->callsNamed("Lab_ISCAN_Start").size(), 2u);  // and the next scan starts
}

TEST_F(DaqWindowTest, AMeasurementComputingBoardThatDoesNotAnswerGivesNoReadingsButTheHeartbeat) {
  // The status stays at 2, so it does not tell this board from a working one; DaqLibraryStatus
  // holds the library's error.
  board->mcc.present = false;
  bringUp();
  EXPECT_EQ(status(ComponentIndex::DAQ), 2);  // this family's bring-up changes no status
  EXPECT_EQ(DaqLibraryStatus, daq::ul::BadBoard);
  ticks(10);
  EXPECT_EQ(beats, 10);
  EXPECT_EQ(text("txtTemperature").toStdString(), "22.0");
  EXPECT_TRUE(op->asked().empty());
}
