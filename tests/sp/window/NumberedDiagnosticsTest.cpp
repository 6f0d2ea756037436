// The 29 numbered diagnostics on the simulated instrument: the frame around every entry,
// the looped entries' passes and texts, and the entries with sequences of their own, as the
// board saw them.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/SpLoader.h"
#include "sim/SimFirmware.h"
#include "sp/Attenuators.h"
#include "sp/SpRegisters.h"
#include "sp/BringUpTestSupport.h"
#include "sp/RefQuickCheck.h"
#include "sp/diagnostics/Diagnostics.h"
#include "sp/frmSignalProcessor.h"
#include "support/LayoutCheck.h"
#include "support/SimulatedInstrument.h"

namespace {

QString Item(int i) { return QStringLiteral("mnuTDiagnostic(%1)").arg(i); }

class NumberedDiagnosticsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gUserPriviledges |= UserRight::Service;
    ui::Forms::get<bringup::StandInMain>();
    instrument.install();
    VoltsPerCount = float(kPciVoltsPerCount);  // as the card's bring-up sets it
    loader = std::make_shared<sim::SimFpgaLoader>(instrument.sp);
    sploader::Install(loader);
    SetMainStatusObserver([this](const QString& text) { mainTexts << text; });
    // Every text the status picture shows, on its way to the picture.
    InstallSpStatusView(&status);
    watch = clk::AddPollHook([this] {
      if (onTurn) onTurn();
    });
  }
  void TearDown() override {
    clk::RemovePollHook(watch);
    SetMainStatusObserver(nullptr);
    ui::Forms::unloadAll();
    sploader::Install(nullptr);
    instrument.remove();
    AppTest::TearDown();
  }
  static frmSignalProcessor& w() { return ui::Forms::get<frmSignalProcessor>(); }
  sim::SimSignalProcessor& board() { return *instrument.sp; }
  // The entry's click, as a press from code gives it: the card's bring-up hides the older
  // board's entries from the menu.
  void choose(int entry) {
    mainTexts.clear();
    seen.clear();
    mnuTDiagnostic_Click(w(), int16_t(entry));
  }
  // The operator unticks "do * tests below continuously" once `passes` pass lines of
  // `label` have shown.
  void untickAfter(int passes, const QString& label) {
    w().setTicked("mnuTContinuous", true);
    onTurn = [this, passes, label] {
      if (passLines(label).size() >= passes) ui::Forms::get<frmSignalProcessor>().setTicked("mnuTContinuous", false);
    };
  }
  QStringList passLines(const QString& label) const {
    QStringList lines;
    for (const QString& s : seen)
      if (s.startsWith(label)) lines << s;
    return lines;
  }
  // The older board in place of the card, as its bring-up leaves the driver.
  void useOlderBoard() {
    SPBaseAddress = 0x240;
    board().bus = sim::SimSignalProcessor::Bus::Isa;
    board().powerOn();
    SelectSpBus(true);
  }
  QStringList procLog() const {
    QStringList texts;
    for (const QString& line : QString::fromLatin1(readProgramFile("ProcLog.txt")).split("\r\n", Qt::SkipEmptyParts))
      texts << line.section('\t', 1);
    return texts;
  }

  SimulatedInstrument instrument;
  std::shared_ptr<sim::SimFpgaLoader> loader;
  QStringList mainTexts;
  QStringList seen;
  class SeenStatus final : public SpStatusView {
   public:
    explicit SeenStatus(QStringList& seen) : seen_(seen) {}
    void showStatusLine(const QString& text) override {
      if (!text.isEmpty()) seen_ << text;
      if (frmSignalProcessor* f = ui::Forms::loaded<frmSignalProcessor>())
        if (auto* picture = f->findChild<QLabel*>("picStatusBar.Text")) picture->setText(text);
    }
    void showMainStatus(const QString& text) override { SetMainStatusText(text); }

   private:
    QStringList& seen_;
  } status{seen};
  std::function<void()> onTurn;
  int watch = -1;
};

const QStringList kFrame = {"Doing SP Diagnostic Test", "Finished SP Diagnostic Test"};

