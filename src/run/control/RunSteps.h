#pragma once
// What the run's start, heartbeat and live readings share inside the run control.
#include <QString>

#include "core/ExperimentController.h"
#include "core/MainFace.h"

class FrmTitContr;

namespace run {

// Which slots of Control the set-up filled; -1: none.
struct ControllerSlots {
  int titrationSlot = -1;
  int temperatureSlot = -1;
};
extern ControllerSlots gControl;

FrmTitContr& EnsureTitrationController();
ExperimentController* TemperatureController();
// The temperature controller's protocol type ("None", "Continuous", ...).
QString ProtocolTypeOf(ExperimentController* c);

// The point the heartbeat started through the set-up window stays active until the
// experiment loop has run and returned.
void ReleaseHeldPoint();

// The main window's controls; nothing when the window or control is absent.
void SetEnabled(MainCtl control, bool on);
// Locks or releases the sample and experiment frames. The Run, Pause and stirrer controls sit
// in the experiment frame and stay usable: the frame's other controls are locked instead.
void LockDefinitions(bool locked);

// The stirrer on (red, "On", the chosen speed) or off (white, "Off", speed 0). False, and
// the button left white, when the stirrer cannot be reached.
bool StirOn();
void StirOff();

// True while the Run button's set-up runs: a tick that comes in meanwhile (from a message box
// of the set-up) leaves the run alone until the set-up has decided whether it starts.
bool RunSetupInProgress();

// The end of a run start with CalibrationStep 3: the diffraction wizard's Next, pressed only
// while its item is ticked and through the press the main window installed for the run's
// end, which never loads the window.
void PressDiffractionWizardNextAtStart();

}  // namespace run
