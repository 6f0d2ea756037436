/*
 * Hands both fixture calls to the whole program's own reset and wiring.
 */
#include "support/TestedState.h"

#include "main/SharedState.h"
#include "main/Wiring.h"

void ResetTestedState() { ResetSharedState(); }

void WireTestedHooks() { WireStandingHooks(); }
