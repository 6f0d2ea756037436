#pragma once
// The hooks by which the subsystems read the windows above them, installed once at start-up
// by the composition root, before any window is loaded, so that whichever window opens
// first finds them in place.
void WireProgram();
