// The start-up with hardware: the boards brought up in their order on the simulated
// instrument, the reference channel tested, and components marked not installed left alone.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/SettingsKeys.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "database/dataview/frmHFlexgrid.h"
#include "devices/daq/frmDAQ.h"
#include "devices/motion/frmMotor.h"
#include "main/SharedState.h"
#include "main/SingleInstance.h"
#include "main/frmInstrumentStatus.h"
#include "main/frmOptions.h"
#include "platform/Clock.h"
#include "platform/DaqLibrary.h"
#include "platform/Events.h"
#include "platform/MotionLibrary.h"
#include "platform/Settings.h"
#include "platform/SpBus.h"
#include "platform/SpLoader.h"
#include "sim/SimCell.h"
#include "sim/SimDaq.h"
#include "sim/SimFirmware.h"
#include "sim/SimMotion.h"
#include "sp/frmSignalProcessor.h"
#include "support/MainWindowFixture.h"
#include "titration/burettes/FrmBurettes.h"

namespace {

// Reads the live table that the start-up fills, not the settings, so a test can tell what the
// bring-up found from what was stored before it.
int16_t Entry(int component) { return gComponentStatus[size_t(component)]; }

}  // namespace

// Runs the whole start-up against simulated boards. A test first writes options and component
// codes to the settings and installs the boards, then calls startMain(), because the start-up
// reads both while it runs. Afterwards it looks at four traces: the status texts gathered by the
// observer, the two log files, the status table and the windows still loaded.
class HardwareStartupTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Set before any start, since the texts of interest are shown while startMain() is still
    // running. The lambda holds this fixture, so TearDown has to take it out again.
    SetMainStatusObserver([this](const QString& text) { statusTexts << text; });
    // Logged in automatically, no demo, the reference test run and its failures boxed.
    setOption("Options Startup", OptionBits::Startup::LogInAutomatically);
  }
  // The observer goes first because it writes into statusTexts, which ends with the fixture. The
  // boards are taken out only after the base class has torn down, so they are still in place for
  // whatever that step closes. They are process-wide, and one left installed would reach the next
  // test.
  void TearDown() override {
    SetMainStatusObserver(nullptr);
    MainWindowTest::TearDown();
    spbus::Install(nullptr);
    sploader::Install(nullptr);
    motion::Install(nullptr);
    daq::InstallUniversalLibrary(nullptr);
    daq::InstallNiDaq(nullptr);
    daq::InstallDaqTools(nullptr);
  }

  // Replaces the whole value under the key. Options are bit sets, so a test that wants a further
  // start-up bit has to give the automatic login again along with it, while a different key such
  // as "Options Test" leaves the login from SetUp alone.
  void setOption(const QString& key, int32_t value) {
    settings::SaveSetting("Ostrel_meas", "Configuration", key, QString::number(value));
  }
  // The component's name is itself the settings key. The code is written as a plain number, so
  // installed is stored as "1", while the program's own writing puts a blank before it, as in "
  // 1".
  void setStatus(const QString& component, int code) {
    settings::SaveSetting("Ostrel_meas", "Configuration", component, QString::number(code));
  }
  // The simulated signal processor (PCI), motion controller and data-acquisition board over
  // one cell, as the program installs them.
  void installSimulatedBoards() {
    // All the simulations are given the same cell, so a fault set on it is part of the one
    // instrument they stand for.
    const sim::SimulatedBoard sp = sim::MakeSimulatedSignalProcessor(sim::SimulatedBoardChoice{}, cell);
    spbus::Install(sp.board);
    sploader::Install(sp.loader);
    motion::Install(std::make_shared<sim::SimMotion>(cell));
    // One object serves all three data-acquisition interfaces, so whichever of them the program
    // calls, it meets the same board.
    auto board = std::make_shared<sim::SimDaq>(cell);
    daq::InstallUniversalLibrary(board);
    daq::InstallNiDaq(board);
    daq::InstallDaqTools(board);
  }
  // Marks only the three boards. Other components keep the codes they get without a stored entry,
  // which is why the first test finds the acoustic sensor installed and burette 1 not installed.
  void markBoardsInstalled() {
    for (const char* c : {"Signal Processor", "DAQ", "Motor Control"}) setStatus(c, ComponentStatusCode::Installed);
  }

  // Splits at the line ends so that contains() on the result compares whole lines. Trailing blanks
  // count: "Initializing software " is found only with its blank.
  QStringList startLog() const {
    QString text = QString::fromLatin1(readProgramFile("zqStart.log"));
    return text.split("\r\n");
  }
  // Callers join the lines again when they look for a part of a line, since a list's contains()
  // would want the whole line.
  QStringList errorLog() const { return QString::fromLatin1(readProgramFile("zqError.log")).split("\r\n"); }
  // The texts of this start-up's stages in the order shown, the others left out.
  QStringList shown(const QStringList& texts) const {
    // Keeps the order and the repeats of statusTexts. Comparing the result with the wanted list
    // therefore proves three things at once: no stage is missing, none came twice, and none came
    // out of turn.
    QStringList seen;
    for (const QString& t : statusTexts)
      if (texts.contains(t)) seen << t;
    return seen;
  }

  // Shared with the simulated boards, which are installed process-wide. Each test gets a new one
  // with its fixture, so faults set by one test don't reach another.
  std::shared_ptr<sim::SimCell> cell = std::make_shared<sim::SimCell>();
  QStringList statusTexts;
};

