#include "reduction/AttenuationRunState.h"
#include "reduction/AttenuationSteps.h"
#include "reduction/PhaseVelocity.h"
#include "state/reduction/ReductionState.h"
#include "reduction/SensorCalibrations.h"
#include "reduction/TimeOfFlight.h"

void AttenuationSoundSpeed(ReductionRun& r) {
  // Pass 1 starts every reduction: what the sound-speed steps keep starts afresh with it.
  if (r.PassNo == 1) {
    gSoundSpeedRun = SoundSpeedRunState{};
    // A grid whose fit is refused has no speed of its own; an earlier grid's is not this one's.
    r.step([] {
      TOFSoundSpeed = 0;
      TOFSoundSpeedError = kNoSoundSpeedError;
    });
    r.step([&] { r.host.SetCaption(QStringLiteral("lblMeasuredSoundSpeed"), QString()); });
  }
  TimeOfFlightPass(r, gSoundSpeedRun);
  bool fixedGap = false;
  r.step([&] { fixedGap = r.host.IsChecked(QStringLiteral("chkCalAcousticFixedGap")); });
  if (fixedGap) FixedGapZeroDelay(r, gSoundSpeedRun);
  PhaseVelocityPass(r, gSoundSpeedRun);
}
