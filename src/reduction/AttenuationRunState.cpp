/*
 * Holds the one sound-speed state that attenuation passes share, and resets it.
 */
#include "reduction/AttenuationRunState.h"

SoundSpeedRunState gSoundSpeedRun;

void ResetAttenuationRunState() {
  gSoundSpeedRun = SoundSpeedRunState{};
}
