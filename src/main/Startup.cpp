/*
 * Brings the program up from a bare main window to one that is ready to measure. RunStartup calls
 * the stages in a fixed order, and the stages run their statements through LoadStep, so that one
 * failing statement does not stop those after it. A second copy, too little disk space or a
 * missing database ends the start-up early through EndProgram, after which RunStartup returns at
 * once. The stages share the global option masks, the component status codes and the two flags for
 * an ended program and for silent loading.
 */
#include "main/Startup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QStorageInfo>
#include <QWindow>
#include <algorithm>

#include "state/calibration/InstrumentConstants.h"
#include "calibration/frmCalibration.h"
#include "core/ComponentStatus.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "core/OptionBits.h"
#include "core/Services.h"
#include "core/SettingsKeys.h"
#include "devices/daq/frmDAQ.h"
#include "devices/motion/frmMotor.h"
#include "main/ConstantsStartup.h"
#include "main/frmExpProtControlAvailability.h"
#include "main/DatabaseFiles.h"
#include "main/EndOfStartup.h"
#include "main/HelpMenu.h"
#include "main/InitialProtocol.h"
#include "main/ModelTable.h"
#include "main/SampleStartup.h"
#include "main/SingleInstance.h"
#include "main/StartLog.h"
#include "main/frmExpProtStartupModes.h"
#include "main/frmExpProt.h"
#include "main/frmInstrumentStatus.h"
#include "main/frmSplash.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "sample/SampleFrameLayout.h"
#include "sp/SpBringUp.h"
#include "titration/burettes/FrmBurettes.h"

QString gHelpFile;

