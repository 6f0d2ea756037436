#include "core/ErrorReport.h"
#include "reduction/ReductionBranches.h"

// The electroacoustic corrections and the dynamic mobility come with their own steps.
void ReduceCvi(ReductionRun& r) {
  r.step([] { gSubtask = QStringLiteral("CVI"); });
}
