// The diagnostics of the signal-processor window on the simulated instrument: the
// multiplexer and attenuator exercises, the attenuator table and the board's memory in
// their boxes, and the rules every Test-menu command keeps.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/Services.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Prompts.h"
#include "sp/Attenuators.h"
#include "sp/BringUpTestSupport.h"
#include "sp/SpBringUp.h"
#include "sp/diagnostics/AttnSensorTest.h"
#include "sp/frmSignalProcessor.h"
#include "support/SimulatedInstrument.h"

namespace {

constexpr uint16_t kSramDrive = 0x0004;

// An operator that looks at the board (or does something) while a box with the given title
// is up.
class WatchingOperator : public prompts::ScriptedOperator {
 public:
  QString whileTitled;
  std::function<void()> act;
  int messageBox(const prompts::Prompt& p) override {
    if (act && p.title == whileTitled) act();
    return ScriptedOperator::messageBox(p);
  }
};

class SpDiagnosticsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gUserPriviledges |= UserRight::Service;
    ui::Forms::get<bringup::StandInMain>();
    instrument.install();
    VoltsPerCount = float(kPciVoltsPerCount);  // as the card's bring-up sets it
    watcher = std::make_shared<WatchingOperator>();
    prompts::Install(watcher);
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    instrument.remove();
    AppTest::TearDown();
  }
  static frmSignalProcessor& w() { return ui::Forms::get<frmSignalProcessor>(); }
  sim::SimSignalProcessor& board() { return *instrument.sp; }
  std::vector<sim::SimSignalProcessor::SramWrite> sramWritesSince(size_t mark) {
    const auto& all = board().sramWrites();
    return {all.begin() + long(mark), all.end()};
  }
  QStringList boxTexts() const {
    QStringList texts;
    for (const auto& p : watcher->asked()) texts << p.text;
    return texts;
  }
  void selectSchedule(int schedule) { w().selectEntry(w().ctl<QComboBox>("cmbAttSchedule"), schedule - 1); }
  QString statusPicture() { return w().findChild<QLabel*>("picStatusBar.Text")->text(); }

  SimulatedInstrument instrument;
  std::shared_ptr<WatchingOperator> watcher;
};

TEST_F(SpDiagnosticsTest, InterfaceMuxTestStepsNineSingleBitsThenTheTopBit) {
  w();
  const size_t mark = board().sramWrites().size();
  AttnSensorTest();
  std::vector<uint16_t> words;
  std::vector<qint64> times;
  for (const auto& write : sramWritesSince(mark)) {
    ASSERT_EQ(write.address, 0) << "only the multiplexer word";
    words.push_back(write.word);
    times.push_back(write.atMs);
  }
  EXPECT_EQ(words, (std::vector<uint16_t>{0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x8000}));
  // A third of a second between two words (the board's accesses cost a little more).
  for (size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], WaitTicksIntervalMs(6)) << i;
    EXPECT_LE(times[i] - times[i - 1], WaitTicksIntervalMs(6) + 2) << i;
  }
  EXPECT_EQ(board().muxWord(), 0x8000);
  EXPECT_EQ(board().attenuatorNumber(), 0);
  EXPECT_EQ(statusPicture(), "   Test of Interface Mux now complete!");
  EXPECT_TRUE(watcher->asked().empty());
}

TEST_F(SpDiagnosticsTest, AttenuatorTestWithAndWithoutMessageBoxes) {
  const std::vector<uint16_t> testWords = {0xFFFF, 0, 0x80, 0, 0x40, 0, 0x20, 0, 0x10,
                                           0,      8, 0,    4, 0, 2,    0, 1,    0};
  // Ticked: one box at each attenuator number, waiting for the operator, no pause.
  w().setTicked("mnuTMB", true);
  size_t mark = board().sramWrites().size();
  qint64 start = clk::ElapsedMs();
  AttnSPTest();
  QStringList expected;
  for (int n = 1; n <= 18; ++n) expected << " Attn SRAM Address =" + QString::number(n, 16).toUpper();
  EXPECT_EQ(boxTexts(), expected);
  EXPECT_EQ(expected.back(), " Attn SRAM Address =12");
  EXPECT_LT(clk::ElapsedMs() - start, WaitTicksIntervalMs(6));
  auto writes = sramWritesSince(mark);
  ASSERT_EQ(writes.size(), testWords.size());
  for (size_t i = 0; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].address, int(i) + 1);
    EXPECT_EQ(writes[i].word, testWords[i]) << i;
  }
  EXPECT_EQ(board().attenuatorNumber(), 2) << "all relays off at the end";

  // Unticked: no box, eighteen pauses of a third of a second.
  w().setTicked("mnuTMB", false);
  watcher->clear();
  mark = board().sramWrites().size();
  start = clk::ElapsedMs();
  AttnSPTest();
  EXPECT_TRUE(watcher->asked().empty());
  const qint64 took = clk::ElapsedMs() - start;
  EXPECT_GE(took, 18 * WaitTicksIntervalMs(6));
  EXPECT_LT(took, 19 * WaitTicksIntervalMs(6));
  EXPECT_EQ(sramWritesSince(mark).size(), testWords.size());
  EXPECT_EQ(board().attenuatorNumber(), 2);
  EXPECT_EQ(board().boardRegister(sim::SimSignalProcessor::kGateControl) & 0xC, kSramDrive);
  for (int n = 1; n <= 18; ++n) EXPECT_EQ(board().sramWord(n), testWords[size_t(n - 1)]) << n;
}