namespace {

// Set by EndProgram and cleared when a start-up begins; ProgramEnded reads it.
bool gEnded = false;
// While true, LoadStep notes a failure in the start-up log instead of passing the statement to
// Step. The preset sample turns it on, and RunStartup turns it off at its end.
bool gSilentLoad = false;
// Held inside a function so that it is constructed on first use, whatever the order in which files
// are initialised. Empty means that EndProgram only sets its flag and restores the cursor.
std::function<void()>& endHook() {
  static std::function<void()> hook;
  return hook;
}
std::function<double()>& freeProbe() {
  static std::function<double()> probe;
  return probe;
}

// Drops LoadStep's result: a stage goes on with its next statement after a failure. Whatever one
// call wraps stands or falls together, since a failure skips the rest of that lambda.
void step(const std::function<void()>& f) { LoadStep(f); }

// The last two texts go in with one arg call, so a "%3" inside the description is not taken for a
// place to fill. Number 13 with the text "Type mismatch" gives "Skipped error 13 in .load: Type
// mismatch" followed by the subtask.
void LogSkippedFailure(long number, const QString& description) {
  QuietStep([&] {
    AppendStartLog(QStringLiteral("Skipped error %1 in .load: %2 (Subtask: %3)").arg(number).arg(description, gSubtask));
  });
}

bool demoMode() { return (gOptionsStartup & OptionBits::Startup::DemoMode) != 0; }

void StageLayoutPrelude(frmExpProt& w) {
  step([&] { w.ctl<QWidget>("Weight_P_2")->setProperty("HelpContextID", 21004); });
  step([] { gSubtask = "Begin routine"; });
  step([&] {
    ui::setTwipsWidth(w.ctl<QWidget>("fraContent"), 735);
    ui::setTwipsWidth(w.ctl<QWidget>("fraSampleComposition"), sample::layout::kFrameWidth);
    // Reads the sample frame's width just after it was set above, so the order matters. With
    // frames 5000 and 4000 twips wide the window becomes 9200 wide.
    const int width = ui::twipsGeometry(w.ctl<QWidget>("fraSampleComposition")).width() +
                      ui::twipsGeometry(w.ctl<QWidget>("fraExperiment")).width() + 200;
    const QRect g = ui::twipsGeometry(&w);
    w.setTwipsGeometry(g.left(), g.top(), width, g.height());
    // Both frames get the same top left corner, one over the other. They go to the bottom of the
    // stacking order, and the stirrer label is raised afterwards so that they do not cover it.
    for (const char* frame : {"fraExperiment", "fraSOP"}) {
      QWidget* f = w.ctl<QWidget>(frame);
      ui::setTwipsTop(f, 630);
      ui::setTwipsLeft(f, 60);
      f->lower();
    }
    w.ctl<QWidget>("lblStir")->raise();
  });
  step([&] {
    w.statusPanel(1)->clear();
    w.statusPanel(2)->clear();
  });
  step([] {
    gStartupDone = 0;
    TitControllerLoaded = 0;
    TempControllerLoaded = 0;
  });
}

// Returns false when the program ends here.
bool StageSecondInstance(frmExpProt& w) {
  step([] { gSubtask = "Checking for another instance of application"; });
  // Stays false when the check itself fails, so the start-up then goes on as the only copy.
  bool other = false;
  step([&] { other = AnotherInstanceRunning(); });
  if (other) {
    step([] { ActivateOtherInstance(); });
    // Ending without a word would look as if the program did not start at all.
    step([] { TellAnotherInstanceRuns(); });
    // Comes after the message box, which holds this copy until the operator has answered it. The
    // caller must return on false, because EndProgram can come back.
    EndProgram();
    return false;
  }
  // Listen from now on, so that a copy started during this start-up is not lost; the
  // window comes to the front once it is on screen.
  step([&w] {
    // The watcher can outlive the window; the QPointer turns null when the window is destroyed,
    // and a later request is then ignored.
    QPointer<frmExpProt> window(&w);
    WatchForOtherInstances([window] {
      // A request that arrives before the window is shown is dropped here.
      if (!window || !window->isVisible()) return;
      window->showNormal();
      window->raise();
      window->activateWindow();
    });
  });
  return true;
}

// A failure while the space is measured or checked leaves go true, so only a definite no from
// CheckFreeSpace ends the program.
bool StageFreeSpace() {
  step([] { gSubtask = "Checking space on hard disk"; });
  bool go = true;
  step([&] { go = CheckFreeSpace(FreeMegabytes()); });
  if (!go) EndProgram();
  return go;
}

void StageFolders(frmExpProt& w) {
  // Qt stacks override cursors, so this one lasts until a matching restore; EndProgram does one
  // for the starts that end early.
  step([] { QApplication::setOverrideCursor(Qt::WaitCursor); });
  step([] {
    gDataFolder = paths::DataFolder();
    paths::EnsureFolder(gDataFolder);
    paths::EnsureFolder(paths::ProgramFolder());
  });
  step([] {
    gSubtask = "Getting help file";
    gHelpFile = ManualPath(ManualItem::Compiled);
  });
  // Weight_P_2 got 21004 in the first stage; 106 replaces it from here on.
  step([&] {
    w.ctl<QWidget>("Weight_P_M")->setProperty("HelpContextID", 105);
    w.ctl<QWidget>("Weight_P_2")->setProperty("HelpContextID", 106);
  });
}

// Has to come before the first AppendStartLog of the start-up, since writing the header discards
// what the log held. The program folder was made in the stage before.
void StageStartLog(frmExpProt& w) {
  step([] { gSubtask = "Adding Header to dstart.log"; });
  step([] {
    gSubtask = "zqStart.log";
    WriteStartLogHeader();
  });
  step([] { clk::DoEvents(); });
  step([&] { w.setStatusText("Hello!   Starting 60 sec system test.......  "); });
  step([] { WaitTicks(36); });
  step([&] { w.setStatusText("Getting Instrument Status from Windows Registry"); });
  step([] { WaitTicks(18); });
}

// The reader of the settings knows nothing of the window: it hands the serial number and the user
// name to the two callbacks, which put them in their fields. Both refer to the window and live
// only as long as this call.
void StageSettings(frmExpProt& w) {
  step([] { gSubtask = "Accessing System Registry"; });
  SettingsTargets targets;
  targets.systemSN = [&w](const QString& sn) { w.ctl<QLabel>("lblSystemSN")->setText(sn); };
  targets.presentUser = [&w](const QString& user) { w.ctl<QLineEdit>("txtPresentUser")->setText(user); };
  ReadSettingsKeys(targets);
  step([] { CheckStoredPorts(); });
  step([] { frmInstrumentStatus::RunUpdateRegistryOnce(); });
  WriteOptionMasks();
}

// Fits the window to the instrument model. A lookup that fails leaves an empty row, so the title
// and the sample mode are then taken from ModelRow's defaults.
void StageModel(frmExpProt& w) {
  ModelRow row;
  step([&] { row = LookupModel(gModelCode); });
  step([&] {
    gModelTitle = row.title;
    gSampleMode = row.sampleMode;
  });
  // Hiding comes first, so an item named in both lists ends up visible. Each name is a step of its
  // own, and one that cannot be set does not hold up the rest.
  for (const QString& name : row.hides) step([&] { w.setItemVisible(name, false); });
  for (const QString& name : row.shows) step([&] { w.setItemVisible(name, true); });
  if (row.moveAttenuationCheck) step([&] { ui::setTwipsLeft(w.ctl<QWidget>("ChkAttenuation"), 3400); });
}


// Keeps the start-up window below the main window, title bar included. The window manager
// tells the main window's frame only once it is on the screen, which may be after the
// start-up window was placed by the frame's client area alone.
class SplashBelow : public QObject {
 public:
  // The main window is the parent and so destroys this object at the latest with itself. The first
  // placing is done at once, without waiting for an event.
  SplashBelow(QWidget* main, QWidget* splash) : QObject(main), main_(main), splash_(splash) {
    place();
    main->installEventFilter(this);
  }