TEST_F(HardwareStartupTest, SimulatedBoardsComeUpInOrderAndThePassedReferenceChannelCalibratesTheProcessor) {
  installSimulatedBoards();
  markBoardsInstalled();
  frmExpProt& w = startMain();

  EXPECT_EQ(w.statusPanel(1)->text(), "Ready for measurements!");
  EXPECT_TRUE(w.ctl<QPushButton>("cmdRun")->isEnabled());
  // Calibrated stands for a passed reference test. In the tests below a failed or a bypassed one
  // leaves the processor at functioning.
  EXPECT_EQ(Entry(ComponentIndex::SignalProcessor), ComponentStatusCode::Calibrated);
  EXPECT_EQ(Entry(ComponentIndex::MotorControl), ComponentStatusCode::Functioning);
  EXPECT_EQ(Entry(ComponentIndex::DigitalStirrer), ComponentStatusCode::Functioning);
  // The codes rise with the state, from installed at 1 through functioning at 2 to calibrated at
  // 3, so this accepts any board that is at least present.
  EXPECT_GE(Entry(ComponentIndex::DAQ), ComponentStatusCode::Installed);
  // Entries no board window sets were marked installed; those not installed stay so.
  EXPECT_EQ(Entry(ComponentIndex::AcousticSensor), ComponentStatusCode::Installed);
  EXPECT_EQ(Entry(ComponentIndex::Burette1), ComponentStatusCode::NotInstalled);
  // The result is stored as well as held in the table. The blank stands where a negative code has
  // its minus sign.
  EXPECT_EQ(settings::GetSetting("Ostrel_meas", "Configuration", "Signal Processor", ""), " 3");

  // The leading blanks belong to the texts and the comparison is exact. A text reworded in the
  // program drops out of shown() and makes the lists differ.
  const QStringList stages = {" Starting Data Acquisition Control",
                              " Motor Control - looking for an installed card",
                              " Looking for an installed Signal Processor (SP) card",
                              "Starting Reference Channel test",
                              "Reference Channel test OK",
                              " Testing is now complete",
                              " Initializing all modules prior to measurements",
                              "Ready for measurements!"};
  EXPECT_EQ(shown(stages), stages);

  const QStringList log = startLog();
  const QStringList mine = {"Starting DAQ", "Initializing motor control", "Starting test of Signal Processor",
                            "Initializing software ", "Setting visibility and enabling suitable controls"};
  // The log holds other lines too, so the known ones are picked out in file order. Equality then
  // shows that each was written once and in this sequence.
  QStringList seen;
  for (const QString& line : log)
    if (mine.contains(line)) seen << line;
  EXPECT_EQ(seen, mine);
  for (const char* absent : {"DAQ not installed", "Motor Control not installed", "Signal Processor not installed"})
    EXPECT_FALSE(log.contains(absent)) << absent;
  // A failed reference test writes its message, which begins with "Ref Channel", to the error log,
  // so its absence confirms the pass.
  EXPECT_FALSE(errorLog().join("\n").contains("Ref Channel"));

  // The boards' windows are up, the acquisition timer runs for good, the status window is gone.
  EXPECT_NE(ui::Forms::loaded<frmMotor>(), nullptr);
  EXPECT_NE(ui::Forms::loaded<frmSignalProcessor>(), nullptr);
  ASSERT_NE(ui::Forms::loaded<frmDAQ>(), nullptr);
  EXPECT_TRUE(ui::Forms::loaded<frmDAQ>()->ctl<clk::Timer>("Timer1")->enabled());
  EXPECT_EQ(ui::Forms::loaded<frmInstrumentStatus>(), nullptr);
  for (const char* item : {"mnuVMotorControl", "mnuVSignalProcessor"}) EXPECT_TRUE(w.menu(item)->isEnabled()) << item;
}

