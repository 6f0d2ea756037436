/*
 * Runs the items of the Calibration menu. CalibrationMenuHandlers prepares the items and returns
 * their handlers; most of these first undo the toolkit's toggle and then act on the mark. A
 * procedure marks its item, locks the menu and opens the window registered through
 * InstallCalibrationWindow, and takes these steps back if the window does not come up. The marks,
 * the menu's enabled state and Tag, and CalibrationInProgress are the state shared with the
 * calibration windows and the run.
 */
#include "main/CalibrationMenu.h"

#include <QAction>
#include <QPushButton>
#include <map>

#include "calibration/CalibrationWindows.h"
#include "calibration/frmCalibration.h"
#include "core/CoreState.h"
#include "core/ErrorReport.h"
#include "main/frmExpProt.h"
#include "main/frmInstrumentStatus.h"
#include "platform/Events.h"
#include "platform/NumberForms.h"
#include "platform/Modal.h"
#include "platform/Prompts.h"
#include "run/control/RunControl.h"
#include "sp/frmSignalProcessor.h"

namespace {

// Has to stay above the message texts further down: they are put together from it at start-up, and
// globals of one file are initialised in the order they are defined.
const QString LF = QStringLiteral("\n");
const QString kMenu = QStringLiteral("mnuCalibration");
const QString kAlignment = QStringLiteral("mnuCAcousticAlign");

// The function that opens each item's window, by item name. Built on first use, so a window can be
// installed whatever order the globals of other files start in.
std::map<QString, std::function<void()>>& Windows() {
  static std::map<QString, std::function<void()>> windows;
  return windows;
}

// Uses find, since indexing the map would create an empty entry for an unknown item. An entry
// holding an empty function counts as no window.
bool HasWindow(const QString& item) {
  const auto it = Windows().find(item);
  return it != Windows().end() && it->second;
}

// What an item does around the common steps.
enum class Own { None, ProgressBeforeMark, ClearSubtaskFirst, FramesBeforeMarkProgressAfterShow, ProgressAfterLock };

struct Procedure {
  const char* item;
  // Passed to Step as the procedure's name.
  const char* procedureText;
  // When set, a porous sample mode is put back to suspension before the procedure starts.
  bool porousReset;
  Own own;
};

const Procedure kProcedures[] = {
    {"mnu_main_cal_temperature", "frmExpProt.mnu_main_cal_temperature_Click", true, Own::None},
    {"mnu_Main_Cal_pH", "frmExpProt.mnu_Main_Cal_pH_Click", true, Own::None},
    {"mnu_main_cal_zetapotential", "frmExpProt.mnu_main_cal_zetapotential_Click", true, Own::ProgressBeforeMark},
    {"mnu_Main_Cal_Cond", "frmExpProt.mnu_Main_Cal_Cond_Click", true, Own::None},
    {"mnu_Main_Cal_Cond_NonAqueous", "frmExpProt.mnu_Main_Cal_Cond_NonAqueous_Click", false, Own::ClearSubtaskFirst},
    {"mnuCAcousticGeom", "frmExpProt.mnuAcousticGeom_click", false, Own::FramesBeforeMarkProgressAfterShow},
    {"mnuCQuadMixer", "frmExpProt.load", false, Own::ProgressAfterLock},
};

const char* const kFrames[] = {"fraExperiment", "fraSampleComposition"};

// The toolkit flips a checkable item's mark before its handler runs; the menu's handlers
// decide on the mark as it stood and set it themselves.
void UndoToggle(frmExpProt& w, const QString& item) {
  QAction* a = w.menu(item);
  // A click on an unmarked item arrives here marked and leaves unmarked, so its procedure goes
  // ahead; a click on a marked one is turned back to marked, and the procedure stops at its test.
  a->setChecked(!a->isChecked());
}

// Runs one row of the table, each action in its own Step so that an error is handled under the
// procedure's name. Without a registered window it returns before changing anything.
void RunProcedure(frmExpProt& w, const Procedure& p) {
  const QString item = QString::fromLatin1(p.item);
  if (!HasWindow(item)) return;
  auto step = [&](const std::function<void()>& f) { return Step(w.objectName(), QString::fromLatin1(p.procedureText), f); };
  QAction* mark = w.menu(item);
  QAction* menu = w.menu(kMenu);

  // This and the porous reset come before the test of the mark. They take effect even when the
  // item is marked already, and they are not taken back when the window fails to open.
  if (p.own == Own::ClearSubtaskFirst) step([] { gSubtask.clear(); });
  if (p.porousReset)
    step([&] {
      if (gSampleMode == SampleMode::Porous) {
        gSampleMode = SampleMode::Suspension;
        w.configureForm();
      }
    });
  // A marked item means that its procedure is already under way.
  if (mark->isChecked()) return;

  // What the steps change, to give back when the window does not come up.
  const int16_t inProgress = CalibrationInProgress;
  const bool menuEnabled = menu->isEnabled();
  const QVariant tag = menu->property("Tag");
  bool framesEnabled[2] = {true, true};
  for (int i = 0; i < 2; ++i) {
    QWidget* f = w.ctl<QWidget>(kFrames[i]);
    // Asks for the frame's own state. isEnabled would also be false under a disabled parent, and
    // giving that back would leave the frame disabled after the parent is enabled again.
    framesEnabled[i] = f->isEnabledTo(f->parentWidget());
  }

  // CalibrationInProgress is set at one of three points depending on the row: here before the
  // mark, after the lock, or once the window is open. Rows with other values of own leave it
  // alone.
  if (p.own == Own::ProgressBeforeMark) step([] { CalibrationInProgress = -1; });
  if (p.own == Own::FramesBeforeMarkProgressAfterShow)
    step([&] {
      for (const char* frame : kFrames) w.ctl<QWidget>(frame)->setEnabled(false);
    });
  step([&] { mark->setChecked(true); });
  step([&] {
    // The lock is the disabled menu together with the Tag. Both are set before the window opens,
    // so no second procedure can be chosen from the menu meanwhile.
    menu->setEnabled(false);
    menu->setProperty("Tag", "-1");
  });
  if (p.own == Own::ProgressAfterLock) step([] { CalibrationInProgress = -1; });
  // The entry was found by HasWindow at the top, so indexing does not create one here.
  const bool shown = step([&] { Windows()[item](); });
  if (!shown) {
    // A window that is not open cannot give its mark and the lock back when it closes.
    step([&] {
      mark->setChecked(false);
      menu->setEnabled(menuEnabled);
      menu->setProperty("Tag", tag);
      // Goes back to the saved value and not to 0, so a calibration already in progress before
      // this call keeps its state.
      CalibrationInProgress = inProgress;
      for (int i = 0; i < 2; ++i) w.ctl<QWidget>(kFrames[i])->setEnabled(framesEnabled[i]);
    });
    return;
  }
  if (p.own == Own::FramesBeforeMarkProgressAfterShow) step([] { CalibrationInProgress = -1; });
}

// Works as a plain switch, without lock or rollback: a click on the marked item only clears the
// mark, and a click on the unmarked one sets it and opens the window.
void AcousticAlignment(frmExpProt& w) {
  if (!HasWindow(kAlignment)) return;
  QAction* mark = w.menu(kAlignment);
  if (mark->isChecked()) {
    mark->setChecked(false);
    return;
  }
  mark->setChecked(true);
  Windows()[kAlignment]();
}

// Presses "Null CVI" of a loaded signal-processor window; false when there is none to press.
bool PressNullCVI() {
  // Looks only for a window that is already loaded, and respects a disabled button.
  frmSignalProcessor* sp = ui::Forms::loaded<frmSignalProcessor>();
  if (!sp) return false;
  QPushButton* button = sp->button("cmdNullCVI");
  if (!button->isEnabled()) return false;
  ui::press(button);
  return true;
}

void NullDialog(frmExpProt& w, const QString& item, const QString& procedure, const QString& title,
                const QString& question, const QString& saved, int savedStyle, const QString& savedTitle,
                const QString& notSaved) {
  auto step = [&](const std::function<void()>& f) { Step(w.objectName(), procedure, f); };
  QAction* mark = w.menu(item);
  // The mark stays set while "Null CVI" runs: it tells the button what to store.
  step([&] { mark->setChecked(true); });
  // No is the starting value, so if the question itself fails nothing is pressed and the operator
  // gets the "not saved" text.
  int answer = prompts::No;
  step([&] { answer = prompts::MsgBox(question, prompts::YesNo | prompts::DefaultButton1, title); });
  bool pressed = false;
  // A missing window, a disabled button or an error during the press leaves pressed false, and the
  // message below follows from that.
  if (answer == prompts::Yes) step([&] { pressed = PressNullCVI(); });
  if (pressed)
    step([&] { prompts::MsgBox(saved, savedStyle, savedTitle); });
  else
    step([&] { prompts::MsgBox(notSaved, savedStyle, savedTitle); });
  // A Step of its own, after the messages, so the mark is cleared whichever answer was given.
  step([&] { mark->setChecked(false); });
}

void mnuCNullBackground_Click(frmExpProt& w) {
  NullDialog(w, "mnuCNullBackground", "frmExpProt.mnuCNullBackground_Click", kNullBackgroundTitle,
             kNullBackgroundQuestion, kNullBackgroundSaved, prompts::OKOnly | prompts::Information, kNullBackgroundTitle,
             kNullBackgroundNotSaved);
}

void mnuCNullIonVibration_Click(frmExpProt& w) {
  NullDialog(w, "mnuCNullIonVibration", "frmExpProt.mnuCNullIonVibration_Click", kNullIonVibrationTitle,
             kNullIonVibrationQuestion, kNullIonVibrationSaved, prompts::OKOnly, QString(), kNullIonVibrationNotSaved);
}

// No window stands behind the item: the run the operator starts next gives the mark and the
// lock back when it ends or does not start.
void mnuCImpedance_Click(frmExpProt& w) {
  auto step = [&](const std::function<void()>& f) { Step(w.objectName(), "frmExpProt.mnuCImpedance_Click", f); };
  QAction* mark = w.menu("mnuCImpedance");
  // A marked item means that an impedance run is already being waited for or is under way.
  if (mark->isChecked()) return;
  step([&] { mark->setChecked(true); });
  step([&] {
    QAction* menu = w.menu(kMenu);
    menu->setEnabled(false);
    menu->setProperty("Tag", "-1");
  });
}

// Opens the constants window modally. The modal run takes the place of a lock, so the item needs
// neither mark nor Tag.
void mnuCalibrationConstants_Click(frmExpProt& w) {
  Step(w.objectName(), "frmExpProt.load", [] { ui::RunModal(&ui::Forms::get<frmCalibration>()); });
}

// Items without a window cannot be chosen, whatever the availability rules set later.
void HoldWhileNoWindow(frmExpProt& w, const QString& item) {
  QAction* a = w.menu(item);
  // Settles the state at wiring time. Installing a window later does not enable the item by
  // itself; that takes another setEnabled from the availability rules.
  if (!HasWindow(item)) a->setEnabled(false);
  QObject::connect(a, &QAction::changed, a, [a, item] {
    // Disabling emits changed again, but the item is then disabled and the second call stops at
    // the test. The window is looked up at each change, so one installed later counts.
    if (a->isEnabled() && !HasWindow(item)) a->setEnabled(false);
  });
}

}  // namespace