  // Returns false whatever the event, so the main window still handles it as usual.
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Paint:
      case QEvent::WindowActivate: place(); break;
      default: break;
    }
    return false;
  }

 private:
  // Moves the start-up window down only, never up. QRect's bottom is the last row inside the
  // frame, hence the 1: with a frame ending at row 799, a start-up window at 760 goes to 800 and
  // one at 850 stays.
  void place() {
    if (!splash_) {
      // Deletion is put off to the event loop because this can run inside the object's own event
      // filter.
      deleteLater();
      return;
    }
    const int below = ui::frameGeometryOf(main_).bottom() + 1;
    if (splash_->y() < below) splash_->move(splash_->x(), below);
    // Once the frame is told the place stands.
    if (main_->windowHandle() && !main_->windowHandle()->frameMargins().isNull()) deleteLater();
  }

  QWidget* main_;
  // Guarded because StageReferenceTest unloads the start-up window, which can happen while this
  // object is still there. The main window needs no guard, being the parent.
  QPointer<QWidget> splash_;
};

// Sets position, menus and frames, and shows the main window partway through. The frames are
// disabled before the window appears, so the operator cannot change the sample or the experiment
// while the tests run.
void StageSizeAndMenus(frmExpProt& w) {
  step([&] { ui::setTwipsHeight(w.ctl<QWidget>("cmdRun"), 620); });
  step([&] {
    gSubtask = "Setting size,position";
    const QRect g = ui::twipsGeometry(&w);
    w.setTwipsGeometry(0, 0, g.width(), g.height());
  });
  for (const QString& name : frmExpProt::heldDisabledMenus()) step([&] { w.menu(name)->setEnabled(false); });
  step([&] {
    w.ctl<QWidget>("FraApriori")->hide();
    w.ctl<QWidget>("fraSampleComposition")->setEnabled(false);
    w.ctl<QWidget>("fraExperiment")->setEnabled(false);
    ui::setTwipsHeight(w.ctl<QWidget>("fraContent"), sample::layout::kSideFrameHeight);
  });
  step([&] { w.show(); });
  step([&] {
    for (const char* name : {"mnuHelpFind", "mnuHIndex", "mnuHSeparator1"}) w.menu(name)->setVisible(false);
  });
  step([&] {
    const QRect g = ui::twipsGeometry(&w);
    w.setTwipsGeometry(g.left(), g.top(), g.width(), sample::layout::kWindowHeight);
    w.menu("mnu_File")->setVisible(false);
    for (const char* name : {"mnuView", "mnuCalibration", "mnuSetupParameters", "mnuTools", "mnuHelp"})
      w.menu(name)->setVisible(true);
    for (const char* frame : {"fraSampleComposition", "fraExperiment"}) {
      w.ctl<QWidget>(frame)->setVisible(true);
      ui::setTwipsHeight(w.ctl<QWidget>(frame), 2460);
    }
    // Replaces the 2460 the loop has just given this frame; the experiment frame keeps it.
    ui::setTwipsHeight(w.ctl<QWidget>("fraSampleComposition"), sample::layout::kFrameHeight);
    ui::setTwipsHeight(w.ctl<QWidget>("fraSOP"), 2460);
  });
  // With on-line measurements chosen, these three boxes get a yellow background. Otherwise they
  // get the application's own base colour.
  step([&] {
    const bool online = (gOptionsStartup & OptionBits::Startup::OnlineMeasurements) != 0;
    for (const char* box : {"Chemical_Name", "phase_2", "Weight_P_2"}) {
      QWidget* b = w.ctl<QWidget>(box);
      QPalette p = b->palette();
      p.setColor(QPalette::Base, online ? QColor(255, 255, 128) : QApplication::palette().color(QPalette::Base));
      b->setPalette(p);
    }
  });
  // Must follow the step that sets the ordinary window height, or that step would undo the tall
  // one.
  step([&] {
    if (gOptionsStartup & OptionBits::Startup::TallMainWindow) {
      const QRect g = ui::twipsGeometry(&w);
      w.setTwipsGeometry(g.left(), g.top(), g.width(), sample::layout::kTallWindowHeight);
    }
  });
  // The start-up window stands below the main window; the main window came out taller than
  // the place it was given, by its caption row and its frame.
  step([&] {
    // The pointer is not kept: the object belongs to the main window and deletes itself when its
    // work is done.
    if (frmSplash* splash = ui::Forms::loaded<frmSplash>()) new SplashBelow(&w, splash);
  });
}

