#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "core/ComponentStatus.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "core/SettingsKeys.h"
#include "main/frmInstrumentStatus.h"
#include "platform/Events.h"
#include "platform/Prompts.h"
#include "sp/ApplyPoint.h"
#include "sp/BringUpTestSupport.h"
#include "sp/SpBringUp.h"
#include "sp/frmSignalProcessor.h"

using namespace bringup;

namespace {

const QStringList kSelfTestLog = {"SP DSP firmware loaded OK", "SP DSP Built-in-test OK",
                                  "SP DSP Walking-ones test OK", "SP DSP Walking-zeros test OK",
                                  "SP averaged 500 pulses OK"};
const QString kProbeBox = "Registry was wrong, we do not have working PCI, perhaps we have ISA card?";
const QString kLoaderFailed240 = " SP FPGA firmware load at base address 240 failed!";

int16_t& SpEntry() { return gComponentStatus[size_t(ComponentIndex::SignalProcessor)]; }

// `part` appears in `all` in this order, other texts between.
bool InOrder(const QStringList& all, const QStringList& part) {
  qsizetype at = 0;
  for (const QString& p : part) {
    at = all.indexOf(p, at);
    if (at < 0) return false;
    ++at;
  }
  return true;
}

QStringList Repeated(const QStringList& lines, int times) {
  QStringList out;
  for (int i = 0; i < times; ++i) out << lines;
  return out;
}

}  // namespace

class BringUpWindowTest : public BringUpTest {
 protected:
  void SetUp() override {
    BringUpTest::SetUp();
    ui::Forms::get<StandInMain>();
    // As the settings store holds them by default.
    SpEntry() = ComponentStatusCode::Installed;
    gComponentStatus[size_t(ComponentIndex::AqConductivity)] = ComponentStatusCode::NotInstalled;
    gComponentStatus[size_t(ComponentIndex::NonAqConductivity)] = ComponentStatusCode::NotInstalled;
  }

  static frmSignalProcessor& load() { return ui::Forms::get<frmSignalProcessor>(); }
  static bool diagnosticShown(frmSignalProcessor& w, int item) {
    return w.menu(QStringLiteral("mnuTDiagnostic(%1)").arg(item))->isVisible();
  }
  static void expectPciDiagnostics(frmSignalProcessor& w, bool pci) {
    for (int i = 1; i <= 29; ++i) {
      const bool hiddenOnPci = i == 1 || i == 3 || i == 4 || (i >= 14 && i <= 28);
      if (i == 13) continue;  // hidden by design on both
      EXPECT_EQ(diagnosticShown(w, i), pci ? !hiddenOnPci : i != 29) << i;
    }
  }
  static QString storedSpStatus() { return GetConfig("Signal Processor", "?"); }
};