const QString kNullBackgroundTitle = QStringLiteral("Null Backgound CVI");
const QString kNullBackgroundQuestion = "Was the last measurement..." + LF +
                                        "     only 'CVI - for zeta potential' and nothing else" + LF +
                                        "     and was the probe immersed in non-conductive fluid or in air?" + LF + LF +
                                        "If you click Yes, the residual cvi signal will be saved as background";
const QString kNullBackgroundSaved = "OK, background CVI was saved." + LF + LF +
                                     " This background will be automatically subtracted from all future cvi mesurements ";
const QString kNullBackgroundNotSaved = QStringLiteral("OK, a new background CVI was not saved.");
const QString kNullIonVibrationTitle = QStringLiteral("Null Ion Vibration Signal");
const QString kNullIonVibrationQuestion =
    "Was the last measurement..." + LF + "     only 'CVI - for zeta potential' and nothing else" + LF +
    "     and was the loaded sample the medium for which you want to measure the ion vibration" + LF + LF +
    "If you click Yes, the measured cvi will be saved as the ion vibration signal";
const QString kNullIonVibrationSaved = "OK, the ion vibration signal for this medium was saved." + LF +
                                       " To subtract this background from subsequent measurements " + LF +
                                       " check 'subtract background' in Setup Parameters";
