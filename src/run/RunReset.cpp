#include "run/RunReset.h"

#include "run/control/RunControl.h"
#include "run/frmSetAfterMeasurement.h"

void ResetRunOwners() {
  run::ResetAfterMeasurementState();
  run::ResetRunControlState();
}
