#pragma once
// Puts every item of module-level state back to its start value (tests).
void ResetSharedState();
