#include "reduction/ReductionBranches.h"

// The attenuation phases come with their own steps; until then an attenuation grid gets
// the frame's steps only.
void ReduceAttenuation(ReductionRun& r) {
  WriteRawAttenData(r);
}
