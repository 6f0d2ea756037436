// The end of the program: closing the main window, or File > Exit, takes every window with
// it and lets the next start run; a start while another copy holds the lock says so.
#include <QApplication>
#include <QFile>
#include <QLockFile>
#include <QPointer>

#include <QPushButton>
#include <algorithm>

#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "devices/motion/frmMotor.h"
#include "main/SharedState.h"
#include "main/frmExpProtShutdown.h"
#include "platform/Clock.h"
#include "platform/DaqLibrary.h"
#include "platform/Events.h"
#include "platform/MotionLibrary.h"
#include "platform/Settings.h"
#include "platform/SpBus.h"
#include "platform/SpLoader.h"
#include "state/run/RunState.h"
#include "sim/SimCell.h"
#include "sim/SimDaq.h"
#include "sim/SimFirmware.h"
#include "sim/SimMotion.h"
#include "titration/burettes/FrmBurettes.h"
#include "main/SingleInstance.h"
#include "main/frmInstrumentStatus.h"
#include "run/control/RunControl.h"
#include "run/control/RunSteps.h"
#include "support/MainWindowFixture.h"
#include "support/TestRunButton.h"
#include "titration/controller/FrmTitContr.h"

// Counts the ends of the program through a hook, so a test can go on after a shutdown and tell 0
// (stayed), 1 (ended) and 2 (ended twice) apart.
class ShutdownTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Installed after the base set-up and before a test starts the main window.
    SetEndProgramHook([this] { ++ended; });
  }
  // Every window of the program that is still on screen.
  static QStringList shownWindows() {
    // A minimised window still counts as visible in Qt, so the minimised titration controller is
    // found here too.
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<ui::Form*>(w) && w->isVisible()) shown << w->objectName();
    return shown;
  }
  // What a run leaves behind: the titration controller minimised, the status window open.
  static void leaveWindowsOpen() {
    // Creates the controller if there is none yet; it is loaded before it is minimised.
    FrmTitContr& titration = run::EnsureTitrationController();
    titration.load();
    titration.showMinimized();
    ui::Forms::get<frmInstrumentStatus>().show();
  }
  int ended = 0;
};

TEST_F(ShutdownTest, ClosingTheMainWindowTakesEveryWindowAndFreesTheNextStart) {
  frmExpProt& w = startMain();
  leaveWindowsOpen();
  // Turns null if the shutdown deletes the window, so the check further down can accept a deleted
  // window as well as an unloaded one.
  QPointer<FrmTitContr> titration = run::TitrationController();
  ASSERT_NE(titration, nullptr);
  // Without an old file, finding Sample.txt after the close proves that this close wrote it.
  QFile::remove(programFolder() + "Sample.txt");

  w.close();

  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(QFile::exists(programFolder() + "Sample.txt")) << "the set-up is kept first";
  EXPECT_EQ(shownWindows(), QStringList());
  // loaded() answers null for a window that is not there, whereas get() would load it again.
  EXPECT_EQ(ui::Forms::loaded<frmExpProt>(), nullptr);
  EXPECT_EQ(ui::Forms::loaded<frmInstrumentStatus>(), nullptr);
  if (titration) EXPECT_TRUE(titration->isUnloaded()) << "gone, or at least unloaded";
  // The lock is free: a new start would run.
  QLockFile next(programFolder() + "ostrel-meas.lock");
  // A wait of 0 fails at once if the lock is still held, even by this same process.
  EXPECT_TRUE(next.tryLock(0));
}

TEST_F(ShutdownTest, FileExitAsksFirstAndNoKeepsTheProgram) {
  frmExpProt& w = startMain();
  // Forgets the prompts of the start-up, so the exit question is the first one counted.
  op->clear();
  QFile::remove(programFolder() + "Sample.txt");
  op->answer(prompts::No);
  w.mnu_File_Exit_Click();
  ASSERT_EQ(op->asked().size(), 1u);
  EXPECT_EQ(op->asked()[0].title, " Exit Ostrel Measurement");
  EXPECT_EQ(op->asked()[0].text, "Are you sure you want to exit?\n");
  EXPECT_EQ(op->asked()[0].style, prompts::YesNo);
  EXPECT_TRUE(QFile::exists(programFolder() + "Sample.txt")) << "saved before the question";
  // No leaves the program running, although the sample file has already been written.
  EXPECT_EQ(ended, 0);
  EXPECT_NE(ui::Forms::loaded<frmExpProt>(), nullptr);

  // The second exit runs with extra windows open, so that Yes has something to take down.
  leaveWindowsOpen();
  op->answer(prompts::Yes);
  w.mnu_File_Exit_Click();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(shownWindows(), QStringList());
}

