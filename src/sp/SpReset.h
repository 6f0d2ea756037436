#pragma once
// Puts back what the signal-processor library owns, as a fresh start finds it.
void ResetSpOwners();