// The items the bring-up enables toggle their windows; a View item whose window is not part
// of the program stays disabled whatever enables it.
TEST_F(HardwareStartupTest, TheBoardsViewItemsShowAndHideTheirWindows) {
  installSimulatedBoards();
  markBoardsInstalled();
  frmExpProt& w = startMain();
  // The monitor's item is shown to the service right; a hidden item is a disabled one.
  w.menu("mnuVDAQ")->setVisible(true);
  // The window is looked up anew at every check instead of being kept as a pointer, since it need
  // not be loaded until its item has been triggered.
  const struct {
    const char* item;
    std::function<ui::Form*()> window;
  } items[] = {{"mnuVMotorControl", [] { return ui::Forms::loaded<frmMotor>(); }},
               {"mnuVSignalProcessor", [] { return ui::Forms::loaded<frmSignalProcessor>(); }},
               {"mnuVDAQ", [] { return ui::Forms::loaded<frmDAQ>(); }},
               {"mnuVBuretteControl", [] { return ui::Forms::loaded<FrmBurettes>(); }}};
  // The burettes' item is enabled by the start-up when a burette is present; no port here.
  w.menu("mnuVBuretteControl")->setEnabled(true);
  BuretteComPort = "0";
  for (const auto& c : items) {
    SCOPED_TRACE(c.item);
    QAction* item = w.menu(c.item);
    ASSERT_TRUE(item->isEnabled());
    // Starting unchecked matters for the steps that follow, because each trigger toggles: the
    // first one here has to be the one that shows the window.
    ASSERT_FALSE(item->isChecked());
    item->trigger();
    ASSERT_NE(c.window(), nullptr);
    EXPECT_TRUE(c.window()->isVisible());
    EXPECT_FALSE(c.window()->isMinimized());
    EXPECT_TRUE(item->isChecked());
    // Minimizing leaves the item checked, so the first of the next two triggers hides the window
    // and the second shows it. Over the four triggers the item goes checked, unchecked, checked,
    // unchecked.
    c.window()->showMinimized();
    item->trigger();
    item->trigger();
    EXPECT_FALSE(c.window()->isMinimized()) << "shown again in its normal state";
    item->trigger();
    ASSERT_NE(c.window(), nullptr) << "hidden, the window stays loaded";
    EXPECT_FALSE(c.window()->isVisible());
    EXPECT_FALSE(item->isChecked());
  }
  // View > Data opens the Data View with its open flag set.
  w.menu("mnuVData")->trigger();
  EXPECT_TRUE(gDataViewOpen);
  EXPECT_TRUE(ui::Forms::isLoaded<frmHFlexgrid>());
  EXPECT_TRUE(reports().empty());
}