TEST_F(NumberedDiagnosticsTest, EveryEntryIsDisabledWhileOneRunsAndEnabledAfter) {
  EXPECT_FALSE(w().menu(Item(13))->isVisible());
  EXPECT_EQ(w().menu(Item(13))->text(), "13 Set Sensor Attenuator");
  // Every shown entry can be chosen (the card's bring-up shows the card's own).
  const auto shownEnabled = [&] {
    for (int i = 1; i <= 29; ++i)
      if (w().menu(Item(i))->isEnabled() != (i != 13 && w().menu(Item(i))->isVisible())) return false;
    return true;
  };
  EXPECT_TRUE(shownEnabled());
  EXPECT_TRUE(w().menu(Item(29))->isVisible());
  EXPECT_TRUE(w().menu(Item(8))->isVisible());

  // A built-in test that fails: the frame's end still runs.
  board().faults.selfTestReplies = {98};
  std::vector<int> enabledDuringPass;
  onTurn = [&] {
    int enabled = 0;
    for (int i = 1; i <= 29; ++i) enabled += w().menu(Item(i))->isEnabled();
    enabledDuringPass.push_back(enabled);
  };
  mainTexts.clear();
  w().menu(Item(6))->trigger();  // the menu's way in
  EXPECT_EQ(mainTexts, kFrame);
  EXPECT_EQ(SpStatusLine, "   SRAM Walking 1 Test now complete!");
  enabledDuringPass.clear();
  choose(4);
  ASSERT_FALSE(enabledDuringPass.empty());
  for (int e : enabledDuringPass) EXPECT_EQ(e, 0);
  EXPECT_TRUE(shownEnabled());
  EXPECT_EQ(mainTexts, kFrame);
  EXPECT_EQ(SpStatusLine, "   DSP built-in-test now complete!");
  ASSERT_EQ(passLines(" SP DSP_BIT").size(), 1u);
  EXPECT_EQ(passLines(" SP DSP_BIT")[0], " SP DSP_BIT tested  1 times ;  LastError  =  1");
  onTurn = nullptr;

  // 19, 25 and 26 run nothing between the frame's texts.
  for (int entry : {19, 25, 26}) {
    const int64_t writes = board().writesSeen();
    SpStatusLine = "before";
    choose(entry);
    EXPECT_EQ(mainTexts, kFrame) << entry;
    EXPECT_EQ(board().writesSeen(), writes) << entry;
    EXPECT_EQ(SpStatusLine, "before") << entry;
  }
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text, "DSP Built-In-Test Failed") << "the operation's own box";
}

// Each entry chosen from the menu puts the panel's set-up back on the panel and the board,
// so the reference channel's quick check after it passes as it did before it.
TEST_F(NumberedDiagnosticsTest, TheRefQuickCheckAfterEachEntryPassesAsBeforeIt) {
  refcheck::PointSetUp();
  w().configureForm();
  w().setPanelText(3, "13");  // the reference channel within the converter
  w().setPanelText(4, "400");
  const auto refFailures = [&] { return refcheck::Failures(w(), *op); };
  ASSERT_EQ(refFailures(), "") << "a fresh panel";
  writeProgramFile("sp_pci_test", "#!/bin/sh\n");  // the card's test program, which entry 2 starts
  int chosen = 0;
  for (int entry = 1; entry <= 29; ++entry) {
    if (!w().menu(Item(entry))->isVisible() || !w().menu(Item(entry))->isEnabled()) continue;
    SCOPED_TRACE(w().menu(Item(entry))->text().toStdString());
    ++chosen;
    op->clear();
    w().menu(Item(entry))->trigger();
    EXPECT_EQ(refFailures(), "");
  }
  EXPECT_GE(chosen, 10);  // the card's own entries
}

