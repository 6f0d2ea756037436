#pragma once
// The last stages of the main window's load: what the start-up options make the instrument
// do once it is ready (end for tests, on-line set-up, automatic start, quality-control
// mode), then the log-in and the final fills of the sample lists.
class frmExpProt;

// False when the program ended here (exit on start-up): nothing after it runs.
bool RunStartupModes(frmExpProt& w);

// The time protocol the automatic start puts into slot 4, exactly.
extern const char* const kAutoStartTimeProtocol;