TEST_F(HardwareStartupTest, BoardsNotInstalledAreNeverTouchedAndTheirViewItemsAreDisabled) {
  // Stored explicitly rather than left to the defaults, so the start-up has a definite "not
  // installed" to read for each board.
  for (const char* c : {"Signal Processor", "DAQ", "Motor Control"}) setStatus(c, ComponentStatusCode::NotInstalled);
  frmExpProt& w = startMain();

  const QStringList log = startLog();
  for (const char* line : {"DAQ not installed", "Motor Control not installed", "Signal Processor not installed",
                           "Initializing software "})
    EXPECT_TRUE(log.contains(line)) << line;
  for (const char* line : {"Starting DAQ", "Initializing motor control", "Starting test of Signal Processor"})
    EXPECT_FALSE(log.contains(line)) << line;
  for (const char* item : {"mnuVDAQ", "mnuVMotorControl", "mnuVSignalProcessor"})
    EXPECT_FALSE(w.menu(item)->isEnabled()) << item;
  // These status texts differ from the log lines checked above in blanks, letter case and wording,
  // so the two sets can't share one list.
  const QStringList texts = {" DAQ not installed", " Motor Control Not Installed, not initializing Motor Control DLL",
                             "Signal Processor card not installed"};
  EXPECT_EQ(shown(texts), texts);
  EXPECT_FALSE(statusTexts.contains("Starting Reference Channel test"));
  EXPECT_EQ(ui::Forms::loaded<frmMotor>(), nullptr);
  EXPECT_EQ(ui::Forms::loaded<frmSignalProcessor>(), nullptr);
  // The data-acquisition window always comes up, with its heartbeat.
  ASSERT_NE(ui::Forms::loaded<frmDAQ>(), nullptr);
  EXPECT_TRUE(ui::Forms::loaded<frmDAQ>()->ctl<clk::Timer>("Timer1")->enabled());
  for (int component : {ComponentIndex::SignalProcessor, ComponentIndex::DAQ, ComponentIndex::MotorControl})
    EXPECT_EQ(Entry(component), ComponentStatusCode::NotInstalled);
  // Without a motion controller the stirrer is not made functioning.
  EXPECT_EQ(Entry(ComponentIndex::DigitalStirrer), ComponentStatusCode::Installed);
  // Without the board the live boxes take typed values, and the operator is told so once.
  for (const auto& [box, text] : {std::pair{"txtTemperature", "22"}, std::pair{"txtChem2", "7"}}) {
    // The Tag is what marks a live box as taking typed values. The text beside it is the value the
    // box starts with when no board supplies a reading.
    EXPECT_EQ(w.ctl<QWidget>(box)->property("Tag").toString(), "1") << box;
    EXPECT_EQ(w.ctl<QLineEdit>(box)->text(), text);
  }
  // Each matching prompt adds 1, so a notice given twice fails as surely as one never given.
  int notices = 0;
  for (const auto& p : op->asked()) notices += p.title == "Start-up Tests, Temperature and pH";
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(w.statusPanel(1)->text(), "Ready for measurements!");
}

// One way for the reference test to fail: what is set on the cell and the tail of the message that
// must come of it. The name serves as the suffix of the test's name.
struct ReferenceFault {
  const char* name;
  sim::SimCell::ReferenceFaults faults;
  const char* reasons;
};

// googletest finds this overload by the argument's type, so it has to stay in the type's own
// namespace. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ReferenceFault& f, std::ostream* os) { *os << f.name; }

class FailingReferenceStartupTest : public HardwareStartupTest,
                                    public ::testing::WithParamInterface<ReferenceFault> {};

TEST_P(FailingReferenceStartupTest, GivesItsReasonAndLeavesTheProcessorFunctioning) {
  // Set before the start, because the reference channel is measured inside startMain().
  cell->referenceFaults = GetParam().faults;
  installSimulatedBoards();
  markBoardsInstalled();
  frmExpProt& w = startMain();
  // The reasons begin with their own semicolon, so the noisy case gives "Ref Channel test failed
  // ; S/N too low", with two blanks before it.
  const QString message = "Ref Channel test failed  " + QString::fromLatin1(GetParam().reasons);
  EXPECT_TRUE(statusTexts.contains(message)) << statusTexts.join("|").toStdString();
  EXPECT_EQ(Entry(ComponentIndex::SignalProcessor), ComponentStatusCode::Functioning);
  // Other prompts may come up during the start, so the whole list is searched instead of looking
  // at the first or last one.
  bool boxed = false;
  for (const auto& p : op->asked()) boxed |= p.text == message;
  EXPECT_TRUE(boxed);
  EXPECT_TRUE(errorLog().join("\n").contains(message));
  // A failed test is reported but doesn't stop the start-up: the main window still comes to its
  // ready text.
  EXPECT_EQ(w.statusPanel(1)->text(), "Ready for measurements!");
}