TEST_F(BringUpWindowTest, ThePciCardIsBroughtUpAndExercised) {
  useBoard(Bus::Pci);
  // What the bring-up is doing 8 s and 17 s in: waiting for the card.
  QStringList during;
  clk::Timer look;
  look.setInterval(8000);
  QObject::connect(&look, &clk::Timer::timeout, [&] {
    during << gSubtask;
    look.setInterval(9000);
    if (during.size() == 2) look.setEnabled(false);
  });
  look.setEnabled(true);
  StartSignalProcessor();
  EXPECT_EQ(during, QStringList({"Pci_SP_Init.exe ", "Pci_SP_Init.exe "}));
  ASSERT_NE(ui::Forms::loaded<frmSignalProcessor>(), nullptr);
  frmSignalProcessor& w = *ui::Forms::loaded<frmSignalProcessor>();

  std::vector<uint32_t> leds;
  for (const auto& write : board->ledWrites()) leds.push_back(write.value);
  EXPECT_EQ(leds, (std::vector<uint32_t>{32, 16, 8, 4, 0, 36}));
  for (size_t i = 1; i < board->ledWrites().size(); ++i)
    EXPECT_EQ(board->ledWrites()[i].atMs - board->ledWrites()[i - 1].atMs, 500) << i;
  // The LED sequence's last pause and the card's 15 s come before anything else.
  EXPECT_GE(clk::ElapsedMs() - board->ledWrites().back().atMs, 500 + 15000);

  EXPECT_EQ(SpEntry(), ComponentStatusCode::Functioning);
  EXPECT_EQ(IsaBoard, 0);
  EXPECT_EQ(VoltsPerCount, float(kPciVoltsPerCount));
  // Of the window's own lines only the synthesizer's.
  EXPECT_EQ(startLog(), QStringList({"Starting test of Signal Processor", "SP Synthesizer tested OK"}));
  EXPECT_TRUE(ui::Forms::get<StandInMain>().menu("mnuVSignalProcessor")->isEnabled());
  EXPECT_TRUE(InOrder(statusTexts, {" Looking for an installed Signal Processor (SP) card", " Pci SP is installed", " SP Digital Attenuators tested one by one ",
                                    " SP Digital Attenuators tested OK ", "SP Digital Frequency Synthesizer tested OK"}))
      << statusTexts.join(" | ").toStdString();
  EXPECT_TRUE(op->asked().empty());
  EXPECT_EQ(ui::Forms::loaded<frmInstrumentStatus>(), nullptr);  // the PCI path presses no Update
  expectPciDiagnostics(w, true);

  // The panel applied whole by the second "Set hardware", the gates on.
  for (int k : {0, 1, 3, 5, 6, 7, 8, 9}) EXPECT_EQ(w.panelTag(k), w.panelText(k)) << k;
  EXPECT_EQ(w.panelText(9), "88");
  EXPECT_DOUBLE_EQ(board->lo1Mhz(), 150.5);
  EXPECT_DOUBLE_EQ(board->lo2Mhz(), 140.0);
  EXPECT_EQ(board->cgDelay100ns(), 88);
  for (const char* box : {"ChkTransmit", "ChkRandom", "chkRGEnable"}) EXPECT_TRUE(w.check(box)->isChecked()) << box;
  const uint16_t gates = GateControlBit::Transmit | GateControlBit::Random | GateControlBit::ReceiveGate;
  EXPECT_EQ(board->boardRegister(sim::SimSignalProcessor::kGateControl) & gates, gates);
  EXPECT_EQ(w.ctl<QComboBox>("cmbAttSchedule")->currentText(), "1");
  EXPECT_EQ(ScopeSettings.Resolution, 3);
  EXPECT_EQ(ScopeSettings.Delay, 50);
  EXPECT_EQ(ScopeSettings.DisplayTime, 100);
  EXPECT_TRUE(w.ctl<QRadioButton>("optAutoGateAlign", 2)->isChecked());
  EXPECT_FALSE(w.ticked("mnuTMB"));
  EXPECT_EQ(w.ComponentNo, ComponentIndex::SignalProcessor);
}

// A card that refuses the probe write: one box, no LED sequence, the older board's path
// with the refusal's status as the bus flag; no older board answers either.
TEST_F(BringUpWindowTest, APciCardThatRefusesTheProbeSendsTheBringUpToTheOlderBoard) {
  useBoard(Bus::Pci).bringUpFaults.probeStatus = 5;
  writeFirmware();
  frmSignalProcessor& w = load();
  EXPECT_EQ(boxes(), QStringList({kProbeBox}));
  EXPECT_TRUE(board->ledWrites().empty());
  EXPECT_EQ(IsaBoard, 5);
  EXPECT_EQ(VoltsPerCount, float(kIsaVoltsPerCount));
  EXPECT_EQ(SpEntry(), ComponentStatusCode::NotFunctioning);
  EXPECT_EQ(startLog(), QStringList({"Loading SP FPGA", "Starting SP Initialization", "SP not responding"}));
  EXPECT_EQ(errorLog(), QStringList({"SP does not  0 in zr8kinit", "SP not responding in zr8kinit"}));
  EXPECT_EQ(lastStatus(), " SP not installed or not working");
  EXPECT_EQ(storedSpStatus(), "-1");
  expectPciDiagnostics(w, false);
  EXPECT_TRUE(w.panelTag(0).isEmpty());  // no exercises
}