TEST_F(SpDiagnosticsTest, ShowAttenControlListsNumbersOneToThirteen) {
  struct Case {
    int schedule;  // 0: before any schedule
    std::vector<int> drive;
    QStringList hex;
    std::vector<int> dB;
  };
  const Case cases[] = {
      {1,
       {0, 16, 32, 48, 52, 56, 60, 61, 62, 63, 127, 191, 255},
       {"0", "10", "20", "30", "34", "38", "3C", "3D", "3E", "3F", "7F", "BF", "FF"},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96}},
      {4,
       {254, 253, 251, 247, 239, 223, 191, 127, 255, 255, 255, 255, 255},
       {"FE", "FD", "FB", "F7", "EF", "DF", "BF", "7F", "FF", "FF", "FF", "FF", "FF"},
       {88, 80, 88, 80, 88, 80, 88, 80, 96, 96, 96, 96, 96}},
      {0, std::vector<int>(13, 0), QStringList(13, "0"), std::vector<int>(13, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.schedule);
    if (c.schedule > 0)
      selectSchedule(c.schedule);
    else
      ResetAttenuatorState();  // the table as the program starts with it
    watcher->clear();
    w().menu("mnuTDShowAttenControl")->trigger();
    ASSERT_EQ(watcher->asked().size(), 1u);
    const prompts::Prompt& box = watcher->asked()[0];
    EXPECT_EQ(box.title, "Attenuator Control");
    EXPECT_EQ(box.style, prompts::Information);
    QString expected = "AttNo\tDrive\tHex\tAtt(db)\n";
    for (int n = 1; n <= 13; ++n)
      expected += QStringLiteral(" %1\t %2\t%3\t %4\n")
                      .arg(n)
                      .arg(c.drive[size_t(n - 1)])
                      .arg(c.hex[n - 1])
                      .arg(c.dB[size_t(n - 1)]);
    EXPECT_EQ(box.text, expected);
    EXPECT_FALSE(box.text.contains('\r'));
  }
}