TEST_F(NumberedDiagnosticsTest, LoopedEntriesShowTheirLinesPassByPass) {
  struct Case {
    int entry;
    QString start, log, label, end;
  };
  const Case cases[] = {
      {1, " Starting test - FPGA Load", "test SP FPGA test", " SP FPGA load tested ", "   FPGA Load Test now complete!"},
      {4, " Starting test - DSP built-in-test", "test SP DSP built-in-test", " SP DSP_BIT tested ",
       "   DSP built-in-test now complete!"},
      {5, " Starting test - SRAM Atten load", "test SP Atten SRAM load", " SRAM Atten Load ",
       "   SRAM Atten load Test now complete!"},
      {6, " Starting test - SRAM Walking 1", "test SP Walking 1", " SRAM Walking 1 tested ",
       "   SRAM Walking 1 Test now complete!"},
      {7, " Starting test - SP SRAM Walking 0", "test SP Walking 0", " SRAM Walking 0 tested ",
       "   SP SRAM Walking 0 Test now complete!"},
      {8, " Starting test - SP Average", "test SP Average", " Average  ", "   SP Average Test now complete!"},
  };
  writeProgramFile("zr8kfpga.asc", bringup::LittleEndian(bringup::WordsWithSum(kFpgaReleases[0].words,
                                                                                kFpgaReleases[0].sum)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Unticked: one pass.
    w().setTicked("mnuTContinuous", false);
    const qsizetype logged = procLog().size();
    choose(c.entry);
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen[seen.size() - 3], c.start);
    EXPECT_EQ(passLines(c.label).size(), 1);
    EXPECT_EQ(seen.last(), c.end);
    EXPECT_EQ(SpStatusLine, c.end);
    EXPECT_EQ(procLog().mid(0, procLog().size() - logged), QStringList({c.log}));
    // Ticked: the passes go on until the operator unticks the switch.
    untickAfter(3, c.label);
    choose(c.entry);
    const QStringList lines = passLines(c.label);
    ASSERT_EQ(lines.size(), 3);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(lines[n - 1].startsWith(c.label + QStringLiteral(" %1 times ;  LastError  = ").arg(n)));
    EXPECT_EQ(SpStatusLine, c.end);
    EXPECT_EQ(procLog().mid(0, 3), QStringList({c.log, c.log, c.log})) << "newest first";
    onTurn = nullptr;
  }
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(NumberedDiagnosticsTest, EachPassShowsThatPassesCode) {
  // The built-in test fails on the second pass only.
  w().show();
  untickAfter(3, " SP DSP_BIT");
  const auto untick = onTurn;
  bool shot = false;
  onTurn = [&] {
    untick();
    const qsizetype shown = passLines(" SP DSP_BIT").size();
    board().faults.selfTestReplies = {shown == 1 ? 98 : 97};
    if (shown == 2 && !shot) {
      shot = true;
      layoutcheck::shoot(w(), "frmSignalProcessor_duringLoopedEntry");
    }
  };
  choose(4);
  layoutcheck::shoot(w(), "frmSignalProcessor_afterLoopedEntry");
  EXPECT_EQ(passLines(" SP DSP_BIT"), QStringList({" SP DSP_BIT tested  1 times ;  LastError  =  0",
                                                    " SP DSP_BIT tested  2 times ;  LastError  =  1",
                                                    " SP DSP_BIT tested  3 times ;  LastError  =  0"}));
  op->clear();
}

TEST_F(NumberedDiagnosticsTest, AverageEntryCollectsThePanelsHundreds) {
  struct Case {
    QString pulses;
    int hundreds;
  };
  for (const Case& c : {Case{"800", 8}, Case{"250", 2}, Case{"350", 4}, Case{"1,600", 16}}) {
    w().setPanelText(4, c.pulses);
    choose(8);
    ASSERT_FALSE(board().averagesTaken().empty());
    EXPECT_EQ(board().averagesTaken().back(), c.hundreds) << c.pulses.toStdString();
    EXPECT_EQ(passLines(" Average  "), QStringList({" Average   1 times ;  LastError  =  0"}));
  }
  // 50 pulses are no hundred: the board is asked for none, and says it did not complete.
  w().setPanelText(4, "50");
  const size_t before = board().averagesTaken().size();
  choose(8);
  EXPECT_EQ(board().averagesTaken().size(), before + 1);
  EXPECT_EQ(board().averagesTaken().back(), 0);
  // A count that is no number is reported; the count stays 0.
  expectReports(1);
  w().setPanelText(4, "many");
  choose(8);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, ".mnuTDiagnostic_Click");
  EXPECT_EQ(board().averagesTaken().back(), 0);
  EXPECT_EQ(mainTexts, kFrame);
  op->clear();
}

TEST_F(NumberedDiagnosticsTest, InitializeStartsTheCardsTestProgramOnce) {
  // Missing: reported with where to set it.
  expectReports(1);
  w().setTicked("mnuTContinuous", true);
  choose(2);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].procedureText, ".mnuTDiagnostic_Click");
  const QString program = programFolder() + "sp_pci_test";
  EXPECT_EQ(reports()[0].description, "The signal processor's PCI test program " + program +
                                          " was not found. Set 'SP PCI Test Program' to its path.");
  EXPECT_TRUE(board().loadStrobes().empty());
  EXPECT_EQ(mainTexts, kFrame);

  // There: started once, not waited for, nothing printed, although the switch is ticked.
  writeProgramFile("sp_pci_test", "#!/bin/sh\n");
  SpStatusLine = "before";
  const qint64 start = clk::ElapsedMs();
  choose(2);
  ASSERT_EQ(board().loadStrobes().size(), 1u);
  EXPECT_EQ(board().loadStrobes()[0].program, "sp_pci_test");
  EXPECT_TRUE(board().loadStrobes()[0].arguments.isEmpty());
  EXPECT_LT(clk::ElapsedMs() - start, 100);
  EXPECT_EQ(SpStatusLine, "before");

  // A path of the operator's own.
  writeProgramFile("pcitest", "#!/bin/sh\n");
  SaveConfig(kSpPciTestProgramKey, programFolder() + "pcitest");
  choose(2);
  ASSERT_EQ(board().loadStrobes().size(), 2u);
  EXPECT_EQ(board().loadStrobes()[1].program, "pcitest");
}

