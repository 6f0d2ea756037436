#include "support/TestedState.h"

#include "core/CoreState.h"
#include "platform/Random.h"
#include "platform/Registry.h"

// The core's owners and the platform's; the subsystems these tests link own nothing shared.
void ResetTestedState() {
  ResetCoreOwners();
  registry::Clear();
  ResetRandomState();
}

void WireTestedHooks() {}