void StageCaption(frmExpProt& w) {
  step([&] { w.setCaption(MainWindowCaption(gModelCode, gModelTitle)); });
}

void StageStartNote() {
  step([] { gSubtask = "Add gStart note"; });
  step([] { AppendStartLog("Starting SP Load"); });
}

void StageConstants(frmExpProt& w) {
  step([&] {
    ConstantsStartupHooks hooks;
    hooks.status = [&w](const QString& text) { w.setStatusText(text); };
    LoadInstrumentConstants(hooks);
  });
}

// The hooks hold a reference to the window and must not be used after it is gone.
dbfiles::Hooks DatabaseHooks(frmExpProt& w) {
  dbfiles::Hooks hooks;
  hooks.status = [&w](const QString& text) { w.setStatusText(text); };
  hooks.bindDataControls = [&w](const QString& connect, const QString& name) { w.bindDataControls(connect, name); };
  return hooks;
}

// Returns the status that must stand to the end of the start-up: empty when a main
// database is in use, else the database stage's own word on why none is.
QString StageDatabase(frmExpProt& w) {
  QString lastStatus;
  bool inUse = false;
  // A place unfit for the database files is told as what it is, before anything tries them.
  QString place;
  step([&] { place = dbfiles::DatabasePlaceProblem(); });
  // An unfit place skips the search, the backup and the Excel check. The path and the format
  // become a single blank and the data controls are bound to blanks, and the returned text makes
  // RunStartup end the program.
  if (!place.isEmpty()) {
    gDatabasePath = " ";
    gAccessFormat = " ";
    w.bindDataControls(" ", " ");
    w.setStatusText(dbfiles::kStatusNoDefault);
    return place;
  }
  step([&] {
    dbfiles::Hooks hooks = DatabaseHooks(w);
    // Replaces the plain status hook with one that also keeps the text, so that the last thing the
    // search reported can serve as the reason when no database is in use.
    hooks.status = [&w, &lastStatus](const QString& text) {
      lastStatus = text;
      w.setStatusText(text);
    };
    inUse = dbfiles::DetermineDatabaseInstalled(clk::Now(), hooks);
  });
  // Gets fresh hooks, so the backup's status texts reach the window without overwriting the reason
  // kept above.
  step([&] { dbfiles::CompactDatabaseAndMakeBackup(demoMode(), clk::Now(), DatabaseHooks(w)); });
  step([] { dbfiles::DetermineExcelVersion(); });
  return inUse ? QString() : lastStatus;
}

// The wait cursor goes before the message, so the operator answers with a normal pointer.
// EndProgram stands outside the step and therefore runs even when the message fails; its own
// cursor restore does nothing once the stack is empty.
void EndWithoutDatabase(const QString& why) {
  step([&] {
    QApplication::restoreOverrideCursor();
    prompts::MsgBox(why + "\r\n\r\nThe program cannot keep its records without its database, so it ends now. "
                          "Put this right, then start the program again.",
                    prompts::Critical | prompts::OKOnly, "Start-up Tests, Database");
  });
  EndProgram();
}

void ShowStatusDuringSelfTest() {
  step([] {
    gSubtask = "Show Instrument Status";
    frmInstrumentStatus::ShowDuringSelfTest();
  });
}

// "Present": anything but "not installed".
bool present(int component) { return gComponentStatus[size_t(component)] != ComponentStatusCode::NotInstalled; }

