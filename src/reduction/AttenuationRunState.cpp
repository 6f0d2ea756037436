#include "reduction/AttenuationRunState.h"

float PreludeTransmissionLoss = 0;
SoundSpeedRunState gSoundSpeedRun;

void ResetAttenuationRunState() {
  PreludeTransmissionLoss = 0;
  gSoundSpeedRun = SoundSpeedRunState{};
}
