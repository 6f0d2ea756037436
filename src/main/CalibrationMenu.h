#pragma once
// The main window's Calibration menu: each procedure item marks itself and locks the menu
// while its window is open; the constants editor and the instrument status window open
// modally; two dialogs keep the last CVI measurement as a null signal.
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class CalibrationMenuItems;
class frmExpProt;

// The handlers of the menu's items, for the main window to wire. Makes the marked items
// checkable and holds the procedure items disabled while no window is installed for them.
std::vector<std::pair<QString, std::function<void()>>> CalibrationMenuHandlers(frmExpProt& w);

// Shows a procedure's window modeless (raises when it cannot); installed by the wiring
// before the main window loads. Empty: the item stays disabled.
void InstallCalibrationWindow(const QString& item, std::function<void()> show);

// "Acoustic Impedance"'s mark and the menu's lock given back (the menu stays locked while a
// procedure's window is open): the run's end and a start that is refused call it.
void ReleaseImpedanceCalibration();
// Installs the menu for the run (run/control/RunControl.h); part of WireStandingHooks.
void WireCalibrationMenu();

// Public: the non-aqueous window's Calibrate button calls it too.
void mnu_Main_Cal_Cond_NonAqueous_Click();
// The menu's handlers as the calibration windows reach them, for the wiring to install.
CalibrationMenuItems& TheCalibrationMenuItems();

// The texts of the two null dialogs.
extern const QString kNullBackgroundTitle;
extern const QString kNullBackgroundQuestion;
extern const QString kNullBackgroundSaved;
extern const QString kNullBackgroundNotSaved;
extern const QString kNullIonVibrationTitle;
extern const QString kNullIonVibrationQuestion;
extern const QString kNullIonVibrationSaved;
extern const QString kNullIonVibrationNotSaved;