TEST_F(BringUpWindowTest, AnyOtherRevisionTakesTheOlderBoardAtOnce) {
  for (const char* revision : {"pci-1.0", "ISA"}) {
    SCOPED_TRACE(revision);
    ui::Forms::unload<frmSignalProcessor>();
    ui::Forms::unloadAll();
    ui::Forms::get<StandInMain>();
    QFile::remove(programFolder() + "zqStart.log");
    op->clear();
    SpEntry() = ComponentStatusCode::Installed;
    gSignalProcessorRevision = revision;
    useBoard(Bus::Isa, 0x240);
    writeFirmware();
    frmSignalProcessor& w = load();
    EXPECT_TRUE(op->asked().empty());
    EXPECT_EQ(IsaBoard, -1);
    EXPECT_TRUE(board->fpgaConfigured());
    EXPECT_EQ(SpEntry(), ComponentStatusCode::Functioning);
    EXPECT_EQ(startLog(), QStringList({"Loading SP FPGA", "Starting SP Initialization"})
                              << kSelfTestLog << "SP working OK"
                              << "SP Synthesizer tested OK");
    EXPECT_TRUE(statusTexts.contains(" ISA SP tests OK"));
    EXPECT_EQ(storedSpStatus(), " 2");
    expectPciDiagnostics(w, false);
  }
}

TEST_F(BringUpWindowTest, DemoModeTouchesNoHardware) {
  useBoard(Bus::Pci);
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  frmSignalProcessor& w = load();
  EXPECT_EQ(board->writesSeen(), 0);
  EXPECT_EQ(statusTexts, QStringList({" SP not being initialized"}));
  EXPECT_EQ(SpEntry(), ComponentStatusCode::Installed);
  EXPECT_EQ(IsaBoard, 0);
  EXPECT_EQ(VoltsPerCount, 0.0f);
  EXPECT_TRUE(startLog().isEmpty());
  EXPECT_EQ(w.panelText(0), "150.5");
  EXPECT_TRUE(w.panelTag(0).isEmpty());
  EXPECT_EQ(ScopeSettings.Delay, 50);
  expectPciDiagnostics(w, true);
}

TEST_F(BringUpWindowTest, ALoaderThatNeverStartsIsTriedFourTimes) {
  useBoard(Bus::Isa, 0x240);
  gSignalProcessorRevision = "ISA";
  writeFirmware();
  loader->refusals = -1;
  board->present = false;  // nothing after the probe replaces the window's status line
  frmSignalProcessor& w = load();
  expectReports(4);
  EXPECT_EQ(boxes().mid(0, 5), Repeated({kLoaderFailed240}, 4) << "Bad xilinx load");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(op->asked()[size_t(i)].style, prompts::Information);
  EXPECT_EQ(startLog().mid(0, 9), Repeated({"Loading SP FPGA", kLoaderFailed240}, 4) << "Starting SP Initialization");
  EXPECT_EQ(errorLog().mid(0, 4), Repeated({kLoaderFailed240}, 4));
  EXPECT_EQ(w.findChild<QLabel*>("picStatusBar.Text")->text(), kLoaderFailed240);
  // The self-test runs all the same.
  EXPECT_EQ(startLog().last(), "SP not responding");
  EXPECT_EQ(SpEntry(), ComponentStatusCode::NotFunctioning);
}

