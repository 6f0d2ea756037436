// The Calibration menu with a small stand-in procedure window: marks, the lock, the Tag,
// CalibrationInProgress and the sample mode; a window that fails to show; the toggle, the
// modal editor and the two null dialogs.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

#include "acquisition/ProcessRF.h"
#include "calibration/CalibrationWindows.h"
#include "state/calibration/InstrumentConstants.h"
#include "calibration/frmCalibration.h"
#include "core/CoreState.h"
#include "core/MainFace.h"
#include "core/OptionBits.h"
#include "main/CalibrationMenu.h"
#include "main/Wiring.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "protocol/TitrationEditor.h"
#include "run/control/RunControl.h"
#include "sp/frmSignalProcessor.h"
#include "support/MainWindowFixture.h"

namespace {

// A procedure window as the wizards are: its Cancel gives the item and the menu back.
class frmProcedureFixture : public ui::Form {
 public:
  // Cancel looks its menu item up by name at click time, so item must hold a name that
  // MainMenuNamed knows. The mark and the lock are given back first, then the window unloads
  // itself.
  frmProcedureFixture() : Form("frmProcedureFixture") {
    build({{ui::Kind::CommandButton, "cmdCancel", "Cancel", 120, 120, 1215, 375}});
    ui::onClick(ctl<QPushButton>("cmdCancel"), [this] {
      CloseCalibrationProcedure(*MainMenuNamed(item), CalibrationTag::Set);
      unload();
    });
  }
  // Static because ui::Forms::get makes the window without arguments; install() sets it just
  // before the window is shown.
  static inline QString item;
};

const char* const kAlign = "mnuCAcousticAlign";

// Installs openers under menu item names and counts in shows how often one got as far as showing
// its window. The helpers go through main(), which loads the bare main window on first use, so the
// state they read is that of the window loaded at that moment.
class CalibrationMenuTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    IC = DefaultConstants();
  }
  void TearDown() override {
    ui::Forms::unloadAll();
    // The openers made by install() capture this fixture, so they must be taken out before it is
    // destroyed. A null opener removes the entry, including one that WireProgram put there.
    for (MainMenu item : CalibrationProcedureItems()) InstallCalibrationWindow(NameOf(item), nullptr);
    InstallCalibrationWindow(kAlign, nullptr);
    AppTest::TearDown();
  }
  // With fails set, the opener raises before it counts, so shows and the procedure window stay
  // untouched.
  void install(const QString& item, bool fails = false) {
    InstallCalibrationWindow(item, [this, item, fails] {
      if (fails) rt::Raise(rt::ErrObjectVariable, "The window could not be loaded");
      ++shows;
      frmProcedureFixture::item = item;
      ui::Forms::get<frmProcedureFixture>().show();
    });
  }
  static frmExpProt& main() { return ui::Forms::get<BareMainWindow>(); }
  static QAction* item(const QString& name) { return main().menu(name); }
  static QAction* menu() { return item("mnuCalibration"); }
  static QString tag() { return menu()->property("Tag").toString(); }
  // Asks only about the frame relative to its parent; isEnabled() would also turn false if some
  // window further up were disabled.
  static bool frameEnabled(const char* name) {
    QWidget* f = main().ctl<QWidget>(name);
    return f->isEnabledTo(f->parentWidget());
  }
  int shows = 0;
};

// What one click on item must leave behind. porousReset means gSampleMode goes from 3 to 0,
// inProgress is the expected CalibrationInProgress with -1 for true, and framesLocked covers both
// the experiment and the sample composition frame. gSubtask is checked only where clearsSubtask is
// set.
struct ProcedureCase {
  const char* item;
  bool porousReset;
  int16_t inProgress;
  bool framesLocked;
  bool clearsSubtask;
};

const ProcedureCase kProcedureCases[] = {
    {"mnu_main_cal_temperature", true, 0, false, false},
    {"mnu_Main_Cal_pH", true, 0, false, false},
    {"mnu_main_cal_zetapotential", true, -1, false, false},
    {"mnu_Main_Cal_Cond", true, 0, false, false},
    {"mnu_Main_Cal_Cond_NonAqueous", false, 0, false, true},
    {"mnuCAcousticGeom", false, -1, true, false},
    {"mnuCQuadMixer", false, -1, false, false},
};