// The closing lambda turns each name field into the test's suffix. googletest accepts only
// letters, digits and underscores there and wants each name once, so a new case needs a name of
// that form.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailingReferenceStartupTest,
    ::testing::Values(
        ReferenceFault{"BadCoax", {26, 10, 0},
                       "; Reference Signal at 100 MHz more than 20 db greater than at low frequency. Look for bad "
                       "coax connections"},
        ReferenceFault{"GainFarOff", {0, -35, 0}, "; Reference Signal Level much too low. Request service"},
        // More noise than the collection's extra pulses make up for.
        ReferenceFault{"Noisy", {0, 0, 45}, "; S/N too low"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HardwareStartupTest, ExitOnStartupKeepsTheFailureOutOfAMessageBox) {
  setOption("Options Test", OptionBits::Test::ExitOnStartup);
  // An offset of 15 is enough for the "somewhat high" reason, so there is a real failure whose
  // message can be looked for.
  cell->referenceFaults.levelOffsetDb = 15;
  installSimulatedBoards();
  markBoardsInstalled();
  startMain();
  const QString message = "Ref Channel test failed  ; Reference Signal Level somewhat high, check SP RF Gain "
                          "calibration constant";
  EXPECT_TRUE(statusTexts.contains(message));
  // Only this message is barred from the boxes; other questions may still be asked. The status
  // line and the error log must carry it as before.
  for (const auto& p : op->asked()) EXPECT_NE(p.text, message);
  EXPECT_TRUE(errorLog().join("\n").contains(message));
}

TEST_F(HardwareStartupTest, BypassOptionSkipsTheTestAndLeavesTheProcessorFunctioning) {
  // The login bit is repeated because this write replaces the value that SetUp stored.
  setOption("Options Startup", OptionBits::Startup::LogInAutomatically | OptionBits::Startup::BypassReferenceChannelTest);
  installSimulatedBoards();
  markBoardsInstalled();
  startMain();
  EXPECT_TRUE(statusTexts.contains("Bypassing Reference Channel test"));
  EXPECT_FALSE(statusTexts.contains("Starting Reference Channel test"));
  EXPECT_EQ(Entry(ComponentIndex::SignalProcessor), ComponentStatusCode::Functioning);
}

TEST_F(HardwareStartupTest, DemoModeTouchesNoBoardAndSkipsTheReferenceTestWithoutPause) {
  setOption("Options Startup", OptionBits::Startup::DemoMode | OptionBits::Startup::LogInAutomatically);
  installSimulatedBoards();
  markBoardsInstalled();
  // Has to follow markBoardsInstalled(), which stores installed under the same key. With 2 in the
  // store, the check for functioning further down shows that demo mode left the entry as it was
  // read.
  setStatus("Signal Processor", ComponentStatusCode::Functioning);
  bool sawSelfTestCaption = false;
  // Takes the place of the observer from SetUp, so it has to collect the texts itself. The caption
  // is sampled here because the status window may be gone once startMain() returns, and one
  // sighting is enough to keep the flag set.
  SetMainStatusObserver([&](const QString& text) {
    statusTexts << text;
    if (frmInstrumentStatus* s = ui::Forms::loaded<frmInstrumentStatus>())
      sawSelfTestCaption |= s->caption() == "Instrument Status - during Self Test";
  });
  frmExpProt& w = startMain();
  EXPECT_TRUE(statusTexts.contains(" System in Demo mode, Not testing any hardware"));
  EXPECT_TRUE(sawSelfTestCaption);
  EXPECT_FALSE(w.ctl<QPushButton>("cmdRun")->isEnabled());
  for (const char* text : {"Starting Reference Channel test", "Bypassing Reference Channel test",
                           " Starting Data Acquisition Control"})
    EXPECT_FALSE(statusTexts.contains(text)) << text;
  const QStringList log = startLog();
  EXPECT_TRUE(log.contains("Initializing software "));
  for (const char* line : {"Starting DAQ", "DAQ not installed", "Initializing motor control",
                           "Motor Control not installed", "Starting test of Signal Processor",
                           "Signal Processor not installed"})
    EXPECT_FALSE(log.contains(line)) << line;
  // No entry changed; of the board windows only the data acquisition's is up.
  EXPECT_EQ(Entry(ComponentIndex::SignalProcessor), ComponentStatusCode::Functioning);
  // With boards present and no demo mode this entry rises to functioning, as the first test shows.
  // Staying at installed means that the motion controller was not initialized.
  EXPECT_EQ(Entry(ComponentIndex::MotorControl), ComponentStatusCode::Installed);
  EXPECT_EQ(ui::Forms::loaded<frmMotor>(), nullptr);
  EXPECT_EQ(ui::Forms::loaded<frmSignalProcessor>(), nullptr);
  EXPECT_NE(ui::Forms::loaded<frmDAQ>(), nullptr);
  // The ready text follows the measurement boxes, which a functioning processor leaves enabled.
  EXPECT_EQ(w.statusPanel(1)->text(), "Ready for measurements!");
}

TEST_F(HardwareStartupTest, AStirrerNotInstalledStaysSoWithAWorkingMotionController) {
  installSimulatedBoards();
  markBoardsInstalled();
  // The first test leaves this key alone and sees the stirrer become functioning with the motion
  // controller. Here the stored code has to win over that.
  setStatus("Digital Stirrer", ComponentStatusCode::NotInstalled);
  startMain();
  EXPECT_EQ(Entry(ComponentIndex::MotorControl), ComponentStatusCode::Functioning);
  EXPECT_EQ(Entry(ComponentIndex::DigitalStirrer), ComponentStatusCode::NotInstalled);
}

TEST_F(HardwareStartupTest, ANewInstallationOnTheSimulatedBoardsMeasuresAsSoonAsDemoModeIsLeft) {
  // SetUp has already written the login option to this file, so it must really be gone for the
  // start to count as a first one.
  ASSERT_TRUE(QFile::remove(settingsFile()));  // a new installation: no settings at all
  // What the program's composition root does at every start.
  auto compose = [this] {
    installSimulatedBoards();
    SetInstalledBoards({.signalProcessor = true, .dataAcquisition = true, .motionController = true});
  };
  auto stored = [](const char* key) { return settings::GetSetting("Ostrel_meas", "Configuration", key, "<none>"); };
  compose();
  startMain();
  ASSERT_TRUE(gOptionsStartup & OptionBits::Startup::DemoMode) << "the default options keep demo mode";
  for (const char* key : {"Signal Processor", "DAQ", "Motor Control", "Aq Conductivity"})
    EXPECT_EQ(stored(key), " 1") << key;
  EXPECT_EQ(stored("Burette 1"), "-2") << "what the installation does not have keeps its default";

  // Tools > Options: "Demo Mode" off, then the program is closed and started again.
  frmOptions::showFromMenu();
  frmOptions& options = *ui::Forms::loaded<frmOptions>();
  options.optionBox(0, 6)->setChecked(false);
  ui::press(options.ctl<QPushButton>("cmdOK"));
  // Stands for closing the program. The windows go first, then the instance lock is given up so
  // that the second start can take it, then the shared state is reset so that nothing in memory
  // carries over. The settings file stays, and through it the changed option reaches the next
  // start. Clearing the prompts leaves only those of the second start for the checks below.
  ui::Forms::unloadAll();
  ReleaseInstanceLock();
  ResetSharedState();
  op->clear();
  compose();
  frmExpProt& w = startMain();

  // Read from the shared state after its reset, so the cleared bit can only have come back by way
  // of the store.
  EXPECT_FALSE(gOptionsStartup & OptionBits::Startup::DemoMode);
  EXPECT_EQ(w.statusPanel(1)->text(), "Ready for measurements!");
  EXPECT_TRUE(w.ctl<QPushButton>("cmdRun")->isEnabled());
  EXPECT_GE(Entry(ComponentIndex::DAQ), ComponentStatusCode::Installed);
  EXPECT_EQ(Entry(ComponentIndex::MotorControl), ComponentStatusCode::Functioning);
  EXPECT_EQ(Entry(ComponentIndex::SignalProcessor), ComponentStatusCode::Calibrated);
  EXPECT_GE(Entry(ComponentIndex::AqConductivity), ComponentStatusCode::Installed);
  EXPECT_NE(ui::Forms::loaded<frmMotor>(), nullptr);
  for (const char* item : {"mnuVMotorControl", "mnuVSignalProcessor"}) EXPECT_TRUE(w.menu(item)->isEnabled()) << item;
  for (const auto& p : op->asked()) EXPECT_NE(p.title, "Start-up Tests, Temperature and pH") << "the board reads them";
  const QStringList log = startLog();
  for (const char* line : {"DAQ not installed", "Motor Control not installed"}) EXPECT_FALSE(log.contains(line)) << line;
}