const QString kNullIonVibrationNotSaved = QStringLiteral("OK, Ion Vibration Signal was not saved.");

// Registers or replaces the function that opens an item's window. An empty function removes the
// entry, so HasWindow then answers false.
void InstallCalibrationWindow(const QString& item, std::function<void()> show) {
  if (show)
    Windows()[item] = std::move(show);
  else
    Windows().erase(item);
}

// Ends the waiting set up by mnuCImpedance_Click. Without a loaded main window, or with the item
// unmarked, it does nothing, so the run may call it at any end.
void ReleaseImpedanceCalibration() {
  auto* w = qobject_cast<frmExpProt*>(ui::Forms::loadedNamed(QStringLiteral("frmExpProt")));
  if (!w || !w->hasAction("mnuCImpedance")) return;
  QAction* mark = w->menu("mnuCImpedance");
  if (!mark->isChecked()) return;
  mark->setChecked(false);
  // The menu stays locked while another calibration procedure is open.
  if (!CalibrationProcedureOpen()) w->menu(kMenu)->setEnabled(true);
}

namespace {
// What the run asks of the Calibration menu.
class MainCalibrationMenu final : public run::CalibrationMenu {
 public:
  bool procedureOpen() override { return ::CalibrationProcedureOpen(); }
  void releaseImpedance() override { ReleaseImpedanceCalibration(); }
};
}  // namespace

