#include "run/AfterMeasurement.h"

// The branches come with the real-time analysis; until then a repetition ends with its record.
namespace run {
void AfterMeasurement(bool recordWritten) { (void)recordWritten; }
}  // namespace run