TEST_F(SpDiagnosticsTest, ReadRamListsTwentyFourWordsWhileTheHostHoldsTheMemory) {
  // After the schedule's load: the drive words of numbers 1..13, then zeros.
  selectSchedule(1);
  int gateWhileUp = -1;
  watcher->whileTitled = "Read 24 elements SP RAM";
  watcher->act = [&] { gateWhileUp = board().boardRegister(sim::SimSignalProcessor::kGateControl); };
  gSubtask = "something before";
  w().menu("mnuDReadRAM")->trigger();
  ASSERT_EQ(watcher->asked().size(), 1u);
  EXPECT_EQ(watcher->asked()[0].style, prompts::Information);
  QStringList lines = watcher->asked()[0].text.split('\n');
  ASSERT_EQ(lines.size(), 26) << "header, 24 lines, the empty rest after the last LF";
  EXPECT_EQ(lines[0], "Address\tAttNo\tHex");
  EXPECT_EQ(lines[1], " 1\t 0\t0");
  EXPECT_EQ(lines[2], " 2\t 16\t10");
  EXPECT_EQ(lines[13], " 13\t 255\tFF");
  EXPECT_EQ(lines[24], " 24\t 0\t0");
  EXPECT_EQ(lines[25], "");
  EXPECT_EQ(gateWhileUp & kSramDrive, 0) << "bit 0x4 low while the box is up";
  EXPECT_EQ(board().boardRegister(sim::SimSignalProcessor::kGateControl) & kSramDrive, kSramDrive);
  EXPECT_EQ(w().SPErrorCode, 1);
  EXPECT_EQ(gSubtask, "");

  // After the attenuator exercise: its words, all ones reading -1.
  AttnSPTest();
  watcher->clear();
  w().mnuDReadRAM_Click();
  lines = watcher->asked()[0].text.split('\n');
  EXPECT_EQ(lines[1], " 1\t-1\tFFFF");
  EXPECT_EQ(lines[3], " 3\t 128\t80");
  EXPECT_EQ(lines[17], " 17\t 1\t1");
  EXPECT_EQ(lines[19], " 19\t 0\t0") << "the table's zeros beyond the test words";

  // A top bit stuck high: every word negative, four hex digits.
  board().faults.sramStuckHigh = 0x8000;
  watcher->clear();
  w().mnuDReadRAM_Click();
  lines = watcher->asked()[0].text.split('\n');
  EXPECT_EQ(lines[2], " 2\t-32768\t8000");
  EXPECT_EQ(lines[1], " 1\t-1\tFFFF");
  EXPECT_EQ(lines[3], " 3\t-32640\t8080");

  // A board that is not there reads all ones: still 24 lines.
  board().present = false;
  watcher->clear();
  w().mnuDReadRAM_Click();
  lines = watcher->asked()[0].text.split('\n');
  ASSERT_EQ(lines.size(), 26);
  for (int i = 1; i <= 24; ++i) EXPECT_TRUE(lines[i].startsWith(QStringLiteral(" %1\t").arg(i))) << i;
  EXPECT_EQ(w().SPErrorCode, 1);
}

TEST_F(SpDiagnosticsTest, RunRfTestOnlyTicksItself) {
  EXPECT_FALSE(w().ticked("mnuTDRunRFTest"));
  const auto writes = board().writesSeen();
  for (int i = 0; i < 2; ++i) {
    w().menu("mnuTDRunRFTest")->trigger();
    EXPECT_TRUE(w().ticked("mnuTDRunRFTest")) << i;
  }
  EXPECT_EQ(board().writesSeen(), writes);
}

// The Test menu is hidden without the Service right, but its shortcuts still fire: a
// command then does nothing, and a check item keeps its mark.
TEST_F(SpDiagnosticsTest, TestCommandsNeedTheServiceRight) {
  gUserPriviledges &= ~UserRight::Service;
  for (const char* item : {"mnuDReadRAM", "mnuTDShowAttenControl", "mnuTPolarDisplay", "mnuTDRunRFTest",
                           "mnuTDRepeatCollectNoPulses", "mnuTMB", "mnuTRefChanQuick"}) {
    w().menu(item)->trigger();
    EXPECT_FALSE(w().menu(item)->isChecked()) << item;
  }
  EXPECT_TRUE(watcher->asked().empty());
  EXPECT_FALSE(QFile::exists(programFolder() + "SpTest.csv"));
  EXPECT_EQ(board().sramWrites().size(), 127u) << "only the schedule's load";

  gUserPriviledges |= UserRight::Service;
  w().menu("mnuTMB")->trigger();
  EXPECT_TRUE(w().ticked("mnuTMB"));
  w().menu("mnuTDRunRFTest")->trigger();
  EXPECT_TRUE(w().ticked("mnuTDRunRFTest"));
}

// The operator closes the window while a test's box is up: the test's board steps still
// run (the memory is given back to the board), and nothing touches the window.
TEST_F(SpDiagnosticsTest, ATestWhoseWindowIsClosedMeanwhileLeavesItAlone) {
  QPointer<frmSignalProcessor> window(&w());
  watcher->whileTitled = "Read 24 elements SP RAM";
  watcher->act = [&] {
    window->SPErrorCode = 77;
    ui::Forms::unload<frmSignalProcessor>();
  };
  window->menu("mnuDReadRAM")->trigger();
  ASSERT_EQ(watcher->asked().size(), 1u);
  EXPECT_EQ(board().boardRegister(sim::SimSignalProcessor::kGateControl) & kSramDrive, kSramDrive);
  if (window) EXPECT_EQ(window->SPErrorCode, 77) << "an unloaded window keeps what it had";
  EXPECT_EQ(ui::Forms::loaded<frmSignalProcessor>(), nullptr);
}

}  // namespace
