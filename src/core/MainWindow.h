#pragma once
// The main window as the subsystems reach it. It sits above them in the build, so they
// find it by name and act on its controls through the frame every window shares.
#include <QString>
#include <functional>

#include "platform/Form.h"

// The loaded main window, or nullptr.
ui::Form* MainWindow();
// A control (or element `index` of a control array) of the loaded main window; nullptr when
// the window is not loaded or has no such control.
template <class T>
T* MainControl(const QString& name, int index = -1) {
  ui::Form* main = MainWindow();
  return main && main->has(name, index) ? main->ctl<T>(name, index) : nullptr;
}
// Ticks or clears a checkable menu item of the main window; nothing when it is not loaded.
void SetMainMenuChecked(const QString& item, bool checked);
// The text of the status bar's first panel; nothing when the main window is not loaded.
void SetMainStatusText(const QString& text);
// Sees every text SetMainStatusText is given, loaded main window or not (tests read the
// succession of texts a procedure shows); empty: none.
void SetMainStatusObserver(std::function<void(const QString&)> observer);
// Enables or disables a menu item of the main window; nothing when it is not loaded.
void SetMainMenuEnabled(const QString& item, bool enabled);

// Presses the instrument status window's hidden "Update" (it shows gComponentStatus and
// stores every status in the settings store). That window sits above the subsystems; its
// layer installs the press, and without it nothing happens.
void PressInstrumentStatusUpdate();
void SetInstrumentStatusUpdate(std::function<void()> press);