void StartDaq(frmExpProt& w) {
  step([] { gSubtask = "Start DAQ"; });
  if (present(ComponentIndex::DAQ)) {
    step([&] { w.setStatusText(" Starting Data Acquisition Control"); });
    step([] { AppendStartLog("Starting DAQ"); });
    // Getting the form loads it if need be, and StageInitializeSoftware later looks at whether
    // that has happened.
    step([] { ui::press(ui::Forms::get<frmDAQ>().cmdStart()); });
    step([&] { w.menu("mnuVDAQ")->setEnabled(true); });
  } else {
    step([&] { w.setStatusText(" DAQ not installed"); });
    step([] { AppendStartLog("DAQ not installed"); });
    step([&] { w.menu("mnuVDAQ")->setEnabled(false); });
  }
  step([] { WaitTicks(36); });
}

void StartMotor(frmExpProt& w) {
  if (present(ComponentIndex::MotorControl)) {
    step([&] { w.setStatusText(" Motor Control - looking for an installed card"); });
    step([] { AppendStartLog("Initializing motor control"); });
    // Loading the motor window is the whole start of the motor control here; no button is pressed.
    step([] { ui::Forms::get<frmMotor>(); });
    step([&] { w.menu("mnuVMotorControl")->setEnabled(true); });
  } else {
    step([&] { w.setStatusText(" Motor Control Not Installed, not initializing Motor Control DLL"); });
    step([] { AppendStartLog("Motor Control not installed"); });
    step([&] { w.menu("mnuVMotorControl")->setEnabled(false); });
  }
  step([] { WaitTicks(36); });
  // The stirrer hangs on the motion controller.
  step([] {
    // Runs after the motor window has loaded, because it reads the controller's status. With the
    // controller functioning, a stirrer marked Installed becomes Functioning; a stirrer below
    // Installed keeps its code, and so does one whose controller does not function.
    int16_t& stirrer = gComponentStatus[size_t(ComponentIndex::DigitalStirrer)];
    if (gComponentStatus[size_t(ComponentIndex::MotorControl)] >= ComponentStatusCode::Functioning &&
        stirrer >= ComponentStatusCode::Installed)
      stirrer = ComponentStatusCode::Functioning;
  });
}

// The boards in their order with the status window on screen; in demo mode none is touched.
void StageHardware(frmExpProt& w) {
  // Leaves before the status codes are touched, so in demo mode they stay as they were. Run is
  // disabled.
  if (demoMode()) {
    step([&] { w.setStatusText(" System in Demo mode, Not testing any hardware"); });
    step([&] { w.ctl<QPushButton>("cmdRun")->setEnabled(false); });
    ShowStatusDuringSelfTest();
    return;
  }
  ShowStatusDuringSelfTest();
  // Takes each component that is present back to Installed, so that an earlier result does not
  // pass for one of this start. This must precede the board starts, which read and raise these
  // codes.
  step([] {
    for (int16_t& code : gComponentStatus)
      if (code != ComponentStatusCode::NotInstalled) code = ComponentStatusCode::Installed;
  });
  step([] { frmInstrumentStatus::PressUpdate(); });
  StartDaq(w);
  StartMotor(w);
  StartSignalProcessor();
}

void StageInitializeSoftware() {
  step([] {
    gSubtask = "Initialize software";
    AppendStartLog("Initializing software ");
  });
  // Loading the window runs its load; a window the DAQ step loaded runs it once more. Either
  // way its acquisition timer runs from here on.
  step([] {
    if (frmDAQ* daq = ui::Forms::loaded<frmDAQ>())
      daq->Form_Load();
    else
      ui::Forms::get<frmDAQ>();
  });
  SetInitialMeasurementProtocol();
}

void StageReferenceTest(frmExpProt& w) {
  step([] { gSubtask = "Test Reference channel"; });
  StartupReferenceChannelTest();
  step([&] { w.setStatusText(" Testing is now complete"); });
  step([] { WaitTicks(18); });
  step([&] { w.setStatusText(" Initializing all modules prior to measurements"); });
  // From here the helper that placed this window finds its pointer null and removes itself at its
  // next event.
  step([] { ui::Forms::unload<frmSplash>(); });
  // Loading the constants editor hidden checks every constant; its box shows even so.
  step([] { ui::Forms::get<frmCalibration>().hide(); });
  step([] { ui::Forms::unload<frmCalibration>(); });
  step([] { clk::DoEvents(); });
}

}  // namespace

