/*
 * Reduces a CVI grid in two halves, first the probe's transducer loss and then the dynamic
 * mobility. Whether to calibrate is settled beforehand and handed to both, because a calibration
 * overwrites instrument constants that the reduction itself reads.
 */
#include "state/calibration/ConstantIndex.h"
#include "state/calibration/InstrumentConstants.h"
#include "core/ErrorReport.h"
#include "platform/Prompts.h"
#include "reduction/CviCorrections.h"
#include "reduction/DynamicMobility.h"
#include "state/reduction/GridData.h"
#include "reduction/ReductionBranches.h"

namespace {

// Whether this reduction calibrates the probe spectra: asked for by the box, and refused
// with a message where it would write one table into another or scale every response by 0.
bool CalibrationWanted(ReductionRun& r) {
  bool wanted = false;
  r.step([&] { wanted = r.host.IsChecked(QStringLiteral("chkCalibrateCviSpectra")); });
  if (!wanted) return false;
  const int fnum = r.grid.fnum;
  // Keeps each table within its own ten slots: an 11th frequency in the table based at 92 would
  // land on 103, the slot of frequency 1 in the table based at 102.
  if (fnum > cvix::MaxCalibratedFrequencies) {
    prompts::MsgBox(QStringLiteral("The probe spectra are not calibrated: a calibration takes at most %1 "
                                   "frequencies and this grid has %2. The spectra are reduced with the "
                                   "present calibration.")
                        .arg(cvix::MaxCalibratedFrequencies)
                        .arg(fnum),
                    prompts::OKOnly | prompts::Exclamation);
    return false;
  }
  // One gap with its low status bits clear is enough. With no gap from FirstCviGap on, the flag
  // stays false and the calibration is refused.
  bool firstValid = false;
  r.step([&] {
    for (int g = FirstCviGap(); g <= r.grid.gnum; ++g)
      if ((r.w.SensorLoss(1, g).status & GridFlags::LowBits) == 0) firstValid = true;
  });
  if (!firstValid) {
    prompts::MsgBox(QStringLiteral("The probe spectra are not calibrated: the first frequency has no valid "
                                   "measurement, and every frequency is calibrated against it. The spectra are "
                                   "reduced with the present calibration."),
                    prompts::OKOnly | prompts::Exclamation);
    return false;
  }
  return true;
}

}  // namespace

void ReduceCvi(ReductionRun& r) {
  r.step([] { gSubtask = QStringLiteral("CVI"); });
  const bool calibrate = CalibrationWanted(r);
  double temperatureC = 0;
  r.step([&] { temperatureC = r.host.SampleTemperature(); });
  // Overwritten at each frequency, so the mobility step receives the values of the highest one, or
  // zeros for an empty grid.
  CviLastFrequency last;
  ReduceCviTransducer(r, calibrate, temperatureC, last);
  ReduceDynamicMobility(r, calibrate, last);
}