TEST_F(CalibrationMenuTest, AProcedureItemMarksLocksAndOpensItsWindowOnce) {
  for (const ProcedureCase& c : kProcedureCases) {
    SCOPED_TRACE(c.item);
    // Unloading gives each row a new main window, so no mark, lock or Tag carries over from the
    // row before.
    ui::Forms::unloadAll();
    shows = 0;
    CalibrationInProgress = 0;
    gSampleMode = 3;
    gSubtask = "before";
    install(c.item);
    ASSERT_TRUE(item(c.item)->isEnabled());
    item(c.item)->trigger();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(item(c.item)->isChecked());
    EXPECT_FALSE(menu()->isEnabled());
    EXPECT_EQ(tag(), "-1");
    EXPECT_EQ(CalibrationInProgress, c.inProgress);
    EXPECT_EQ(gSampleMode, c.porousReset ? 0 : 3);
    EXPECT_EQ(frameEnabled("fraExperiment"), !c.framesLocked);
    EXPECT_EQ(frameEnabled("fraSampleComposition"), !c.framesLocked);
    if (c.clearsSubtask) EXPECT_EQ(gSubtask, "");
    EXPECT_TRUE(CalibrationProcedureOpen());

    // Clicked again while marked: only the porous-mode reset, no second window.
    gSampleMode = 3;
    // trigger() still reaches the item although the menu above it is locked, so it is the handler
    // that has to notice the mark.
    item(c.item)->trigger();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(item(c.item)->isChecked());
    EXPECT_FALSE(menu()->isEnabled());
    EXPECT_EQ(gSampleMode, c.porousReset ? 0 : 3);

    ui::press(ui::Forms::get<frmProcedureFixture>().ctl<QPushButton>("cmdCancel"));
    EXPECT_FALSE(item(c.item)->isChecked());
    EXPECT_TRUE(menu()->isEnabled());
    EXPECT_FALSE(CalibrationProcedureOpen());
    InstallCalibrationWindow(c.item, nullptr);
  }
}

// The error raised by the opener must end as a report, with nothing left marked or locked. Reports
// are not cleared between rows, so the count runs 1, 2, 3 and matches the number announced to
// expectReports.
TEST_F(CalibrationMenuTest, AWindowThatFailsToShowGivesBackTheMarkAndTheLock) {
  expectReports(3);
  int n = 0;
  for (const char* name : {"mnu_main_cal_zetapotential", "mnuCAcousticGeom", "mnuCQuadMixer"}) {
    SCOPED_TRACE(name);
    ui::Forms::unloadAll();
    install(name, true);
    item(name)->trigger();
    EXPECT_FALSE(item(name)->isChecked());
    EXPECT_TRUE(menu()->isEnabled());
    EXPECT_EQ(tag(), "");
    EXPECT_EQ(CalibrationInProgress, 0);
    EXPECT_TRUE(frameEnabled("fraExperiment"));
    EXPECT_TRUE(frameEnabled("fraSampleComposition"));
    ASSERT_EQ(int(reports().size()), ++n);
    EXPECT_EQ(reports().back().objectName, "frmExpProt");
    InstallCalibrationWindow(name, nullptr);
  }
  // Reports are in loop order: index 1 belongs to mnuCAcousticGeom and index 2 to mnuCQuadMixer,
  // which is reported under the form's load instead of a click handler.
  EXPECT_EQ(reports()[1].procedureText, "frmExpProt.mnuAcousticGeom_click");
  EXPECT_EQ(reports()[2].procedureText, "frmExpProt.load");
}

TEST_F(CalibrationMenuTest, ItemsWithoutAWindowStayDisabledAndDoNothing) {
  QStringList items;
  for (MainMenu m : CalibrationProcedureItems()) items << NameOf(m);
  items << kAlign;
  for (const QString& name : items) {
    EXPECT_FALSE(item(name)->isEnabled()) << name.toStdString();
    // Enabling from outside must not stick while no window is installed; no event loop runs before
    // the check, so the item has to be disabled again at once.
    item(name)->setEnabled(true);
    EXPECT_FALSE(item(name)->isEnabled()) << "held: " << name.toStdString();
  }
  // Called directly, past the disabled item, so the handler must do nothing by itself.
  mnu_Main_Cal_Cond_NonAqueous_Click();
  EXPECT_FALSE(item("mnu_Main_Cal_Cond_NonAqueous")->isChecked());
  EXPECT_TRUE(menu()->isEnabled());
}

