#include "reduction/AttenTestRow.h"
#include "reduction/AttenuationRunState.h"
#include "reduction/AttenuationSteps.h"
#include "reduction/NextRunMask.h"
#include "reduction/OnlineAttenuation.h"
#include "state/reduction/ReductionState.h"
#include "reduction/SensorCalibrations.h"
#include "reduction/TimeOfFlight.h"

// The closing steps of an attenuation reduction, in their fixed order; only a reduction
// that reached the end of its third pass runs them.
void AttenuationTail(ReductionRun& r) {
  if (r.endedEarly) return;
  WriteSoundSpeedResults(r, gSoundSpeedRun);

  r.step([&] { r.host.ShowStatus(QStringLiteral("Compute Next RunMask")); });
  r.step([&] { r.host.WaitTicks(18); });
  r.step([&] { ComputeNextRunMask(r.w.ColloidLoss, r.grid.fnum, r.grid.gnum); });

  DiffractionLossCorrection(r);
  DiffractionCalibration(r);
  FixedGapTransducerLoss(r, gSoundSpeedRun);
  DiffractionTableCorrection(r);
  FitOnlineAttenuation(r);

  bool graphs = false;
  r.step([&] { graphs = r.host.IsChecked(QStringLiteral("mnuTGraphEachFrequency")); });
  if (graphs) r.step([&] { r.host.PlotArrays(); });

  r.step([&] { r.w.RunMask = r.w.ColloidLoss; });
  PiezoLossConstants(r, r.losses.TL);
  CheckGapResiduals(r);
  r.step([] {
    UseMeasuredModel = -1;
    NextMaskValid = -1;
  });
  WriteAttenTestRow(r);
}
