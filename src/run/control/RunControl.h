#pragma once
// The run as the main window drives it: the Run button (start checks, set-up, Stop), the
// heartbeat that the data-acquisition tick presses, Pause/Resume, and the live readings,
// the stirrer and the nonaqueous conductivity box. The handlers act on the main window's
// controls by name; PrepareRunControls wires them.
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

#include "core/ExperimentController.h"
#include "state/run/RunState.h"

class FrmTitContr;

namespace ui {
class Form;
}

namespace run {

// The Run button's seven states: each sets caption, Tag (through the run phase), enabled,
// height and tool tip as far as it changes them.
enum class RunButtonState { Idle, Checking, Refused, Certified, Running, Stopping, Ended };
void SetRunButton(RunButtonState state);
// Writes a phase's Tag on the Run button; the Checking phase leaves it as it was.
void MirrorPhaseInRunButton(RunPhase phase);

// The Run button: "Run" starts (checks, then set-up), "Stop" asks the run to stop, any other
// caption is refused with a message.
void cmdRun_Click();
// The heartbeat, pressed by the data-acquisition tick through cmdNewInfo.
void cmdNewInfo_Click();
void cmdPauseRestart_Click();
// True while the Pause button's caption is not "Pause".
bool Paused();

// The live readings' probe/manual toggles (temperature and pH are the main window's own),
// the stirrer, the speed list and the conductivity box.
void lblConductivityx_DblClick();
void lblDC_DblClick();
void cmdStir_Click();
void lstStirSpeed_Click();
void txtConductivity_Click();
// Tools > "Monitor nonaq conductivity": a series of up to 1000 measurements while ticked.
void mnuTMonitorNonaq_Click();

// The controller in slot 0..6 of the running experiment, or nullptr.
ExperimentController* Control(int slot);
// The main window's titration controller (created at the first run), or nullptr.
FrmTitContr* TitrationController();
// The temperature controller of a run is found through this (the default instance of its
// window); tests put a stand-in here. nullptr: none.
void SetTemperatureControllerSource(std::function<ExperimentController*()> source);

// Run values of the main window.
extern QDateTime FinishTime;
// True when the run began with an estimate of its time: the heartbeat counts it down.
extern bool FinishEstimated;
extern QDateTime PointStartTime;
extern float StirSpeed;
// The titration series, one element a point; reset to one 0 at every run start.
extern std::vector<double> TitrationMeqSeries, TitrationPHSeries, TitrationZetaSeries;

// The run's own hooks: the measurement record's titration fields and the Run button the
// run's state reaches; part of the program's wiring.
void WireRunControl();

// Builds the run's controls that the main window lacks and wires every handler of the run.
void PrepareRunControls(ui::Form& main);
// The main window, above this folder, as the run's controllers reach it. The program's
// wiring installs it; without it NullMainWindowSlots stands in.
class MainWindowSlots {
 public:
  virtual ~MainWindowSlots() = default;
  // Its LastControllerSlot (4 or 5).
  virtual int lastControllerSlot() = 0;
};

class NullMainWindowSlots final : public MainWindowSlots {
 public:
  int lastControllerSlot() override { return 4; }
};

// nullptr puts the stand-in back; returns the one replaced (nullptr for the stand-in).
MainWindowSlots* InstallMainWindowSlots(MainWindowSlots* window);
// The installed main window's LastControllerSlot; 4 without one.
int LastControllerSlot();

// The heads of the titration files, as lines of the write form.
struct TitrationFileHead {
  QString started, sampleId, manufacturer, particles, media, weightPercent, protocol, reagentA, reagentB;
};
std::vector<QString> TitDataLines(const TitrationFileHead& head);
std::vector<QString> TitCurveLines(const TitrationFileHead& head, bool service);
// Writes the lines beside `path` and renames the file into place; raises on failure (70 when
// access is refused, which the Run button's handler asks the operator about).
void WriteFileWhole(const QString& path, const std::vector<QString>& lines);

// The calibration wizards whose Next the end of a run presses: the Calibration menu item
// whose mark asks for it (MainMenu::mnuCAcousticGeom before MainMenu::mnuCQuadMixer) and the press. The main
// window installs them; an empty press removes one.
void SetRunEndWizardNext(const QString& item, std::function<void()> pressNext);

// The Calibration menu as the run asks it; the main window's layer installs it. Without it
// NullCalibrationMenu stands in: no procedure open, nothing to give back.
class CalibrationMenu {
 public:
  virtual ~CalibrationMenu() = default;
  // Whether a calibration procedure window is open, which keeps the menu locked when a run
  // lets it go.
  virtual bool procedureOpen() = 0;
  // "Acoustic Impedance" has no window to give back its mark and the menu's lock: the run
  // ends, or does not start, and has them given back by the window that holds them.
  virtual void releaseImpedance() = 0;
};

class NullCalibrationMenu final : public CalibrationMenu {
 public:
  bool procedureOpen() override { return false; }
  void releaseImpedance() override {}
};

// nullptr puts the stand-in back; returns the menu replaced (nullptr for the stand-in).
CalibrationMenu* InstallCalibrationMenu(CalibrationMenu* menu);
// The installed menu's answers.
bool CalibrationProcedureOpen();
void EndImpedanceCalibration();

void ResetRunControlState();

}  // namespace run