// "Acoustic Impedance" opens nothing: it marks and locks until the run it was chosen for
// ends or does not start.
TEST_F(CalibrationMenuTest, AcousticImpedanceLocksTheMenuUntilTheRunIsOver) {
  main();
  WireProgram();
  SetTitrationEditorMaker(nullptr);
  item("mnuCImpedance")->setVisible(true);  // as an installed impedance probe shows it
  ASSERT_TRUE(item("mnuCImpedance")->isEnabled());
  item("mnuCImpedance")->trigger();
  EXPECT_TRUE(item("mnuCImpedance")->isChecked());
  EXPECT_FALSE(menu()->isEnabled());
  EXPECT_EQ(tag(), "-1");
  item("mnuCImpedance")->trigger();
  EXPECT_TRUE(item("mnuCImpedance")->isChecked()) << "a second click changes nothing";

  main().ctl<QPushButton>("cmdRun")->setText("Run");
  run::cmdRun_Click();  // the bare window's checks refuse the start
  EXPECT_NE(main().ctl<QPushButton>("cmdRun")->text(), "Stop");
  EXPECT_FALSE(item("mnuCImpedance")->isChecked());
  EXPECT_TRUE(menu()->isEnabled());

  // A procedure still open keeps the lock.
  item("mnu_Main_Cal_pH")->setChecked(true);
  // The open procedure is imitated by its mark and the lock alone, with no window. Ending the
  // impedance calibration clears its own mark but may unlock the menu only when no other procedure
  // is marked.
  menu()->setEnabled(false);
  item("mnuCImpedance")->setChecked(true);
  run::EndImpedanceCalibration();
  EXPECT_FALSE(item("mnuCImpedance")->isChecked());
  EXPECT_FALSE(menu()->isEnabled());
}

TEST_F(CalibrationMenuTest, TheNonAqueousWindowReachesItsHandlerThroughTheHook) {
  main();
  WireProgram();
  // Has to follow WireProgram, which would otherwise put the program's window in place of this
  // one.
  install("mnu_Main_Cal_Cond_NonAqueous");  // over the program's own window
  gSubtask = "before";
  CalibrateNonAqueousProbe();
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(gSubtask, "");
  EXPECT_TRUE(item("mnu_Main_Cal_Cond_NonAqueous")->isChecked());
  EXPECT_FALSE(menu()->isEnabled());
  SetTitrationEditorMaker(nullptr);  // the wiring's editor stays with this test
}

// The second click only takes the mark off: it neither opens another window nor closes the first.
TEST_F(CalibrationMenuTest, AlignmentTogglesItsMarkWithoutLocking) {
  install(kAlign);
  item(kAlign)->trigger();
  EXPECT_TRUE(item(kAlign)->isChecked());
  EXPECT_EQ(shows, 1);
  EXPECT_TRUE(menu()->isEnabled());
  EXPECT_EQ(tag(), "");
  item(kAlign)->trigger();
  EXPECT_FALSE(item(kAlign)->isChecked());
  EXPECT_EQ(shows, 1);
  EXPECT_NE(ui::Forms::loaded<frmProcedureFixture>(), nullptr) << "the window stays open";
}

TEST_F(CalibrationMenuTest, ConstantsOpensTheEditorModally) {
  main();
  bool modal = false;
  // trigger() does not return until the modal editor closes, so the check and the press on Cancel
  // are queued beforehand and run inside the editor's own event loop. If the editor were not
  // modal, modal would stay false.
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        frmCalibration& e = ui::Forms::get<frmCalibration>();
        modal = e.isVisible() && e.windowModality() == Qt::ApplicationModal;
        ui::press(e.cmdCancel());
      },
      Qt::QueuedConnection);
  item("mnuCalibrationConstants")->trigger();
  EXPECT_TRUE(modal);
  EXPECT_EQ(ui::Forms::loaded<frmCalibration>(), nullptr);
  EXPECT_FALSE(item("mnuCalibrationConstants")->isChecked());
  EXPECT_TRUE(menu()->isEnabled());
}

