#pragma once
// What the fixture puts back before and after every test, and the hooks it installs: the
// whole program's for tests that link it (ProgramState.cpp), only the owners of the libraries
// linked for a subsystem's tests that link no main window (SubsystemState.cpp). Each test
// program compiles exactly one of the two.
void ResetTestedState();
void WireTestedHooks();
