#pragma once
// The main window's load: the start-up as one ordered list of stages. Every statement is
// guarded: a failure is reported (frmExpProt, ".load", the step text) and the load goes on.
#include <QString>
#include <functional>

class frmExpProt;

void RunStartup(frmExpProt& w);

// One statement of the load. A failure is reported (frmExpProt, ".load", the step text),
// or, once the preset sample has switched the load to its silent mode, written to the
// start log instead; either way the load goes on. False when the statement failed. The
// silent mode lasts to the end of the load.
bool LoadStep(const std::function<void()>& statement);
void SetSilentLoad(bool silent);
bool SilentLoad();

// Ends the program at once (no further stage, no shutdown). The program exits; tests
// install a hook that records the end instead.
void EndProgram();
bool ProgramEnded();
void SetEndProgramHook(std::function<void()> hook);

// Free space, in millions of bytes, of the disk that holds the data folder; tests replace it.
double FreeMegabytes();
void SetFreeSpaceProbe(std::function<double()> probe);

// Stage 3: the free-space check; false when the program must end.
bool CheckFreeSpace(double freeMegabytes);

// The path of the application's help file (the compiled operating manual).
extern QString gHelpFile;

void ResetStartupState();