// answer is the reply to the question box, and result is how the text of the second box begins.
struct NullCase {
  const char* item;
  bool spLoaded;
  int answer;
  const char* result;
  float background, offset;  // IC(173), IC(153) afterwards
};

TEST_F(CalibrationMenuTest, TheNullDialogsPressNullCviOnlyOnALoadedSignalProcessorWindow) {
  const NullCase cases[] = {
      {"mnuCNullBackground", true, prompts::Yes, "OK, background CVI was saved.", 0.02f, 0},
      {"mnuCNullBackground", true, prompts::No, "OK, a new background CVI was not saved.", 0, 0},
      {"mnuCNullBackground", false, prompts::Yes, "OK, a new background CVI was not saved.", 0, 0},
      {"mnuCNullIonVibration", true, prompts::Yes, "OK, the ion vibration signal for this medium was saved.", 0, 0.02f},
      {"mnuCNullIonVibration", false, prompts::Yes, "OK, Ion Vibration Signal was not saved.", 0, 0},
  };
  gOptionsStartup |= OptionBits::Startup::DemoMode;
  for (const NullCase& c : cases) {
    SCOPED_TRACE(std::string(c.item) + (c.spLoaded ? " loaded " : " not loaded ") + std::to_string(c.answer));
    ui::Forms::unloadAll();
    // Removed so that the file's existence at the end of the row shows whether this row saved
    // anything.
    QFile::remove(ICFilePath());
    IC = DefaultConstants();
    main();
    if (c.spLoaded) {
      frmSignalProcessor& sp = ui::Forms::get<frmSignalProcessor>();
      GainDb = 0;
      // A saved value must equal output 0: with Yes, the background row puts 0.02 in IC(173) and
      // leaves IC(153) at 0, and the ion vibration row does the reverse. The -0.01 of output 1
      // must not turn up.
      sp.lblOutputData(0)->setText("0.0200000");
      sp.lblOutputData(1)->setText("-0.0100000");
    }
    op->clear();
    // Two replies are queued, one for the question and one for the box that tells the result.
    op->answer(c.answer).answer(prompts::OK);
    bool markedWhilePressed = false;
    // get() would load the signal processor window, so rows that need it absent must not come
    // here. The slot records whether the menu item is marked while the button is being pressed;
    // after a No nothing is pressed and the flag stays false, which is why it is checked only for
    // rows that save.
    if (c.spLoaded)
      QObject::connect(ui::Forms::get<frmSignalProcessor>().button("cmdNullCVI"), &QPushButton::clicked,
                       [&] { markedWhilePressed = item(c.item)->isChecked(); });
    item(c.item)->trigger();
    ASSERT_EQ(op->asked().size(), 2u);
    const bool background = QLatin1String(c.item) == QLatin1String("mnuCNullBackground");
    EXPECT_EQ(op->asked()[0].text, background ? kNullBackgroundQuestion : kNullIonVibrationQuestion);
    EXPECT_EQ(op->asked()[0].title, background ? kNullBackgroundTitle : kNullIonVibrationTitle);
    EXPECT_EQ(op->asked()[0].style, prompts::YesNo);
    EXPECT_TRUE(op->asked()[1].text.startsWith(c.result));
    EXPECT_EQ(op->asked()[1].style, background ? prompts::OKOnly | prompts::Information : prompts::OKOnly);
    EXPECT_EQ(op->asked()[1].title, background ? kNullBackgroundTitle : prompts::ApplicationTitle());
    EXPECT_FLOAT_EQ(IC(173), c.background);
    EXPECT_FLOAT_EQ(IC(153), c.offset);
    // The constants file may appear only when a value was saved; No, or a missing window, must
    // leave the disk as it was.
    EXPECT_EQ(QFile::exists(ICFilePath()), c.background != 0 || c.offset != 0);
    if (c.background != 0 || c.offset != 0) EXPECT_TRUE(markedWhilePressed);
    EXPECT_FALSE(item(c.item)->isChecked());
  }
}

}  // namespace