TEST_F(BringUpWindowTest, AnUnknownBaseIsLoggedWithoutABoxPerAttempt) {
  useBoard(Bus::Isa, 0x240);
  gSignalProcessorRevision = "ISA";
  SPBaseAddress = 0x300;
  writeFirmware();
  load();
  const QString s = "Error #  8  during FPGA load";
  EXPECT_EQ(boxes(), QStringList({"Bad xilinx load"}));
  EXPECT_EQ(startLog().mid(0, 8), Repeated({"Loading SP FPGA", s}, 4));
  EXPECT_EQ(errorLog(), Repeated({s}, 4));
  // The self-test finds the board at the other base and stores it.
  EXPECT_EQ(GetConfig("SP Base Address", "?"), "240");
  EXPECT_EQ(SpEntry(), ComponentStatusCode::Functioning);
}

TEST_F(BringUpWindowTest, ALoadThatSucceedsAtTheThirdAttemptEndsTheAttempts) {
  useBoard(Bus::Isa, 0x240);
  gSignalProcessorRevision = "ISA";
  writeFirmware();
  loader->refusals = 2;
  load();
  expectReports(2);
  EXPECT_EQ(boxes(), Repeated({kLoaderFailed240}, 2));
  EXPECT_EQ(startLog().count("Loading SP FPGA"), 3);
  EXPECT_EQ(board->loadStrobes().size(), 1u);
}

TEST_F(BringUpWindowTest, AFailedSelfTestLeavesTheBoardInstalledAndUnexercised) {
  useBoard(Bus::Isa, 0x240).bringUpFaults.programLoadRefused = true;
  gSignalProcessorRevision = "ISA";
  writeFirmware();
  frmSignalProcessor& w = load();
  EXPECT_EQ(SpEntry(), ComponentStatusCode::Installed);
  EXPECT_TRUE(statusTexts.contains(" ISA SP installed but not completely functional"));
  EXPECT_EQ(startLog().last(), "ISA SP installed but not completely functional");
  EXPECT_EQ(errorLog().last(), "SP installed but error #  1 in zr8kinit");
  EXPECT_EQ(storedSpStatus(), " 1");
  for (int k = 0; k <= 13; ++k) EXPECT_NE(w.panelTag(k), kTagNotApplied) << k;
  EXPECT_FALSE(startLog().contains("SP Synthesizer tested OK"));
}

// No board and none simulated: every step says so, the status is "not functioning", and
// the shutdown leaves the window alone.
TEST_F(BringUpWindowTest, WithoutABoardTheProcessorIsNotStartedAndNotShutDown) {
  gSignalProcessorRevision = "PCI-1.0";
  StartSignalProcessor();
  expectReports(4);  // the loader program is not there, at each attempt
  EXPECT_EQ(boxes(), QStringList({kProbeBox}) << Repeated({kLoaderFailed240}, 4) << "Bad xilinx load");
  EXPECT_EQ(SpEntry(), ComponentStatusCode::NotFunctioning);
  EXPECT_EQ(startLog(), QStringList({"Starting test of Signal Processor"})
                            << Repeated({"Loading SP FPGA", kLoaderFailed240}, 4) << "Starting SP Initialization"
                            << "SP not responding");
  EXPECT_EQ(errorLog(), Repeated({kLoaderFailed240}, 4) << "SP does not  0 in zr8kinit"
                                                         << "SP not responding in zr8kinit");
  EXPECT_EQ(statusTexts.first(), " Looking for an installed Signal Processor (SP) card");
  EXPECT_TRUE(ui::Forms::get<StandInMain>().menu("mnuVSignalProcessor")->isEnabled());

  ShutDownSignalProcessor();
  EXPECT_EQ(lastStatus(), " Signal Processor was not started, no need to shut down");
  EXPECT_NE(ui::Forms::loaded<frmSignalProcessor>(), nullptr);
}

