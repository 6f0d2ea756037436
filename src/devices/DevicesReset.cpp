/*
 * Resets the motion state first, then the data acquisition state.
 */
#include "devices/DevicesReset.h"

#include "devices/daq/DaqState.h"
#include "devices/motion/MotionState.h"

void ResetDevicesOwners() {
  ResetMotionState();
  ResetDaqState();
}