TEST_F(NumberedDiagnosticsTest, InitializeLoopsOnTheOlderBoard) {
  useOlderBoard();
  untickAfter(2, " SP FPGA initialized ");
  choose(2);
  const QStringList lines = passLines(" SP FPGA initialized ");
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].startsWith(" SP FPGA initialized  2 times ;  LastError  = "));
  EXPECT_EQ(SpStatusLine, "  SP FPGA initialize Test now complete!");
  EXPECT_TRUE(board().loadStrobes().empty()) << "no test program on the older board";
  op->clear();
}

TEST_F(NumberedDiagnosticsTest, LoadDspAndRecoverWalkTheBoardInOrder) {
  useOlderBoard();
  writeProgramFile("target.bit", bringup::LittleEndian(bringup::WordsWithSum(kDspImageWords, kDspImageSum)));
  writeProgramFile("zr8kfpga.asc", bringup::LittleEndian(bringup::WordsWithSum(kFpgaReleases[0].words,
                                                                                kFpgaReleases[0].sum)));
  SPBaseAddress = 0x240;
  // Started and on the bus, its host interrupt on: every step of the entry shows.
  const auto running = [] {
    DSP_On_Bus();
    Hinten_On();
  };
  running();
  board().clearBoardLog();
  choose(3);
  EXPECT_EQ(board().boardLog(), QStringList({"DSP reset on", "Xilinx IO reset", "DSP off bus", "DSP program load",
                                             "DSP on bus", "DSP reset off", "host interrupt off"}));
  EXPECT_EQ(passLines(" SP DSP firmware Loaded "), QStringList({" SP DSP firmware Loaded  1 times ;  LastError  =  0"}));
  EXPECT_EQ(SpStatusLine, "   SP DSP load firmware Test now complete!");

  running();
  board().clearBoardLog();
  choose(27);
  EXPECT_EQ(board().boardLog(), QStringList({"FPGA load", "DSP reset on", "Xilinx IO reset", "DSP off bus",
                                             "DSP program load", "DSP on bus", "DSP reset off", "host interrupt off"}));
  EXPECT_EQ(procLog().first(), "Test SP Recover");
  EXPECT_EQ(SpStatusLine, "   Recovery now complete!");
  EXPECT_EQ(mainTexts.first(), kFrame.first());
  EXPECT_EQ(mainTexts.last(), kFrame.last());

  // A bus state that never comes: the bounded waits give their code, which is shown.
  board().diagnosticFaults.busStateStuck = true;
  choose(3);
  EXPECT_EQ(SpStatusLine, "   SP DSP load firmware Test now complete!\n DSP bus ;  LastError  =  8");
  choose(27);
  EXPECT_EQ(SpStatusLine, "   Recovery now complete!\n DSP bus ;  LastError  =  8");
  choose(17);
  EXPECT_EQ(SpStatusLine, " DSP Off Bus ;  LastError  =  8");
  choose(18);
  EXPECT_EQ(SpStatusLine, " DSP On Bus ;  LastError  =  8");
  board().diagnosticFaults.busStateStuck = false;
  choose(18);
  EXPECT_EQ(SpStatusLine, " DSP On Bus ;  LastError  =  0");
  op->clear();
}

TEST_F(NumberedDiagnosticsTest, SingleCallsOnTheOlderBoard) {
  useOlderBoard();
  struct Case {
    int entry;
    QStringList log;
  };
  const Case cases[] = {
      // Each against the state the one before left.
      {14, {"Xilinx IO reset"}}, {16, {"host interrupt on"}}, {15, {"host interrupt off"}},
      {18, {"DSP on bus"}},      {17, {"DSP off bus"}},       {22, {"DSP reset on"}},
      {21, {"DSP reset off"}},
  };
  for (const Case& c : cases) {
    board().clearBoardLog();
    choose(c.entry);
    EXPECT_EQ(board().boardLog(), c.log) << c.entry;
    EXPECT_EQ(mainTexts, kFrame) << c.entry;
  }
  EXPECT_TRUE(op->asked().empty());
}

