/*
 * Resets the device state in a fixed order: motion, then acquisition, then temperature dimension.
 */
#include "devices/DevicesOwners.h"

#include "devices/daq/DaqState.h"
#include "devices/motion/MotionState.h"
#include "devices/temperature/TemperatureDimension.h"

void ResetDevicesOwners() {
  ResetMotionState();
  ResetDaqState();
  tempdesign::ResetTemperatureDimensionState();
}
