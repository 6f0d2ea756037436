#pragma once
// The end of the program once the main window closes.
namespace ui {
class Form;
}
class frmExpProt;

// Every window but `closing` goes without its own closing handlers, the single-instance lock
// is let go, and the program ends (EndProgram). Never returns to the operator in the program.
void TerminateProgram(const ui::Form* closing);

// The main window's construction: the watch that closes it once a run it had to stop has
// ended, and the watch for the end of the desktop session.
void PrepareShutdown(frmExpProt& w);
// The desktop session ends: a run going is stopped without a question before the program
// closes (the session manager's request calls it).
void SessionEnding();
// True from the start of the shutdown sequence on.
bool ShutdownRunning();

void ResetShutdownState();