TEST_F(NumberedDiagnosticsTest, FlashLedsTenTimesOnTheCardOnly) {
  const size_t before = board().ledWrites().size();
  const qint64 start = clk::ElapsedMs();
  int turns = 0;
  onTurn = [&] { ++turns; };
  choose(29);
  onTurn = nullptr;
  const std::vector<sim::SimSignalProcessor::LedWrite> writes(board().ledWrites().begin() + long(before),
                                                               board().ledWrites().end());
  ASSERT_EQ(writes.size(), 20u);
  for (size_t i = 0; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].value, i % 2 == 0 ? 0x3Cu : 0u) << i;
    if (i > 0) EXPECT_EQ(writes[i].atMs - writes[i - 1].atMs, 200) << i;
  }
  EXPECT_GE(clk::ElapsedMs() - start, 4000);
  EXPECT_EQ(turns, 0) << "the whole flash blocks";
  EXPECT_EQ(w().SPErrorCode, 0);

  useOlderBoard();
  const int64_t writesSeen = board().writesSeen();
  choose(29);
  EXPECT_EQ(board().writesSeen(), writesSeen);
  EXPECT_EQ(SpStatusLine, "   LED flash needs the PCI card");
  EXPECT_EQ(mainTexts, kFrame);
}

TEST_F(NumberedDiagnosticsTest, RecoverTwoBringsUpAFreshHiddenWindow) {
  gSignalProcessorRevision = "PCI-1.0";
  QPointer<frmSignalProcessor> old(&w());
  old->show();
  ui::Forms::get<bringup::StandInMain>().menu("mnuVSignalProcessor")->setChecked(true);
  // The fresh load brings the board up.
  const size_t sramBefore = board().sramWrites().size();
  choose(28);
  EXPECT_EQ(mainTexts, QStringList({"Doing SP Diagnostic Test"})) << "the rest after the handler";
  EXPECT_EQ(ui::Forms::loaded<frmSignalProcessor>(), old.data());
  clk::DoEvents();
  frmSignalProcessor* fresh = ui::Forms::loaded<frmSignalProcessor>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old.data());
  EXPECT_FALSE(fresh->isVisible());
  EXPECT_FALSE(ui::Forms::get<bringup::StandInMain>().menu("mnuVSignalProcessor")->isChecked());
  EXPECT_GT(board().sramWrites().size(), sramBefore) << "the bring-up's attenuator exercise and table";
  EXPECT_EQ(mainTexts.last(), "Finished SP Diagnostic Test");
  for (int i = 1; i <= 29; ++i)
    EXPECT_EQ(fresh->menu(Item(i))->isEnabled(), i != 13 && fresh->menu(Item(i))->isVisible()) << i;
  op->clear();
}

TEST_F(NumberedDiagnosticsTest, AttenuatorTestMarksTheTableForTheNextCollection) {
  choose(11);
  // The exercise's words stand in the board's rows: ReadRAM lists them.
  EXPECT_TRUE(AttenTableOverwritten());
  w().mnuDReadRAM_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].text.split('\n')[1], " 1\t-1\tFFFF");
  op->clear();
  // The next collection measures with the table's words again.
  const auto& schedule = AttenSchedule(1);
  const size_t averages = board().averagesTaken().size();
  w().CmdCollectNoPulses_Click();
  ASSERT_GT(board().averagesTaken().size(), averages);
  for (int n = 1; n <= 13; ++n) EXPECT_EQ(board().sramWord(n), schedule[size_t(n - 1)]) << n;
  for (int n = 14; n <= 18; ++n) EXPECT_EQ(board().sramWord(n), 0) << n;
  EXPECT_FALSE(AttenTableOverwritten());
}

// The operator closes the window during a turn of the synthesizer test or of a looped
// entry: the entry ends at its next step and touches nothing of the window.
TEST_F(NumberedDiagnosticsTest, AnEntryWhoseWindowIsUnloadedEnds) {
  for (int entry : {10, 6}) {
    SCOPED_TRACE(entry);
    w().setTicked("mnuTContinuous", true);
    int turns = 0;
    onTurn = [&] {
      if (++turns == 5) ui::Forms::unload<frmSignalProcessor>();
    };
    choose(entry);
    onTurn = nullptr;
    EXPECT_EQ(ui::Forms::loaded<frmSignalProcessor>(), nullptr);
    EXPECT_EQ(mainTexts, QStringList({"Doing SP Diagnostic Test", "Finished SP Diagnostic Test"}));
    clk::DoEvents();
    // A fresh window for the next round, as the main window would load it.
    gOptionsStartup |= OptionBits::Startup::DemoMode;
    w();
    gOptionsStartup &= ~OptionBits::Startup::DemoMode;
  }
}

}  // namespace
