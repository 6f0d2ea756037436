#include "sp/SpReset.h"

#include "sp/ApplyPoint.h"
#include "sp/Attenuators.h"
#include "sp/SpState.h"
#include "sp/Synthesizers.h"

void ResetSpOwners() {
  ResetSpState();
  ResetSynthesizerState();
  ResetAttenuatorState();
  ResetApplyPointState();
}
