#pragma once
// The commands of the signal-processor window's Test menu. The menu is hidden without the
// Service right, but a hidden menu's shortcut still fires: a command runs only while the
// logged-in user has that right. A test that gives the event loop turns may see its window
// unloaded by the operator meanwhile; it holds the window through a TestRun, whose steps
// stop once the window is gone.
#include <QPointer>
#include <QString>
#include <functional>

class frmSignalProcessor;

bool HasServiceRight();

// Wires Test-menu item `item` to `command`. A check item keeps its mark as it was before
// the choice; the command sets it itself, as a call from code does.
void WireTestCommand(frmSignalProcessor& window, const QString& item, std::function<void(frmSignalProcessor&)> command);

// A diagnostic: as WireTestCommand, and when it ends the panel's set-up it found is put
// back on the panel and the board, so that what runs after it finds the board as before.
void WireDiagnostic(frmSignalProcessor& window, const QString& item, std::function<void(frmSignalProcessor&)> command);

class TestRun {
 public:
  TestRun(frmSignalProcessor& window, QString procedure);
  // The window while it stays loaded, else null.
  frmSignalProcessor* window() const;
  bool alive() const { return window() != nullptr; }
  // One statement of the test: skipped once the window is gone; a failure is reported under
  // the test's procedure text and the test goes on. False when skipped or failed.
  bool step(const std::function<void(frmSignalProcessor&)>& statement) const;
  // A statement that needs no window, reported the same way; it runs even after the window
  // has gone, as the board is still there.
  bool step(const std::function<void()>& statement) const;
  const QString& procedure() const { return procedure_; }

 private:
  QPointer<frmSignalProcessor> window_;
  QString procedure_;
};
