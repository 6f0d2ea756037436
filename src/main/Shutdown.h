#pragma once
// The end of the program once the main window closes.
namespace ui {
class Form;
}

// Every window but `closing` goes without its own closing handlers, the single-instance lock
// is let go, and the program ends (EndProgram). Never returns to the operator in the program.
void TerminateProgram(const ui::Form* closing);
