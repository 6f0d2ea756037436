#include "core/ErrorReport.h"
#include "reduction/ReductionBranches.h"

// The conductivity and impedance spectra come with their own steps.
void ReduceConductivity(ReductionRun& r) {
  r.step([] { gSubtask = QStringLiteral("Conductivity"); });
}

void ReduceImpedance(ReductionRun& r) {
  r.step([] { gSubtask = QStringLiteral("Impedance"); });
}
