#pragma once
// One copy of the program a user: the first copy holds a lock in the program folder; a
// second copy asks it to come to the front and ends.
#include <QString>
#include <functional>

// True when another copy already runs (this copy then holds nothing).
bool AnotherInstanceRunning();
// Asks the running copy to bring its main window to the front.
void ActivateOtherInstance();
// The running copy: `raise` runs when a later copy asks for the front.
void WatchForOtherInstances(std::function<void()> raise);
// Tells the operator, in a message box, that this start ends because another copy runs.
void TellAnotherInstanceRuns();
// Tests: drops this copy's lock.
void ReleaseInstanceLock();
