#pragma once
// Puts every item of module-level state back to its start value (tests).
void ResetSharedState();

// The main layer's own: the start-up's, the shutdown's and the database files'.
void ResetMainOwners();
