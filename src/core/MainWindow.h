#pragma once
// The main window as the subsystems reach it. It sits above them in the build, so they
// find it by name and act on its controls through the frame every window shares.
#include <QString>

namespace ui {
class Form;
}

// The loaded main window, or nullptr.
ui::Form* MainWindow();
// Ticks or clears a checkable menu item of the main window; nothing when it is not loaded.
void SetMainMenuChecked(const QString& item, bool checked);
// The text of the status bar's first panel; nothing when the main window is not loaded.
void SetMainStatusText(const QString& text);