void WireCalibrationMenu() {
  static MainCalibrationMenu menu;
  run::InstallCalibrationMenu(&menu);
}

// Starts the non-aqueous conductivity procedure from code. No click has flipped the mark here, so
// RunProcedure is called without UndoToggle.
void mnu_Main_Cal_Cond_NonAqueous_Click() {
  auto* w = qobject_cast<frmExpProt*>(ui::Forms::loadedNamed(QStringLiteral("frmExpProt")));
  if (!w) return;
  for (const Procedure& p : kProcedures)
    if (QLatin1String(p.item) == QLatin1String("mnu_Main_Cal_Cond_NonAqueous")) RunProcedure(*w, p);
}

namespace {
class MainCalibrationMenuItems final : public CalibrationMenuItems {
 public:
  void calibrateNonAqueous() override { mnu_Main_Cal_Cond_NonAqueous_Click(); }
};
}  // namespace

CalibrationMenuItems& TheCalibrationMenuItems() {
  static MainCalibrationMenuItems items;
  return items;
}

// Makes the items checkable and returns pairs of item name and handler for the caller to connect.
// The handlers keep a reference to the window, which therefore has to outlive them; the table row
// is copied into each.
std::vector<std::pair<QString, std::function<void()>>> CalibrationMenuHandlers(frmExpProt& w) {
  std::vector<std::pair<QString, std::function<void()>>> handlers;
  for (const Procedure& p : kProcedures) {
    const QString item = QString::fromLatin1(p.item);
    w.menu(item)->setCheckable(true);
    HoldWhileNoWindow(w, item);
    handlers.emplace_back(item, [&w, item, p] {
      UndoToggle(w, item);
      RunProcedure(w, p);
    });
  }
  w.menu(kAlignment)->setCheckable(true);
  HoldWhileNoWindow(w, kAlignment);
  handlers.emplace_back(kAlignment, [&w] {
    UndoToggle(w, kAlignment);
    AcousticAlignment(w);
  });
  // These two and the impedance item have no entry among the windows, so they are not held
  // disabled for lack of one.
  for (const char* item : {"mnuCNullBackground", "mnuCNullIonVibration"}) w.menu(item)->setCheckable(true);
  handlers.emplace_back("mnuCNullBackground", [&w] {
    UndoToggle(w, "mnuCNullBackground");
    mnuCNullBackground_Click(w);
  });
  handlers.emplace_back("mnuCNullIonVibration", [&w] {
    UndoToggle(w, "mnuCNullIonVibration");
    mnuCNullIonVibration_Click(w);
  });
  w.menu("mnuCImpedance")->setCheckable(true);
  handlers.emplace_back("mnuCImpedance", [&w] {
    UndoToggle(w, "mnuCImpedance");
    mnuCImpedance_Click(w);
  });
  // This item carries no mark, so there is no toggle to undo.
  handlers.emplace_back("mnuCalibrationConstants", [&w] { mnuCalibrationConstants_Click(w); });
  // Hidden items whose handlers do nothing.
  handlers.emplace_back("mnuPorousBody", [] {});
  handlers.emplace_back("mnuCOnlinePSD", [] {});
  return handlers;
}