// Runs the stages in an order they depend on: the folders come before the log written into them,
// and the hardware before the software stage that asks whether the DAQ window is loaded. After an
// early return the remaining stages have not run, and ProgramEnded tells the caller so.
void RunStartup(frmExpProt& w) {
  gEnded = false;
  gSilentLoad = false;
  StageLayoutPrelude(w);
  if (!StageSecondInstance(w)) return;
  if (!StageFreeSpace()) return;
  StageFolders(w);
  StageStartLog(w);
  StageSettings(w);
  StageModel(w);
  StageSizeAndMenus(w);
  StageCaption(w);
  StageStartNote();
  StageConstants(w);
  const QString databaseStatus = StageDatabase(w);
  // Without a database nothing could be kept: one message, and the program ends.
  if (!databaseStatus.isEmpty()) {
    EndWithoutDatabase(databaseStatus);
    return;
  }
  StageHardware(w);
  StageInitializeSoftware();
  StageReferenceTest(w);
  SetControlAvailability(w);
  // May turn silent loading on, so failures in the stages above are handled by Step, while those
  // from the preset sample's load onwards can go to the start-up log.
  SetStartupSample(w);
  EndOfStartup(w, databaseStatus);
  RunStartupModes(w);
  gSilentLoad = false;
}

// Runs one statement and returns false when it fails, which callers such as the search for "water"
// use to stop a loop. In silent mode nothing thrown gets past it: a RuntimeError keeps its own
// number, and anything else is logged under ErrInvalidCall.
bool LoadStep(const std::function<void()>& statement) {
  if (!gSilentLoad) return Step("frmExpProt", ".load", statement);
  try {
    statement();
    return true;
  } catch (const rt::RuntimeError& e) {
    LogSkippedFailure(e.number(), e.description());
  } catch (const std::exception& e) {
    LogSkippedFailure(rt::ErrInvalidCall, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    LogSkippedFailure(rt::ErrInvalidCall, rt::DefaultDescription(rt::ErrInvalidCall));
  }
  return false;
}
void SetSilentLoad(bool silent) { gSilentLoad = silent; }
bool SilentLoad() { return gSilentLoad; }

// Marks the program as ended before calling the hook, so the hook already sees ProgramEnded as
// true. It can return, so a caller has to leave its own work afterwards.
void EndProgram() {
  gEnded = true;
  QApplication::restoreOverrideCursor();
  if (endHook()) endHook()();
}
bool ProgramEnded() { return gEnded; }
// An empty function takes the hook out again.
void SetEndProgramHook(std::function<void()> hook) { endHook() = std::move(hook); }

// An installed probe answers instead of the disk. Otherwise the walk up to a parent is needed
// because this runs before StageFolders has made the data folder. Megabytes are decimal:
// 250,000,000 free bytes give 250.
double FreeMegabytes() {
  if (freeProbe()) return freeProbe()();
  QString folder = paths::DataFolder();
  QDir dir(folder);
  while (!dir.exists() && dir.cdUp()) {
  }
  QStorageInfo info(dir.absolutePath());
  return double(info.bytesAvailable()) / 1e6;
}
void SetFreeSpaceProbe(std::function<double()> probe) { freeProbe() = std::move(probe); }

// Below 100 the start ends without a question, from 100 up to but not including 500 the operator
// decides, and from 500 on nothing is shown. So 99.9 stops, 100 asks and 500 passes. An answer
// other than Yes counts as no.
bool CheckFreeSpace(double freeMegabytes) {
  const QString LF = "\n";
  if (freeMegabytes < 100) {
    prompts::MsgBox("Free space on your hard disk is less than 100 MByte!" + LF + LF + "This is too low to continue." +
                        LF + LF + "Delete some unecessary files and then restart program!",
                    prompts::Critical | prompts::OKOnly, "Start-up Tests, Hard disk space ");
    return false;
  }
  if (freeMegabytes < 500) {
    const int answer = prompts::MsgBox("Free space on your hard disk is less than 500 MByte" + LF + LF +
                                           " This is too low for optimum performance. Do you want to continue?",
                                       prompts::Exclamation | prompts::YesNo, "Start-up tests, Hard disk space");
    if (answer != prompts::Yes) return false;
    prompts::MsgBox("OK will continue in spite of having low disk space....", prompts::OKOnly);
  }
  return true;
}

// Leaves the end hook and the free-space probe as they were installed.
void ResetStartupState() {
  gEnded = false;
  gSilentLoad = false;
  gHelpFile.clear();
}