TEST_F(ShutdownTest, StartAgainModeExitsWithoutAQuestion) {
  frmExpProt& w = startMain();
  op->clear();
  // Set after the start, so it affects the exit and not the start-up. It suppresses the exit
  // question and the boxes of the shutdown.
  gOptionsTest |= OptionBits::Test::ExitOnStartup;
  w.mnu_File_Exit_Click();
  EXPECT_EQ(op->asked().size(), 0u);
  EXPECT_EQ(ended, 1);
}

// ---- The sequence ----

namespace {

// Titles are compared exactly, leading blank included, to count the two boxes of the shutdown
// separately.
const char* const kFlushTitle = " Flush burettes";
const char* const kCleanTitle = "Shut-down procedures";

// Searches the windows that exist and loads none, which a look-up through get() could do. Returns
// null if no window has the name.
QWidget* TopLevelNamed(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name) return w;
  return nullptr;
}

// Closes the main window again while the shutdown's cleaning box is up.
class ClosingAgainOperator : public prompts::ScriptedOperator {
 public:
  // The nested close comes before the answer is given, so it arrives while the first close is
  // still waiting in its box.
  int messageBox(const prompts::Prompt& p) override {
    if (p.title == kCleanTitle && again) again->close();
    return ScriptedOperator::messageBox(p);
  }
  // Becomes null by itself if the main window is deleted, and then no second close is tried.
  QPointer<QWidget> again;
};

}  // namespace

// Records the status-bar texts and can install simulated boards, so a test can follow the shutdown
// stage by stage.
class ShutdownSequenceTest : public ShutdownTest {
 protected:
  void SetUp() override {
    ShutdownTest::SetUp();
    // The texts of the start-up are collected too; a "<close>" marker put into the list separates
    // them from those of the shutdown.
    SetMainStatusObserver([this](const QString& text) { statusTexts << text; });
  }
  void TearDown() override {
    // The observer writes into this fixture, so it goes first. The boards are taken out after the
    // base clean-up, which can still reach them until then.
    SetMainStatusObserver(nullptr);
    ShutdownTest::TearDown();
    spbus::Install(nullptr);
    sploader::Install(nullptr);
    motion::Install(nullptr);
    daq::InstallUniversalLibrary(nullptr);
    daq::InstallNiDaq(nullptr);
    daq::InstallDaqTools(nullptr);
  }
  // The values are read during the start, so call this before startMain().
  static void setConfig(const QString& key, int32_t value) {
    settings::SaveSetting("Ostrel_meas", "Configuration", key, QString::number(value));
  }
  // All the simulated boards share one cell and so act on the same simulated state. One SimDaq
  // object serves the three acquisition libraries.
  void installSimulatedBoards() {
    // The signal processor comes as a pair, the board on the bus and its loader, and both have to
    // be installed.
    const sim::SimulatedBoard sp = sim::MakeSimulatedSignalProcessor(sim::SimulatedBoardChoice{}, cell);
    spbus::Install(sp.board);
    sploader::Install(sp.loader);
    motionBoard = std::make_shared<sim::SimMotion>(cell);
    motion::Install(motionBoard);
    auto board = std::make_shared<sim::SimDaq>(cell);
    daq::InstallUniversalLibrary(board);
    daq::InstallNiDaq(board);
    daq::InstallDaqTools(board);
  }
  int asked(const QString& title) const {
    int n = 0;
    // The comparison counts as 1 or 0, so this adds up the matching prompts.
    for (const auto& p : op->asked()) n += p.title == title;
    return n;
  }
  // The shutdown's own texts, from the close on.
  QStringList shutdownTexts() const { return statusTexts.mid(statusTexts.indexOf("<close>") + 1); }

  std::shared_ptr<sim::SimCell> cell = std::make_shared<sim::SimCell>();
  // Null until boards are installed; kept so that a test can read the commands sent to the motor.
  std::shared_ptr<sim::SimMotion> motionBoard;
  QStringList statusTexts;
};