TEST_F(BringUpWindowTest, AProcessorNotInstalledIsNotLoaded) {
  SpEntry() = ComponentStatusCode::NotInstalled;
  StartSignalProcessor();
  EXPECT_EQ(statusTexts, QStringList({"Signal Processor card not installed"}));
  EXPECT_EQ(startLog(), QStringList({"Signal Processor not installed"}));
  EXPECT_FALSE(ui::Forms::get<StandInMain>().menu("mnuVSignalProcessor")->isEnabled());
  EXPECT_EQ(ui::Forms::loaded<frmSignalProcessor>(), nullptr);
}

TEST_F(BringUpWindowTest, TheShutdownUnloadsAStartedProcessor) {
  useBoard(Bus::Pci);
  StartSignalProcessor();
  ui::Forms::get<StandInMain>().menu("mnuVSignalProcessor")->setChecked(true);
  ShutDownSignalProcessor();
  EXPECT_EQ(lastStatus(), " Shutting down Signal Processor");
  EXPECT_EQ(ui::Forms::loaded<frmSignalProcessor>(), nullptr);
  EXPECT_FALSE(ui::Forms::get<StandInMain>().menu("mnuVSignalProcessor")->isChecked());
  EXPECT_EQ(board->attenuatorNumber(), 1);
}

TEST_F(BringUpWindowTest, TheWindowsSizeFollowsTheServiceRight) {
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  struct Case {
    int32_t rights;
    int width, height;
    bool testMenu;
  };
  // The design's widths, and the room the output frame grew by.
  constexpr int grow = frmSignalProcessor::kOutputGrowth;
  for (const Case& c : {Case{16, 6650 + grow, 8265, true}, Case{7, 3320 + grow, 5615, false}}) {
    gUserPriviledges = c.rights;
    frmSignalProcessor& w = load();
    w.configureForm();
    const QRect g = ui::twipsGeometry(&w);
    EXPECT_EQ(g.width(), ui::toTwips(ui::toPixels(c.width))) << c.rights;
    EXPECT_EQ(g.height(), ui::toTwips(ui::toPixels(c.height))) << c.rights;
    EXPECT_EQ(w.menu("mnuTest")->isVisible(), c.testMenu);
    EXPECT_EQ(!w.ctl<QWidget>("picStatusBar")->isHidden(), c.testMenu);
  }
}

TEST_F(BringUpWindowTest, TheAttenuatorExerciseStepsEveryPadAndNumber) {
  useBoard(Bus::Pci);
  SelectSpBus(false);
  const qint64 start = clk::ElapsedMs();
  AttnSPTest();
  const uint16_t drive[] = {0xFFFF, 0, 0x80, 0, 0x40, 0, 0x20, 0, 0x10, 0, 8, 0, 4, 0, 2, 0, 1, 0};
  for (int a = 1; a <= 18; ++a) EXPECT_EQ(board->sramWord(a), drive[a - 1]) << a;
  EXPECT_EQ(board->attenuatorNumber(), 2);
  EXPECT_EQ(board->boardRegister(sim::SimSignalProcessor::kGateControl) & 12, 4);
  EXPECT_GE(clk::ElapsedMs() - start, 18 * WaitTicksIntervalMs(6));
  // With "&Message Boxes" a box for each number instead of the wait.
  SpMessageBoxes = true;
  AttnSPTest();
  ASSERT_EQ(boxes().size(), 18u);
  EXPECT_EQ(boxes().first(), " Attn SRAM Address =1");
  EXPECT_EQ(boxes().last(), " Attn SRAM Address =12");
}

// "Close" only minimises the window and unticks the main window's View item.
TEST_F(BringUpWindowTest, CloseMinimisesTheWindow) {
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  frmSignalProcessor& w = load();
  w.show();
  ui::Forms::get<StandInMain>().menu("mnuVSignalProcessor")->setChecked(true);
  ui::press(w.button("Command5"));
  EXPECT_TRUE(w.isMinimized());
  EXPECT_TRUE(w.isLoaded());
  EXPECT_FALSE(ui::Forms::get<StandInMain>().menu("mnuVSignalProcessor")->isChecked());
}