// A status of 1 leads to the text of a shutdown and -2 to the text that none is needed.
// Acquisition is set to 1 in each case, yet in demo mode it reads as not loaded. Start Again mode
// changes the first text and drops the cleaning box.
TEST_F(ShutdownSequenceTest, ModeAndComponentsChooseTheStagesAndTheTextsInOrder) {
  const QString prepare = " Preparing to shut down Sensor, please wait a moment";
  const QString stirrer = " Turning off digital stirrer", motor = " Shutting down motor control";
  const QString ad = " Shutting down A/D", sp = " Shutting down Signal Processor";
  const struct {
    const char* name;
    bool boards, demo, startAgain;
    int motorStatus, spStatus;
    QStringList texts;
    bool stirOffSent;
  } cases[] = {
      {"demo, no board window loaded", false, true, false, 1, 1,
       {prepare, stirrer, motor, " A/D not loaded, no need to shut down", sp}, false},
      {"demo, nothing installed", false, true, false, -2, -2,
       {prepare, " Motor control not loaded, no need to shut down", " A/D not loaded, no need to shut down",
        " Signal Processor was not started, no need to shut down"},
       false},
      {"the simulated boards", true, false, false, 1, 1, {prepare, stirrer, motor, ad, sp}, true},
      {"the simulated boards in Start Again mode", true, false, true, 1, 1,
       {" Preparing to shut down in Start Again mode", stirrer, motor, ad, sp}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one process, so the windows, the instance lock and the shared state of the
    // previous case are cleared before the next start.
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
    ResetSharedState();
    ended = 0;
    op->clear();
    statusTexts.clear();
    // Boards stay installed for the cases that follow, so the cases without boards have to stand
    // first in the table.
    if (c.boards) installSimulatedBoards();
    setConfig("Options Startup",
              OptionBits::Startup::LogInAutomatically | (c.demo ? OptionBits::Startup::DemoMode : 0));
    setConfig("Motor Control", c.motorStatus);
    setConfig("Signal Processor", c.spStatus);
    setConfig("DAQ", 1);
    // startMain() returns a reference; the guarded pointer shows after the close whether the
    // object still exists.
    QPointer<frmExpProt> w = &startMain();
    const bool motorWindowBefore = ui::Forms::loaded<frmMotor>() != nullptr;
    // The motor window is loaded by the start-up when boards are present, and not in demo mode.
    EXPECT_EQ(motorWindowBefore, c.boards);
    // Commands sent during the start-up are left out, so a stirrer command found later belongs to
    // the shutdown.
    const size_t sentBefore = motionBoard ? motionBoard->commands().size() : 0;
    if (c.startAgain) gOptionsTest |= OptionBits::Test::ExitOnStartup;
    op->clear();
    // shutdownTexts() returns what follows this marker; without a marker it returns the whole
    // list.
    statusTexts << "<close>";
    w->close();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(shutdownTexts(), c.texts);
    EXPECT_EQ(op->asked().size(), c.startAgain ? 0u : 1u) << "no burette present: the cleaning box alone";
    if (!c.startAgain) EXPECT_EQ(asked(kCleanTitle), 1);
    if (!c.boards) {
      EXPECT_EQ(TopLevelNamed("frmMotor"), nullptr) << "no window is loaded just to close it";
      EXPECT_EQ(TopLevelNamed("frmSignalProcessor"), nullptr);
    }
    if (motionBoard) {
      const auto sent = motionBoard->commands();
      bool stirOff = false;
      // Looks for the exact command text anywhere after the close began, whatever other commands
      // surround it.
      for (size_t i = sentBefore; i < sent.size(); ++i) stirOff = stirOff || sent[i] == "PA AY AC30000 ST;";
      EXPECT_EQ(stirOff, c.stirOffSent);
    }
    EXPECT_EQ(gSubtask, "Shutting down main program");
    // The close unloads the window but the object remains, and its controls are read below.
    ASSERT_TRUE(w);
    // The stirrer button is tagged "Off" when the motor stage ran; with status -2 its tag stays
    // empty.
    EXPECT_EQ(w->ctl<QPushButton>("cmdStir")->property("Tag").toString(), c.motorStatus >= 0 ? "Off" : "");
    for (const char* data : {"Data1", "Data2", "Data3", "DataMeas"}) {
      // The data controls must have let go of their databases, with neither connection nor name
      // left.
      EXPECT_EQ(w->dataControl(data).connect, "") << data;
      EXPECT_EQ(w->dataControl(data).databaseName, "") << data;
    }
    // Lets go of this case's board; the next case with boards makes a new one with an empty
    // command list.
    motionBoard.reset();
  }
}

// The question comes when a burette is above "unknown"; Yes flushes the burettes that are
// there (not an absent one), the default No none.
TEST_F(ShutdownSequenceTest, FlushQuestionAndTheBurettesFlushed) {
  // With 2 and -2 the first burette is above 0, so the question comes, and Yes flushes "0" alone
  // because the second is absent. With 0 and 0 neither is above unknown, and the queued Yes is not
  // used for a flush question.
  const struct {
    const char* name;
    int burette1, burette2;
    int answer;  // 0: the default button
    bool asked;
    QStringList flushed;
  } cases[] = {
      {"both unknown", 0, 0, prompts::Yes, false, {}},
      {"only burette 1, yes", 2, -2, prompts::Yes, true, {"0"}},
      {"both, the default", 3, 1, 0, true, {}},
      {"both, yes", 3, 1, prompts::Yes, true, {"0", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Forms::unloadAll();
    ReleaseInstanceLock();
    ResetSharedState();
    ended = 0;
    frmExpProt& w = startMain();
    // Written after the start, so the start-up cannot replace the statuses under test.
    gComponentStatus[ComponentIndex::Burette1] = int16_t(c.burette1);
    gComponentStatus[ComponentIndex::Burette2] = int16_t(c.burette2);
    QStringList flushed;
    // Loads the burette window, so that its flush buttons exist before the shutdown presses them.
    FrmBurettes& b = ui::Forms::get<FrmBurettes>();
    for (int i = 0; i < 2; ++i) {
      // A disabled button emits no click, and a disabled frame disables its buttons, so both are
      // enabled here.
      b.ctl<QWidget>("Frame", i)->setEnabled(true);
      QPushButton* flush = b.ctl<QPushButton>("CmdFlush", i);
      flush->setEnabled(true);
      // Records the index of the button pressed, which shows which burettes were flushed and in
      // what order.
      QObject::connect(flush, &QPushButton::clicked, [&flushed, i] { flushed << QString::number(i); });
    }
    op->clear();
    // For 0 nothing is queued, and the operator takes the question's default button, which is No.
    if (c.answer) op->answer(c.answer);
    w.close();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(asked(kFlushTitle), c.asked ? 1 : 0);
    EXPECT_EQ(asked(kCleanTitle), 1);
    EXPECT_EQ(flushed, c.flushed);
    if (c.asked) {
      // The flush question comes before the cleaning box, so it is the first prompt after the
      // clear.
      const prompts::Prompt& q = op->asked()[0];
      EXPECT_EQ(q.style, prompts::YesNo | prompts::Question | prompts::DefaultButton2);
      EXPECT_EQ(q.text,
                "If you are not going to use the system again for a few days, we suggest that you flush the burettes "
                "with water.\nIf you would like to do this, then: \n\n       Remove the tubing from the reagent "
                "bottles and place them in beaker of water       Click on Yes when ready ");
    }
  }
  // The prompt list still holds the last case, whose final box is the cleaning one.
  const prompts::Prompt& clean = op->asked().back();
  EXPECT_EQ(clean.style, prompts::OKCancel | prompts::Information);
  EXPECT_EQ(clean.text,
            "Before shutting down:\n\n\tClean system with appropriate cleaning agents and rinse\n\tFill system with "
            "0.01 M KCl\n\tInsert pH probe in holder filled with storing solution\n\tClick OK when ready\n");
}

// Esc on the cleaning box is its Cancel: the operator is not ready, and the program goes on
// as it was; a later close with OK shuts down.
TEST_F(ShutdownSequenceTest, EscapeOnTheCleaningBoxKeepsTheProgramRunning) {
  frmExpProt& w = startMain();
  op->clear();
  op->answer(prompts::Cancel);
  w.close();
  EXPECT_EQ(asked(kCleanTitle), 1);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(ui::Forms::loaded<frmExpProt>(), &w);
  // No marker was set, so this searches all texts since the start: Cancel stops the shutdown
  // before its first stage.
  EXPECT_FALSE(shutdownTexts().contains(" Preparing to shut down Sensor, please wait a moment"));
  op->clear();
  op->answer(prompts::OK);
  // A cancelled shutdown must leave no state behind that would block this second close.
  w.close();
  EXPECT_EQ(asked(kCleanTitle), 1);
  EXPECT_EQ(ended, 1);
}

TEST_F(ShutdownSequenceTest, ASecondCloseDuringItsBoxesIsIgnored) {
  frmExpProt& w = startMain();
  auto again = std::make_shared<ClosingAgainOperator>();
  again->again = &w;
  // Takes the place of the fixture's operator, so the prompts are counted on this object and not
  // on op.
  prompts::Install(again);
  w.close();
  // The nested close neither ends the program a second time nor cancels the first close.
  EXPECT_EQ(ended, 1);
  int cleaning = 0;
  for (const auto& p : again->asked()) cleaning += p.title == kCleanTitle;
  EXPECT_EQ(cleaning, 1);
  // One box and one first-stage text show that the sequence ran once, not twice with a single end.
  EXPECT_EQ(std::count(statusTexts.begin(), statusTexts.end(), " Preparing to shut down Sensor, please wait a moment"), 1);
}

// A close while a run goes: No keeps the run and the program; Yes stops the run through its
// own Stop and the program ends only once Run reads "Run" again, outside the run's press.
TEST_F(ShutdownSequenceTest, ClosingDuringARunStopsItFirstOrStays) {
  frmExpProt& w = startMain();
  QPushButton* run = w.ctl<QPushButton>("cmdRun");
  // The button's text stands for the state of the run: "Run" is idle, "Stop" is running and
  // "Stopping" is on its way to the end.
  run->setText("Stop");
  int stops = 0;
  // -1 means that Stop was not pressed; the press stores the number of ends at that moment.
  int endedAtStop = -1;
  clk::Timer runEnds;
  // The pretended run takes 5 seconds to end after Stop, which leaves time to close a second time
  // in between.
  runEnds.setInterval(5000);
  QObject::connect(&runEnds, &clk::Timer::timeout, [&] {
    // The timer is switched off at its first tick, so the run ends once.
    runEnds.setEnabled(false);
    run->setText("Run");
  });
  // Pressing Stop does not end the run here: it sets "Stopping" and starts the timer that later
  // sets "Run".
  const TestRunButton button([&] {
    ++stops;
    endedAtStop = ended;
    run->setText("Stopping");
    runEnds.setEnabled(true);
  });

  op->clear();
  op->answer(prompts::No);
  w.close();
  ASSERT_EQ(op->asked().size(), 1u);
  // No is the default button, so pressing Enter by habit keeps the run.
  EXPECT_EQ(op->asked()[0].style, prompts::YesNo | prompts::Question | prompts::DefaultButton2);
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(w.isLoaded());
  EXPECT_EQ(run->text(), "Stop");

  op->clear();
  op->answer(prompts::Yes);
  w.close();
  EXPECT_EQ(stops, 1);
  // 0 and not -1: Stop was pressed, and the program had not yet ended at that moment.
  EXPECT_EQ(endedAtStop, 0);
  EXPECT_EQ(ended, 0) << "the close waits for the run";
  w.close();  // a second close while it waits asks nothing more
  EXPECT_EQ(op->asked().size(), 1u);
  // Waits while the timer and the delayed close do their work; 20 seconds leave ample room for the
  // 5 of the run.
  EXPECT_TRUE(clk::WaitUntil([&] { return ended > 0; }, 20000));
  EXPECT_EQ(ended, 1);
  // Still one stop: neither the second close nor the delayed one pressed the button again.
  EXPECT_EQ(stops, 1);
}

// The end of the desktop session stops the run without asking.
TEST_F(ShutdownSequenceTest, AnEndingSessionStopsTheRunWithoutAsking) {
  frmExpProt& w = startMain();
  QPushButton* run = w.ctl<QPushButton>("cmdRun");
  run->setText("Stop");
  // This run ends within the press itself, so the close does not have to wait through a "Stopping"
  // phase.
  const TestRunButton button([&] { run->setText("Run"); });
  // Announced before the close, which then takes the path without the question.
  SessionEnding();
  op->clear();
  w.close();
  // The end may come after close() has returned, so it is waited for and not checked at once.
  EXPECT_TRUE(clk::WaitUntil([&] { return ended > 0; }, 20000));
  EXPECT_EQ(asked(" Exit Ostrel Measurement"), 0);
}
